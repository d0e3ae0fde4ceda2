#pragma once
// Assets by name from the assets folder.
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // The whole text of the asset file `name` (no extension added); nothing when it is missing.
    static std::optional<std::string> LoadText(const std::string& name);
    // Full path of an asset file, whether or not it exists.
    static std::string PathOf(const std::string& name);
    static void SetRoot(const std::string& dir);
    static const std::string& Root();
    // The assets folder: $VOZI_ASSETS, else assets/ next to the program or its parent, else the
    // source tree's assets/.
    static std::string DefaultRoot(const std::string& argv0);
};

}  // namespace engine
