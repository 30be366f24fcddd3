// pagecheck run as a page author runs it, as a separate process: the card's page and the demo page
// pass; broken pages fail with the file, the line and the property of the first error; no message
// box is left to pop up; and the class list covers what the registry lets a page write.
#include "app/Template.h"
#include "platform/Streaming.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1; // the exit code; -1 when the process did not exit (a crash)
    std::string out, err;
};

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A private folder per test for the pages it writes and what pagecheck prints.
class PageCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pagecheck.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `env`: assignments for the process, as a shell takes them before a command.
    Result Check(const std::vector<std::string>& args, const std::string& env = "") {
        std::string cmd = env + " " + ShellQuoted(PAGECHECK);
        for (const auto& a : args)
            cmd += " " + ShellQuoted(a);
        cmd += " >" + ShellQuoted((dir_ / "out").string()) + " 2>" +
               ShellQuoted((dir_ / "err").string()) + " </dev/null";
        int status = std::system(cmd.c_str());
        Result r;
        if (status != -1 && WIFEXITED(status)) r.code = WEXITSTATUS(status);
        r.out = ReadFile(dir_ / "out");
        r.err = ReadFile(dir_ / "err");
        return r;
    }
    // Writes the page as `name` in the test's folder and checks it.
    Result CheckText(const std::string& name, const std::string& text) {
        WriteFile(dir_ / name, text);
        return Check({(dir_ / name).string()});
    }
    fs::path Path(const std::string& name) const { return dir_ / name; }

private:
    fs::path dir_;
};

const fs::path kCardPage = fs::path(SOURCE_DIR) / "resources" / "TMAINFORM.page";
const fs::path kDemoPage = fs::path(SOURCE_DIR) / "tests" / "demo" / "TDEMOFORM.page";

// The card's page with the first line that holds `from` changed to hold `to`; `line` is that line.
std::string CardPageWith(const std::string& from, const std::string& to, int& line) {
    std::istringstream in(ReadFile(kCardPage));
    std::string out, l;
    line = 0;
    for (int n = 1; std::getline(in, l); ++n) {
        if (!line)
            if (auto at = l.find(from); at != std::string::npos) {
                l.replace(at, from.size(), to);
                line = n;
            }
        out += l + "\n";
    }
    return out;
}

} // namespace

TEST_F(PageCheck, TheCardsPageAndTheDemoPageAreOk) {
    for (const fs::path& page : {kCardPage, kDemoPage}) {
        SCOPED_TRACE(page.string());
        Result r = Check({page.string()});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "ok\n");
        EXPECT_EQ(r.err, "");
    }
    // Offscreen also when started from a desktop session of another platform (here one that
    // cannot be reached): no window appears.
    Result r = Check({kCardPage.string()}, "QT_QPA_PLATFORM=xcb DISPLAY=:97 WAYLAND_DISPLAY=none");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ok\n");
}

TEST_F(PageCheck, APageForAnotherFormIsCheckedAsAPlainForm) {
    const std::string page = R"(object Form1: TForm
  Caption = 'Try'
  Menu = MainMenu1
  object Panel1: TPanel
    Align = alTop
    object Button1: TButton
      Caption = '&Go'
    end
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
    end
  end
end
)";
    Result r = CheckText("plain.page", page);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ok\n");
    EXPECT_EQ(r.err, "");

    // A form the program does not have: a plain form, and pagecheck says so.
    std::string other = page;
    other.replace(other.find("TForm"), 5, "TToolForm");
    r = CheckText("other.page", other);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ok\n");
    EXPECT_NE(r.err.find("TToolForm is no form of this program; checked as a plain form"),
              std::string::npos)
        << r.err;
}

namespace {

struct BrokenPage {
    const char* label;
    std::string text; // a page of its own, or empty for the card's page changed as below
    const char* from = "";
    const char* to = "";
    int line = 0; // where the error is reported (of the changed line for the card's page)
    // What follows "<file>" in the message: ", line N, property P: " for a property, ", line N: "
    // for an object, ": line N: " for the text itself; {line} stands for the line.
    const char* where = "";
    const char* says = ""; // the rest of the message must hold this
};
void PrintTo(const BrokenPage& c, std::ostream* os) {
    *os << c.label;
}

class PageCheckBroken : public PageCheck, public ::testing::WithParamInterface<BrokenPage> {};

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    if (auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST_P(PageCheckBroken, FirstErrorByFileLineAndProperty) {
    const BrokenPage& c = GetParam();
    std::string text = c.text;
    int line = c.line;
    if (text.empty()) {
        text = CardPageWith(c.from, c.to, line);
        ASSERT_GT(line, 0) << "the card's page no longer holds " << c.from;
    }
    const std::string file = Path("broken.page").string();
    Result r = CheckText("broken.page", text);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    const std::string prefix = file + Replaced(c.where, "{line}", std::to_string(line));
    // One line: the first error, naming the file as the author gave it.
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << "expected to start with: " << prefix << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCheckBroken,
    ::testing::Values(
        BrokenPage{"UnknownClass",
                   "object Form1: TForm\n  Caption = 'x'\n  object B1: TNoSuchButton\n  end\nend\n",
                   "", "", 3, ", line {line}: ", "unknown class TNoSuchButton"},
        // Two errors: the first is reported.
        BrokenPage{"UnknownProperty",
                   "object Form1: TForm\n  object B1: TButton\n    Caption = 'Go'\n"
                   "    Colour = clRed\n  end\n  object B2: TNoSuchButton\n  end\nend\n",
                   "", "", 4, ", line {line}, property Colour: ", "TButton has no such property"},
        BrokenPage{"WrongValueType", "object Form1: TForm\n  Width = 'wide'\nend\n", "", "", 2,
                   ", line {line}, property Width: ", "an integer is expected"},
        BrokenPage{"OutOfRange",
                   "object Form1: TForm\n  object P1: TPanel\n    Caption = 'p'\n"
                   "    BevelWidth = 0\n  end\nend\n",
                   "", "", 4, ", line {line}, property BevelWidth: ", "a value from 1 to 32767"},
        BrokenPage{"MissingComponent",
                   "object Form1: TForm\n  Caption = 'x'\n  Menu = Menu9\nend\n", "", "", 3,
                   ", line {line}, property Menu: ", "component 'Menu9' not found"},
        BrokenPage{
            "HandlerOnAPlainForm",
            "object Form1: TForm\n  Caption = 'x'\n  OnCreate = FormCreate\nend\n", "", "", 3,
            ", line {line}, property OnCreate: ", "the form has no handler named FormCreate"},
        BrokenPage{"UnterminatedObject",
                   "object Form1: TForm\n  object B1: TButton\n    Caption = 'Go'\n  end\n", "", "",
                   4, ": line {line}: ", "expected 'end' for object 'Form1' (opened at line 1)"},
        BrokenPage{"UnterminatedString",
                   "object Form1: TForm\n  Caption = 'Setup\n  Width = 300\nend\n", "", "", 2,
                   ": line {line}: ", "Caption"},
        BrokenPage{"RootIsNoForm", "object Button1: TButton\n  Caption = 'x'\nend\n", "", "", 1,
                   ", line {line}: ", "the root of a page is a form, and TButton is not one"},
        // The card's page, with its own form and handlers; the message names the file, not the
        // resource the form reads in the program.
        BrokenPage{"CardPageHandlerTheFormLacks", "", "OnClick = LevelJumperClick",
                   "OnClick = LevelJumperClicked", 0, ", line {line}, property OnClick: ",
                   "the form has no handler named LevelJumperClicked"},
        BrokenPage{"CardPageReferenceOfTheWrongClass", "", "RadioPanel = LevelPanel",
                   "RadioPanel = Label3", 0, ", line {line}, property RadioPanel: ",
                   "component 'Label3' has the wrong class"},
        BrokenPage{"CardPageUnknownValue", "", "JumperState = jsRight", "JumperState = jsMiddle", 0,
                   ", line {line}, property JumperState: ", "'jsMiddle' is not a valid value"}),
    [](const ::testing::TestParamInfo<BrokenPage>& info) { return std::string(info.param.label); });

// Errors that no line of the page can name still come out as text, never as a box that waits.
TEST_F(PageCheck, ErrorsTheProgramWouldShowInABoxComeOutAsText) {
    int line = 0;
    // A component the program's code needs is gone.
    Result r = CheckText("nojumper.page",
                         CardPageWith("object LevelJumper:", "object OtherJumper:", line));
    ASSERT_GT(line, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, Path("nojumper.page").string() + ": The page has no component LevelJumper\n");

    // The board's picture names no resource of the program: the program reports it in an error
    // box once running.
    r = CheckText("nopicture.page", CardPageWith("Picture.Resource = 'card.jpg'",
                                                 "Picture.Resource = 'nope.jpg'", line));
    ASSERT_GT(line, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err.rfind(Path("nopicture.page").string() + ": the program would show the message", 0),
        0u)
        << r.err;
    EXPECT_NE(r.err.find("nope.jpg"), std::string::npos) << r.err;
}

TEST_F(PageCheck, AFileThatCannotBeReadOrNoFile) {
    Result r = Check({Path("missing.page").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pagecheck: cannot read " + Path("missing.page").string() +
                         ": No such file or directory\n");

    r = Check({Path("").string()}); // the folder
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("it is a folder"), std::string::npos) << r.err;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"a.page", "b.page"}, {"--frobnicate"}}) {
        r = Check(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: pagecheck FILE"), std::string::npos) << r.err;
    }
}

// The list covers every class a page may name with everything the registry lets a page write for
// it, inherited properties included; bases that only offer properties are not listed.
TEST_F(PageCheck, ClassListCoversTheRegistry) {
    Result r = Check({"--classes"});
    ASSERT_EQ(r.code, 0) << r.err;
    ui::RegisterProgramClasses();
    auto& reg = ui::ClassRegistry::Get();
    int listed = 0;
    for (const ui::ClassInfo* cls : reg.Classes()) {
        SCOPED_TRACE(cls->name);
        const std::string head = "- **`" + cls->name + "`**";
        size_t at = r.out.find(head);
        if (!cls->publishes || !cls->create) {
            if (cls->name != "TMainForm") {
                EXPECT_EQ(at, std::string::npos);
            }
            continue;
        }
        ASSERT_NE(at, std::string::npos);
        ++listed;
        std::string item = r.out.substr(at, r.out.find("\n- ", at + 1) - at);
        for (const ui::PropertyInfo* p : reg.Properties(cls->name)) {
            std::string entry = "`" + p->name + "`";
            if (p->declaredDefault) entry += " = `" + *p->declaredDefault + "`";
            // Followed by a comma, or by the full stop that ends the item.
            bool found = item.find(entry + ",") != std::string::npos ||
                         item.find(entry + ".") != std::string::npos;
            EXPECT_TRUE(found) << entry << " not in:\n" << item;
        }
    }
    EXPECT_NE(r.out.find("- **`TMainForm`** (a `TForm`), only as the root of its page"),
              std::string::npos);
    EXPECT_GT(listed, 0);
}
