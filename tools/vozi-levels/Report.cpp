/*
 * Turns the report command's arguments into a list of measuring tasks, runs them and writes the
 * results as HTML, CSV and JSON. The work passes through RunAll, which hands tasks to forked
 * workers and reads each answer back through that worker's own pipe as JSON. Results come back in
 * task order, and the page grouping in ReportCommand depends on that. Progress lines are printed
 * as attempts finish, so their order can differ from the files. Failures are gathered in one
 * counter that decides the exit code at the end.
 */
#include "Report.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "Args.h"
#include "ReportData.h"
#include "ReportHtml.h"
#include "autoplay/LevelVerify.h"
#include "autoplay/VerifyJobs.h"
#include "levels/LevelNumber.h"

namespace {

using vozi::autoplay::AttemptMeasure;
constexpr int kExitUsage = 64;

using vozi::levels_tool::ParseInt;

// Returns the exit code as well as printing, so a caller can refuse its arguments with a single
// return statement.
int Usage() {
    std::cerr << "usage: vozi-levels report [LEVEL...] [--speeds A-B] [--out DIR] [--jobs N] [--seed N]\n"
                 "                          [--endless-seeds N]\n"
                 "  LEVEL: 1..16 or 1000, 2000, 3000, 4000; all of them when none is given.\n"
                 "  --speeds A-B: the speed levels of the normal levels (default 1-3; one number for one).\n"
                 "  --out DIR: where index.html, level-*.html, report.csv and report.json go\n"
                 "  (default level-report).\n"
                 "  --jobs N: measure on N cores at once (default: every core, here "
              << vozi::autoplay::DefaultVerifyJobs()
              << ").\n"
                 "  --seed N: the seed of the normal levels (default 1).\n"
                 "  --endless-seeds N: endless worlds are measured over seeds 1..N, "
              << vozi::autoplay::kVerifyEndlessCells << " cells each (default 3).\n";
    return kExitUsage;
}

// One attempt to measure. For an endless world the seed varies and the speed level stays 1; for a
// normal level the speed varies and the seed is the one given by --seed.
struct Task {
    int levelNum = 1;
    int speedLevel = 1;
    int seed = 1;
};

// Runs in a forked worker or in the calling process. The cast of the seed relies on ReportCommand
// having refused negative seeds. The tokens are passed on to the measuring, and null means that
// this attempt gets no share in them.
AttemptMeasure RunTask(const Task& t, const vozi::autoplay::JobTokens* tokens) {
    vozi::autoplay::AutoPlayOptions options;
    options.levelNum = t.levelNum;
    options.speedLevel = t.speedLevel;
    options.seed = static_cast<uint64_t>(t.seed);
    options.endlessCells = vozi::autoplay::kVerifyEndlessCells;
    return vozi::autoplay::MeasureAttempt(options, vozi::autoplay::kWindowCap, tokens);
}

// Runs the tasks on up to `jobs` worker processes (each a fork that measures one task and sends its
// JSON back), in this process when jobs is 1 or nothing can be forked; results in the tasks' order.
// The cores are shared out by tokens: a worker holds one, and once the tasks run short the workers
// still busy take the free ones to measure their presses side by side.
std::vector<AttemptMeasure> RunAll(const std::vector<Task>& tasks, int jobs,
                                   const std::function<void(const AttemptMeasure&)>& done) {
    std::vector<AttemptMeasure> results(tasks.size());
    // A worker that has not been collected yet: its process, the read end of its pipe, the index
    // of its task in `tasks`, and the part of its JSON received so far.
    struct Running {
        pid_t pid;
        int fd;
        std::size_t task;
        std::string text;
    };
    std::vector<Running> running;
    std::size_t next = 0;
    vozi::autoplay::JobTokens tokens;
    int tokenPipe[2];
    if (jobs > 1 && pipe(tokenPipe) == 0) {
        // Taking from an empty pipe must not block this process, which still has answers to read.
        // The flag belongs to the open pipe itself, so forked workers see it too.
        fcntl(tokenPipe[0], F_SETFL, fcntl(tokenPipe[0], F_GETFL) | O_NONBLOCK);
        tokens = {tokenPipe[0], tokenPipe[1]};
        // One token per job goes in at the start, so the number of tokens is the limit on cores in
        // use at once.
        for (int k = 0; k < jobs; ++k) tokens.Give();
    }
    const bool shared = tokens.readFd >= 0;
    // Stands in for an answer that never came. It carries the task's level, speed and seed, so the
    // attempt still lands on the right page and is named correctly in its progress line.
    auto failed = [&](std::size_t k, const std::string& why) {
        AttemptMeasure m;
        m.levelNum = tasks[k].levelNum;
        m.speedLevel = tasks[k].speedLevel;
        m.seed = static_cast<uint64_t>(tasks[k].seed);
        m.what = why;
        return m;
    };
    // Longest first: endless worlds, then the slow speeds.
    std::vector<std::size_t> order(tasks.size());
    // Only the indexes are sorted. The tasks keep their places, so results[k] still belongs to
    // tasks[k].
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // An endless world at speed 1 weighs 99, normal levels at speeds 1, 2 and 3 weigh -1, -2 and
    // -3, and the heaviest goes first. Starting long tasks early avoids one of them running alone
    // at the end. Equal weights keep the order they were asked for in.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        auto weight = [&](std::size_t k) {
            return (vozi::LevelNumber::HasEndlessMaps(tasks[k].levelNum) ? 100 : 0) - tasks[k].speedLevel;
        };
        return weight(a) > weight(b);
    });
    while (next < order.size() || !running.empty()) {
        while (next < order.size() && static_cast<int>(running.size()) < jobs) {
            if (shared && !tokens.Take()) break;  // every core is busy: wait for one
            const std::size_t k = order[next++];
            int fds[2];
            pid_t pid = -1;
            if (jobs > 1 && pipe(fds) == 0) {
                // A fork copies unwritten output along with the rest of memory, so the buffer is
                // emptied first to keep the same text from being printed twice.
                std::cout.flush();
                pid = fork();
                if (pid == 0) {
                    close(fds[0]);
                    const std::string text =
                        nlohmann::json(RunTask(tasks[k], shared ? &tokens : nullptr)).dump();
                    std::size_t at = 0;
                    // A pipe may accept only part of the text at a time, so writing goes on from
                    // where it stopped. If it fails for good, the parent receives cut-off JSON and
                    // reports the attempt as failed.
                    while (at < text.size()) {
                        const ssize_t n = write(fds[1], text.data() + at, text.size() - at);
                        if (n < 0 && errno == EINTR) continue;
                        if (n <= 0) break;
                        at += static_cast<std::size_t>(n);
                    }
                    // Leaves without running the exit handlers and static destructors inherited
                    // from the parent, which belong to the parent's own shutdown.
                    _exit(0);
                }
                // The parent must drop its copy of the write end, or it would never see the end of
                // the answer. Doing so before the next fork also keeps later workers from
                // inheriting it.
                close(fds[1]);
                if (pid < 0) close(fds[0]);
            }
            // Reached when jobs is 1, or when the pipe or the fork failed. The task is measured
            // here, and the token taken for it goes back afterwards because no worker will finish
            // on its behalf.
            if (pid < 0) {
                results[k] = RunTask(tasks[k], nullptr);
                if (shared) tokens.Give();
                if (done) done(results[k]);
                continue;
            }
            running.push_back({pid, fds[0], k, {}});
        }
        // With no workers there is nothing to wait for, and a poll on no descriptors without a
        // timeout would never return.
        if (running.empty()) continue;
        std::vector<pollfd> polls;
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        // There is a task left and room for a worker, but no token. The token pipe is then watched
        // as well, and the wait is cut to 200 ms so that taking a token is tried again even if
        // another process got it first.
        const bool waitingForCore = shared && next < order.size() && static_cast<int>(running.size()) < jobs;
        if (waitingForCore) polls.push_back({tokens.readFd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), waitingForCore ? 200 : -1) < 0 && errno != EINTR) break;
        // Goes backwards because finished workers are erased on the way: removing entry i shifts
        // only those already handled, so polls[i] still matches running[i]. The token pipe's entry
        // lies behind them all and is not looked at here.
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(running[i].fd, buffer, sizeof buffer);
            // A long answer arrives in pieces over several rounds. Only the end of the pipe, or a
            // read error other than an interruption, leads on to collecting the worker.
            if (n > 0) {
                running[i].text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            Running r = std::move(running[i]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            close(r.fd);
            int status = 0;
            // Collects the ended process so that it does not stay behind as a zombie. Its exit
            // status is not used: whether the JSON can be read decides if the attempt succeeded.
            while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The parent returns this token, not the worker, so a worker that crashed does not
            // take a core with it.
            if (shared) tokens.Give();  // the worker's own core
            try {
                results[r.task] = nlohmann::json::parse(r.text).get<AttemptMeasure>();
            } catch (const std::exception&) {
                results[r.task] =
                    failed(r.task, "the worker measuring this attempt stopped before it answered");
            }
            if (done) done(results[r.task]);
        }
    }
    if (shared) {
        close(tokens.readFd);
        close(tokens.writeFd);
    }
    return results;
}

// Reads "2" as 2 to 2 and "1-3" as 1 to 3. "-2" is refused because the part before its dash is
// empty, and "3-1" because it runs backwards. The outputs may already be changed when this returns
// false, so they must not be used then.
bool ParseSpeeds(const std::string& text, int& from, int& to) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseInt(text, from)) return false;
        to = from;
    } else if (!ParseInt(text.substr(0, dash), from) || !ParseInt(text.substr(dash + 1), to)) {
        return false;
    }
    return from >= 1 && to <= 3 && from <= to;
}

// An attempt that did not pass gets only its reason, since its press figures would describe an
// unfinished run. The frames of the moved attempts are divided by 60 to give seconds: 1800 frames
// print as 30 s.
std::string Line(const AttemptMeasure& m) {
    const report::Summary s = report::Summarise(m);
    char text[256];
    if (s.endless)
        std::snprintf(text, sizeof text, "endless %d seed %llu: ", m.levelNum, s.seed);
    else
        std::snprintf(text, sizeof text, "level %d speed %d: ", m.levelNum, m.speedLevel);
    std::string line = text;
    if (!m.passed) return line + "not finished (" + m.what + ")";
    std::snprintf(text, sizeof text,
                  "%d presses in %.1f s (%.2f a second), narrowest %s ms (cell %d%s%s), median %s ms, "
                  "%d of 100 ms or less; %d moved attempts (%d rejoined, %.0f s played)",
                  s.presses, s.seconds, s.perSecond, report::Ms(s.narrowest).c_str(), s.narrowestCell,
                  s.endless ? " of " : "", s.endless ? s.narrowestMap.c_str() : "",
                  report::Ms(s.median).c_str(), s.tight, m.probes, m.rejoined,
                  static_cast<double>(m.probeFrames) / 60);
    return line + text;
}

}  // namespace

int ReportCommand(const std::vector<std::string>& args) {
    int jobs = vozi::autoplay::DefaultVerifyJobs();
    int seed = 1, endlessSeeds = 3, fromSpeed = 1, toSpeed = 3;
    std::filesystem::path out = "level-report";
    std::vector<int> levels;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int value = 0;
        // Tested first in each option below, so that stepping to the value cannot run past the end
        // of the arguments.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--jobs") {
            if (!hasValue || !ParseInt(args[++i], jobs) || jobs < 1) return Usage();
        } else if (args[i] == "--seed") {
            if (!hasValue || !ParseInt(args[++i], seed) || seed < 0) return Usage();
        } else if (args[i] == "--endless-seeds") {
            if (!hasValue || !ParseInt(args[++i], endlessSeeds) || endlessSeeds < 1) return Usage();
        } else if (args[i] == "--speeds") {
            if (!hasValue || !ParseSpeeds(args[++i], fromSpeed, toSpeed)) return Usage();
        } else if (args[i] == "--out") {
            if (!hasValue || args[i + 1].empty()) return Usage();
            out = args[++i];
        } else if (ParseInt(args[i], value) && vozi::autoplay::IsVerifiableLevel(value)) {
            // A level named twice is measured once, in the place where it first appeared: "3 1 3"
            // gives 3, then 1.
            if (std::find(levels.begin(), levels.end(), value) == levels.end()) levels.push_back(value);
        } else {
            return Usage();
        }
    }
    if (levels.empty()) {
        for (const auto& c : vozi::autoplay::AllVerifyCases())
            if (levels.empty() || levels.back() != c.levelNum) levels.push_back(c.levelNum);
    }
    std::vector<Task> tasks;
    for (int level : levels) {
        // Endless worlds take neither --speeds nor --seed. With the defaults, a normal level gives
        // three tasks (speeds 1 to 3, seed 1) and an endless one also three (speed 1, seeds 1 to
        // 3).
        if (vozi::LevelNumber::HasEndlessMaps(level))
            for (int s = 1; s <= endlessSeeds; ++s) tasks.push_back({level, 1, s});
        else
            for (int speed = fromSpeed; speed <= toSpeed; ++speed) tasks.push_back({level, speed, seed});
    }
    std::error_code error;
    // Made before the measuring, so an unusable folder is reported at once and not after all the
    // work. A folder that already exists is no error.
    std::filesystem::create_directories(out, error);
    if (error || !std::filesystem::is_directory(out)) {
        std::cerr << "report: cannot make the folder " << out.string() << "\n";
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::vector<AttemptMeasure> results =
        RunAll(tasks, jobs, [](const AttemptMeasure& m) { std::cout << Line(m) << std::endl; });
    std::vector<report::LevelPages> pages;
    int unfinished = 0, probes = 0;
    for (const AttemptMeasure& m : results) {
        // A new page starts whenever the level changes, which gives one page per level because a
        // level's tasks stand next to each other.
        if (pages.empty() || pages.back().levelNum != m.levelNum) pages.push_back({m.levelNum, {}});
        pages.back().attempts.push_back(m);
        if (!m.passed) ++unfinished;
        probes += m.probes;
        // One unmeasured press is enough to mark the attempt. An attempt can be counted twice,
        // here and for not passing, but only whether the counter is zero matters.
        for (const auto& p : m.presses)
            if (!p.measured) {
                ++unfinished;
                break;
            }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char note[200];
    std::snprintf(note, sizeof note, "%zu attempts measured with %d moved attempts in %.1f s on %d jobs",
                  results.size(), probes, wall, jobs);

    // A file that cannot be written makes the exit code 1, but the remaining files are still
    // tried.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream file(out / name, std::ios::binary);
        file << text;
        if (!file) {
            std::cerr << "report: cannot write " << (out / name).string() << "\n";
            ++unfinished;
        }
    };
    for (const auto& level : pages) write(report::PageName(level.levelNum), report::LevelPage(level));
    write("index.html", report::IndexPage(pages, note));
    write("report.csv", report::Csv(pages));
    // The two arrays run in parallel: entry i of "lines" is the summary of entry i of "attempts".
    nlohmann::json all = {{"lines", nlohmann::json::array()}, {"attempts", nlohmann::json::array()}};
    for (const AttemptMeasure& m : results) {
        all["lines"].push_back(report::ToJson(report::Summarise(m)));
        all["attempts"].push_back(m);
    }
    write("report.json", all.dump(1));
    std::cout << "report: " << note << "; written to " << (out / "index.html").string() << std::endl;
    return unfinished ? 1 : 0;
}
