/** @file ButtonGuiElement.cpp State looks, press offset, caption and light parts, mouse and hot-key handling of buttons. */
#include "gui/widgets/ButtonGuiElement.h"

#include "core/attr/XmlValues.h"
#include "core/text/StringUtils.h"
#include "gui/GuiStartup.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetParts.h"

namespace gui_elements {

// Registers for key events so that hot keys reach keyTyped without the mouse being over the
// button. The manager does not own its listeners, so the destructor has to undo this. The two
// sounds are defaults stored under the event names "press" and "enter".
ButtonGuiElement::ButtonGuiElement(const std::string& name)
    : PanelGuiElement(name), GuiPressable(name, this)
{
    setTypeName(TypeName);
    setChildrenProcessEvents(false);
    if (createParamTable("ButtonGuiElement")) addBaseParameters();
    if (OverlayManager* overlays = OverlayManager::instance()) overlays->addKeyListener(this);
    m_sounds["press"] = "DefButtonClick";
    m_sounds["enter"] = "DefButtonEnter";
}

ButtonGuiElement::~ButtonGuiElement()
{
    // The manager may already be gone when the last buttons die; there is then no list left to
    // leave.
    if (OverlayManager* overlays = OverlayManager::instance()) overlays->removeKeyListener(this);
    // The pressable part goes before the element: it must leave the element's chain first.
    GuiElement::removeListener(static_cast<MouseListener*>(this));
}

void ButtonGuiElement::addBaseParameters()
{
    PanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    using B = ButtonGuiElement;
    static const CCmdString<B> CmdButtonDownMaterial(&B::getDownMaterial, &B::setDownMaterial);
    static const CCmdString<B> CmdButtonUpMaterial(&B::getUpMaterial, &B::setUpMaterial);
    static const CCmdString<B> CmdButtonHiliteUpMaterial(&B::getHiliteUpMaterial, &B::setHiliteUpMaterial);
    static const CCmdString<B> CmdButtonDisabledMaterial(&B::getDisabledMaterial, &B::setDisabledMaterial);
    static const CCmdString<B> CmdButtonDownMaterialLight(&B::getDownLight, &B::setDownLight);
    static const CCmdString<B> CmdButtonUpMaterialLight(&B::getUpLight, &B::setUpLight);
    static const CCmdString<B> CmdButtonHiliteUpMaterialLight(&B::getHiliteUpLight, &B::setHiliteUpLight);
    static const CCmdString<B> CmdButtonDisabledMaterialLight(&B::getDisabledLight, &B::setDisabledLight);
    static const CCmdFloat<B> CmdButtonLightSize(&B::getLightSize, &B::setLightSize);
    static const CCmdString<B> CmdButtonLightElementTemplate(&B::getLightTemplate, &B::setLightElementTemplate);
    static const CCmdString<B> CmdCaptionColour(&B::getCaptionColourText, &B::setCaptionColourText);
    static const CCmdString<B> CmdCaptionDisabledColour(&B::getDisabledColourText, &B::setDisabledColourText);
    static const CCmdString<B> CmdCaptionHiliteColour(&B::getHiliteColourText, &B::setHiliteColourText);
    // The "caption" parameter is not the bare text: it goes through getCaptionParam and
    // setCaptionParam, whose value is a template name followed by the text.
    static const CCmdString<B> CmdButtonCaption(&B::getCaptionParam, &B::setCaptionParam);
    static const CCmdBool<B> CmdAutoChangeMode(&B::getAutoChange, &B::setAutoChange);
    static const CCmdBool<B> CmdAllInOne(&B::getAllInOne, &B::setAllInOne);
    static const CCmdString<B> CmdButtonHighLightMaterial(&B::getHighlightMaterial, &B::setHighlightMaterial);
    const char* const downText = "The material to use when the button is down.";
    const char* const upText = "The material to use when the button is up.";
    const char* const hiliteText = "The material to use when the button is highlighted and up.";
    const char* const disabledText = "The material to use when the button is disabled.";
    addParameter(t, {"button_down_material", downText, PT_STRING}, &CmdButtonDownMaterial);
    addParameter(t, {"button_up_material", upText, PT_STRING}, &CmdButtonUpMaterial);
    addParameter(t, {"button_hilite_up_material", hiliteText, PT_STRING}, &CmdButtonHiliteUpMaterial);
    addParameter(t, {"button_disabled_material", disabledText, PT_STRING}, &CmdButtonDisabledMaterial);
    addParameter(t, {"button_down_material_light", downText, PT_STRING}, &CmdButtonDownMaterialLight);
    addParameter(t, {"button_up_material_light", upText, PT_STRING}, &CmdButtonUpMaterialLight);
    addParameter(t, {"button_hilite_up_material_light", hiliteText, PT_STRING}, &CmdButtonHiliteUpMaterialLight);
    addParameter(t, {"button_disabled_material_light", disabledText, PT_STRING}, &CmdButtonDisabledMaterialLight);
    addParameter(t, {"button_light_size", "", PT_REAL}, &CmdButtonLightSize);
    addParameter(t, {"button_light_element_template", "", PT_STRING}, &CmdButtonLightElementTemplate);
    addParameter(t, {"caption_colour", "Sets the caption's font colour.", PT_STRING}, &CmdCaptionColour);
    addParameter(t, {"caption_disabled_colour", "Sets the caption's font colour when the button is disabled.", PT_STRING},
                 &CmdCaptionDisabledColour);
    addParameter(t, {"caption_hilite_colour", "Sets the caption's font colour when the button is hilite.", PT_STRING},
                 &CmdCaptionHiliteColour);
    addParameter(t, {"caption", "The text in the middle of the button.", PT_STRING}, &CmdButtonCaption);
    addParameter(t, {"auto_change", "The button has fixed press state or not.", PT_BOOL}, &CmdAutoChangeMode);
    addHotkeyParameters<B>(t);
    addParameter(t, {"allinone", "set all textures materials in one", PT_BOOL}, &CmdAllInOne);
    addParameter(t, {"highlight_material", "material to use when the button needs to be highlighted", PT_STRING},
                 &CmdButtonHighLightMaterial);
}

// The caption and light parts are destroyed through destroySubElement before the base class clears
// the remaining children. The pointers are reset at once, so that a later updateStateLook or
// update does not reach a dead element.
void ButtonGuiElement::destroyChildren()
{
    if (m_captionElement) destroySubElement(this, m_captionElement, this);
    m_captionElement = nullptr;
    if (m_lightElement) destroySubElement(this, m_lightElement, this);
    m_lightElement = nullptr;
    PanelGuiElement::destroyChildren();
}

void ButtonGuiElement::setEnabled(bool on)
{
    GuiElement::setEnabled(on);
    // A button disabled while held down must not come back pressed. The base version of setPressed
    // is called so that the look is worked out once, by the next line, which also moves the
    // children back if they were shifted.
    GuiPressable::setPressed(false);
    updateStateLook(false);
}

void ButtonGuiElement::update()
{
    PanelGuiElement::update();
    // Only changes are passed on: every resize makes the caption lay its text out again.
    const float w = getWidth(), h = getHeight();
    if (m_captionElement && (m_captionElement->getWidth() != w || m_captionElement->getHeight() != h))
        m_captionElement->setDimensions(w, h);
    // The auto border always frames the whole button, so a position or size given to it elsewhere
    // is overridden here.
    if (m_autoBorder) {
        if (m_autoBorder->getLeft() != 0 || m_autoBorder->getTop() != 0) m_autoBorder->setPosition(0, 0);
        if (m_autoBorder->getWidth() != w || m_autoBorder->getHeight() != h) m_autoBorder->setDimensions(w, h);
    }
}

void ButtonGuiElement::setCaption(const std::wstring& text)
{
    if (m_captionElement) m_captionElement->setCaption(text);
    // The base element gets the text as well, because getCaption falls back to m_caption when
    // there is no caption part.
    GuiElement::setCaption(text);
}

std::wstring ButtonGuiElement::getCaption() const
{
    return m_captionElement ? m_captionElement->getCaption() : m_caption;
}

// In all-in-one mode the quad's texture coordinates are replaced just before queueing, so the look
// last chosen by updateStateLook is the one drawn. Index 2, the highlighted look, covers u from
// 0.5 to 0.75. The vertex order is top left, bottom left, top right, bottom right.
void ButtonGuiElement::updateRenderQueue(GuiRenderQueue& queue)
{
    if (m_allInOne <= 3 && m_renderOp.vertices.size() >= 4) {
        // The strip holds the four looks side by side: up, down, highlighted, disabled.
        const float u0 = float(m_allInOne) * 0.25f, u1 = u0 + 0.25f;
        GuiVertex* v = m_renderOp.vertices.data();
        v[0].u = u0, v[0].v = 0;
        v[1].u = u0, v[1].v = 1;
        v[2].u = u1, v[2].v = 0;
        v[3].u = u1, v[3].v = 1;
    }
    PanelGuiElement::updateRenderQueue(queue);
}

// The border is recognised by the end of its name alone, and a later child with such a name takes
// the earlier one's place. Being known as m_autoBorder makes it follow the button's size and stay
// still when a press shifts the other children.
void ButtonGuiElement::addChild(GuiElement* child)
{
    if (child && StringEndsWith(child->getName(), "AutoBorder")) m_autoBorder = child;
    PanelGuiElement::addChild(child);
}

// The remembered pointers are compared and cleared before the base call, while the children can
// still be asked for their names.
void ButtonGuiElement::removeChild(const std::string& name)
{
    if (m_autoBorder && m_autoBorder->getName() == name) m_autoBorder = nullptr;
    if (m_captionElement && m_captionElement->getName() == name) m_captionElement = nullptr;
    if (m_lightElement && m_lightElement->getName() == name) m_lightElement = nullptr;
    PanelGuiElement::removeChild(name);
}

// --- looks

void ButtonGuiElement::setUpMaterial(const std::string& name)
{
    m_upMaterial = name;
    // Silent: the new material is applied without shifting the children. In all-in-one mode the
    // name just stored is replaced by the element's own material.
    updateStateLook(true);
}

void ButtonGuiElement::setPressed(bool pressed)
{
    GuiPressable::setPressed(pressed);
    updateStateLook(false);
}

// Turns the enabled, pressed and hover states into material, light, caption colour and all-in-one
// index, then shifts the children if the pressed look flipped. It is called after nearly every
// state change and every event, so repeating it without a change must not move anything.
void ButtonGuiElement::updateStateLook(bool silent)
{
    // With one shared texture all four names are the same; only the index picked below tells the
    // looks apart. Copying on each call keeps up with a changed element material.
    if (m_allInOne != kAllInOneOff)
        m_disabledMaterial = m_hiliteUpMaterial = m_downMaterial = m_upMaterial = m_materialName;
    // While this flag is set the look is frozen. m_pressedLook is left alone too, so the first
    // call after the flag is cleared still notices a change.
    if (hasFlag(GEF_LIGHTING)) return;
    setLightSize(m_lightSize);
    // An auto-change button looks down only while the mouse is also over it, so dragging off it
    // lifts the look. A button with a fixed press state shows that state wherever the mouse is.
    const bool newLook = m_autoChange ? (isPressed() && m_hover) : isPressed();
    const bool changed = newLook != m_pressedLook;
    m_pressedLook = newLook;

    std::string material;
    uint8_t index = 0;
    if (!isEnabled()) {
        if (m_captionElement) {
            // An unset disabled colour falls back to the normal caption colour; if neither was
            // given, the caption keeps the colour it has.
            if (m_disabledColourSet)
                m_captionElement->setColour(m_disabledColour);
            else if (m_captionColourSet)
                m_captionElement->setColour(m_captionColour);
        }
        // Without a disabled material there are two fallbacks: if a disabled light exists, the
        // current material stays and only the light changes; otherwise the button wears its
        // complete up look.
        if (m_disabledMaterial.empty()) {
            if (m_disabledLight.empty()) {
                material = m_upMaterial;
                applyLightMaterial(m_lightElement, m_upLight);
            } else {
                material = m_materialName;
                applyLightMaterial(m_lightElement, m_disabledLight);
            }
        } else {
            material = m_disabledMaterial;
            applyLightMaterial(m_lightElement, m_disabledLight);
        }
        index = m_disabledMaterial.empty() ? 0 : 3;
    } else {
        if (m_captionElement) {
            // Hovering without a highlight colour leaves the caption's current colour in place.
            if (m_hover && m_hiliteColourSet)
                m_captionElement->setColour(m_hiliteColour);
            else if (!m_hover && m_captionColourSet)
                m_captionElement->setColour(m_captionColour);
        }
        std::string light;
        // Pressed wins over hover: a button held down under the mouse gets the down look and index
        // 1, even if a highlighted material exists.
        if (m_pressedLook) {
            material = m_downMaterial;
            light = m_downLight;
            index = 1;
        } else if (m_hover && !m_hiliteUpMaterial.empty()) {
            material = m_hiliteUpMaterial;
            light = m_hiliteUpLight;
            index = 2;
        } else {
            // Without a highlighted look the up look stands in, with the highlighted halo if any.
            material = m_upMaterial;
            light = m_hover && !m_hiliteUpLight.empty() ? m_hiliteUpLight : m_upLight;
            index = 0;
        }
        applyLightMaterial(m_lightElement, light);
    }
    if (m_allInOne != kAllInOneOff) m_allInOne = index;
    // An empty name means that no material was given for this state, and the one on display stays.
    // The texture coordinates are refreshed because the new material may use another part of its
    // texture.
    if (!material.empty()) {
        GuiElement::setMaterialName(material);
        updateTextureGeometry();
    }

    // The shift is relative, so it may run only when the pressed look really flips. Otherwise each
    // event handled while the button is down would push the children one step further.
    if (!changed || silent || !hasFlag(GEF_OFFSET_BY_PRESS)) return;
    // One pixel, or in relative metrics one pixel's share of the viewport width: 1/800 = 0.00125.
    // A viewport without width gives 0 instead of a division by zero.
    const float step = m_metricsMode == GMM_PIXELS ? 1.0f : (viewportWidthF() > 0 ? 1.0f / viewportWidthF() : 0.0f);
    const float offset = m_pressedLook ? step : -step;
    for (GuiElement* child : getChildren()) {
        // Both the button and the child must carry the flag, so single children can opt out of the
        // shift.
        if (child == m_autoBorder || !child->hasFlag(GEF_OFFSET_BY_PRESS)) continue;
        child->setLeft(child->getLeft() + offset);
        child->setTop(child->getTop() + offset);
    }
}

// Switching on copies the element's present material into all four looks and starts at index 0,
// the up look. Switching off only stops the index handling; the four names keep their shared
// value.
void ButtonGuiElement::setAllInOne(bool on)
{
    if (!on) {
        m_allInOne = kAllInOneOff;
        return;
    }
    m_allInOne = 0;
    m_disabledMaterial = m_hiliteUpMaterial = m_downMaterial = m_upMaterial = m_materialName;
}

// --- parts

void ButtonGuiElement::setCaptionTemplate(const std::string& templateName, const std::wstring& caption)
{
    // The old part goes first, because its successor is created under the same name, the button's
    // name plus "/caption". An empty template name therefore simply removes the caption.
    if (m_captionElement) destroySubElement(this, m_captionElement, this);
    m_captionElement = nullptr;
    if (templateName.empty()) return;
    m_captionElement = createSubElement(GuiElement::m_name + "/caption", templateName, this, this);
    if (!m_captionElement) return;
    m_captionTemplate = templateName;
    setCaption(caption);
    m_captionElement->setCloneable(false);
    m_captionElement->setPosition(0, 0);
    // The metrics mode is set before the size, because the button's width and height are numbers
    // in the button's own metrics.
    m_captionElement->setMetricsMode(m_metricsMode);
    m_captionElement->setDimensions(getWidth(), getHeight());
    // The new part still has its template's colour; this gives it the colour of the button's
    // present state.
    updateStateLook(false);
}

// The helper takes the old light part and answers the one to use from now on, possibly none. A new
// part is placed with the stored size, so template and size can be set in either order.
void ButtonGuiElement::setLightElementTemplate(const std::string& templateName)
{
    m_lightElement = remakeLightElement(*this, m_lightElement, templateName);
    if (!m_lightElement) return;
    m_lightTemplate = templateName;
    setLightSize(m_lightSize);
}

// Also called by updateStateLook on buttons without a light, so m_lightElement may be null here.
void ButtonGuiElement::setLightSize(float size)
{
    m_lightSize = size;
    placeLightElement(*this, m_lightElement, size);
}

// --- parameter texts

std::string ButtonGuiElement::getCaptionColourText() const { return ColourToString(m_captionColour); }
std::string ButtonGuiElement::getDisabledColourText() const { return ColourToString(m_disabledColour); }
std::string ButtonGuiElement::getHiliteColourText() const { return ColourToString(m_hiliteColour); }

void ButtonGuiElement::setCaptionColourText(const std::string& text)
{
    m_captionColour = StringToColour(text);
    // The flag tells a colour that was given from the member's initial value; until it is set,
    // updateStateLook does not apply this colour.
    m_captionColourSet = true;
    updateStateLook(false);
}

void ButtonGuiElement::setDisabledColourText(const std::string& text)
{
    m_disabledColour = StringToColour(text);
    m_disabledColourSet = true;
    updateStateLook(false);
}

void ButtonGuiElement::setHiliteColourText(const std::string& text)
{
    m_hiliteColour = StringToColour(text);
    m_hiliteColourSet = true;
    updateStateLook(false);
}

// Answers the form setCaptionParam reads: template "BtnText" with the text "Start game" gives
// "BtnText Start game", and without a text just the template name.
std::string ButtonGuiElement::getCaptionParam() const
{
    if (!m_captionElement) return std::string();
    std::string text = m_captionTemplate;
    const std::wstring caption = m_captionElement->getCaption();
    if (!caption.empty()) text += " " + WideToNarrow(caption);
    return text;
}

void ButtonGuiElement::setCaptionParam(const std::string& text)
{
    // At most one split, so only the template name is cut off and the spaces inside the caption
    // survive.
    const std::vector<std::string> parts = SplitString(text, " \t\n", 1);
    const std::string templateName = parts.empty() ? std::string() : parts[0];
    const std::wstring caption = parts.size() > 1 ? StringToWString(parts[1]) : std::wstring();
    setCaptionTemplate(templateName, caption);
}

// --- events

void ButtonGuiElement::processEvent(GuiEvent& event)
{
    // A press does not outlast the hover: it is dropped before the event is handled, so pressing,
    // leaving and coming back shows the button up, not down.
    if (m_autoChange && !m_hover) {
        m_pressedLook = false;
        GuiPressable::setPressed(false);
    }
    PanelGuiElement::processEvent(event);
    // Runs after the event has been handled, so the look follows the hover and press states the
    // event left behind.
    updateStateLook(false);
}

void ButtonGuiElement::mousePressed(MouseEvent& event)
{
    if (!m_autoChange) return;
    // The parameter counts successive presses: 1 puts the button down, while 2 lifts it again and
    // goes straight to the click.
    setPressed(event.parameter == 1);
    // The second press of a double click acts at once.
    if (event.parameter > 1) mouseClicked(event);
}

void ButtonGuiElement::mouseReleased(MouseEvent&)
{
    // Releasing only lifts an auto-change button; one with a fixed press state keeps it until
    // setPressed or setEnabled changes it.
    if (m_autoChange) setPressed(false);
}

// Handles the hot key as if the button had been clicked, after checking that the button may hear
// the key, that no foreign modal overlay is open and that the key matches.
void ButtonGuiElement::keyTyped(KeyEvent& event)
{
    if (!widgetHearsHotkey(*this, event)) return;
    if (OverlayManager* overlays = OverlayManager::instance()) {
        Overlay* modal = overlays->getModalOverlay();
        // While an overlay is modal, only buttons inside that overlay react to keys. The cast
        // gives both pointers the same base type for the comparison.
        if (modal && static_cast<ElementOverlay*>(modal) != m_overlay) return;
    }
    if (!hotkeyMatches(*this, event)) return;
    // The pressable sends the action; a click from a key plays no sound.
    clickOwnMouseListeners(*this, 1);
    // Set only after a match, so keys that are not this button's pass on unmarked.
    event.consumed = true;
}

}  // namespace gui_elements
