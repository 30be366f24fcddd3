// The display platform asked for at start: on a Wayland desktop with an X server the program
// goes through X, a platform the user named is kept, and a program that ends up a Wayland
// client says what that costs.
#include "platform/qt/PlatformChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using ui::qt::PlatformToRequest;
using ui::qt::ReadStartEnvironment;
using ui::qt::TStartEnvironment;
using ui::qt::WaylandNotice;

namespace {

// Sets the variables for one test and puts back what the process had.
class TEnvGuard {
public:
    TEnvGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~TEnvGuard() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "DISPLAY",
                                             "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> saved_;
};

struct TChoiceCase {
    const char* what;
    TStartEnvironment env; // session type, WAYLAND_DISPLAY, DISPLAY, the user's platform
    const char* request;   // "" leaves the user's or the toolkit's choice alone
};

TEST(PlatformChoice, TableOfSessions) {
    const TChoiceCase cases[] = {
        {"GNOME or KDE on Wayland with Xwayland",
         {"wayland", "wayland-0", ":0", ""},
         "xcb;wayland"},
        {"Wayland socket without a session type", {"", "wayland-1", ":1", ""}, "xcb;wayland"},
        {"X session that also has a Wayland socket", {"x11", "wayland-0", ":0", ""}, "xcb;wayland"},
        {"Wayland session type without a socket", {"wayland", "", ":0", ""}, "xcb;wayland"},
        {"Wayland without an X server", {"wayland", "wayland-0", "", ""}, ""},
        {"plain X session", {"x11", "", ":0", ""}, ""},
        {"no session at all", {"", "", "", ""}, ""},
        {"tty session with a stray DISPLAY", {"tty", "", ":0", ""}, ""},
        {"user asks for Wayland", {"wayland", "wayland-0", ":0", "wayland"}, ""},
        {"user asks for X", {"wayland", "wayland-0", ":0", "xcb"}, ""},
        {"user asks for offscreen", {"wayland", "wayland-0", ":0", "offscreen"}, ""},
    };
    for (const TChoiceCase& c : cases)
        EXPECT_EQ(PlatformToRequest(c.env), c.request) << c.what;
}

TEST(PlatformChoice, ReadsTheEnvironmentAndThePlatformArgument) {
    TEnvGuard guard;
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    setenv("WAYLAND_DISPLAY", "wayland-7", 1);
    setenv("DISPLAY", ":7", 1);
    unsetenv("QT_QPA_PLATFORM");
    std::string prog = "settings", opt = "-platform", wl = "wayland", dbl = "--platform";
    std::string off = "offscreen", other = "file.txt";
    char* none[] = {prog.data(), other.data()};
    TStartEnvironment env = ReadStartEnvironment(2, none);
    EXPECT_EQ(env.sessionType, "wayland");
    EXPECT_EQ(env.waylandDisplay, "wayland-7");
    EXPECT_EQ(env.display, ":7");
    EXPECT_EQ(env.userPlatform, "");
    EXPECT_EQ(PlatformToRequest(env), "xcb;wayland");

    // An empty QT_QPA_PLATFORM is no choice, as for the toolkit.
    setenv("QT_QPA_PLATFORM", "", 1);
    EXPECT_EQ(PlatformToRequest(ReadStartEnvironment(2, none)), "xcb;wayland");

    // The argument is the user's choice even without the variable, and wins over it.
    char* single[] = {prog.data(), opt.data(), wl.data()};
    EXPECT_EQ(ReadStartEnvironment(3, single).userPlatform, "wayland");
    EXPECT_EQ(PlatformToRequest(ReadStartEnvironment(3, single)), "");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char* twice[] = {prog.data(), dbl.data(), off.data()};
    EXPECT_EQ(ReadStartEnvironment(3, twice).userPlatform, "offscreen");
    // "-platform" with nothing after it names nothing.
    char* dangling[] = {prog.data(), opt.data()};
    EXPECT_EQ(ReadStartEnvironment(2, dangling).userPlatform, "xcb");
}

TEST(PlatformChoice, WaylandNoticeSaysWhatIsLostAndHowToGetItBack) {
    TStartEnvironment noX{"wayland", "wayland-0", "", ""};
    TStartEnvironment deadX{"wayland", "wayland-0", ":9", ""};
    TStartEnvironment chosen{"wayland", "wayland-0", ":0", "wayland"};

    for (const char* platform : {"xcb", "offscreen", ""}) {
        EXPECT_EQ(WaylandNotice(noX, platform), "") << platform;
        EXPECT_EQ(WaylandNotice(chosen, platform), "") << platform;
    }
    std::string n = WaylandNotice(noX, "wayland");
    EXPECT_NE(n.find("install Xwayland"), std::string::npos) << n;
    EXPECT_NE(WaylandNotice(noX, "wayland-egl"), "");
    std::string d = WaylandNotice(deadX, "wayland");
    EXPECT_NE(d.find("DISPLAY=:9"), std::string::npos) << d;
    std::string c = WaylandNotice(chosen, "wayland");
    EXPECT_NE(c.find("QT_QPA_PLATFORM"), std::string::npos) << c;
    EXPECT_EQ(c.find("install"), std::string::npos) << c;
    // One sentence, one line.
    for (const std::string& s : {n, d, c}) {
        EXPECT_EQ(s.find('\n'), std::string::npos) << s;
        EXPECT_EQ(s.back(), '.') << s;
    }
}

} // namespace
