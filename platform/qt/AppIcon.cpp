#include "platform/qt/AppIcon.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <algorithm>
#include <climits>

namespace ui::qt {

namespace {

constexpr int kLargestTitleBarSize = 48;

bool complete = false;

// Every size that tools/make-icons.sh rendered is embedded under :/icons/<n>x<n>/; the folder
// names the size, so the files larger than `largest` are not even read.
void SetIcon(int largest) {
    QIcon icon;
    // The suffix is tested by hand: a name filter would compile a regular expression (and map
    // its library) at every start.
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".png"))) continue;
        const QString folder = path.section(QLatin1Char('/'), -3, -3);
        const int size = folder.section(QLatin1Char('x'), 0, 0).toInt();
        if (size > 0 && size <= largest) icon.addFile(path, QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
}

} // namespace

void InstallAppIcon() {
    SetIcon(complete ? INT_MAX : kLargestTitleBarSize);
    // The name of the installed desktop entry, without ".desktop" (see packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.telvar.kx7140_settings"));
}

void CompleteAppIcon() {
    if (complete) return;
    complete = true;
    SetIcon(INT_MAX);
}

std::vector<int> AppIconSizes() {
    std::vector<int> sizes;
    for (const QSize& s : QApplication::windowIcon().availableSizes())
        if (s.width() == s.height()) sizes.push_back(s.width());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace ui::qt
