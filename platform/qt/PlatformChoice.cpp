#include "platform/qt/PlatformChoice.h"

#include <cstdlib>
#include <cstring>

namespace ui::qt {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

TStartEnvironment ReadStartEnvironment(int argc, char** argv) {
    TStartEnvironment env{Env("XDG_SESSION_TYPE"), Env("WAYLAND_DISPLAY"), Env("DISPLAY"),
                          Env("QT_QPA_PLATFORM")};
    // The toolkit takes "-platform NAME" (or "--platform NAME") over the variable; the last
    // one given counts.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        if (std::strcmp(arg, "-platform") == 0 || std::strcmp(arg, "--platform") == 0) {
            if (argv[i + 1]) env.userPlatform = argv[++i];
        }
    }
    return env;
}

std::string PlatformToRequest(const TStartEnvironment& env) {
    if (!env.userPlatform.empty()) return "";
    bool wayland = !env.waylandDisplay.empty() || env.sessionType == "wayland";
    if (!wayland || env.display.empty()) return "";
    // A Wayland compositor lets no client place its windows, keep them above others or learn
    // where they are, and the tool windows, the help window and the pointer's screen position
    // all need that. Through the desktop's X server (Xwayland) all of it works. Wayland stays
    // second in the list: a DISPLAY naming a server that is gone must not stop the start.
    return "xcb;wayland";
}

std::string WaylandNotice(const TStartEnvironment& env, const std::string& platformName) {
    if (platformName.rfind("wayland", 0) != 0) return "";
    std::string why;
    std::string remedy;
    if (!env.userPlatform.empty()) {
        why = "running as a Wayland client as QT_QPA_PLATFORM or -platform asks";
        remedy = "leave the platform unset on a desktop with Xwayland";
    } else if (!env.display.empty()) {
        why = "the X server at DISPLAY=" + env.display + " did not answer, so running as a " +
              "Wayland client";
        remedy = "make sure Xwayland runs";
    } else {
        why = "no X server found, so running as a Wayland client";
        remedy = "install Xwayland (Debian package xwayland)";
    }
    return why +
           ": windows open where the desktop puts them, not beside the picture or over the main "
           "window, they stay above the main window but not above other programs, and a window "
           "opened by pointing at a circle closes when the pointer leaves the circle (click the "
           "circle to keep it open); " +
           remedy + " to get this back.";
}

} // namespace ui::qt
