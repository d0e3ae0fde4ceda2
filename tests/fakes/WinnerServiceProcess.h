#pragma once
// Test helpers around the winner service: a certificate for 127.0.0.1 made at test time with the
// openssl program, the service run as a child process on a free port (stopped with SIGTERM at the
// end), and a listener that takes connections and never answers.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fakes {

// A temporary folder removed with everything in it when the helper ends.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("vozi-winner-" + std::to_string(rd()) + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A self-signed certificate (and its key) for the address 127.0.0.1; empty paths when openssl fails.
struct TestCertificate {
    std::string cert, key;
    static TestCertificate Make(const TempDir& dir, const std::string& stem = "service") {
        TestCertificate c{dir.File(stem + "-cert.pem"), dir.File(stem + "-key.pem")};
        const std::string cmd =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            c.key + "' -out '" + c.cert + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return {};
        return c;
    }
    bool ok() const { return !cert.empty(); }
};

// The winner service as a child process on 127.0.0.1 and a port of its own choosing.
class WinnerServiceProcess {
public:
    static std::string Binary() {
        return (std::filesystem::path(VOZI_TOOLS_DIR) / "vozi-winner-service" / "vozi-winner-service")
            .string();
    }

    // Starts it with a secret and extra options; waits (up to 10 s) until it listens.
    bool Start(const TempDir& dir, const std::string& secret, const std::vector<std::string>& extra,
               const std::string& name = "service") {
        secretFile_ = dir.File(name + "-secret");
        portFile_ = dir.File(name + "-port");
        logFile_ = dir.File(name + ".log");
        std::ofstream(secretFile_) << secret << "\n";
        std::vector<std::string> args{Binary(),  "--port",        "0",        "--port-file",
                                      portFile_, "--secret-file", secretFile_};
        args.insert(args.end(), extra.begin(), extra.end());
        // The child's environment: this one's, with `environment` over it.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& mine : environment) replaced |= mine.substr(0, mine.find('=')) == name;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            FILE* log = std::fopen(logFile_.c_str(), "w");
            if (log) dup2(fileno(log), 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(portFile_);
            if (in >> port_ && port_ > 0) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // SIGKILL: gone at once, as a crashed copy goes.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // SIGTERM, then the exit status (-1 when it had to be killed).
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 1000; ++i) {  // a stop may wait for kept-alive connections (5 s)
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }
    ~WinnerServiceProcess() { Stop(); }

    int port() const { return port_; }
    std::string Url(bool https = true) const {
        return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
    }
    std::string Log() const {
        std::ifstream in(logFile_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Whether the log shows `text` within `ms` (the service writes its request lines in batches, a
    // moment after the request).
    bool LogShows(const std::string& text, int ms = 3000) const {
        for (int waited = 0;; waited += 10) {
            if (Log().find(text) != std::string::npos) return true;
            if (waited >= ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // "NAME=value" entries set in the service's environment (TZ, for one), given before Start.
    std::vector<std::string> environment;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string secretFile_, portFile_, logFile_;
};

// Listens on 127.0.0.1 and lets the kernel take connections that are never answered.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 16);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() { close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace fakes
