#pragma once
// Saved progress: integers and strings by key, every read with a default.
#include <map>
#include <string>
#include <utility>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue = 0) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    // Where the data lives, for log lines ("memory" for the in-memory store).
    virtual std::string Describe() const = 0;
    // Writes that could not be made yet (the file was locked, say) are tried again; the engine calls
    // this once per frame.
    virtual void RetryPending() {}
    // Empty while progress is being saved; otherwise why it will not be saved this run.
    virtual std::string NotSavedReason() const { return {}; }
    // Writes made between BeginGroup and its EndGroup belong together (a price and what it buys):
    // they reach the file in one transaction, all of them or none. Reads in between see them.
    // Groups nest; the outermost EndGroup writes.
    virtual void BeginGroup() {}
    virtual void EndGroup() {}
};

// Keeps everything in memory; for tests and for a data directory that cannot be written.
class MemoryStore : public KeyValueStore {
public:
    // `notSavedReason` is set when this store stands in for a file that could not be used.
    explicit MemoryStore(std::string notSavedReason = {}) : notSavedReason_(std::move(notSavedReason)) {}
    int GetInt(const std::string& key, int defaultValue = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    std::string Describe() const override { return "memory"; }
    std::string NotSavedReason() const override { return notSavedReason_; }

private:
    std::string notSavedReason_;
    // key -> (is string, text or integer)
    struct Entry {
        bool isString = false;
        int i = 0;
        std::string s;
    };
    std::map<std::string, Entry> values_;
};

// The running engine's store, for game code: Prefs::GetInt("levelNum", 1).
class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    // False when this run's progress is kept in memory only (the file could not be used).
    static bool WillBeSaved();
};

// While one lives, the running engine's store groups its writes (KeyValueStore::BeginGroup): every
// change that belongs to one action is saved whole or not at all.
//   { engine::PrefsGroup together; pay(); unlock(); }
class PrefsGroup {
public:
    PrefsGroup();
    ~PrefsGroup();
    PrefsGroup(const PrefsGroup&) = delete;
    PrefsGroup& operator=(const PrefsGroup&) = delete;

private:
    KeyValueStore* store_;
};

}  // namespace engine
