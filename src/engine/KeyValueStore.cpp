/*
 * Keeps integers and strings in one in-memory map, each entry flagged with its kind; setting a key
 * replaces the entry, kind included.
 */
#include "engine/KeyValueStore.h"

namespace engine {

int MemoryStore::GetInt(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    // A key holding a string counts as absent here, though HasKey still reports it.
    if (it == values_.end() || it->second.isString) return defaultValue;
    return it->second.i;
}
void MemoryStore::SetInt(const std::string& key, int value) { values_[key] = Entry{false, value, {}}; }
std::string MemoryStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end() || !it->second.isString) return defaultValue;
    return it->second.s;
}
void MemoryStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = Entry{true, 0, value};
}
bool MemoryStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

}  // namespace engine
