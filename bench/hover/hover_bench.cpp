// Hover to tool window, in-process on the offscreen platform, on two pages: the card's own board
// page (four circles over the 600 x 418 photograph) and a crowded page that this benchmark makes
// from it, with 200 circles in 60 twin groups of all three kinds over a generated 1600 x 1000
// photograph. For each page: the first frame (the window shown until its first idle moment is
// done, painted once), the pointer entering a circle until its tool window is shown the first
// time (the window is built) and again (the hidden window is shown), the twin walks (the pointer
// entering the other counter circle until the group is lit and its window shown, and leaving
// until the window is closed and the group at rest), the repaint that leaving leaves pending, and
// the glow images of all circles as their first paint makes them.
//
// Prints one line per figure, name and median of 21 runs in microseconds: the board page's
// `<name>`, the crowded page's `<name>_200`.
#include "app/Template.h"
#include "controls/BoardHighlight.h"
#include "controls/PopupForm.h"
#include "platform/System.h"
#include "platform/TestSeams.h"

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Under the sanitizers, the process-lifetime allocations of Qt and the libraries beneath it are no
// leak of ours (as in the test main); reported, they would end the process before it prints.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\n"
           "leak:libfreetype\nleak:libglib-2.0\nleak:libX11\nleak:libxcb\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

using namespace ui;
namespace ts = ui::testing;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "hover_bench: %s\n", what);
    std::exit(1);
}

// ---------------------------------------------------------------- the crowded page

constexpr int kPhotoWidth = 1600, kPhotoHeight = 1000;
constexpr int kCircles = 200;
// The board page's three groups (voltage, digital, the counter pair) and 57 made here.
constexpr int kMadeGroups = 57;
const char* const kPhotoName = "board200.jpg";

// A photograph-like picture (gradients with a fine texture), as a progressive JPEG like the
// card's own, so that decoding it costs what a real photograph of that size would.
std::string MakePhoto() {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kPhotoWidth;
    cinfo.image_height = kPhotoHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(kPhotoWidth * 3);
    unsigned seed = 12345;
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) & 15);
            row[x * 3 + 0] = static_cast<JSAMPLE>(20 + x * 60 / kPhotoWidth + noise);
            row[x * 3 + 1] = static_cast<JSAMPLE>(80 + y * 80 / kPhotoHeight + noise);
            row[x * 3 + 2] = static_cast<JSAMPLE>(40 + ((x / 40 + y / 40) % 2) * 30 + noise);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

std::string CircleText(const std::string& name, int left, int top, int width, int height,
                       const std::string& kind, const std::string& title,
                       const std::string& panel) {
    std::string t = "    object " + name + ": TBoardHighlight\n";
    t += "      Left = " + std::to_string(left) + "\n      Top = " + std::to_string(top) + "\n";
    t += "      Width = " + std::to_string(width) + "\n      Height = " + std::to_string(height) +
         "\n";
    if (!kind.empty()) t += "      HighlightType = " + kind + "\n";
    if (!panel.empty()) t += "      RadioPanel = " + panel + "\n";
    t += "      Title = '" + title + "'\n    end\n";
    return t;
}

// The board page with its board picture replaced: 1600 x 1000, and 200 circles on a grid of
// 20 x 10 cells. The page's own four circles keep their names and panels; the counter pair
// stands first and last in the child list, so that every walk of that group crosses all the
// others. The 196 made circles form 57 groups (25 of four, 32 of three), the kinds taking turns,
// with a group's twins spread over the whole list; their windows have no panel.
std::string MakeCrowdedPage(const std::string& boardPage) {
    const size_t begin = boardPage.find("  object BoardImage1: TBoardImage\n");
    const size_t end = boardPage.find("\n  end\n", begin);
    if (begin == std::string::npos || end == std::string::npos)
        Fail("the board page has no board picture to replace");

    struct Cell {
        int left, top;
    };
    auto cell = [](int i) { return Cell{(i % 20) * 80 + 10, (i / 20) * 100 + 15}; };
    const char* kinds[] = {"htOptions", "", "htCalibration"}; // "" is the default, htSettings
    const int sizes[][2] = {{43, 26}, {37, 57}, {65, 65}};

    std::string circles;
    circles += CircleText("CTRPullHighlight0", cell(0).left, cell(0).top, 43, 26, "",
                          "&Counter Pull Up/Down", "CTRPullPanel");
    for (int i = 1; i < kCircles - 1; ++i) {
        const Cell c = cell(i);
        if (i == 98) {
            circles += CircleText("VCCHighlight0", c.left, c.top, 43, 26, "", "High &Voltage Level",
                                  "LevelPanel");
            continue;
        }
        if (i == 99) {
            circles += CircleText("DIOPullHighlight", c.left, c.top, 37, 57, "",
                                  "&Digital Pull Up/Down", "DIOPullPanel");
            continue;
        }
        const int made = i < 98 ? i - 1 : i - 3; // 0..195
        const int group = made % kMadeGroups;
        const int* size = sizes[group % 3];
        circles += CircleText("Circle" + std::to_string(made), c.left, c.top, size[0], size[1],
                              kinds[group % 3], "Jumper &" + std::to_string(group + 1), "");
    }
    const Cell last = cell(kCircles - 1);
    circles += CircleText("CTRPullHighlight1", last.left, last.top, 43, 26, "",
                          "&Counter Pull Up/Down", "CTRPullPanel");

    std::string board = "  object BoardImage1: TBoardImage\n"
                        "    Left = 80\n    Top = 72\n"
                        "    Width = " +
                        std::to_string(kPhotoWidth) +
                        "\n    Height = " + std::to_string(kPhotoHeight) +
                        "\n"
                        "    First = VCCHighlight0\n    Menu = MainMenu1\n    AutoSize = False\n"
                        "    Picture.Resource = '" +
                        std::string(kPhotoName) + "'\n    Stretch = True\n" + circles + "  end";
    std::string page = boardPage.substr(0, begin) + board + boardPage.substr(end + 6);
    // A window that holds the whole photograph. The page's form is aligned to the whole screen,
    // so on the seam's 1920 x 1200 screen it does (1912 x 1169 inside its frame); its stated size
    // and maximised state are replaced as well, so that it would without the alignment.
    auto replace = [&page](const std::string& from, const std::string& to) {
        const size_t at = page.find(from);
        if (at == std::string::npos) Fail("the board page is not as expected");
        page.replace(at, from.size(), to);
    };
    replace("  Width = 831\n  Height = 607\n", "  Width = 1700\n  Height = 1150\n");
    replace("  WindowState = wsMaximized\n", "");
    return page;
}

// ---------------------------------------------------------------- the measured steps

struct Page {
    const char* suffix;
    int screenWidth, screenHeight;
    // Resources the page replaces (its text, its photograph); empty for the card's own page.
    std::map<std::string, std::string> resources;
    int circles;
};

struct Figures {
    std::vector<double> firstFrame, firstOpen, reopen, twinEnter, twinLeave, repaint, images;
};

void MoveTo(TPoint p) {
    ts::SetCursorPos(p.X, p.Y);
    Application->TrackMouse();
}

void Hover(TControl* c) {
    MoveTo(c->ClientToScreen({c->Width() / 2, c->Height() / 2}));
}

// A point of the photograph off every circle and off the way to the counter window.
TPoint AwayPoint(TMainForm* form) {
    return form->BoardImage1->ClientToScreen({2, form->BoardImage1->Height() - 2});
}

void MoveAway(TMainForm* form) {
    MoveTo(AwayPoint(form));
    ts::ProcessPendingMessages();
}

void RunOnce(const Page& page, Figures& f) {
    ts::InitTestApplication();
    ts::SetScreenSize(page.screenWidth, page.screenHeight);
    if (!page.resources.empty())
        Hooks().Resource = [&page](const std::string& name) -> std::optional<std::string> {
            if (auto it = page.resources.find(name); it != page.resources.end()) return it->second;
            return System().Resource(name);
        };
    auto* form = Application->CreateForm<TMainForm>();
    TBoardImage* board = form->BoardImage1;
    if (board->ControlCount() != page.circles) Fail("the page does not have its circles");

    auto t0 = Clock::now();
    form->Show();
    ts::ProcessPendingMessages();
    ts::RunIdle();
    ts::ProcessPendingMessages();
    auto t1 = Clock::now();
    for (int i = 0; i < board->ControlCount(); ++i)
        if (!static_cast<TBoardHighlight*>(board->Controls(i))->ImagesBuilt()) {
            std::fprintf(stderr, "hover_bench: %s%s is not painted in the first frame\n",
                         board->Controls(i)->Name().c_str(), page.suffix);
            std::exit(1);
        }
    f.firstFrame.push_back(Micros(t0, t1));

    TBoardHighlight* circle = form->CTRPullHighlight0;
    TBoardHighlight* twin = form->CTRPullHighlight1;
    t0 = Clock::now();
    Hover(circle);
    t1 = Clock::now();
    if (!circle->Popup() || !circle->Popup()->Visible()) Fail("the tool window did not open");
    f.firstOpen.push_back(Micros(t0, t1));

    MoveAway(form);
    if (circle->Popup()->Visible()) Fail("the tool window stayed open");
    t0 = Clock::now();
    Hover(circle);
    t1 = Clock::now();
    if (!circle->Popup()->Visible()) Fail("the tool window did not open again");
    f.reopen.push_back(Micros(t0, t1));
    MoveAway(form);

    // The twin walks: the other counter circle, whose twin owns the window.
    t0 = Clock::now();
    Hover(twin);
    t1 = Clock::now();
    if (!circle->Hot() || !twin->Hot() || !circle->Popup()->Visible())
        Fail("entering a twin did not light the group");
    f.twinEnter.push_back(Micros(t0, t1));
    t0 = Clock::now();
    MoveTo(AwayPoint(form));
    t1 = Clock::now();
    if (circle->Hot() || twin->Hot() || circle->Popup()->Visible())
        Fail("leaving a twin did not put the group to rest");
    f.twinLeave.push_back(Micros(t0, t1));
    // The repaint that the group's change of state leaves pending, as the message loop runs it.
    t0 = Clock::now();
    ts::ProcessPendingMessages();
    t1 = Clock::now();
    f.repaint.push_back(Micros(t0, t1));

    // All circles' images, as their first run-time paint makes them: from what the board picture
    // painted beneath them.
    TBitmap under;
    under.SetSize(board->Width(), board->Height());
    TCanvas& canvas = under.Canvas();
    board->PaintWindow(canvas, board->ClientRect());
    double sum = 0;
    for (int i = 0; i < board->ControlCount(); ++i) {
        auto* c = dynamic_cast<TBoardHighlight*>(board->Controls(i));
        if (!c) continue;
        canvas.SetOriginAndClip({c->Left(), c->Top()}, c->BoundsRect());
        auto a = Clock::now();
        c->BuildImages(canvas);
        sum += Micros(a, Clock::now());
    }
    f.images.push_back(sum);
    ts::DoneTestApplication();
}

void Print(const char* name, const char* suffix, const std::vector<double>& v) {
    std::printf("%s%s %.1f\n", name, suffix, Median(v));
}

} // namespace

int main(int argc, char** argv) {
    ts::StartTestProcess(argc, argv);
    const int runs = 21;

    ts::InitTestApplication();
    std::optional<std::string> boardPage = System().Resource("TMAINFORM");
    ts::DoneTestApplication();
    if (!boardPage) Fail("the program has no page");

    std::vector<Page> pages;
    pages.push_back({"", 1024, 768, {}, 4});
    pages.push_back({"_200",
                     1920,
                     1200,
                     {{"TMAINFORM", MakeCrowdedPage(*boardPage)}, {kPhotoName, MakePhoto()}},
                     kCircles});

    std::vector<Figures> figures(pages.size());
    // The pages take turns, so that a busy moment of the machine falls on both alike.
    for (int r = 0; r < runs; ++r)
        for (size_t p = 0; p < pages.size(); ++p)
            RunOnce(pages[p], figures[p]);

    // Each figure of the crowded page on the line after the board page's.
    const std::pair<const char*, std::vector<double> Figures::*> names[] = {
        {"first_frame", &Figures::firstFrame}, {"hover_first_open", &Figures::firstOpen},
        {"hover_reopen", &Figures::reopen},    {"twin_enter", &Figures::twinEnter},
        {"twin_leave", &Figures::twinLeave},   {"repaint_after_leave", &Figures::repaint},
        {"circle_images", &Figures::images}};
    for (const auto& [name, member] : names)
        for (size_t p = 0; p < pages.size(); ++p)
            Print(name, pages[p].suffix, figures[p].*member);
    return 0;
}
