#pragma once
// A small file system of its own for a test: a tmpfs of `bytes` mounted on a new folder, with a
// filler file taking all but `freeBytes` of it. Mounting needs root (CI runs as root); where it is not
// allowed, `why` says so and the test skips.
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fakes {

class SmallFileSystem {
public:
    SmallFileSystem(size_t bytes, size_t freeBytes) {
        std::string t = (std::filesystem::temp_directory_path() / "vozi-small-fs-XXXXXX").string();
        if (!mkdtemp(t.data())) {
            why = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        root = t;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (mount("tmpfs", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) + ")";
            return;
        }
        mounted = true;
        Fill(freeBytes);
    }
    ~SmallFileSystem() {
        if (mounted) umount2(root.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool ok() const { return mounted; }
    size_t FreeBytes() const {
        struct statvfs s {};
        return statvfs(root.c_str(), &s) == 0 ? static_cast<size_t>(s.f_bavail) * s.f_frsize : 0;
    }
    // Grows the filler until `freeBytes` are left (nothing when fewer are left already).
    void Fill(size_t freeBytes) {
        const size_t have = FreeBytes();
        if (have <= freeBytes) return;
        std::ofstream f(root / ("filler" + std::to_string(fillers_++)), std::ios::binary);
        const std::vector<char> block(4096, 'x');
        for (size_t left = have - freeBytes; left >= block.size(); left -= block.size())
            f.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    // Gives the fillers' space back.
    void Empty() {
        for (int i = 0; i < fillers_; ++i) std::filesystem::remove(root / ("filler" + std::to_string(i)));
    }

    std::filesystem::path root;
    std::string why;

private:
    bool mounted = false;
    int fillers_ = 0;
};

}  // namespace fakes
