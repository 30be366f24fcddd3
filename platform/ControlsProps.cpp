// What a page may write for components, controls and labels: each property once, with its typed
// declared default. TControl and TWinControl only offer theirs; a class exposes what it shows.
#include "platform/Streaming.h"

#include "platform/StdCtrls.h"

namespace ui {

// Registers the four classes in order, base before derived; each one names its base by the string
// used when that base was registered, with TComponent as the root.
void RegisterControlsClasses() {
    using prop::Bool;
    using prop::Int;
    using prop::String;

    // Every component has a Tag; pages never create a bare component.
    ClassBuilder<TComponent>(ClassRegistry::Get().Register("TComponent", "", nullptr))
        .Field("Tag", &TComponent::Tag, Int<intptr_t>(), 0);

    using C = TControl;
    // Builds a getter for one part of Constraints from a pointer to a member of TSizeConstraints,
    // so a single factory serves all four Constraints properties below.
    auto constraint = [](int TSizeConstraints::*part) {
        return [part](const C& c) { return c.Constraints.*part; };
    };
    // Builds the matching setter for that part of Constraints.
    auto setConstraint = [](int TSizeConstraints::*part) {
        return [part](C& c, int v) {
            // Changes a copy and passes the whole set to SetConstraints, because setting the
            // constraints also applies them to the current size. For example, writing MinWidth 50
            // to a control 30 wide goes through that path; assigning c.Constraints.*part directly
            // would leave the width at 30.
            TSizeConstraints k = c.Constraints;
            k.*part = v;
            c.SetConstraints(k);
        };
    };
    // Builds a setter for one TFont member. The value arrives by value and is moved in, and the
    // write goes through FontForChange. That call switches ParentFont off, so writing any Font
    // part detaches the control from its parent's font.
    auto fontProp = [](auto member) {
        // The type of v follows whatever the property's type reader hands over, such as a string
        // for Name or an int for Height, so one lambda covers every Font part.
        return [member](C& c, auto v) { c.FontForChange().*member = std::move(v); };
    };
    // Declared defaults match the initial values in the header: Visible and Enabled true, Align
    // alNone, Color clBtnFace, Cursor 0, ParentFont and ParentShowHint true. Left, Top, Width,
    // Height, Caption, Hint and the Font parts declare no default. Constraints parts declare 0.
    // Events are listed by name, and the mouse and resize events also give their handler type.
    RegisterBase<C>("TControl", "TComponent")
        .Prop("Left", &C::Left, &C::SetLeft, Int<int>())
        .Prop("Top", &C::Top, &C::SetTop, Int<int>())
        .Prop("Width", &C::Width, &C::SetWidth, Int<int>())
        .Prop("Height", &C::Height, &C::SetHeight, Int<int>())
        .Prop("Visible", &C::Visible, &C::SetVisible, Bool(), true)
        .Prop("Enabled", &C::Enabled, &C::SetEnabled, Bool(), true)
        .Prop("Align", &C::Align, &C::SetAlign,
              prop::Enum<TAlign>({{"alNone", TAlign::alNone},
                                  {"alTop", TAlign::alTop},
                                  {"alBottom", TAlign::alBottom},
                                  {"alLeft", TAlign::alLeft},
                                  {"alRight", TAlign::alRight},
                                  {"alClient", TAlign::alClient}}),
              TAlign::alNone)
        .Prop("Anchors", &C::Anchors, &C::SetAnchors, prop::Anchors(), akLeft | akTop)
        .Prop("AutoSize", &C::AutoSize, &C::SetAutoSize, Bool(), false)
        .Prop("Caption", &C::Caption, &C::SetCaption, String())
        .Prop("Color", &C::Color, &C::SetColor, prop::Color(), clBtnFace)
        .Prop("ParentColor", &C::ParentColor, &C::SetParentColor, Bool(), false)
        .Prop("ParentFont", &C::ParentFont, &C::SetParentFont, Bool(), true)
        // The font is written whenever the control has its own; each part switches ParentFont off.
        .Prop(
            "Font.Name", [](const C& c) { return c.Font().Name; }, fontProp(&TFont::Name), String())
        .Prop(
            "Font.Height", [](const C& c) { return c.Font().Height; }, fontProp(&TFont::Height),
            Int<int>())
        .Prop(
            "Font.Color", [](const C& c) { return c.Font().Color; }, fontProp(&TFont::Color),
            prop::Color())
        .Prop(
            "Font.Charset", [](const C& c) { return c.Font().Charset; }, fontProp(&TFont::Charset),
            prop::IntOrName<int>({{"ANSI_CHARSET", 0},
                                  {"DEFAULT_CHARSET", 1},
                                  {"SYMBOL_CHARSET", 2},
                                  {"OEM_CHARSET", 255}}))
        .Prop(
            "Font.Style", [](const C& c) { return c.Font().Style; }, fontProp(&TFont::Style),
            prop::FontStyles())
        .Prop("Hint", &C::Hint, &C::SetHint, String())
        .Field("ShowHint", &C::ShowHint, Bool())
        .Field("ParentShowHint", &C::ParentShowHint, Bool(), true)
        .Field("Cursor", &C::Cursor,
               prop::IntOrName<int>({{"crDefault", 0},
                                     {"crNone", -1},
                                     {"crArrow", -2},
                                     {"crCross", -3},
                                     {"crIBeam", -4},
                                     {"crHandPoint", -21}}),
               0)
        .Event("OnClick", &C::OnClick)
        .Event("OnDblClick", &C::OnDblClick)
        .Prop("Constraints.MinWidth", constraint(&TSizeConstraints::MinWidth),
              setConstraint(&TSizeConstraints::MinWidth), Int<int>(0), 0)
        .Prop("Constraints.MinHeight", constraint(&TSizeConstraints::MinHeight),
              setConstraint(&TSizeConstraints::MinHeight), Int<int>(0), 0)
        .Prop("Constraints.MaxWidth", constraint(&TSizeConstraints::MaxWidth),
              setConstraint(&TSizeConstraints::MaxWidth), Int<int>(0), 0)
        .Prop("Constraints.MaxHeight", constraint(&TSizeConstraints::MaxHeight),
              setConstraint(&TSizeConstraints::MaxHeight), Int<int>(0), 0)
        .Ref<TPopupMenu>("PopupMenu", &C::SetPopupMenu)
        // Without a declared default: whatever a page says, it is written.
        .Prop("BiDiMode", &C::BiDiMode, &C::SetBiDiMode,
              prop::Enum<TBiDiMode>(
                  {{"bdLeftToRight", TBiDiMode::bdLeftToRight},
                   {"bdRightToLeft", TBiDiMode::bdRightToLeft},
                   {"bdRightToLeftNoAlign", TBiDiMode::bdRightToLeftNoAlign},
                   {"bdRightToLeftReadingOnly", TBiDiMode::bdRightToLeftReadingOnly}}))
        .Prop("ParentBiDiMode", &C::ParentBiDiMode, &C::SetParentBiDiMode, Bool(), true)
        .Event<TMouseEvent>("OnMouseDown", &C::OnMouseDown, "TMouseEvent")
        .Event<TMouseMoveEvent>("OnMouseMove", &C::OnMouseMove, "TMouseMoveEvent")
        .Event<TMouseEvent>("OnMouseUp", &C::OnMouseUp, "TMouseEvent")
        .Event<TCanResizeEvent>("OnCanResize", &C::OnCanResize, "TCanResizeEvent")
        .Event<TConstrainedResizeEvent>("OnConstrainedResize", &C::OnConstrainedResize,
                                        "TConstrainedResizeEvent")
        .Event("OnResize", &C::OnResize);

    using W = TWinControl;
    // The TabOrder default of -1 matches tabOrder_ before any order is set. Ctl3D declares no
    // default because its value follows the parent while ParentCtl3D holds. Like TControl, this
    // registration only offers the properties; a derived class chooses which to expose.
    RegisterBase<W>("TWinControl", "TControl")
        .Prop("TabOrder", &W::TabOrder, &W::SetTabOrder, Int<int>(-1, 32767), -1)
        .Field("TabStop", &W::TabStop, Bool(), false)
        .Prop("Ctl3D", &W::Ctl3D, &W::SetCtl3D, Bool())
        .Prop("ParentCtl3D", &W::ParentCtl3D, &W::SetParentCtl3D, Bool(), true)
        .Event("OnEnter", &W::OnEnter)
        .Event("OnExit", &W::OnExit);

    using L = TLabel;
    // ExposeAll makes every property TControl offers available in a label's page. The two Default
    // calls change only the declared defaults of inherited properties, which decide what counts as
    // unchanged. The label's own four properties then declare defaults equal to the initial values
    // of its private fields: taLeftJustify, tlTop, no word wrap and not transparent.
    RegisterClass<L>("TLabel", "TControl")
        .ExposeAll()
        // A label sizes itself to its text and shows its parent's colour.
        .Default("AutoSize", true)
        .Default("ParentColor", true)
        .Prop("Alignment", &L::Alignment, &L::SetAlignment,
              prop::Enum<TAlignment>({{"taLeftJustify", TAlignment::taLeftJustify},
                                      {"taRightJustify", TAlignment::taRightJustify},
                                      {"taCenter", TAlignment::taCenter}}),
              TAlignment::taLeftJustify)
        .Prop("Layout", &L::Layout, &L::SetLayout,
              prop::Enum<TTextLayout>({{"tlTop", TTextLayout::tlTop},
                                       {"tlCenter", TTextLayout::tlCenter},
                                       {"tlBottom", TTextLayout::tlBottom}}),
              TTextLayout::tlTop)
        .Prop("WordWrap", &L::WordWrap, &L::SetWordWrap, Bool(), false)
        .Prop("Transparent", &L::Transparent, &L::SetTransparent, Bool(), false);
}

} // namespace ui
