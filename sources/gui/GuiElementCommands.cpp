/** @file GuiElementCommands.cpp The seventeen parameters every GUI element has. */
#include "gui/GuiElement.h"

#include "core/text/StringUtils.h"

namespace gui_elements {
namespace GuiElementCommands {

namespace {

// Makes an element's properties readable and writable as text. Each command class pairs a getter
// that formats one property with a setter that parses text and calls the element. The commands
// hold no state and receive the element as an argument, so one static instance of each can serve
// every element. addBaseParameters enters them by name in the element's parameter table. The el
// casts are unchecked, so a command may be attached only to objects that really are GuiElements.
const GuiElement* el(const StringInterface* t) { return static_cast<const GuiElement*>(t); }
GuiElement* el(StringInterface* t) { return static_cast<GuiElement*>(t); }

/// A "true"/"false" switch: any other text leaves the state alone.
template <class Apply>
void onTrueFalse(const std::string& v, Apply apply)
{
    // The match is exact: "True", "1" and empty text call nothing, and the element keeps its
    // value. apply runs before this function returns, which is why the callers' lambdas may
    // capture their arguments by reference.
    if (v == "true")
        apply(true);
    else if (v == "false")
        apply(false);
}

}  // namespace

// The position and size commands pass the number on without converting units. Whether 0.5 means
// half a screen or half a pixel depends on the metrics mode, which is a parameter of its own.
class CmdLeft : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramRealText(el(t)->getLeft()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setLeft(paramTextReal(v)); }
};
class CmdTop : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramRealText(el(t)->getTop()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setTop(paramTextReal(v)); }
};
class CmdWidth : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramRealText(el(t)->getWidth()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setWidth(paramTextReal(v)); }
};
class CmdHeight : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramRealText(el(t)->getHeight()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setHeight(paramTextReal(v)); }
};
class CmdMaterial : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return el(t)->getMaterialName(); }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // Empty text is skipped, so the current material stays and this parameter cannot be used
        // to clear it.
        if (!v.empty()) el(t)->setMaterialName(v);
    }
};
// The element works with wide text while parameters are narrow strings, so both directions
// convert. Empty text is passed on, which lets a caption be cleared.
class CmdCaption : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return WideToNarrow(el(t)->getCaption()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setCaption(StringToWString(v)); }
};
class CmdMetricsMode : public ParamCommand {
    std::string doGet(const StringInterface* t) const override
    {
        return el(t)->getMetricsMode() == GMM_PIXELS ? "pixels" : "relative";
    }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // Only the exact text "pixels" selects GMM_PIXELS. "relative", empty text and "Pixels" all
        // give GMM_RELATIVE, so every write sets a mode, unlike the true/false switches.
        el(t)->setMetricsMode(v == "pixels" ? GMM_PIXELS : GMM_RELATIVE);
    }
};
class CmdHorizontalAlign : public ParamCommand {
    std::string doGet(const StringInterface* t) const override
    {
        switch (el(t)->getHorizontalAlignment()) {
        case GHA_LEFT: return "left";
        case GHA_RIGHT: return "right";
        // Any alignment other than left or right reads as "center", the same fallback the setter
        // uses, so the three named values survive a read followed by a write.
        default: return "center";
        }
    }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // "right" fails the first test, passes the second and gives GHA_RIGHT. "middle" or empty
        // text fails both and centers the element instead of leaving its alignment alone.
        el(t)->setHorizontalAlignment(v == "left" ? GHA_LEFT : v == "right" ? GHA_RIGHT : GHA_CENTER);
    }
};
class CmdVerticalAlign : public ParamCommand {
    std::string doGet(const StringInterface* t) const override
    {
        switch (el(t)->getVerticalAlignment()) {
        case GVA_TOP: return "top";
        case GVA_BOTTOM: return "bottom";
        default: return "center";
        }
    }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // Works like the horizontal setter with its own two words: "bottom" gives GVA_BOTTOM,
        // while a horizontal word such as "left" falls through to GVA_CENTER.
        el(t)->setVerticalAlignment(v == "top" ? GVA_TOP : v == "bottom" ? GVA_BOTTOM : GVA_CENTER);
    }
};
class CmdToolTip : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return WideToNarrow(el(t)->getToolTip()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setToolTip(StringToWString(v)); }
};
class CmdVisible : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramBoolText(el(t)->isVisible()); }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // setVisible is reached only for a recognised word, so unrecognised text does not even set
        // the present state again.
        onTrueFalse(v, [&](bool on) { el(t)->setVisible(on); });
    }
};
class CmdEvTransparent : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramBoolText(el(t)->isEventTransparent()); }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // This switch writes its flag directly, whereas visibility and enabling go through setters
        // of their own.
        onTrueFalse(v, [&](bool on) { el(t)->setFlag(GEF_EVENT_TRANSPARENT, on); });
    }
};
class CmdEnable : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramBoolText(el(t)->isEnabled()); }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        onTrueFalse(v, [&](bool on) { el(t)->setEnabled(on); });
    }
};
class CmdToolTipType : public ParamCommand {
    std::string doGet(const StringInterface* t) const override
    {
        switch (el(t)->getToolTipKind()) {
        case 0: return "free";
        case 1: return "right";
        // A kind other than 0 or 1 has no word and reads as empty text. Writing empty text gives
        // kind 0, so only "free" and "right" carry a kind through text unchanged.
        default: return std::string();
        }
    }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setToolTipKind(v == "right" ? 1 : 0); }
};
class CmdContainsRadius : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return paramRealText(el(t)->getContainRadius()); }
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setContainRadius(paramTextReal(v)); }
};
class CmdOffsByPress : public ParamCommand {
    std::string doGet(const StringInterface* t) const override
    {
        return paramBoolText(el(t)->hasFlag(GEF_OFFSET_BY_PRESS));
    }
    void doSet(StringInterface* t, const std::string& v) const override
    {
        // setFlag runs for every text, with paramTextIsTrue deciding the value. Text it does not
        // take as true therefore clears the flag, where onTrueFalse would have left it alone.
        el(t)->setFlag(GEF_OFFSET_BY_PRESS, paramTextIsTrue(v));
    }
};
class CmdSndFx : public ParamCommand {
    std::string doGet(const StringInterface* t) const override { return el(t)->getSoundsText(); }
    // The sound text goes through untouched in both directions; its format is the element's
    // business.
    void doSet(StringInterface* t, const std::string& v) const override { el(t)->setSoundsText(v); }
};

}  // namespace GuiElementCommands

void GuiElement::addBaseParameters()
{
    using namespace GuiElementCommands;
    // Built on the first call and kept until the program ends, so the addresses handed to
    // addParameter below stay valid however long a table lives. Plain locals would leave dangling
    // pointers in any table that keeps them.
    static const CmdLeft left;
    static const CmdTop top;
    static const CmdWidth width;
    static const CmdHeight height;
    static const CmdMaterial material;
    static const CmdCaption caption;
    static const CmdMetricsMode metrics;
    static const CmdHorizontalAlign horz;
    static const CmdVerticalAlign vert;
    static const CmdToolTip toolTip;
    static const CmdVisible visible;
    static const CmdEvTransparent transparent;
    static const CmdEnable enable;
    static const CmdToolTipType toolTipType;
    static const CmdContainsRadius radius;
    static const CmdOffsByPress offset;
    static const CmdSndFx sound;

    ParamTable* table = getParamTable();
    addParameter(table, {"left", "The position of the left border of the gui element.", PT_REAL}, &left);
    addParameter(table, {"top", "The position of the top border of the gui element.", PT_REAL}, &top);
    addParameter(table, {"width", "The width of the element.", PT_REAL}, &width);
    addParameter(table, {"height", "The height of the element.", PT_REAL}, &height);
    addParameter(table, {"material", "The name of the material to use.", PT_STRING}, &material);
    addParameter(table, {"caption", "The element caption, if supported.", PT_STRING}, &caption);
    addParameter(table,
                 {"metrics_mode", "The type of metrics to use, either 'relative' to the screen, or 'pixels'.", PT_STRING},
                 &metrics);
    addParameter(table, {"horz_align", "The horizontal alignment, 'left', 'right' or 'center'.", PT_STRING}, &horz);
    addParameter(table, {"vert_align", "The vertical alignment, 'top', 'bottom' or 'center'.", PT_STRING}, &vert);
    addParameter(table, {"tooltip", "Tooltip text of the element.", PT_STRING}, &toolTip);
    // Declared as PT_STRING although the command accepts just two words, as are event_transparent
    // and enable below; offset_by_press is the switch declared PT_BOOL.
    addParameter(table,
                 {"visible", "Initial visibility of element, either 'true' or 'false' (default true).", PT_STRING},
                 &visible);
    addParameter(table, {"event_transparent", "Event transparent for element.", PT_STRING}, &transparent);
    addParameter(table, {"enable", "Enable element.", PT_STRING}, &enable);
    addParameter(table, {"tooltip_type", "", PT_STRING}, &toolTipType);
    addParameter(table, {"contain_radius", "", PT_REAL}, &radius);
    addParameter(table, {"offset_by_press", "", PT_BOOL}, &offset);
    addParameter(table, {"sound", "", PT_STRING}, &sound);
}

}  // namespace gui_elements
