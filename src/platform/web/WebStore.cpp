/*
 * Serves each read from a map in memory and copies writes through to the browser's storage. Open
 * fills the map once from the items found under the prefix. Each set goes through Store, which
 * updates the map, queues the same value in pending_ and calls Flush; a value leaves the queue
 * when the browser has taken it. RetryPending runs Flush again, so a refused write costs the
 * running game nothing and is offered until it succeeds.
 */
#include "platform/web/WebStore.h"

#include <cerrno>
#include <cstdlib>

#include "engine/Log.h"

namespace vozi::platform {

namespace {
// "i:-12" -> -12; false for anything that is not a whole int.
bool ParseInt(const std::string& text, int& out) {
    // The shortest valid text is "i:" and one digit, 3 characters; the longest is "i:-2147483648",
    // 13.
    if (text.size() < 3 || text.size() > 13) return false;
    const char* begin = text.c_str() + 2;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    // Where long has 64 bits, the two comparisons keep the cast to int in range; where it has 32,
    // strtol reports overflow through errno.
    if (errno != 0 || end == begin || *end != '\0' || v < -2147483648L || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

std::shared_ptr<WebStore> WebStore::Open(std::unique_ptr<BrowserStorage> storage) {
    std::map<std::string, std::string> items;
    std::string why;
    if (!storage || !storage->ReadAll(kPrefix, items, why)) {
        engine::Debug::Log("Saved progress: the browser's storage cannot be used (" + why +
                           "); progress is kept in memory for this visit only");
        return nullptr;
    }
    std::shared_ptr<WebStore> store(new WebStore(std::move(storage)));
    const size_t prefixLength = std::string(kPrefix).size();
    for (const auto& [name, value] : items) {
        std::string key = name.substr(prefixLength);
        Entry e;
        if (value.rfind("s:", 0) == 0) {
            e.isString = true;
            e.s = value.substr(2);
        } else if (value.rfind("i:", 0) != 0 || !ParseInt(value, e.i)) {
            // Someone else's item under our prefix: left where it is, read as missing.
            engine::Debug::Log("Saved progress: the stored value of " + key +
                               " is not one of ours; read as missing");
            // The key stays out of values_, so HasKey is false and reads give the default until
            // the game sets it.
            continue;
        }
        store->values_[key] = e;
    }
    return store;
}

int WebStore::GetInt(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    // A key that holds a string also yields the default; GetString mirrors this for integers.
    return it != values_.end() && !it->second.isString ? it->second.i : defaultValue;
}

std::string WebStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isString ? it->second.s : defaultValue;
}

bool WebStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

void WebStore::SetInt(const std::string& key, int value) {
    Entry e;
    e.i = value;
    Store(key, e);
}

void WebStore::SetString(const std::string& key, const std::string& value) {
    Entry e;
    e.isString = true;
    e.s = value;
    Store(key, e);
}

bool WebStore::Write(const std::string& key, const Entry& value) {
    std::string why;
    const std::string text = value.isString ? "s:" + value.s : "i:" + std::to_string(value.i);
    if (storage_->Write(kPrefix + key, text, why) == BrowserStorage::Result::Ok) return true;
    // Tested before failing_ is set, so a run of refusals logs one line.
    if (!failing_)
        engine::Debug::Log("Saved progress: the browser's storage refused a write (" + why +
                           "); progress is kept in memory and written again when the storage takes it");
    failing_ = true;
    failReason_ = "the browser's storage refused a write (" + why + ")";
    return false;
}

bool WebStore::Flush() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The refused value and those after it stay queued.
        if (!Write(it->first, it->second)) return false;
        it = pending_.erase(it);
    }
    if (failing_) engine::Debug::Log("Saved progress: the browser's storage takes writes again");
    failing_ = false;
    failReason_.clear();
    return true;
}

void WebStore::Store(const std::string& key, Entry value) {
    values_[key] = value;
    // Keyed by name, so a newer value replaces one still waiting.
    pending_[key] = std::move(value);
    Flush();
}

void WebStore::RetryPending() {
    if (!pending_.empty()) Flush();
}

}  // namespace vozi::platform
