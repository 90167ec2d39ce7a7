/** @file ButtonGuiElement.h The push button: four state looks, caption and light parts, sounds, hot keys and action events. */
#pragma once

#include <cstdint>
#include <string>

#include "core/maths/Colour.h"
#include "gui/HotkeyBaseElement.h"
#include "gui/widgets/PanelGuiElement.h"

namespace gui_elements {

/**
 * A panel that shows one of four state materials (up, down, highlighted, disabled) on its
 * quad, or one quarter of a four-state strip ("allinone"). A click sends an action event
 * named after the button; a hot key released over a shown button does the same. While
 * the button looks pressed its decorations move one pixel right and down.
 *
 * Parts made from templates: the caption element ("<name>/caption") and the light element
 * ("<name>/LightElement", a halo around the button that never takes the mouse); a child
 * whose name ends with "AutoBorder" is kept at the button's size and never moves.
 *
 * Owns: the caption and light parts (destroyed with the button's children). The button
 * listens to its own mouse events and, for hot keys, to the overlay manager's keys.
 */
class ButtonGuiElement : public PanelGuiElement,
                         public GuiPressable,
                         public KeyListener,
                         public HotkeyBaseElement {
public:
    static inline const std::string TypeName = "Button";
    static constexpr uint8_t kAllInOneOff = 255;

    explicit ButtonGuiElement(const std::string& name);
    ~ButtonGuiElement() override;

    void addBaseParameters() override;
    void destroyChildren() override;
    void setEnabled(bool on) override;
    void update() override;
    void setCaption(const std::wstring& text) override;
    std::wstring getCaption() const override;
    void updateRenderQueue(GuiRenderQueue& queue) override;
    std::wstring getHotkeyCaption() const override { return HotkeyBaseElement::getHotkeyCaption(); }
    void addChild(GuiElement* child) override;
    void removeChild(const std::string& name) override;
    void processEvent(GuiEvent& event) override;
    using GuiElement::getName;

    // Pressable and key listener faces.
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent& event) override;
    void setPressed(bool pressed) override;
    void keyTyped(KeyEvent& event) override;
    void keyPressed(KeyEvent&) override {}
    void keyReleased(KeyEvent&) override {}

    void setUpMaterial(const std::string& name);
    /// Chooses the look of the current state and applies it; silent: the children stay put.
    void updateStateLook(bool silent);
    void setCaptionTemplate(const std::string& templateName, const std::wstring& caption);
    void setLightElementTemplate(const std::string& templateName);
    void setLightSize(float size);
    float getLightSize() const { return m_lightSize; }

    bool looksPressed() const { return m_pressedLook; }
    uint8_t getAllInOneIndex() const { return m_allInOne; }
    GuiElement* getCaptionElement() const { return m_captionElement; }
    GuiElement* getLightElement() const { return m_lightElement; }
    GuiElement* getAutoBorderElement() const { return m_autoBorder; }

    // Parameter texts.
    std::string getDownMaterial() const { return m_downMaterial; }
    void setDownMaterial(const std::string& v) { m_downMaterial = v; }
    std::string getUpMaterial() const { return m_upMaterial; }
    std::string getHiliteUpMaterial() const { return m_hiliteUpMaterial; }
    void setHiliteUpMaterial(const std::string& v) { m_hiliteUpMaterial = v; }
    std::string getDisabledMaterial() const { return m_disabledMaterial; }
    void setDisabledMaterial(const std::string& v) { m_disabledMaterial = v; }
    std::string getDownLight() const { return m_downLight; }
    void setDownLight(const std::string& v) { m_downLight = v; }
    std::string getUpLight() const { return m_upLight; }
    void setUpLight(const std::string& v) { m_upLight = v; }
    std::string getHiliteUpLight() const { return m_hiliteUpLight; }
    void setHiliteUpLight(const std::string& v) { m_hiliteUpLight = v; }
    std::string getDisabledLight() const { return m_disabledLight; }
    void setDisabledLight(const std::string& v) { m_disabledLight = v; }
    std::string getLightTemplate() const { return m_lightTemplate; }
    std::string getCaptionColourText() const;
    void setCaptionColourText(const std::string& text);
    std::string getDisabledColourText() const;
    void setDisabledColourText(const std::string& text);
    std::string getHiliteColourText() const;
    void setHiliteColourText(const std::string& text);
    std::string getCaptionParam() const;
    void setCaptionParam(const std::string& text);
    bool getAutoChange() const { return m_autoChange; }
    void setAutoChange(bool on) { m_autoChange = on; }
    bool getAllInOne() const { return m_allInOne != kAllInOneOff; }
    void setAllInOne(bool on);
    std::string getHighlightMaterial() const { return m_lightingMaterial; }
    void setHighlightMaterial(const std::string& name) { setLightingMaterial(name); }

private:
    uint8_t m_allInOne = kAllInOneOff;
    bool m_pressedLook = false;
    bool m_autoChange = true;
    std::string m_downMaterial, m_upMaterial, m_hiliteUpMaterial, m_disabledMaterial;
    std::string m_downLight, m_upLight, m_hiliteUpLight, m_disabledLight;
    std::string m_lightTemplate;
    float m_lightSize = 5.0f;
    Colour m_captionColour{1, 1, 1, 1}, m_disabledColour{1, 1, 1, 1}, m_hiliteColour{1, 1, 1, 1};
    bool m_captionColourSet = false, m_disabledColourSet = false, m_hiliteColourSet = false;
    GuiElement* m_captionElement = nullptr;
    GuiElement* m_autoBorder = nullptr;
    GuiElement* m_lightElement = nullptr;
    std::string m_captionTemplate;
};

}  // namespace gui_elements
