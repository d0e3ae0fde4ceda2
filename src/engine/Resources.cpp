/*
 * Turns asset names into paths under one process-wide root folder and reads whole files from
 * there. DefaultRoot only works out a folder; it takes effect once passed to SetRoot. Until then
 * the root is the assets path fixed at build time.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace {
std::string& RootRef() {
    static std::string root = VOZI_SOURCE_ASSETS;
    return root;
}
}  // namespace

void Resources::SetRoot(const std::string& dir) { RootRef() = dir; }
const std::string& Resources::Root() { return RootRef(); }
std::string Resources::PathOf(const std::string& name) {
    // An absolute name would replace the root in this join; LoadText refuses a leading '/' first.
    return (std::filesystem::path(RootRef()) / name).string();
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    // Names are plain asset names; anything that climbs out of the folder is refused.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
    // A named pipe or a device would hang the read or never end it.
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(name), ec);
    // A missing file passes this test and ends as nullopt at the open below, without a log line.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Debug::Log("Asset " + PathOf(name) + " is not a regular file; not read");
        return std::nullopt;
    }
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

std::string Resources::DefaultRoot(const std::string& argv0) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("VOZI_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    if (!ec) {
        // For /opt/game/bin/app this tries /opt/game/bin, /opt/game, /opt, then /.
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::exists(dir / "assets" / "English", ec)) return (dir / "assets").string();
            // The root is its own parent, so without this stop the loop would not end.
            if (dir == dir.root_path()) break;
        }
    }
    return VOZI_SOURCE_ASSETS;
}

}  // namespace engine
