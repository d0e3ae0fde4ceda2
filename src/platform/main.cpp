// The vozi program: the desktop game, or the same game loop headless.
#include <csignal>
#include <cstdio>

#include "platform/Options.h"
#include "platform/headless/HeadlessLoop.h"
#ifdef VOZI_HAS_DESKTOP
#include "platform/desktop/DesktopLoop.h"
#include "platform/desktop/Offscreen.h"
#endif

int main(int argc, char** argv) {
    using namespace vozi::platform;
    // Past a file-size limit (ulimit -f) a write fails with EFBIG instead of killing the game: the
    // saved progress keeps the value pending, a recording ends the run with a message.
    std::signal(SIGXFSZ, SIG_IGN);
    OptionsResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vozi: %s\n%s", parsed.error.c_str(), Usage());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (parsed.options.headless) {
#ifdef VOZI_HAS_DESKTOP
        return RunHeadless(parsed.options, argv[0], [](int width, int height, std::string& why) {
            return std::unique_ptr<FrameShooter>(OffscreenShooter::Create(width, height, why));
        });
#else
        return RunHeadless(parsed.options, argv[0]);
#endif
    }
#ifdef VOZI_HAS_DESKTOP
    return RunDesktop(parsed.options, argv[0]);
#else
    std::fprintf(stderr, "vozi: this build has no window; run with --headless\n");
    return 2;
#endif
}
