#pragma once
// Saved progress in the browser's local storage: one item per key, "vozi." + key, holding "i:" and
// the decimal integer or "s:" and the text. setItem is synchronous and the browser keeps the item
// across reloads and closed tabs, so a write that returned is kept. When the browser refuses the
// storage (blocked, private mode) or it is full, one log line says so and the values live on in
// memory; refused writes are offered again with the next write and every frame until the browser
// takes them.
#include <map>
#include <memory>
#include <string>

#include "engine/KeyValueStore.h"

namespace vozi::platform {

// The page's side of the storage, replaced by a fake in tests of the store's rules.
class BrowserStorage {
public:
    enum class Result { Ok, Full, Refused };
    virtual ~BrowserStorage() = default;
    // Every item whose name starts with `prefix`; false when the storage cannot be read at all.
    virtual bool ReadAll(const std::string& prefix, std::map<std::string, std::string>& out,
                         std::string& why) = 0;
    virtual Result Write(const std::string& name, const std::string& value, std::string& why) = 0;
};

// The browser's window.localStorage (only in the web build).
std::unique_ptr<BrowserStorage> MakeLocalStorage();

class WebStore : public engine::KeyValueStore {
public:
    static constexpr const char* kPrefix = "vozi.";
    // Null when the storage cannot be read (after its log line); the caller then uses a MemoryStore.
    static std::shared_ptr<WebStore> Open(std::unique_ptr<BrowserStorage> storage);

    int GetInt(const std::string& key, int defaultValue = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    std::string Describe() const override { return "browser local storage"; }
    // Each frame: what the browser refused is offered again.
    void RetryPending() override;
    // While the browser refuses writes, why (the start panel then says progress is not being saved).
    std::string NotSavedReason() const override { return failing_ ? failReason_ : std::string(); }

private:
    struct Entry {
        bool isString = false;
        int i = 0;
        std::string s;
    };
    explicit WebStore(std::unique_ptr<BrowserStorage> storage) : storage_(std::move(storage)) {}
    void Store(const std::string& key, Entry value);
    bool Write(const std::string& key, const Entry& value);
    bool Flush();  // writes every pending value; false at the first the browser refuses

    std::unique_ptr<BrowserStorage> storage_;
    std::map<std::string, Entry> values_;   // everything, as the game last wrote it
    std::map<std::string, Entry> pending_;  // writes the browser refused, tried again later
    bool failing_ = false;                  // one log line per run of refused writes
    std::string failReason_;
};

}  // namespace vozi::platform
