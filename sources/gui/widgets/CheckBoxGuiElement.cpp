/** @file CheckBoxGuiElement.cpp States, looks, mouse and hot-key toggling of check boxes. */
#include "gui/widgets/CheckBoxGuiElement.h"

#include "gui/GuiStartup.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetParts.h"

namespace gui_elements {

// Turns a checked flag, an enabled flag and a hover flag into materials for the picture part and
// the light element. The constructor hooks the box to its own mouse events and to the overlay
// manager's keys. Mouse handlers call setState directly, while the hot key handlers replay a click
// on the box's own mouse listeners, so both routes meet in the same toggle code. setState stores
// the flag, sends the action event if asked, then lets updateStateLook choose the materials. Both
// listeners have to be removed before the box goes away.
CCheckBoxGuiElement::CCheckBoxGuiElement(const std::string& name) : CPictTextGuiElement(name)
{
    setTypeName(TypeName);
    m_transparent = true;
    if (createParamTable("CCheckBoxGuiElement")) addBaseParameters();
    setChildrenProcessEvents(false);
    // The template flag comes after construction; a template is never shown, and the hot-key
    // test refuses templates, so listening from the start answers nothing for them.
    addListener(static_cast<MouseListener*>(this));
    if (OverlayManager* overlays = OverlayManager::instance()) overlays->addKeyListener(this);
}

CCheckBoxGuiElement::~CCheckBoxGuiElement() { stopListening(); }

// Called from destroyChildren and again from the destructor, so both removals must cope with a
// listener that is no longer registered.
void CCheckBoxGuiElement::stopListening()
{
    if (OverlayManager* overlays = OverlayManager::instance()) overlays->removeKeyListener(this);
    // The listener part goes before the element: it leaves the element's chains (and its parts') first.
    removeListener(static_cast<MouseListener*>(this));
}

void CCheckBoxGuiElement::addBaseParameters()
{
    CPictTextGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using C = CCheckBoxGuiElement;
    // The accessors are static because addParameter receives their addresses; as plain locals they
    // would be gone when the method returns.
    static const CCmdString<C> on(&C::getOnMaterial, &C::setOnStateMaterial);
    static const CCmdString<C> disabled(&C::getDisabledMaterial, &C::setDisabledStateMaterial);
    static const CCmdString<C> off(&C::getOffMaterial, &C::setOffStateMaterial);
    static const CCmdString<C> onHl(&C::getOnHighlightMaterial, &C::setOnStateHighlightMaterial);
    static const CCmdString<C> offHl(&C::getOffHighlightMaterial, &C::setOffStateHighlightMaterial);
    static const CCmdString<C> onLight(&C::getOnLight, &C::setOnLight);
    static const CCmdString<C> offLight(&C::getOffLight, &C::setOffLight);
    static const CCmdString<C> onHlLight(&C::getOnHlLight, &C::setOnHlLight);
    static const CCmdString<C> offHlLight(&C::getOffHlLight, &C::setOffHlLight);
    static const CCmdFloat<C> lightSize(&C::getLightSize, &C::setLightSize);
    static const CCmdString<C> lightTemplate(&C::getLightTemplate, &C::setLightElementTemplate);
    static const CCmdString<C> highlight(&C::getLightingMaterialName, &C::setLightingMaterialName);
    const char* const onText = "Material name to show then the element is on.";
    const char* const offText = "Material name to show then the element's state is off.";
    const char* const onHlText = "Material name to show then the element is on and hilight.";
    const char* const offHlText = "Material name to show then the element's state is off and hilight.";
    addParameter(t, {"on_state_material", onText, PT_STRING}, &on);
    addParameter(t, {"state_material_disable", "Material name to show then the element is disable.", PT_STRING},
                 &disabled);
    addParameter(t, {"off_state_material", offText, PT_STRING}, &off);
    addParameter(t, {"on_state_material_hl", onHlText, PT_STRING}, &onHl);
    addParameter(t, {"off_state_material_hl", offHlText, PT_STRING}, &offHl);
    addParameter(t, {"on_state_material_light", onText, PT_STRING}, &onLight);
    addParameter(t, {"off_state_material_light", offText, PT_STRING}, &offLight);
    addParameter(t, {"on_state_material_hl_light", onHlText, PT_STRING}, &onHlLight);
    addParameter(t, {"off_state_material_hl_light", offHlText, PT_STRING}, &offHlLight);
    addParameter(t, {"light_size", onHlText, PT_REAL}, &lightSize);
    addParameter(t, {"light_element_template", offHlText, PT_STRING}, &lightTemplate);
    addHotkeyParameters<C>(t);
    addParameter(t, {"highlight_material", "highlight_material", PT_STRING}, &highlight);
}

void CCheckBoxGuiElement::destroyChildren()
{
    // Listening ends before the parts go, so a key or mouse event does not reach updateStateLook
    // while they are being destroyed.
    stopListening();
    if (m_lightElement) destroySubElement(this, m_lightElement, this);
    m_lightElement = nullptr;
    CPictTextGuiElement::destroyChildren();
}

// --- state and looks

void CCheckBoxGuiElement::setState(bool checked, bool notify, const MouseEvent* cause)
{
    // Set before the event is sent, so a listener that calls getState reads the new value. There
    // is no test for an unchanged state: setting a checked box to checked with notify still sends
    // an event.
    m_checked = checked;
    // Without a causing mouse event the action carries no modifiers and a parameter of 1.
    if (notify) sendActionToListeners(*this, cause ? cause->modifiers : 0, cause ? cause->parameter : 1);
    // Comes last and reads the flag afresh, so a state changed again by a listener is the one
    // shown.
    updateStateLook();
}

void CCheckBoxGuiElement::setToggleEnabled(bool on)
{
    m_toggleEnabled = on;
    // This is a starting value: for an unchecked box updateStateLook then puts the off material
    // over it, unless that name is empty.
    if (on && m_picturePart) m_picturePart->setMaterialName(m_onMaterial);
    updateStateLook();
}

void CCheckBoxGuiElement::setOnStateMaterial(const std::string& name)
{
    m_onMaterial = name;
    if (m_checked) updateStateLook();
}

void CCheckBoxGuiElement::setOffStateMaterial(const std::string& name)
{
    m_offMaterial = name;
    if (!m_checked) updateStateLook();
}

void CCheckBoxGuiElement::updateStateLook()
{
    // A disabled box returns from this branch, so neither hover nor the checked flag affects its
    // look.
    if (!m_toggleEnabled) {
        if (!m_disabledMaterial.empty() && m_lightElement) {
            m_lightElement->setMaterialName(m_disabledMaterial);
            m_lightElement->show();
        }
        if (m_picturePart) m_picturePart->setMaterialName(m_onMaterial);
        return;
    }
    if (!m_picturePart) return;
    if (m_hover) {
        applyLightMaterial(m_lightElement, m_checked ? m_onHlLight : m_offHlLight);
        const std::string& material = m_checked ? m_onHlMaterial : m_offHlMaterial;
        // An empty highlight material falls through to the normal look, which also replaces the
        // light set just above. Example: checked, hovered, m_onHlMaterial empty: the light gets
        // m_onHlLight, then m_onLight, and the picture gets m_onMaterial.
        if (!material.empty()) {
            m_picturePart->setMaterialName(material);
            return;
        }
    }
    applyLightMaterial(m_lightElement, m_checked ? m_onLight : m_offLight);
    const std::string& material = m_checked ? m_onMaterial : m_offMaterial;
    // An empty name leaves the picture with the material it had.
    if (!material.empty()) m_picturePart->setMaterialName(material);
}

void CCheckBoxGuiElement::setLightElementTemplate(const std::string& templateName)
{
    // The old light is handed over and the pointer is overwritten even when the result is null.
    // The template name is stored after success, so a failed call keeps the earlier name.
    m_lightElement = remakeLightElement(*this, m_lightElement, templateName);
    if (!m_lightElement) return;
    m_lightTemplate = templateName;
    // A new light has not been placed yet; setting the stored size again positions it around the
    // box.
    setLightSize(m_lightSize);
}

void CCheckBoxGuiElement::setLightSize(float size)
{
    m_lightSize = size;
    placeLightElement(*this, m_lightElement, size);
}

// --- mouse and keys

void CCheckBoxGuiElement::mouseClicked(MouseEvent& event)
{
    if (m_toggleEnabled) setState(!m_checked, true, &event);
}

void CCheckBoxGuiElement::mousePressed(MouseEvent& event)
{
    // A first press has parameter 1 and does nothing here, because the click toggles; a press with
    // parameter 2 toggles at once.
    if (m_toggleEnabled && event.parameter > 1) setState(!m_checked, true, &event);
}

bool CCheckBoxGuiElement::acceptsHotkey(const KeyEvent& event) const
{
    return widgetHearsHotkey(*this, event) && m_toggleEnabled && hotkeyMatches(*this, event);
}

void CCheckBoxGuiElement::keyTyped(KeyEvent& event)
{
    if (!acceptsHotkey(event)) return;
    // Going through the mouse listeners gives a key the same effect as a click, including the
    // action event and other mouse listeners of the box.
    clickOwnMouseListeners(*this, 1);
    event.consumed = true;
    m_keyTypedSeen = true;
}

void CCheckBoxGuiElement::keyPressed(KeyEvent& event)
{
    // A second tap counts if a typed key was accepted since the last press and event.time is under
    // the limit: 299 passes, 300 does not.
    if (acceptsHotkey(event) && m_keyTypedSeen && event.time < kDoubleTapMs) {
        clickOwnMouseListeners(*this, 2);
        event.consumed = true;
    }
    // Cleared on every press, matching or not, so another key pressed between two taps breaks the
    // pair.
    m_keyTypedSeen = false;
}

}  // namespace gui_elements
