/** @file CheckBoxGuiElement.h A picture with text whose picture shows a checked or unchecked state. */
#pragma once

#include <string>

#include "gui/HotkeyBaseElement.h"
#include "gui/widgets/PictTextGuiElement.h"

namespace gui_elements {

/**
 * A check box: the picture part shows the on or off material (highlighted variants while
 * the mouse is over the box), an optional light element glows around it. A click, the
 * second press of a double click, or the hot key toggles it and sends an action event
 * named after the box; setState changes it from code, with or without the event. A hot
 * key tapped twice within 300 ms toggles as a double click does.
 *
 * The box draws no quad of its own and takes the mouse itself rather than through its
 * parts. Owns: the light element. It listens to its own mouse events and, for hot keys,
 * to the overlay manager's keys; a template box listens to nothing.
 */
class CCheckBoxGuiElement : public CPictTextGuiElement,
                            public MouseListener,
                            public KeyListener,
                            public HotkeyBaseElement {
public:
    static inline const std::string TypeName = "CheckBox";
    static constexpr int kDoubleTapMs = 300;

    explicit CCheckBoxGuiElement(const std::string& name);
    ~CCheckBoxGuiElement() override;

    void addBaseParameters() override;
    void destroyChildren() override;
    std::wstring getHotkeyCaption() const override { return HotkeyBaseElement::getHotkeyCaption(); }
    using CPictTextGuiElement::addListener;
    using CPictTextGuiElement::removeListener;

    void setState(bool checked, bool notify, const MouseEvent* cause);
    bool getState() const { return m_checked; }
    void setToggleEnabled(bool on);
    bool isToggleEnabled() const { return m_toggleEnabled; }
    void updateStateLook();
    bool acceptsHotkey(const KeyEvent& event) const;
    void setLightElementTemplate(const std::string& templateName);
    void setLightSize(float size);
    float getLightSize() const { return m_lightSize; }
    GuiElement* getLightElement() const { return m_lightElement; }

    // Listener faces.
    void mouseClicked(MouseEvent& event) override;
    void mouseEntered(MouseEvent& event) override { updateStateLook(); }
    void mouseExited(MouseEvent& event) override { updateStateLook(); }
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent&) override {}
    void keyTyped(KeyEvent& event) override;
    void keyPressed(KeyEvent& event) override;
    void keyReleased(KeyEvent&) override {}

    // Parameter texts.
    std::string getOnMaterial() const { return m_onMaterial; }
    void setOnStateMaterial(const std::string& name);
    std::string getOffMaterial() const { return m_offMaterial; }
    void setOffStateMaterial(const std::string& name);
    std::string getDisabledMaterial() const { return m_disabledMaterial; }
    void setDisabledStateMaterial(const std::string& name) { m_disabledMaterial = name; }
    std::string getOnHighlightMaterial() const { return m_onHlMaterial; }
    void setOnStateHighlightMaterial(const std::string& name) { m_onHlMaterial = name; }
    std::string getOffHighlightMaterial() const { return m_offHlMaterial; }
    void setOffStateHighlightMaterial(const std::string& name) { m_offHlMaterial = name; }
    std::string getOnLight() const { return m_onLight; }
    void setOnLight(const std::string& name) { m_onLight = name; }
    std::string getOffLight() const { return m_offLight; }
    void setOffLight(const std::string& name) { m_offLight = name; }
    std::string getOnHlLight() const { return m_onHlLight; }
    void setOnHlLight(const std::string& name) { m_onHlLight = name; }
    std::string getOffHlLight() const { return m_offHlLight; }
    void setOffHlLight(const std::string& name) { m_offHlLight = name; }
    std::string getLightTemplate() const { return m_lightTemplate; }
    std::string getLightingMaterialName() const { return m_lightingMaterial; }
    void setLightingMaterialName(const std::string& name) { m_lightingMaterial = name; }

private:
    void stopListening();

    bool m_checked = false;
    bool m_toggleEnabled = true;
    bool m_keyTypedSeen = false;
    std::string m_onMaterial, m_offMaterial, m_onHlMaterial, m_offHlMaterial, m_disabledMaterial;
    std::string m_onLight, m_offLight, m_onHlLight, m_offHlLight;
    GuiElement* m_lightElement = nullptr;
    std::string m_lightTemplate;
    float m_lightSize = 5.0f;
};

}  // namespace gui_elements
