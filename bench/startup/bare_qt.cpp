// The baseline: a bare Qt Widgets program that shows what the real program's first complete
// frame shows, written the way one would without our component layer: a maximised window with
// the application's icon set, the header line, the card photograph centred under a
// File / Settings / Help menu bar and the four circles' rest glow drawn with the same glow
// routine (its shared ring shapes, as the program's circles use them). It reports its first
// complete frame as the real program does (bench/startup/FirstFrame.h).
#include "bench/startup/FirstFrame.h"
#include "controls/glow/Glow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

// The circles over the photograph (left, top, width, height), as the page places them, with
// the rest glow of a settings circle: yellow at half strength.
constexpr int kCircles[][4] = {
    {373, 2, 43, 26}, {105, 5, 37, 57}, {444, 94, 43, 26}, {539, 94, 43, 26}};
constexpr uint32_t kYellow = 0x00FFFF;
constexpr float kRest = 0.5f;

class Window : public QWidget {
public:
    explicit Window(QImage img) : img_(std::move(img).convertToFormat(QImage::Format_RGB32)) {
        for (const auto& c : kCircles) {
            QImage part = img_.copy(c[0], c[1], c[2], c[3]);
            glow::BlendGlow(*glow::SharedGlowShape(c[2] - 1, c[3] - 1, false, kRest), part.bits(),
                            static_cast<int>(part.bytesPerLine()), kYellow);
            QPainter(&img_).drawImage(c[0], c[1], part);
        }
        bar_ = new QMenuBar(this);
        // The menu font the program's page asks for.
        QFont menuFont(QStringLiteral("Liberation Sans"));
        menuFont.setPixelSize(11);
        bar_->setFont(menuFont);
        bar_->addMenu("&File")->addAction("&Exit");
        QMenu* settings = bar_->addMenu("&Settings");
        settings->addAction("High &Voltage Level");
        settings->addAction("&Digital Pull Up/Down");
        settings->addAction("&Counter Pull Up/Down");
        QMenu* help = bar_->addMenu("&Help");
        help->addAction("H&ow to use this program");
        help->addAction("&Technical Support");
        header_.setFamily(QStringLiteral("DejaVu Sans Condensed"));
        header_.setPixelSize(24);
        header_.setBold(true);
    }
    bool Painted() const { return painted_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int top = bar_->height();
        p.drawImage((width() - img_.width()) / 2, top + (height() - top - img_.height()) / 2, img_);
        p.setFont(header_);
        p.setPen(Qt::black);
        p.drawText(QRect(0, top, width(), QFontMetrics(header_).height()), Qt::AlignHCenter,
                   QStringLiteral("KX-7140 Settings Program"));
        painted_ = true;
    }

private:
    QImage img_;
    QMenuBar* bar_;
    QFont header_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_NO_GLIB", "1", 1);
    QApplication app(argc, argv);
    // --stay keeps the window open, to look at it.
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    // The same icon sizes the program carries; they and the photograph are this program's own
    // embedded resources, as they are the program's.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/com.telvar.kx7140_settings.png").arg(size));
    QApplication::setWindowIcon(icon);
    Window w(QImage(QStringLiteral(":/card.jpg")));
    w.setWindowTitle("Setup");
    // The first complete frame, measured as for the program: the loop's first idle moment after
    // the first paint (with the plain dispatcher, "about to block" means the queue is empty).
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &w, [&w, stay] {
                         if (!w.Painted() || stay) return;
                         ReportFirstFrame();
                         QCoreApplication::exit(0);
                     });
    w.showMaximized();
    return QApplication::exec();
}
