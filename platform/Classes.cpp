/*
 * Implements the ownership tree of components, plus string lists and fonts. A component registers
 * with its owner when constructed. When destroyed, it first tells every component on its two-way
 * free-notification list, then deletes the components it owns, newest first. Names must be unique
 * within one owner, ignoring ASCII case through SameText. The string list calls OnChange after
 * each change, and the font converts between a negative pixel height and points.
 */
#include "platform/Classes.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace ui {

bool SameText(std::string_view a, std::string_view b) {
    // Names are identifiers: ASCII letters fold, other bytes compare as they are, whatever the
    // user's locale (and without a library call a character: a name is looked up among every
    // component of a window).
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

int RoundHalfEven(double v) {
    // The caller's rounding mode is saved and restored, so it is left unchanged. Only
    // round-to-nearest makes nearbyint send ties to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(v);
    std::fesetround(saved);
    return static_cast<int>(r);
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Set first, so anything that checks IsDestroying during teardown, such as invalidation, does
    // nothing.
    state_ |= csDestroying;
    // Tell everyone who links to us, then free what we own, newest first.
    auto notified = notified_;
    notified_.clear();
    for (TComponent* c : notified) {
        c->RemoveFreeNotification(this);
        c->Notification(this, true);
    }
    // Each child's destructor calls RemoveComponent on this owner, which shrinks components_, so
    // taking back() each time deletes newest first until the vector is empty.
    while (!components_.empty()) {
        TComponent* child = components_.back();
        delete child; // the child removes itself from components_
    }
    if (owner_) {
        owner_->Notification(this, true);
        owner_->RemoveComponent(this);
    }
}

void TComponent::SetName(const std::string& name) {
    // Only an exact repeat returns early. A change of case alone reaches the lookup, which finds
    // this component itself, so the change is allowed.
    if (name == name_) return;
    // Empty names skip the check, so any number of unnamed components may share an owner.
    if (!name.empty() && owner_) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw Exception("A component named " + name + " already exists");
    }
    name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // An empty name never matches, so unnamed components cannot be found by name.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

std::string TComponent::UniqueName(const std::string& stem) const {
    // With "Button1" and "button2" already owned, stem "Button" tries 1 and 2, which both match
    // ignoring case, and returns "Button3".
    for (int i = 1;; ++i) {
        std::string candidate = stem + std::to_string(i);
        if (!FindComponent(candidate)) return candidate;
    }
}

void TComponent::SetDesigning(bool on) {
    // Designing state spreads down the whole ownership tree, while loading state below stays on
    // this component only.
    state_ = on ? (state_ | csDesigning) : (state_ & ~csDesigning);
    for (TComponent* c : components_)
        c->SetDesigning(on);
}

void TComponent::SetLoading(bool on) {
    state_ = on ? (state_ | csLoading) : (state_ & ~csLoading);
}

void TComponent::FreeNotification(TComponent* other) {
    // The link is recorded on both sides and without duplicates, so whichever of the two is
    // destroyed first tells the other.
    if (!other || other == this) return;
    if (std::find(other->notified_.begin(), other->notified_.end(), this) == other->notified_.end())
        other->notified_.push_back(this);
    if (std::find(notified_.begin(), notified_.end(), other) == notified_.end())
        notified_.push_back(other);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    std::erase(notified_, other);
    if (other) std::erase(other->notified_, this);
}

void TComponent::Notification(TComponent*, bool) {}

void TComponent::InsertComponent(TComponent* child) {
    child->owner_ = this;
    components_.push_back(child);
}

void TComponent::RemoveComponent(TComponent* child) {
    std::erase(components_, child);
    child->owner_ = nullptr;
}

void TStrings::Add(const std::string& s) {
    items_.push_back(s);
    // Add and Assign always fire OnChange, while Put and Clear fire it only when something really
    // changes.
    Changed();
}

void TStrings::Put(int i, const std::string& s) {
    std::string& line = items_.at(static_cast<size_t>(i));
    if (line == s) return;
    line = s;
    Changed();
}

void TStrings::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

void TStrings::Assign(const std::vector<std::string>& items) {
    items_ = items;
    Changed();
}

std::string TStrings::Text() const {
    std::string out;
    // Every line, including the last, ends with CR LF, and an empty list gives an empty string.
    for (const auto& s : items_) {
        out += s;
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(std::string_view text) {
    items_.clear();
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            items_.push_back(line);
            line.clear();
            // CR LF counts as one break: "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a", ""
            // and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Text after the last break is kept only if it is not empty, so Text followed by SetText gives
    // back the same lines.
    if (!line.empty()) items_.push_back(line);
    Changed();
}

int TFont::Size(int pixelsPerInch) const {
    // A resolution of zero or less falls back to 96.
    if (pixelsPerInch <= 0) pixelsPerInch = 96;
    // The default Height of -11 at 96 gives 11 * 72 / 96 = 8.25, so 8 points. A positive Height is
    // returned unchanged.
    return Height < 0 ? static_cast<int>(std::lround(-Height * 72.0 / pixelsPerInch)) : Height;
}

void TFont::SetSize(int points, int pixelsPerInch) {
    // 8 points at 96 gives 8 * 96 / 72 = 10.67, which rounds to 11, so Height becomes -11.
    Height = -static_cast<int>(std::lround(points * static_cast<double>(pixelsPerInch) / 72.0));
}

} // namespace ui
