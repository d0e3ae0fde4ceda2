/*
 * Turns the text of a table into a key-to-value map in one pass: it cuts out a line, checks it and
 * stores it, and logs the lines it rejects.
 */
#include "ui/TextTableParser.h"

#include <cstddef>

#include "engine/Log.h"

namespace vozi {

std::unordered_map<std::string, std::string> ParseTextTable(const std::string& text,
                                                            const std::string& tableName) {
    std::unordered_map<std::string, std::string> dic;
    std::unordered_map<std::string, int> firstLine;
    std::size_t begin = 0;
    int lineNo = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        const bool last = end == std::string::npos;
        // Using the size in place of npos lets the loop end: npos + 1 would wrap to 0 and parsing
        // would start over, while size + 1 fails the loop condition.
        if (last) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        ++lineNo;
        begin = end + 1;
        if (last && line.empty()) break;

        const std::string where = "Text table " + tableName + " line " + std::to_string(lineNo);
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            engine::Debug::Log(where + " has no \"=\": skipped");
            continue;
        }
        std::string key = line.substr(0, eq);
        if (key.empty()) {
            engine::Debug::Log(where + " has no key before \"=\": skipped");
            continue;
        }
        const std::size_t next = line.find('=', eq + 1);
        // For "k=a=b" eq is 1 and next is 3, so the length is 3 - 1 - 1 = 1 and the value is "a".
        std::string value =
            line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        if (auto it = firstLine.find(key); it != firstLine.end()) {
            engine::Debug::Log(where + " repeats the key \"" + key + "\" of line " +
                               std::to_string(it->second) + ": skipped, the first text is kept");
            continue;
        }
        // This copies the key, so it must come before the move into dic.
        firstLine.emplace(key, lineNo);
        dic.emplace(std::move(key), std::move(value));
    }
    return dic;
}

}  // namespace vozi
