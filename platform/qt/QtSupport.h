// Conversions between the layer's values and Qt's, used only inside the platform layer.
#pragma once

#include "platform/Forms.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <functional>

namespace ui::qt {

QString ToQ(const std::string& s);
std::string FromQ(const QString& s);
QColor ToQColor(TColor c);
// The page's fonts are Windows faces; each maps to a close free face so that text keeps the
// size the page was laid out for. Sizes are set in pixels so that the result does not depend on
// the display's reported resolution.
QFont ToQFont(const TFont& f);
QString MapFontFamily(const std::string& name);

// Where the toolkit's palette keeps system colour `index` (0 to SystemColorCount - 1; any other
// index is the button face).
struct SystemColorPlace {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
SystemColorPlace PlaceOfSystemColor(int index);
// A palette in the given system colours (0x00BBGGRR by index): every role a widget draws with.
QPalette PaletteOfSystemColors(const std::function<uint32_t(int index)>& colorOf);
// The palette of the system colours as the layer sees them now (ColorToRGB): what every peer
// shows, so that native widgets and painted controls agree.
QPalette SchemePalette();

} // namespace ui::qt
