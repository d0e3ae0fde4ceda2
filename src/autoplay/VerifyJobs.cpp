/*
 * Plays each case with each seed and gathers the results into one line per case. VerifyAll builds
 * a task list and, with more than one job, hands it to forked workers that receive task numbers
 * through one pipe and send encoded results back through another. A worker holds one task at a
 * time and gets the next once its answer is read. Results arrive in any order; Lines holds them
 * back until the cases before them are complete. When no worker can be started, or forking is not
 * available, the same tasks are played in this process.
 */
#include "autoplay/VerifyJobs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "levels/LevelNumber.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
// Without this macro the worker code is left out of the build and VerifyAll goes straight to its
// loop in this process.
#define VOZI_VERIFY_FORKS 1
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vozi::autoplay {

int DefaultVerifyJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency return 0 when the number is not known.
    return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

// One case played with one seed. Seeds count from 1, so Lines stores them at seed - 1.
struct Task {
    int caseIndex = 0;
    int seed = 1;
};

// The tasks, longest first so that no long one is left for the end: the endless worlds, then the
// normal levels from the slowest speed (the longest attempts) down.
std::vector<Task> Tasks(const std::vector<VerifyCase>& cases, int seeds) {
    std::vector<Task> tasks;
    for (int i = 0; i < static_cast<int>(cases.size()); ++i)
        for (int seed = 1; seed <= seeds; ++seed) tasks.push_back({i, seed});
    // The stable sort keeps cases and seeds in order among equals. Given a normal case at speed 3,
    // an endless one and a normal one at speed 1, the endless seeds come first, then speed 1, then
    // speed 3. caseIndex still names the place in `cases`, which is how Lines restores the
    // original order.
    std::stable_sort(tasks.begin(), tasks.end(), [&](const Task& a, const Task& b) {
        const VerifyCase& x = cases[a.caseIndex];
        const VerifyCase& y = cases[b.caseIndex];
        const bool ex = LevelNumber::HasEndlessMaps(x.levelNum), ey = LevelNumber::HasEndlessMaps(y.levelNum);
        if (ex != ey) return ex;
        return x.speedLevel < y.speedLevel;
    });
    return tasks;
}

// Adds up the seeds of finished cases and hands their lines on, in the cases' order.
class Lines {
public:
    // Keeps references to the cases and the callback, so both must outlive this object.
    Lines(const std::vector<VerifyCase>& cases, int seeds,
          const std::function<void(const VerifyLine&)>& onLine)
        : cases_(cases),
          seeds_(seeds),
          onLine_(onLine),
          results_(cases.size(), std::vector<std::optional<AutoPlayResult>>(seeds)) {}

    void Put(const Task& t, AutoPlayResult r) {
        // Each task may be put only once: after a case is handed on, its slots are cleared and
        // this index would no longer exist.
        results_[t.caseIndex][t.seed - 1] = std::move(r);
        // lines_.size() is also the index of the next case to hand on. If case 1 completes before
        // case 0, nothing happens; the last seed of case 0 then releases both in this loop.
        while (lines_.size() < cases_.size()) {
            auto& seeds = results_[lines_.size()];
            if (!std::all_of(seeds.begin(), seeds.end(), [](const auto& s) { return s.has_value(); })) break;
            VerifyLine line;
            line.which = cases_[lines_.size()];
            for (int seed = 1; seed <= seeds_; ++seed) AddSeed(line, seed, *seeds[seed - 1]);
            seeds.clear();
            lines_.push_back(line);
            if (onLine_) onLine_(lines_.back());
        }
    }
    // Moves the lines out, so it is the last call made on this object.
    std::vector<VerifyLine> Take() { return std::move(lines_); }

private:
    const std::vector<VerifyCase>& cases_;
    int seeds_;
    const std::function<void(const VerifyLine&)>& onLine_;
    std::vector<std::vector<std::optional<AutoPlayResult>>> results_;
    std::vector<VerifyLine> lines_;
};

#ifdef VOZI_VERIFY_FORKS

// ---- a result on the wire: fixed-size numbers in this machine's layout (both ends are one
// program), strings and presses with their lengths in front.

template <typename T>
void Put(std::string& out, const T& v) {
    // Copies the raw bytes of the value, which only suits plain numbers; strings have to go
    // through PutText.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void PutText(std::string& out, const std::string& s) {
    Put(out, static_cast<uint32_t>(s.size()));
    out += s;
}

struct Reader {
    const std::string& in;
    size_t at = 0;
    // Once false it stays false, so Decode can read many fields in a row and test it at the end.
    bool ok = true;
    template <typename T>
    T Get() {
        T v{};
        if (at + sizeof v > in.size()) {
            ok = false;
            return v;
        }
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::string GetText() {
        const uint32_t n = Get<uint32_t>();
        // The length comes from the message itself, so it is checked against what is left before
        // anything is copied.
        if (!ok || at + n > in.size()) {
            ok = false;
            return {};
        }
        std::string s = in.substr(at, n);
        at += n;
        return s;
    }
};

// Decode must read the same fields in the same order and with the same widths. Fields written
// without a cast take their width from their declared type, so changing such a type means changing
// Decode too.
std::string Encode(const AutoPlayResult& r) {
    std::string out;
    Put(out, static_cast<uint8_t>(r.passed));
    Put(out, r.seconds);
    Put(out, static_cast<int32_t>(r.cellIndex));
    Put(out, static_cast<int32_t>(r.cellsLaid));
    Put(out, static_cast<int32_t>(r.speedLevel));
    Put(out, static_cast<int32_t>(r.speedTriggers));
    Put(out, static_cast<int32_t>(r.runs));
    Put(out, r.stepDigest);
    PutText(out, r.what);
    PutText(out, r.cellEntry);
    PutText(out, r.mapName);
    Put(out, static_cast<uint32_t>(r.presses.size()));
    for (const RecordedPress& p : r.presses) {
        Put(out, p.frame);
        Put(out, p.x);
        Put(out, p.y);
    }
    return out;
}

std::optional<AutoPlayResult> Decode(const std::string& in) {
    Reader rd{in};
    AutoPlayResult r;
    r.passed = rd.Get<uint8_t>() != 0;
    r.seconds = rd.Get<double>();
    r.cellIndex = rd.Get<int32_t>();
    r.cellsLaid = rd.Get<int32_t>();
    r.speedLevel = rd.Get<int32_t>();
    r.speedTriggers = rd.Get<int32_t>();
    r.runs = rd.Get<int32_t>();
    r.stepDigest = rd.Get<uint64_t>();
    r.what = rd.GetText();
    r.cellEntry = rd.GetText();
    r.mapName = rd.GetText();
    const uint32_t presses = rd.Get<uint32_t>();
    // Testing rd.ok here ends the loop at the first short read, whatever count the message
    // claimed.
    for (uint32_t i = 0; rd.ok && i < presses; ++i) {
        RecordedPress p;
        p.frame = rd.Get<int64_t>();
        p.x = rd.Get<float>();
        p.y = rd.Get<float>();
        r.presses.push_back(p);
    }
    // Left-over bytes are refused as well as missing ones: either means the two ends disagree
    // about the layout.
    if (!rd.ok || rd.at != in.size()) return std::nullopt;
    return r;
}

bool WriteAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // A pipe may take only part of the data, so the loop goes on from where write stopped. An
        // interruption by a signal is simply retried.
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, char* data, size_t n) {
    while (n > 0) {
        const ssize_t r = ::read(fd, data, n);
        if (r < 0 && errno == EINTR) continue;
        // Zero means the other end is closed. If that happens halfway through, the bytes read so
        // far are given up and the caller sees a failure.
        if (r <= 0) return false;
        data += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool SendMessage(int fd, const std::string& body) {
    // A pipe has no message borders, so the length goes first and tells ReadMessage where the body
    // ends.
    const uint32_t n = static_cast<uint32_t>(body.size());
    return WriteAll(fd, reinterpret_cast<const char*>(&n), sizeof n) &&
           WriteAll(fd, body.data(), body.size());
}

std::optional<std::string> ReadMessage(int fd) {
    uint32_t n = 0;
    if (!ReadAll(fd, reinterpret_cast<char*>(&n), sizeof n)) return std::nullopt;
    std::string body(n, '\0');
    if (n > 0 && !ReadAll(fd, body.data(), n)) return std::nullopt;
    return body;
}

// A running worker has pid > 0 and both pipes open; CloseWorker sets all three back to -1. The
// slot can then be started again or closed once more without effect.
struct Worker {
    pid_t pid = -1;
    int toWorker = -1;    // task numbers go this way
    int fromWorker = -1;  // results come back this way
    int task = -1;        // the task it is playing, -1 when idle
};

// The worker's side: plays the tasks it is sent until its task pipe closes.
[[noreturn]] void WorkerMain(const std::vector<VerifyCase>& cases, const std::vector<Task>& tasks,
                             bool stepDigest, int in, int out) {
    for (;;) {
        int32_t index = -1;
        // A closed task pipe makes ReadAll fail, which is the normal way for a worker to end.
        // _exit is used so that the exit handlers and output buffers inherited from the parent are
        // not run or flushed here.
        if (!ReadAll(in, reinterpret_cast<char*>(&index), sizeof index) || index < 0 ||
            index >= static_cast<int32_t>(tasks.size()))
            ::_exit(0);
        // A number is enough to name a task, because the fork gave the worker its own copy of both
        // lists.
        const Task& t = tasks[static_cast<size_t>(index)];
        if (!SendMessage(out, Encode(VerifySeed(cases[t.caseIndex], t.seed, stepDigest)))) ::_exit(1);
    }
}

void CloseWorker(Worker& w) {
    // The pipes are closed before the wait: an idle worker sits in ReadAll on its task pipe and
    // leaves only when that ends. Waiting first would block forever.
    if (w.toWorker >= 0) ::close(w.toWorker);
    if (w.fromWorker >= 0) ::close(w.fromWorker);
    w.toWorker = w.fromWorker = -1;
    if (w.pid > 0) {
        int status = 0;
        // Collects the exit status so that no zombie process stays behind.
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w.pid = -1;
}

bool StartWorker(Worker& w, const std::vector<VerifyCase>& cases, const std::vector<Task>& tasks,
                 bool stepDigest, const std::vector<Worker>& others) {
    int down[2], up[2];
    if (::pipe(down) != 0) return false;
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return false;
    }
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {down[0], down[1], up[0], up[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // The child inherits the parent's ends of the other workers' pipes. If it kept a copy of
        // another worker's task pipe, closing that pipe in the parent would not end it, and
        // CloseWorker would wait for a worker that never leaves.
        for (const Worker& o : others)
            for (int fd : {o.toWorker, o.fromWorker})
                if (fd >= 0) ::close(fd);
        ::close(down[1]);
        ::close(up[0]);
        // Does not return, so the child never runs the parent's code below.
        WorkerMain(cases, tasks, stepDigest, down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    // The parent has let go of the child's ends by now. With its own copy of the result pipe's
    // write end still open, it would see no end of stream when the worker dies.
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    w.task = -1;
    return true;
}

// What a task comes to when its worker stopped before answering.
AutoPlayResult Lost() {
    AutoPlayResult r;
    r.what = "the worker playing this seed stopped before it answered";
    return r;
}

// Runs the tasks on the workers; false when not even one worker could be started (the caller then
// plays them itself).
bool RunOnWorkers(const std::vector<VerifyCase>& cases, const std::vector<Task>& tasks, int jobs,
                  bool stepDigest, Lines& lines) {
    // The size stays fixed from here on, since pointers to the elements are kept during each round
    // of polling.
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    size_t next = 0, done = 0;
    // Gives a worker the next task, or closes it when none is left. `next` moves on only after a
    // successful write, so a task that could not be sent remains for another worker or for this
    // process.
    auto give = [&](Worker& w) {
        if (next >= tasks.size()) {
            CloseWorker(w);
            return;
        }
        const int32_t index = static_cast<int32_t>(next);
        if (!WriteAll(w.toWorker, reinterpret_cast<const char*>(&index), sizeof index)) {
            CloseWorker(w);
            return;
        }
        w.task = index;
        ++next;
    };
    int started = 0;
    for (Worker& w : workers) {
        // A failed start is no error as long as one worker runs: the remaining slots stay at pid
        // -1 and are passed over.
        if (!StartWorker(w, cases, tasks, stepDigest, workers)) break;
        ++started;
        give(w);
    }
    // Nothing has been put into `lines` at this point, so the caller can play all tasks without
    // storing a result twice.
    if (started == 0) return false;
    while (done < tasks.size()) {
        // Built anew each round, because workers are closed and replaced in between. fds[i] and
        // owners[i] belong together.
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.pid > 0 && w.task >= 0) {
                fds.push_back({w.fromWorker, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) {
            // Every worker is gone: what is left is played here.
            for (; next < tasks.size(); ++next, ++done)
                lines.Put(tasks[next],
                          VerifySeed(cases[tasks[next].caseIndex], tasks[next].seed, stepDigest));
            break;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A worker that died shows up as a hang-up, perhaps with no data. It is handled like
            // an answer, and the read below then fails.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            // Copied now, because w.task is reset below and give() sets it to the next task.
            const Task task = tasks[static_cast<size_t>(w.task)];
            std::optional<AutoPlayResult> r;
            if (auto message = ReadMessage(w.fromWorker)) r = Decode(*message);
            w.task = -1;
            // A lost task counts as done too; it is not played again, and its seed gets the result
            // of Lost().
            ++done;
            if (!r) {
                CloseWorker(w);
                lines.Put(task, Lost());
                // A fresh worker takes its place.
                if (next < tasks.size() && StartWorker(w, cases, tasks, stepDigest, workers)) give(w);
                // If no replacement could be started, the slot stays closed and the other workers
                // carry on.
                continue;
            }
            lines.Put(task, std::move(*r));
            give(w);
        }
    }
    // Workers closed earlier are passed over, as their descriptors and pid are already -1.
    for (Worker& w : workers) CloseWorker(w);
    return true;
}

#endif  // VOZI_VERIFY_FORKS

}  // namespace

std::vector<VerifyLine> VerifyAll(const std::vector<VerifyCase>& cases, int seeds, int jobs,
                                  const std::function<void(const VerifyLine&)>& onLine, bool stepDigest) {
    const std::vector<Task> tasks = Tasks(cases, seeds);
    Lines lines(cases, seeds, onLine);
    // The inner max keeps the upper bound at 1 when there are no tasks, since std::clamp needs its
    // low bound not to exceed the high one. More workers than tasks would only sit idle.
    jobs = std::clamp(jobs, 1, std::max(1, static_cast<int>(tasks.size())));
#ifdef VOZI_VERIFY_FORKS
    if (jobs > 1) {
        // A worker that went away must not take this process with it on the next write.
        struct sigaction ignore {
        }, saved{};
        // With the signal ignored, a write to a closed pipe returns an error that give() can act
        // on. Workers inherit this over the fork, and the old handling is put back after the run.
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &saved);
        const bool ran = RunOnWorkers(cases, tasks, jobs, stepDigest, lines);
        ::sigaction(SIGPIPE, &saved, nullptr);
        if (ran) return lines.Take();
    }
#endif
    // One job: the cases in their order, seed after seed, in this process.
    for (int i = 0; i < static_cast<int>(cases.size()); ++i)
        for (int seed = 1; seed <= seeds; ++seed)
            lines.Put({i, seed}, VerifySeed(cases[i], seed, stepDigest));
    return lines.Take();
}

}  // namespace vozi::autoplay
