/** @file WidgetParts.cpp Light elements, hot-key tests and events from code shared by the widgets. */
#include "gui/widgets/WidgetParts.h"

#include "gui/GuiStartup.h"
#include "gui/HotkeyBaseElement.h"

namespace gui_elements {

// Stateless helpers that work only on the elements passed in. A widget's light part is made hidden
// here, sized by placeLightElement and shown or hidden by applyLightMaterial. The caller must
// replace its stored pointer with the result, even a null one, because the old part is destroyed
// first. The remaining functions reorder children, test hot keys and send events made in code to
// an element's listeners.
GuiElement* remakeLightElement(GuiContainer& owner, GuiElement* old, const std::string& templateName)
{
    if (old) destroySubElement(&owner, old, &owner);
    if (templateName.empty()) return nullptr;
    GuiElement* light = createSubElement(owner.getName() + "/LightElement", templateName, &owner, &owner);
    if (light) light->hide();
    return light;
}

void placeLightElement(const GuiElement& owner, GuiElement* light, float size)
{
    if (!light) return;
    light->setCloneable(false);
    light->setMetricsMode(owner.getMetricsMode());
    // The size is added on both sides and the origin moved back by one: a 100 by 20 owner with
    // size 4 gets a 108 by 28 light at (-4, -4).
    light->setDimensions(owner.getWidth() + 2 * size, owner.getHeight() + 2 * size);
    light->setPosition(-size, -size);
    light->setFlag(GEF_EVENT_TRANSPARENT, true);
}

void applyLightMaterial(GuiElement* light, const std::string& material)
{
    if (!light) return;
    if (material.empty()) {
        light->hide();
        return;
    }
    light->setMaterialName(material);
    light->show();
}

void drawChildOnTop(GuiContainer& parent, GuiElement* child)
{
    if (!child || parent.getChildCount() == 0 || parent.getChildAt(0) == child) return;
    std::vector<GuiElement*> others;
    for (GuiElement* c : parent.getChildren())
        if (c != child) others.push_back(c);
    if (others.size() == parent.getChildCount()) return;  // not a child
    // Child itself is never removed. With A, B, C and child C, taking out A and B leaves C first,
    // and adding them back gives C, A, B. The copied list is needed because removal changes the
    // container.
    for (GuiElement* c : others) parent.removeChild(c->getName());
    for (GuiElement* c : others) parent.addChild(c);
}

bool widgetHearsHotkey(const GuiElement& element, const KeyEvent& event)
{
    if (event.consumed || element.isTemplate() || !element.isVisible() || !element.isEnabled() ||
        element.isEventTransparent())
        return false;
    return element.getOverlay() && element.getOverlay()->isShown();
}

bool hotkeyMatches(const HotkeyBaseElement& keys, const KeyEvent& event)
{
    return keys.matches(event.keyCode, (event.modifiers & GM_ALT) != 0, (event.modifiers & GM_CTRL) != 0,
                        (event.modifiers & GM_SHIFT) != 0);
}

void clickOwnMouseListeners(GuiElement& element, int32_t clickCount)
{
    MouseEvent click(GE_MOUSE_CLICKED, 0);
    click.source = static_cast<MouseTarget*>(&element);
    click.parameter = clickCount;
    // The cast of a null head yields null, so an element without listeners is skipped. Only the
    // head is called here.
    if (auto* chain = dynamic_cast<MouseListener*>(element.mouseListeners().head())) chain->mouseClicked(click);
}

void sendActionToListeners(GuiElement& element, uint32_t modifiers, int32_t parameter)
{
    auto* chain = dynamic_cast<ActionListener*>(element.actionListeners().head());
    if (!chain) return;
    ActionEvent action(GE_ACTION_PERFORMED);
    action.source = static_cast<ActionTarget*>(&element);
    action.command = element.getName();
    action.modifiers = modifiers;
    action.parameter = parameter;
    // The event lives on this stack frame, so a listener must not keep its address after
    // returning.
    chain->actionPerformed(&action);
}

}  // namespace gui_elements
