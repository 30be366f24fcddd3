// Which of the toolkit's display platforms the program asks for, decided from the environment
// before the application object exists. Free of Qt, so that tests call it with made-up values.
#pragma once

#include <string>

namespace ui::qt {

// The values the choice depends on; empty where a variable is unset.
struct TStartEnvironment {
    std::string sessionType;    // XDG_SESSION_TYPE
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string display;        // DISPLAY
    // The user's own choice: QT_QPA_PLATFORM, or a -platform argument, which wins over it.
    std::string userPlatform;
};

// The process's environment and arguments, as the toolkit will read them.
TStartEnvironment ReadStartEnvironment(int argc, char** argv);

// The value to put into QT_QPA_PLATFORM, or empty to leave the choice alone: to the user when
// they made one, otherwise to the toolkit.
std::string PlatformToRequest(const TStartEnvironment& env);

// The one sentence for standard error when the program ended up a Wayland client itself
// (`platformName` as the toolkit reports it): what is lost there and how to get it back. Empty
// on any other platform.
std::string WaylandNotice(const TStartEnvironment& env, const std::string& platformName);

} // namespace ui::qt
