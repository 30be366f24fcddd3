#include "platform/System.h"

#include <stdexcept>

namespace ui {

namespace {
ISystem* installed = nullptr;
} // namespace

ISystem& System() {
    if (!installed) throw std::logic_error("no native system is installed");
    return *installed;
}

bool SystemInstalled() {
    return installed != nullptr;
}

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

void InstallSystem(ISystem* system) {
    installed = system;
    ResetHooks();
}

void ResetHooks() {
    THooks& h = Hooks();
    h.CursorPos = [] { return System().CursorPos(); };
    h.ScreenRect = [] { return System().ScreenRect(); };
    h.WorkArea = [] { return System().WorkArea(); };
    h.Monitors = [] { return System().Monitors(); };
    h.PixelsPerInch = [] { return System().PixelsPerInch(); };
    h.MessageBox = [](const std::string& text, const std::string& caption, unsigned flags) {
        return System().MessageBox(text, caption, flags);
    };
    h.StartTimer = [](ITimerHost& host, unsigned id, unsigned ms) { return host.Start(id, ms); };
    h.PopupMenu = [](TMenuItem* root, TPoint p) { return System().PopupMenu(root, p); };
    h.Resource = [](const std::string& name) { return System().Resource(name); };
    if (installed)
        h.SystemColor = [](int index) { return System().SystemColor(index); };
    else
        h.SystemColor = nullptr;
}

uint32_t ClassicSystemColor(int index) {
    // 0x00BBGGRR by index; 25 names nothing.
    static constexpr uint32_t classic[SystemColorCount] = {
        RGB(200, 200, 200), // scroll bar
        RGB(0, 0, 0),       // desktop
        RGB(153, 180, 209), // active caption
        RGB(191, 205, 219), // inactive caption
        RGB(240, 240, 240), // menu
        RGB(255, 255, 255), // window
        RGB(100, 100, 100), // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(0, 0, 0),       // caption text
        RGB(180, 180, 180), // active border
        RGB(244, 247, 252), // inactive border
        RGB(171, 171, 171), // application workspace
        RGB(0, 120, 215),   // highlight
        RGB(255, 255, 255), // highlight text
        RGB(240, 240, 240), // button face
        RGB(160, 160, 160), // button shadow
        RGB(109, 109, 109), // gray text
        RGB(0, 0, 0),       // button text
        RGB(0, 0, 0),       // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(105, 105, 105), // 3D dark shadow
        RGB(227, 227, 227), // 3D light
        RGB(0, 0, 0),       // info text
        RGB(255, 255, 225), // info background
        RGB(240, 240, 240), // (none)
        RGB(0, 102, 204),   // hot-tracked item
        RGB(185, 209, 234), // gradient of the active caption
        RGB(215, 228, 242), // gradient of the inactive caption
        RGB(0, 120, 215),   // menu highlight
        RGB(240, 240, 240), // menu bar
    };
    // An index that names nothing shows as the button face.
    return index >= 0 && index < SystemColorCount ? classic[index] : classic[15];
}

uint32_t ColorToRGB(TColor color) {
    if (!(color & clSystemColor)) return static_cast<uint32_t>(color) & 0xFFFFFF;
    const int index = color & 0xFF;
    const auto& scheme = Hooks().SystemColor;
    return (scheme ? scheme(index) : ClassicSystemColor(index)) & 0xFFFFFF;
}

} // namespace ui
