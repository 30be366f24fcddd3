/*
 * Keeps the registry of page classes and their properties, reads typed values out of parsed page
 * values, and loads a parsed page into a form. LoadPageText parses the text and applies the root's
 * properties. It then creates, attaches and fills each child depth first through the registry's
 * create functions, runs deferred references, scales, clears the loading flags, and calls Loaded
 * on each component in creation order. Property setters read through LoadContext's readers or the
 * prop types, whose text forms match CanonicalValue, so written values and declared defaults
 * compare as strings. RegisterStandardClasses fills the registry once, before the first load.
 */
#include "platform/Streaming.h"

#include "platform/StdCtrls.h"
#include "platform/System.h"
#include <algorithm>
#include <cctype>

namespace ui {

// The properties' lambdas hold raw pointers to values in kept_. Clearing classes_ first destroys
// those lambdas before the values they point to are deleted.
ClassRegistry::~ClassRegistry() {
    // The properties' operations point into what is kept: they go first.
    classes_.clear();
    for (const Kept& k : kept_)
        k.destroy(k.value);
}

// A function-local static, built on the first call and shared by every registration and every
// load.
ClassRegistry& ClassRegistry::Get() {
    static ClassRegistry r;
    return r;
}

// Registering an existing name reuses its entry and empties its property list, so a second
// registration starts over. The entry publishes again until RegisterBase clears the flag. The
// returned reference stays valid while other classes are added, because std::map nodes do not
// move.
ClassInfo& ClassRegistry::Register(const std::string& name, const std::string& parent,
                                   std::function<TComponent*(TComponent*)> create) {
    ClassInfo& info = classes_[name];
    info.name = name;
    info.parent = parent;
    info.create = std::move(create);
    info.properties.clear();
    info.publishes = true;
    return info;
}

// The class's kept accessors stay in kept_ until the registry is destroyed, so copies of its
// properties already held by descendants keep working.
void ClassRegistry::Unregister(const std::string& name) {
    classes_.erase(name);
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

// Returned in std::map order, which sorts names case-sensitively.
std::vector<const ClassInfo*> ClassRegistry::Classes() const {
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : classes_)
        out.push_back(&info);
    return out;
}

// For TPanel, the search covers TPanel's own list, including everything ExposeAll copied. It skips
// TCustomPanel because that base does not publish, then searches each publishing ancestor. Names
// match ignoring case, and an unknown class gives nullptr.
const PropertyInfo* ClassRegistry::FindProperty(const std::string& className,
                                                const std::string& prop) const {
    const ClassInfo* c = Find(className);
    // The class itself, even when it is a base; then only what its ancestors publish.
    for (bool first = true; c; c = Find(c->parent), first = false) {
        if (!first && !c->publishes) continue;
        for (const auto& p : c->properties)
            if (SameText(p.name, prop)) return &p;
    }
    return nullptr;
}

// The nearest declaration wins: an ancestor's entry is skipped when a name already collected
// matches it, ignoring case.
std::vector<const PropertyInfo*> ClassRegistry::Properties(const std::string& className) const {
    std::vector<const PropertyInfo*> out;
    const ClassInfo* c = Find(className);
    for (bool first = true; c; c = Find(c->parent), first = false) {
        if (!first && !c->publishes) continue;
        for (const auto& p : c->properties)
            if (std::none_of(out.begin(), out.end(),
                             [&](const PropertyInfo* o) { return SameText(o->name, p.name); }))
                out.push_back(&p);
    }
    return out;
}

// Unlike FindProperty, this ignores publishes. That is how Expose, ExposeAll's callers and Default
// reach a non-publishing base's properties.
const PropertyInfo* ClassRegistry::FindOffered(const std::string& className,
                                               const std::string& prop) const {
    for (const ClassInfo* c = Find(className); c; c = Find(c->parent))
        for (const auto& p : c->properties)
            if (SameText(p.name, prop)) return &p;
    return nullptr;
}

// When the property has a type, the written value is read through it and written back. So an
// identifier BVRAISED gives "bvraised" and equals a bvRaised default, while a value that does not
// read as the type gives nullopt and is never the default. Properties without a typed reader fall
// back to CanonicalValue.
bool PropertyInfo::IsDeclaredDefault(const page::Value& v) const {
    if (!declaredDefault) return false;
    if (canonical) return canonical(v) == declaredDefault;
    return CanonicalValue(v) == *declaredDefault;
}

namespace prop {
// Each char is converted to unsigned char before tolower, which is undefined for negative values
// other than EOF.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace prop

using prop::Lower;

// Examples: an integer 5 gives "5"; a float 0.5 gives "0.5" with up to 10 significant digits; a
// string abc gives "'abc'"; a set [fsItalic, fsBold] gives "[fsbold,fsitalic]". A list of strings
// a and b gives "('a' 'b')", the same text prop::Strings writes. Binary values give only their
// byte count.
std::string CanonicalValue(const page::Value& v) {
    switch (v.kind) {
    case page::Value::Kind::Integer:
        return std::to_string(v.integer);
    case page::Value::Kind::Float: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", v.number);
        return buf;
    }
    case page::Value::Kind::String:
        return "'" + v.text + "'";
    case page::Value::Kind::Identifier:
        return Lower(v.text);
    case page::Value::Kind::Set: {
        std::vector<std::string> items;
        for (const auto& s : v.set)
            items.push_back(Lower(s));
        std::sort(items.begin(), items.end());
        std::string out = "[";
        for (size_t i = 0; i < items.size(); ++i)
            out += (i ? "," : "") + items[i];
        return out + "]";
    }
    case page::Value::Kind::List: {
        std::string out = "(";
        for (size_t i = 0; i < v.items.size(); ++i)
            out += (i ? " " : "") + CanonicalValue(v.items[i]);
        return out + ")";
    }
    case page::Value::Kind::Binary:
        return "{" + std::to_string(v.bytes.size()) + " bytes}";
    }
    // Reached only for a kind the switch does not list; the result is then an empty text.
    return {};
}

// ---------------------------------------------------------------- value readers

int64_t LoadContext::Int(const page::Value& v) {
    // Strict: a float such as 1.0 is rejected, not truncated.
    if (v.kind != page::Value::Kind::Integer) throw Exception("an integer is expected");
    return v.integer;
}

// An integer is widened to double, so 3 and 3.0 both read as 3.
double LoadContext::Number(const page::Value& v) {
    if (v.kind == page::Value::Kind::Integer) return static_cast<double>(v.integer);
    if (v.kind != page::Value::Kind::Float) throw Exception("a number is expected");
    return v.number;
}

// Only an identifier is accepted, in any case; a quoted 'True' is rejected.
bool LoadContext::Bool(const page::Value& v) {
    if (v.kind == page::Value::Kind::Identifier) {
        if (SameText(v.text, "True")) return true;
        if (SameText(v.text, "False")) return false;
    }
    throw Exception("True or False is expected");
}

std::string LoadContext::String(const page::Value& v) {
    if (v.kind != page::Value::Kind::String) throw Exception("a string is expected");
    return v.text;
}

std::string LoadContext::Ident(const page::Value& v) {
    if (v.kind != page::Value::Kind::Identifier) throw Exception("an identifier is expected");
    return v.text;
}

std::vector<std::string> LoadContext::Set(const page::Value& v) {
    if (v.kind != page::Value::Kind::Set) throw Exception("a set in brackets is expected");
    return v.set;
}

// Each item must be a string: the first non-string item throws "a string is expected". An empty
// list gives an empty vector.
std::vector<std::string> LoadContext::Strings(const page::Value& v) {
    if (v.kind != page::Value::Kind::List) throw Exception("a list of strings is expected");
    std::vector<std::string> out;
    for (const auto& item : v.items)
        out.push_back(String(item));
    return out;
}

namespace {
// When two names share a value, prop::Color's text returns the earlier name in this order.
const std::vector<std::pair<std::string, TColor>>& ColorNames() {
    static const std::vector<std::pair<std::string, TColor>> names{
        {"clBlack", clBlack},
        {"clWhite", clWhite},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clBlue", clBlue},
        {"clYellow", clYellow},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clNavy", clNavy},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
        {"clHotLight", clHotLight},
        {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clMenuHighlight", clMenuHighlight},
        {"clMenuBar", clMenuBar}};
    return names;
}
} // namespace

// A number is taken as the colour as written, with no range check. Otherwise the identifier is
// matched by name, ignoring case, and a non-identifier fails in Ident.
TColor LoadContext::Color(const page::Value& v) {
    if (v.kind == page::Value::Kind::Integer) return static_cast<TColor>(v.integer);
    std::string id = Ident(v);
    for (const auto& [name, value] : ColorNames())
        if (SameText(name, id)) return value;
    throw Exception("'" + id + "' is not a valid value");
}

// Fixups run in the order their references were written. If one throws, the rest are skipped and
// fixups_ is not cleared.
void LoadContext::RunFixups() {
    for (auto& f : fixups_)
        f();
    fixups_.clear();
}

// ---------------------------------------------------------------- loader

namespace {

void ApplyProperties(TComponent& c, const page::ObjectNode& node, LoadContext& ctx,
                     const std::string& pageName) {
    auto& reg = ClassRegistry::Get();
    for (const auto& p : node.properties) {
        const PropertyInfo* info = reg.FindProperty(node.className, p.name);
        auto where = pageName + ", line " + std::to_string(p.line) + ", property " + p.name;
        if (!info) throw EPageError(where + ": " + node.className + " has no such property");
        ctx.SetWhere(where);
        try {
            info->set(c, p.value, ctx);
        } catch (const EPageError&) {
            throw;
        } catch (const std::exception& e) {
            throw EPageError(where + ": " + e.what());
        }
    }
}

// Each child is owned by the root form, whatever its place in the tree. Placement is separate: a
// control needs a TWinControl parent, and a menu item joins a TMenu's Items or another item. Other
// components are only owned. A child's properties are applied before its own children load.
void LoadChildren(TComponent& parent, const page::ObjectNode& node, LoadContext& ctx,
                  const std::string& pageName, std::vector<TComponent*>& loaded) {
    auto& reg = ClassRegistry::Get();
    for (const auto& child : node.children) {
        auto where = pageName + ", line " + std::to_string(child.line);
        const ClassInfo* cls = reg.Find(child.className);
        if (!cls || !cls->create) throw EPageError(where + ": unknown class " + child.className);
        TComponent* c = cls->create(&ctx.Root());
        // Recorded before anything can throw, so Finish still clears the loading flag of a child
        // whose load fails.
        loaded.push_back(c);
        c->SetLoading(true);
        try {
            c->SetName(child.name);
        } catch (const std::exception& e) {
            throw EPageError(where + ": " + e.what());
        }
        if (auto* ctl = dynamic_cast<TControl*>(c)) {
            auto* wp = dynamic_cast<TWinControl*>(&parent);
            if (!wp)
                throw EPageError(where + ": " + child.name + " cannot be placed on " +
                                 parent.Name());
            ctl->SetParent(wp);
        } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
            if (auto* pm = dynamic_cast<TMenu*>(&parent))
                pm->Items()->Add(item);
            else if (auto* pi = dynamic_cast<TMenuItem*>(&parent))
                pi->Add(item);
            else
                throw EPageError(where + ": menu item " + child.name + " outside a menu");
        }
        ApplyProperties(*c, child, ctx, pageName);
        LoadChildren(*c, child, ctx, pageName, loaded);
    }
}

} // namespace

// Calls before this must not rely on the registry being filled; this call fills it if needed.
void LoadPageText(TForm& root, std::string_view text, const std::string& pageName) {
    RegisterStandardClasses();
    page::ObjectNode tree;
    try {
        tree = page::ParsePage(text);
    } catch (const page::PageError& e) {
        throw EPageError(pageName + ": " + e.what());
    }
    // The class name must match exactly, case included, since the comparison uses !=.
    if (tree.className != root.ClassName())
        throw EPageError(pageName + ", line " + std::to_string(tree.line) + ": the page is for " +
                         tree.className + ", not " + root.ClassName());
    LoadContext ctx(root);
    std::vector<TComponent*> loaded{&root};
    root.SetLoading(true);
    root.DisableAlign();
    // On an exception, Finish clears every loading flag and re-enables alignment. On success it
    // runs at function exit, after Loaded, so alignment stays disabled through the Loaded calls.
    struct Finish {
        TForm& root;
        std::vector<TComponent*>& loaded;
        ~Finish() {
            for (TComponent* c : loaded)
                c->SetLoading(false);
            root.EnableAlign();
        }
    } finish{root, loaded};
    root.SetName(tree.name);
    ApplyProperties(root, tree, ctx, pageName);
    LoadChildren(root, tree, ctx, pageName, loaded);
    // References resolve only after the whole tree exists, so a property can name a component
    // defined later in the page.
    ctx.RunFixups();
    // Laid out at the page's resolution; shown at the screen's.
    root.ScaleToScreen();
    // Two passes: every component leaves loading before any component's Loaded runs.
    for (TComponent* c : loaded)
        c->SetLoading(false);
    for (TComponent* c : loaded)
        c->Loaded();
}

std::string ResourceText(const std::string& resourceName) {
    std::optional<std::string> data = Hooks().Resource(resourceName);
    // An absent resource is reported under its name.
    if (!data) throw EPageError("The program's resource " + resourceName + " is missing");
    return *data;
}

void LoadPageResource(TForm& root, const std::string& resourceName) {
    LoadPageText(root, ResourceText(resourceName), resourceName);
}

// ---------------------------------------------------------------- property types

namespace prop {

namespace {
// Flags by name, written as the sorted names in brackets.
template <class V> PropType<V> Flags(std::vector<std::pair<std::string, V>> list) {
    // The read side ORs the bits of each named flag, so an empty set gives 0 and an unknown name
    // throws. The text side lists the names of set bits, lower-cased and sorted. Written as
    // [akTop,akLeft], the value gives "[akleft,aktop]", matching CanonicalValue for the same set.
    auto names = std::make_shared<const std::vector<std::pair<std::string, V>>>(std::move(list));
    return {[names](const page::Value& v) {
                V flags = 0;
                for (const auto& s : LoadContext::Set(v)) {
                    auto it = std::find_if(names->begin(), names->end(),
                                           [&](const auto& n) { return SameText(n.first, s); });
                    if (it == names->end()) throw Exception("'" + s + "' is not a valid value");
                    flags |= it->second;
                }
                return flags;
            },
            [names](const V& flags) {
                std::vector<std::string> set;
                for (const auto& [name, bit] : *names)
                    if (flags & bit) set.push_back(Lower(name));
                std::sort(set.begin(), set.end());
                std::string out = "[";
                for (size_t i = 0; i < set.size(); ++i)
                    out += (i ? "," : "") + set[i];
                return out + "]";
            }};
}
} // namespace

const PropType<bool>& Bool() {
    // The text is "true" or "false", the same as CanonicalValue for the identifier True or False,
    // so both comparison paths agree.
    static const PropType<bool> t{LoadContext::Bool,
                                  [](const bool& b) { return std::string(b ? "true" : "false"); }};
    return t;
}

const PropType<std::string>& String() {
    static const PropType<std::string> t{LoadContext::String,
                                         [](const std::string& s) { return "'" + s + "'"; }};
    return t;
}

const PropType<std::vector<std::string>>& Strings() {
    static const PropType<std::vector<std::string>> t{
        LoadContext::Strings, [](const std::vector<std::string>& items) {
            std::string out = "(";
            for (size_t i = 0; i < items.size(); ++i)
                out += (i ? " '" : "'") + items[i] + "'";
            return out + ")";
        }};
    return t;
}

const PropType<TColor>& Color() {
    // Named colours get their lower-case name, and others their decimal value. So a page writing
    // the number of a named colour still equals a default given by name.
    static const PropType<TColor> t{LoadContext::Color, [](const TColor& c) {
                                        for (const auto& [name, value] : ColorNames())
                                            if (value == c) return Lower(name);
                                        return std::to_string(c);
                                    }};
    return t;
}

const PropType<TAnchors>& Anchors() {
    static const PropType<TAnchors> t = Flags<TAnchors>(
        {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}});
    return t;
}

const PropType<TFontStyles>& FontStyles() {
    static const PropType<TFontStyles> t = Flags<TFontStyles>({{"fsBold", fsBold},
                                                               {"fsItalic", fsItalic},
                                                               {"fsUnderline", fsUnderline},
                                                               {"fsStrikeOut", fsStrikeOut}});
    return t;
}

} // namespace prop

// ---------------------------------------------------------------- standard classes

void RegisterStandardClasses() {
    // The flag is set before the registrations run, so a call made during them returns at once.
    // Controls are registered first, because later classes expose from ancestors that must already
    // be there.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterControlsClasses();
    RegisterFormsClasses();
    RegisterStdCtrlsClasses();
}

} // namespace ui
