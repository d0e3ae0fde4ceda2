#pragma once
// The engine log: plain lines, an ordinary and an error level, to a file and optionally stderr.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class Debug {
public:
    static void Log(const std::string& line);
    static void LogError(const std::string& line);

    // Configuration by the front end (file path, echo to stderr) and by tests (capture).
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetEcho(bool toStderr);
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every log line while it lives; handy in tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    bool Contains(const std::string& fragment) const;
    void Clear() {
        lines_.clear();
        errors_.clear();
    }

private:
    int id_;
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
};

}  // namespace engine
