/** @file WidgetParts.h Steps the button, check box and text box share: light elements, hot-key tests, clicks and actions from code. */
#pragma once

#include <cstdint>
#include <string>

#include "gui/GuiContainer.h"
#include "gui/HotkeyBaseElement.h"

namespace gui_elements {

/// Destroys the old light part of owner and makes "<owner>/LightElement" from the template,
/// hidden; null for an empty or unknown template.
GuiElement* remakeLightElement(GuiContainer& owner, GuiElement* old, const std::string& templateName);
/// The halo around owner: size wider on each side, in owner's metrics, never taking the mouse.
void placeLightElement(const GuiElement& owner, GuiElement* light, float size);
/// Hidden for an empty material, else shown in it; nothing without a light part.
void applyLightMaterial(GuiElement* light, const std::string& material);

/// Makes child the first of parent's children, which is drawn above the others (the others keep their order;
/// parent itself keeps its place among its siblings).
void drawChildOnTop(GuiContainer& parent, GuiElement* child);

/// A shown, enabled, solid, non-template element whose overlay is shown, hearing a key nobody consumed.
bool widgetHearsHotkey(const GuiElement& element, const KeyEvent& event);
/// Whether the hot-key set matches the key and its alt, ctrl and shift bits.
bool hotkeyMatches(const HotkeyBaseElement& keys, const KeyEvent& event);
/// A click (id 500, left button) with the click count, from element to its own mouse listeners.
void clickOwnMouseListeners(GuiElement& element, int32_t clickCount);
/// An action event named after element to its action listeners (none: nothing).
void sendActionToListeners(GuiElement& element, uint32_t modifiers, int32_t parameter);

/// A text parameter of the hot-key set of widget T (T derives from StringInterface and HotkeyBaseElement).
template <class T>
class HotkeyTextCommand : public ParamCommand {
public:
    using Getter = std::string (HotkeyBaseElement::*)() const;
    using Setter = void (HotkeyBaseElement::*)(const std::string&);
    HotkeyTextCommand(Getter getter, Setter setter) : m_get(getter), m_set(setter) {}
    std::string doGet(const StringInterface* target) const override
    {
        const HotkeyBaseElement& keys = *static_cast<const T*>(target);
        return (keys.*m_get)();
    }
    void doSet(StringInterface* target, const std::string& value) const override
    {
        HotkeyBaseElement& keys = *static_cast<T*>(target);
        (keys.*m_set)(value);
    }

private:
    Getter m_get;
    Setter m_set;
};

/// Registers "hotkey", "cancel_ok" and "anykey" of widget T.
template <class T>
void addHotkeyParameters(ParamTable* table)
{
    using H = HotkeyBaseElement;
    static const HotkeyTextCommand<T> CmdHotkey(&H::getHotkeysText, &H::setHotkeys);
    static const HotkeyTextCommand<T> CmdCancelOK(&H::getCancelOk, &H::setCancelOk);
    static const HotkeyTextCommand<T> CmdAnyKey(&H::getAnyKey, &H::setAnyKey);
    StringInterface::addParameter(table, {"hotkey", "hotkey on keypressed", PT_STRING}, &CmdHotkey);
    StringInterface::addParameter(table, {"cancel_ok", "cancel or ok button", PT_STRING}, &CmdCancelOK);
    StringInterface::addParameter(table, {"anykey", "set anykey", PT_BOOL}, &CmdAnyKey);
}

}  // namespace gui_elements
