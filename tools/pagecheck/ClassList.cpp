#include "tools/pagecheck/ClassList.h"

#include "platform/Streaming.h"

#include <algorithm>
#include <cctype>

namespace pagecheck {

namespace {

using ui::ClassInfo;
using ui::ClassRegistry;
using ui::PropertyInfo;

constexpr size_t kWidth = 100;

// Inline code, fenced so that a backtick inside stays text.
std::string Code(const std::string& s) {
    if (s.find('`') == std::string::npos) return "`" + s + "`";
    return "`` " + s + " ``";
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool DescendsFromForm(const ClassInfo& cls) {
    auto& reg = ClassRegistry::Get();
    for (const ClassInfo* c = reg.Find(cls.parent); c; c = reg.Find(c->parent))
        if (c->name == "TForm") return true;
    return false;
}

// "`Name` = `default`", or the name alone when a page writes it whenever it is set.
std::vector<std::string> PropertyItems(const std::vector<const PropertyInfo*>& props) {
    std::vector<const PropertyInfo*> sorted = props;
    std::sort(sorted.begin(), sorted.end(), [](const PropertyInfo* a, const PropertyInfo* b) {
        return Lower(a->name) < Lower(b->name);
    });
    std::vector<std::string> items;
    for (const PropertyInfo* p : sorted)
        items.push_back(p->declaredDefault ? Code(p->name) + " = " + Code(*p->declaredDefault)
                                           : Code(p->name));
    return items;
}

// One list item: the head, then the items separated by commas, ending with a full stop, wrapped
// between items at kWidth with continuation lines indented under the item.
std::string ListItem(const std::string& head, const std::vector<std::string>& items) {
    std::string out = "- " + head;
    size_t lineStart = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string piece = items[i] + (i + 1 < items.size() ? "," : ".");
        if (out.size() - lineStart + 1 + piece.size() > kWidth) {
            out += "\n  ";
            lineStart = out.size() - 2;
        } else {
            out += " ";
        }
        out += piece;
    }
    return out + "\n";
}

} // namespace

std::string ClassList() {
    auto& reg = ClassRegistry::Get();
    std::string out =
        "Each class a page may name, with everything a page may write for it, in alphabetical\n"
        "order: `Property` = `declared default`, or the name alone where there is no declared\n"
        "default and a page writes the property whenever it is set (texts, events, links to other\n"
        "components). A page leaves out a property that equals its declared default. Defaults are\n"
        "shown as the loader compares them: names in lower case (a page may write them in any\n"
        "case), sets sorted. Events name a handler of the page's root form.\n\n";
    for (const ClassInfo* cls : reg.Classes()) {
        // Bases only offer properties; a class without a way to create it is no child of a page.
        if (!cls->publishes) continue;
        const bool rootOnly = !cls->create;
        if (rootOnly && !DescendsFromForm(*cls)) continue;
        std::string head = "**" + Code(cls->name) + "**";
        if (!cls->parent.empty()) head += " (a " + Code(cls->parent) + ")";
        if (rootOnly) {
            // A form of the program: only the root of its own page, created by the program.
            std::vector<std::string> own = PropertyItems([&] {
                std::vector<const PropertyInfo*> v;
                for (const auto& p : cls->properties)
                    v.push_back(&p);
                return v;
            }());
            head += ", only as the root of its page: what " + Code(cls->parent) + " may write";
            out += own.empty() ? ListItem(head + ".", {}) : ListItem(head + ", and", own);
            continue;
        }
        out += ListItem(head + ":", PropertyItems(reg.Properties(cls->name)));
    }
    return out;
}

} // namespace pagecheck
