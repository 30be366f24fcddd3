// What a page may write for panels, buttons, radio buttons, lists, memos and menus: each property
// once, with its typed declared default.
#include "platform/Streaming.h"

#include "platform/StdCtrls.h"

namespace ui {

// Classes are registered in order, each under its parent's name, because ExposeAll, Expose and
// Default copy only what the ancestors already hold when they run. A class whose parent is
// registered later would get none of that parent's properties.
void RegisterStdCtrlsClasses() {
    using prop::Bool;
    using prop::Int;

    // Panels of every kind share their bevels; each kind exposes what it shows.
    using P = TCustomPanel;
    // One table is shared by BevelInner and BevelOuter, and Enum keeps it behind a shared pointer.
    // Defaults are stored as lower-case names, so bvRaised becomes "bvraised".
    auto bevel = prop::Enum<TBevelCut>({{"bvNone", TBevelCut::bvNone},
                                        {"bvLowered", TBevelCut::bvLowered},
                                        {"bvRaised", TBevelCut::bvRaised},
                                        {"bvSpace", TBevelCut::bvSpace}});
    // RegisterBase gives TCustomPanel no create function and marks it as not publishing, so a page
    // that names it gets "unknown class". Its properties reach a page only through a descendant
    // that exposes them. BevelWidth accepts 1 to 32767, so a written 0 fails with "a value from 1
    // to 32767 is expected".
    RegisterBase<P>("TCustomPanel", "TWinControl")
        .Prop("BevelInner", &P::BevelInner, &P::SetBevelInner, bevel, TBevelCut::bvNone)
        .Prop("BevelOuter", &P::BevelOuter, &P::SetBevelOuter, bevel, TBevelCut::bvRaised)
        .Prop("BevelWidth", &P::BevelWidth, &P::SetBevelWidth, Int<int>(1, 32767), 1)
        .Prop("BorderWidth", &P::BorderWidth, &P::SetBorderWidth, Int<int>(0, 32767), 0)
        .Prop("BorderStyle", &P::BorderStyle, &P::SetBorderStyle,
              prop::Enum<TBorderStyle>(
                  {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}),
              TBorderStyle::bsNone)
        .Prop("FullRepaint", &P::FullRepaint, &P::SetFullRepaint, Bool(), true);
    // ExposeAll copies every property of TCustomPanel and of its ancestors into TPanel's own list,
    // each with the base's default.
    RegisterClass<TPanel>("TPanel", "TCustomPanel").ExposeAll();

    using B = TButton;
    // Default replaces the declared default only on TButton's own copy of TabStop, made by
    // ExposeAll, and leaves the ancestor's entry unchanged. The value must have the property's own
    // type, or Default throws logic_error.
    RegisterClass<B>("TButton", "TWinControl")
        .ExposeAll()
        .Default("TabStop", true)
        .Field("Default", &B::Default, Bool(), false)
        .Field("Cancel", &B::Cancel, Bool(), false);

    using R = TRadioButton;
    // Add replaces an entry of the same name, ignoring case, so a Checked copied by ExposeAll is
    // overridden here.
    RegisterClass<R>("TRadioButton", "TWinControl")
        .ExposeAll()
        .Prop("Checked", &R::Checked, &R::SetChecked, Bool(), false);

    using CB = TComboBox;
    // Items.Strings has no declared default: every written list counts as set. The setter hands
    // the list read by prop::Strings to Items.Assign.
    RegisterClass<CB>("TComboBox", "TWinControl")
        .ExposeAll()
        .Default("TabStop", true)
        .Default("Color", clWindow)
        .Field("Style", &CB::Style,
               prop::Enum<TComboBoxStyle>({{"csDropDown", TComboBoxStyle::csDropDown},
                                           {"csSimple", TComboBoxStyle::csSimple},
                                           {"csDropDownList", TComboBoxStyle::csDropDownList}}),
               TComboBoxStyle::csDropDown)
        .Field("ItemHeight", &CB::ItemHeight, Int<int>(), 16)
        .Prop(
            "Items.Strings", [](const CB& c) { return c.Items.Items(); },
            [](CB& c, std::vector<std::string> items) { c.Items.Assign(items); }, prop::Strings())
        .Event("OnChange", &CB::OnChange);

    using M = TMemo;
    RegisterClass<M>("TMemo", "TWinControl")
        .ExposeAll()
        .Default("TabStop", true)
        .Default("Color", clWindow)
        .Prop(
            "Lines.Strings", [](const M& m) { return m.Lines.Items(); },
            [](M& m, std::vector<std::string> lines) { m.Lines.Assign(lines); }, prop::Strings())
        .Prop("ReadOnly", &M::ReadOnly, &M::SetReadOnly, Bool(), false);

    // Without ExposeAll, the menu classes reach inherited properties only through ancestors that
    // publish them.
    RegisterClass<TMainMenu>("TMainMenu", "TComponent");
    RegisterClass<TPopupMenu>("TPopupMenu", "TComponent").Event("OnPopup", &TPopupMenu::OnPopup);
    using I = TMenuItem;
    RegisterClass<I>("TMenuItem", "TComponent")
        .Prop("Caption", &I::Caption, &I::SetCaption, prop::String())
        .Prop("Checked", &I::Checked, &I::SetChecked, Bool(), false)
        .Prop("Enabled", &I::Enabled, &I::SetEnabled, Bool(), true)
        .Prop("Visible", &I::Visible, &I::SetVisible, Bool(), true)
        .Event("OnClick", &I::OnClick);
}

} // namespace ui
