// pagecheck FILE: tries a page definition as the program would load it, so that a maker can try a
// new page without rebuilding the program. The card's page (root TMainForm) and the calibration
// demo's (root TDemoForm) go into their own forms, through the constructor the program runs, with
// its handlers and its checks of the components its code needs; a page for another root class goes
// into a plain form. Prints "ok", or the first error naming the file, line and property.
//
// pagecheck --classes: the classes a page may name and what it may write for each, generated from
// the class registry as the Markdown list that README.md carries.
#include "app/Template.h"
#include "platform/Streaming.h"
#include "platform/System.h"
#include "platform/TestSeams.h"
#include "tests/demo/DemoForm.h"
#include "tools/pagecheck/ClassList.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

// Under the sanitizers, the process-lifetime allocations of Qt and the libraries beneath it are no
// leak of ours (as in the test main), and the tally of what was suppressed is no part of the
// checker's answer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\n"
           "leak:libfreetype\nleak:libglib-2.0\nleak:libX11\nleak:libxcb\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

namespace {

using namespace ui;

constexpr int kOk = 0;
constexpr int kPageError = 1;
constexpr int kUsage = 2;

// Far above any page a person writes; a larger file is not a page.
constexpr std::uintmax_t kMaxPageBytes = 16u << 20;

// A form of no class of the program, answering to the class the page names.
class TPlainForm : public TForm {
public:
    TPlainForm(TComponent* owner, std::string className)
        : TForm(owner), className_(std::move(className)) {}
    std::string ClassName() const override { return className_; }

private:
    std::string className_;
};

// A root form of the program: its class, the resource its constructor loads, and how it is made.
struct ProgramForm {
    const char* className;
    const char* resource;
    TForm* (*create)();
};
const ProgramForm kProgramForms[] = {
    {"TMainForm", "TMAINFORM", []() -> TForm* { return Application->CreateForm<TMainForm>(); }},
    {"TDemoForm", "TDEMOFORM", []() -> TForm* { return Application->CreateForm<TDemoForm>(); }},
};

bool IsFormClass(const std::string& className) {
    auto& reg = ClassRegistry::Get();
    for (const ClassInfo* c = reg.Find(className); c; c = reg.Find(c->parent))
        if (c->name == "TForm") return true;
    return false;
}

// The page's text, or a message saying why there is none.
std::optional<std::string> ReadPage(const std::string& path, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxPageBytes) {
        why = "it is larger than " + std::to_string(kMaxPageBytes >> 20) +
              " MB, too large for a page";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        why = "reading failed";
        return std::nullopt;
    }
    return text.str();
}

// A message from the loader names the page by the resource the form read; the maker knows it as
// the file.
std::string InFile(const std::string& message, const std::string& resource,
                   const std::string& path) {
    if (!resource.empty() && message.rfind(resource, 0) == 0 && message.size() > resource.size() &&
        (message[resource.size()] == ',' || message[resource.size()] == ':'))
        return path + message.substr(resource.size());
    if (message.rfind(path, 0) == 0) return message;
    return path + ": " + message;
}

// Loads the page as the program would and shows its window once offscreen. Returns the first
// error, or nothing. Message boxes are answered and recorded, never shown: one raised while
// loading or painting (a picture that cannot be read, an exception in a paint) is an error too.
std::optional<std::string> CheckPage(const std::string& path, const std::string& text) {
    page::ObjectNode tree;
    try {
        tree = page::ParsePage(text);
    } catch (const page::PageError& e) {
        return path + ": " + e.what();
    }
    RegisterProgramClasses();

    const ProgramForm* programForm = nullptr;
    for (const auto& f : kProgramForms)
        if (tree.className == f.className) programForm = &f;
    if (!programForm && ClassRegistry::Get().Find(tree.className) && !IsFormClass(tree.className))
        return path + ", line " + std::to_string(tree.line) +
               ": the root of a page is a form, and " + tree.className + " is not one";
    if (!programForm && !ClassRegistry::Get().Find(tree.className)) {
        // As the program registers its own forms: a form that adds nothing a page may write.
        ClassRegistry::Get().Register(tree.className, "TForm", nullptr);
        std::cerr << "pagecheck: " << tree.className
                  << " is no form of this program; checked as a plain form, which has no "
                     "handlers\n";
    }

    testing::InitTestApplication();
    // The program's forms read their page from the resource of their name: the file's text
    // stands in for it.
    if (programForm)
        Hooks().Resource = [name = std::string(programForm->resource),
                            text](const std::string& asked) -> std::optional<std::string> {
            if (asked == name) return text;
            return System().Resource(asked);
        };

    std::optional<std::string> error;
    try {
        TForm* form = nullptr;
        if (programForm) {
            form = programForm->create();
        } else {
            form = new TPlainForm(Application, tree.className);
            LoadPageText(*form, text, path);
            form->DoCreate();
        }
        form->Show();
        testing::ProcessPendingMessages();
    } catch (const std::exception& e) {
        error = InFile(e.what(), programForm ? programForm->resource : "", path);
    }
    if (!error && !testing::MessageBoxes().empty()) {
        const auto& box = testing::MessageBoxes().front();
        error = path + ": the program would show the message \"" + box.text + "\"";
    }

    testing::DoneTestApplication();
    return error;
}

int Usage(std::ostream& out, int code) {
    out << "usage: pagecheck FILE       check a page definition; prints ok, or the first error\n"
           "       pagecheck --classes  list the classes a page may name, as Markdown\n";
    return code;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Usage(std::cerr, kUsage);
    const std::string arg = argv[1];
    if (arg == "--help" || arg == "-h") return Usage(std::cout, kOk);
    if (arg == "--classes") {
        ui::RegisterProgramClasses();
        std::cout << pagecheck::ClassList();
        return kOk;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage(std::cerr, kUsage);

    std::string why;
    std::optional<std::string> text = ReadPage(arg, why);
    if (!text) {
        std::cerr << "pagecheck: cannot read " << arg << ": " << why << "\n";
        return kUsage;
    }

    // Offscreen even from a desktop session, whose platform would show the window.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Its own warnings about the offscreen session (no runtime folder, windows that cannot be
    // raised) say nothing about the page; QT_LOGGING_RULES set by the caller still wins.
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    // Qt sees none of our arguments: a file name must not be taken for one of its options. Qt
    // keeps them for the life of its application, which outlives main.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    ui::testing::StartTestProcess(qtArgc, qtArgv);

    std::optional<std::string> error = CheckPage(arg, *text);
    if (error) {
        std::cerr << *error << "\n";
        return kPageError;
    }
    std::cout << "ok\n";
    return kOk;
}
