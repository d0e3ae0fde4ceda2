/*
 * Sends each log line to the open log file, to stderr when echo is on, and to the registered
 * callbacks. The Debug methods share one process-wide state and lock its mutex before touching it.
 * Long lines are cut once, up front, so all destinations get the same shortened text. LogCapture
 * is itself such a callback, collecting lines from its constructor to its destructor.
 */
#include "engine/Log.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = false;
    int nextSink = 1;
    std::map<int, Debug::Sink> sinks;
};
LogState& State() {
    static LogState state;
    return state;
}

// Longer lines are cut (a button name of megabytes would otherwise fill the log at every press).
constexpr std::size_t kMaxLineBytes = 2000;

// Needs a line longer than the limit, since line[keep] is read first. When a three-byte character
// fills bytes 1999 to 2001, keep falls to 1999 and the character is dropped whole; 2500 ASCII
// bytes keep 2000 and end in "... (500 more bytes)".
std::string Cut(const std::string& line) {
    std::size_t keep = kMaxLineBytes;
    // Never in the middle of a UTF-8 sequence.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    return line.substr(0, keep) + "... (" + std::to_string(line.size() - keep) + " more bytes)";
}

void Write(LogLevel level, const std::string& whole) {
    const std::string cut = whole.size() > kMaxLineBytes ? Cut(whole) : std::string();
    const std::string& line = cut.empty() ? whole : cut;
    LogState& s = State();
    std::map<int, Debug::Sink> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const char* prefix = level == LogLevel::Error ? "error: " : "";
        if (s.file) {
            std::fprintf(s.file, "%s%s\n", prefix, line.c_str());
            std::fflush(s.file);
        }
        if (s.echo) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
        // Copied so that the sinks run after the lock is released: the mutex is not recursive, and
        // a sink that adds or removes sinks would otherwise lock up.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, line);
}
}  // namespace

void Debug::Log(const std::string& line) { Write(LogLevel::Info, line); }
void Debug::LogError(const std::string& line) { Write(LogLevel::Error, line); }

void Debug::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The old file is closed first, so a path that cannot be opened leaves logging without a file.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    // A named pipe would hold the start until something reads it.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // Straight to stderr, because Debug::Log would wait for the mutex held here.
        std::fprintf(stderr, "log file %s is not a regular file; logging to it is skipped\n", path.c_str());
        return;
    }
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) std::fprintf(stderr, "cannot open log file %s\n", path.c_str());
}

void Debug::CloseFile() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Debug::SetEcho(bool toStderr) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = toStderr;
}

int Debug::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids rise from 1 and the map is ordered by them, so sinks run in the order they were added.
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Debug::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture() {
    // The callback holds this object's address, so the destructor has to remove it. Errors land in
    // both lists.
    id_ = Debug::AddSink([this](LogLevel level, const std::string& line) {
        lines_.push_back(line);
        if (level == LogLevel::Error) errors_.push_back(line);
    });
}
LogCapture::~LogCapture() { Debug::RemoveSink(id_); }

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
