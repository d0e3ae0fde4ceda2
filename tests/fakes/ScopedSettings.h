#pragma once
// The deployment settings for one test or fixture. They are the process's, so a test that sets
// some holds one of these: it starts from no settings (what the test binary has), sets the given
// ones, and on leaving (an assertion that ends the test early included) puts back what was there.
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/Settings.h"

namespace fakes {

class ScopedSettings {
public:
    explicit ScopedSettings(std::initializer_list<std::pair<const char*, std::string>> values = {})
        : saved_(engine::Settings::All()) {
        engine::Settings::Clear();
        for (const auto& [key, value] : values) engine::Settings::Set(key, value);
    }
    ~ScopedSettings() {
        engine::Settings::Clear();
        for (const auto& [key, value] : saved_) engine::Settings::Set(key, value);
    }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    void Set(const std::string& key, const std::string& value) { engine::Settings::Set(key, value); }
    // Back to no settings, then these.
    void Reset(std::initializer_list<std::pair<const char*, std::string>> values = {}) {
        engine::Settings::Clear();
        for (const auto& [key, value] : values) engine::Settings::Set(key, value);
    }

private:
    std::map<std::string, std::string> saved_;
};

}  // namespace fakes
