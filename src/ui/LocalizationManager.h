#pragma once
// The text table: every text the game shows, by key, read once per run from the text asset
// "English" (key=value lines). Screens reach it through their own GetString(key).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace vozi {

class LocalizationManager {
public:
    // The single table, built from the asset on the first call and kept for the rest of the run
    // (by the running engine; outside any engine, for tools and tests, by the engine-less run).
    static LocalizationManager& GetInstance();

    // The text for `key` with every "^" turned into a line feed. A key that is not in the table
    // gives the empty string, so a label shows nothing and a caller that joins the text with
    // numbers shows only the numbers; when the table is missing, unreadable or empty, the key itself.
    std::string GetValue(const std::string& key) const;
    // Whether the table holds `key` (an empty text counts).
    bool HasKey(const std::string& key) const;

    // The language in use; always "English".
    std::string language = "English";

    // Tests: with a text, rebuild the current run's table from it now, as if the asset held it;
    // without one, drop the table so that the next GetInstance builds it from the asset.
    static void ResetForTests(std::optional<std::string> text);

private:
    // Builds from `text`, or from the asset when there is none.
    explicit LocalizationManager(const std::optional<std::string>& text);
    void Build(const std::string& text);

    static inline const std::string CHINESE = "Chinese";    // a table name no code path loads
    static inline const std::string ENGLISH = "English";    // the table that is loaded
    static inline const std::string JAPANESE = "Japanese";  // a table name no code path loads

    static std::unique_ptr<LocalizationManager>& Instance();
    std::unordered_map<std::string, std::string> dic;  // key -> value as written in the asset
    bool showKeys = false;                             // the table gave no text at all
};

}  // namespace vozi
