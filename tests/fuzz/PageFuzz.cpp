// The page reader on any text: parsed, then streamed into a component tree of the program's
// registered classes in an offscreen session. A bad definition must end in the page error that
// names its line; anything else that escapes, and any crash, hang or leak, is a fault.
#include "app/Template.h"
#include "controls/SetupSupporter.h"
#include "platform/Streaming.h"
#include "platform/TestSeams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <regex>
#include <string>
#include <string_view>

using namespace ui;

// Qt, fontconfig and the X libraries keep a few process-lifetime allocations; our own code may not
// leak, so only those libraries are suppressed (as in the test main).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\n"
           "leak:libfreetype\nleak:libglib-2.0\nleak:libX11\nleak:libxcb\n";
}

namespace {

// The root form of a fuzzed page: it takes the class the page names when that is a registered
// form class, so that the page's own properties apply, and offers the handlers the program's pages
// bind, of their real types.
class TFuzzForm : public TForm {
public:
    TFuzzForm(TComponent* owner, std::string className)
        : TForm(owner), className_(std::move(className)) {
        for (const char* name :
             {"FormCreate", "Exit2Click", "Howtousethisprogram1Click", "TechnicalSupport1Click",
              "LevelJumperClick", "LevelRadioClick", "DIOPullJumperClick", "DIOPullComboChange",
              "CTRPullJumperClick", "CTRPullComboChange", "StartButtonClick"})
            RegisterHandler(name, [](TObject*) {});
        RegisterTypedHandler<TPCIEvent>("SetSupGetCardString",
                                        [](TObject*, int32_t) { return std::string("card"); });
        RegisterTypedHandler<TCalibEvent>("SetSupGetCalibString",
                                          [](TObject*, uint8_t, bool&) { return std::string(); });
    }
    std::string ClassName() const override { return className_; }

private:
    std::string className_;
};

// A registered class that is TForm or derives from it.
bool IsFormClass(const std::string& name) {
    const ClassRegistry& reg = ClassRegistry::Get();
    for (const ClassInfo* c = reg.Find(name); c; c = reg.Find(c->parent))
        if (c->name == "TForm") return true;
    return false;
}

[[noreturn]] void Fail(const char* what, const std::string& message) {
    std::fprintf(stderr, "page fuzz: %s: %s\n", what, message.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    testing::StartTestProcess(*argc, *argv);
    testing::InitTestApplication();
    RegisterProgramClasses();
    // The demo's root, as the demo program registers it.
    if (!ClassRegistry::Get().Find("TDemoForm"))
        ClassRegistry::Get().Register("TDemoForm", "TForm", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The root's class comes from the page's first line: the loader itself compares it.
    std::string rootClass = "TForm";
    try {
        const page::ObjectNode tree = page::ParsePage(text);
        if (IsFormClass(tree.className)) rootClass = tree.className;
    } catch (const page::PageError&) {
    }
    static const std::regex kWhere(R"((^|[ ,])line [0-9]+[:,])");
    auto* form = new TFuzzForm(nullptr, rootClass);
    try {
        LoadPageText(*form, text, "FUZZPAGE");
    } catch (const EPageError& e) {
        const std::string message = e.what();
        // FUZZ_VERBOSE=1 shows why each input was refused (when replaying one by hand).
        static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
        if (verbose) std::fprintf(stderr, "page fuzz: refused: %s\n", message.c_str());
        if (message.rfind("FUZZPAGE", 0) != 0 || !std::regex_search(message, kWhere))
            Fail("a page error without its line", message);
    } catch (const std::exception& e) {
        Fail("an exception other than the page error escaped", e.what());
    }
    delete form;
    testing::ProcessPendingMessages();
    return 0;
}
