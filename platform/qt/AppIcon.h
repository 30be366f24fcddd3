// The program's icon on its windows, kept free of Qt so that start-up code can call it.
#pragma once

#include <vector>

namespace ui::qt {

// Gives every window of the program its icon, the icon theme's PNGs embedded in the program, and
// names the desktop entry that the program's windows belong to (on Wayland the compositor takes
// the icon from there). Call once, after the application object exists. Only the sizes a title
// bar draws from (up to 48 pixels) are given here: the larger ones hold nineteen of every twenty
// pixels, and the window manager reads them all before it maps a window, which delayed the
// first frame by about 14 ms. CompleteAppIcon adds them.
void InstallAppIcon();

// Adds the larger sizes (for task switchers and docks) to every window's icon. The native
// session calls it at the first idle moment after the main window's first complete frame, when
// the program's own start-up idle work is done. Calling it again changes nothing.
void CompleteAppIcon();

// The square pixel sizes, smallest first, of the icon that the program's windows get; empty
// before InstallAppIcon.
std::vector<int> AppIconSizes();

} // namespace ui::qt
