// The RTF reader on any bytes: it must give a document, never throw, crash, hang or leak, and
// what it gives must hold together.
#include "platform/text/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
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
    return 0;
}
