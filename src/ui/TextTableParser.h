#pragma once
// The text table's line format: key=value lines, read by the one table of the game (and the fuzzer).
#include <string>
#include <unordered_map>

namespace vozi {

// One line per line feed: the key is the text before the first "=", the value the text up to the
// next "=" or the end of the line. Nothing is trimmed, so a carriage return stays in the value.
// Lines that cannot be an entry are skipped with a log line naming `tableName` and the rest still
// loads: a line without "=" (the empty piece after a final line feed is not a line and is ignored);
// a line with an empty key; a repeated key (the first value stays, so a later line cannot silently
// change a text).
std::unordered_map<std::string, std::string> ParseTextTable(const std::string& text,
                                                            const std::string& tableName);

}  // namespace vozi
