#include "platform/qt/QtSupport.h"

namespace ui::qt {

QString ToQ(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

std::string FromQ(const QString& s) {
    return s.toUtf8().toStdString();
}

QColor ToQColor(TColor c) {
    uint32_t rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QString MapFontFamily(const std::string& name) {
    if (SameText(name, "MS Sans Serif") || SameText(name, "Arial") ||
        SameText(name, "Microsoft Sans Serif"))
        return QStringLiteral("Liberation Sans");
    if (SameText(name, "Tahoma")) return QStringLiteral("DejaVu Sans Condensed");
    if (SameText(name, "Verdana")) return QStringLiteral("DejaVu Sans");
    if (SameText(name, "Courier New")) return QStringLiteral("Liberation Mono");
    if (SameText(name, "Times New Roman")) return QStringLiteral("Liberation Serif");
    return ToQ(name);
}

QFont ToQFont(const TFont& f) {
    QFont q(MapFontFamily(f.Name));
    int px = f.Height < 0 ? -f.Height : (f.Height > 0 ? f.Height * 3 / 4 : 11);
    q.setPixelSize(px > 0 ? px : 1);
    q.setBold(f.Style & fsBold);
    q.setItalic(f.Style & fsItalic);
    q.setUnderline(f.Style & fsUnderline);
    q.setStrikeOut(f.Style & fsStrikeOut);
    q.setStyleStrategy(QFont::PreferAntialias);
    return q;
}

SystemColorPlace PlaceOfSystemColor(int index) {
    using P = QPalette;
    static constexpr SystemColorPlace places[SystemColorCount] = {
        {P::Active, P::Button},            // scroll bar
        {P::Active, P::Dark},              // desktop
        {P::Active, P::Highlight},         // active caption
        {P::Inactive, P::Highlight},       // inactive caption
        {P::Active, P::Window},            // menu
        {P::Active, P::Base},              // window: edit fields and lists
        {P::Active, P::Shadow},            // window frame
        {P::Active, P::WindowText},        // menu text
        {P::Active, P::Text},              // window text
        {P::Active, P::HighlightedText},   // caption text
        {P::Active, P::Button},            // active border
        {P::Active, P::Button},            // inactive border
        {P::Active, P::Mid},               // application workspace
        {P::Active, P::Highlight},         // highlight
        {P::Active, P::HighlightedText},   // highlight text
        {P::Active, P::Button},            // button face
        {P::Active, P::Dark},              // button shadow
        {P::Disabled, P::Text},            // gray text
        {P::Active, P::ButtonText},        // button text
        {P::Inactive, P::HighlightedText}, // inactive caption text
        {P::Active, P::Light},             // button highlight
        {P::Active, P::Shadow},            // 3D dark shadow
        {P::Active, P::Midlight},          // 3D light
        {P::Active, P::ToolTipText},       // info text
        {P::Active, P::ToolTipBase},       // info background
        {P::Active, P::Button},            // (none)
        {P::Active, P::Link},              // hot-tracked item
        {P::Active, P::Highlight},         // gradient of the active caption
        {P::Inactive, P::Highlight},       // gradient of the inactive caption
        {P::Active, P::Highlight},         // menu highlight
        {P::Active, P::Window},            // menu bar
    };
    return index >= 0 && index < SystemColorCount ? places[index] : places[15];
}

QPalette PaletteOfSystemColors(const std::function<uint32_t(int index)>& colorOf) {
    using P = QPalette;
    auto colour = [&](int index) {
        uint32_t c = colorOf(index);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    // Each role from the one system colour that names it; the inactive caption's pair from its
    // own colours, the disabled texts in the gray text.
    static constexpr std::pair<P::ColorRole, int> roles[] = {
        {P::Window, 4},       {P::WindowText, 7},
        {P::Base, 5},         {P::AlternateBase, 5},
        {P::Text, 8},         {P::Button, 15},
        {P::ButtonText, 18},  {P::Light, 20},
        {P::Midlight, 22},    {P::Dark, 16},
        {P::Mid, 12},         {P::Shadow, 21},
        {P::Highlight, 13},   {P::HighlightedText, 14},
        {P::BrightText, 14},  {P::ToolTipBase, 24},
        {P::ToolTipText, 23}, {P::Link, 26},
        {P::LinkVisited, 26}, {P::PlaceholderText, 17}};
    P pal;
    for (const auto& [role, index] : roles)
        pal.setColor(P::All, role, colour(index));
    pal.setColor(P::Inactive, P::Highlight, colour(3));
    pal.setColor(P::Inactive, P::HighlightedText, colour(19));
    for (P::ColorRole text : {P::Text, P::WindowText, P::ButtonText})
        pal.setColor(P::Disabled, text, colour(17));
    return pal;
}

QPalette SchemePalette() {
    return PaletteOfSystemColors([](int index) { return ColorToRGB(clSystemColor | index); });
}

} // namespace ui::qt
