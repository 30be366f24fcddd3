// The RTF reader on any bytes: it must give a document, never throw, crash, hang or leak, and
// what it gives must hold together. The same bytes, taken as text, must come back unchanged through
// Escape and the reader, as the names in the help document do.
#include "platform/text/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80             ? 1
                         : (c & 0xE0) == 0xC0 ? 2
                         : (c & 0xF0) == 0xE0 ? 3
                         : (c & 0xF8) == 0xF0 ? 4
                                              : 0;
        if (n == 0 || i + n > s.size()) return false;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const rtf::Document doc = rtf::Parse(input);
    for (const rtf::Paragraph& p : doc.paragraphs)
        for (size_t i = 0; i < p.runs.size(); ++i) {
            const rtf::Run& run = p.runs[i];
            // Text is UTF-8 whatever the bytes were, and equal neighbours are merged.
            Require(ValidUtf8(run.text));
            Require(i == 0 || !run.sameFormat(p.runs[i - 1]));
            Require(run.hasColor || run.color == 0);
        }
    Require(doc.fonts.size() <= size_t(rtf::kMaxFontIndex) + 1);
    Require(ValidUtf8(doc.plainText()));

    // Text through Escape reads back as itself, less the control characters other than line
    // breaks and tabs, which have no place in it.
    if (ValidUtf8(input)) {
        std::string expected;
        for (char c : input)
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') expected += c;
        const std::string document = "{\\rtf1\\ansi " + rtf::Escape(input) + "}";
        Require(rtf::Parse(document).plainText() == expected);
    }
    return 0;
}
