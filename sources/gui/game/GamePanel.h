/** @file GamePanel.h The controller base of the game's own panels: one element shown and hidden, with a sound while shown. */
#pragma once

#include <string>
#include <vector>

#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"


/**
 * A controller bound to one element of an overlay script (it is no GUI element itself).
 * show() shows the element and starts the panel's sound, hide() hides it and stops the
 * sound; derived panels set the sound name, handle their buttons in actionPerformed and
 * fill themselves in onShow.
 *
 * Owns: the sound it started (stopped by hide). The element belongs to the registry; the
 * panel forgets it when the registry deletes it, and then every operation does nothing.
 */
class CSLBasePanel : public gui_elements::ActionListener,
                     public gui_elements::MouseListener,
                     public gui_elements::MouseMotionListener {
public:
    /// Looks the element up by name; a name no element has is logged and leaves the panel without one.
    explicit CSLBasePanel(const std::string& elementName);
    explicit CSLBasePanel(gui_elements::GuiElement* element);
    ~CSLBasePanel() override;
    CSLBasePanel(const CSLBasePanel&) = delete;
    CSLBasePanel& operator=(const CSLBasePanel&) = delete;

    void actionPerformed(ActionEvent* event) override {}
    /// Nothing when the element is visible already; else shows it, runs onShow and starts the sound.
    virtual void show();
    /// Nothing without an element or when it is hidden; else hides it and stops the sound.
    virtual void hide();
    virtual void onShow() {}
    /**
     * Names an element outside the panel (the HUD button that opens and closes it) that still takes
     * the mouse while the panel is shown, even when the panel's overlay is modal.
     */
    void letThroughWhileShown(const std::string& elementName);

    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    void mouseMoved(gui_elements::MouseEvent&) override {}
    void mouseDragged(gui_elements::MouseEvent&) override {}

    gui_elements::GuiElement* getElement() const { return m_element.get(); }
    int getSoundHandle() const { return m_soundHandle; }
    const std::string& getSoundName() const { return m_soundName; }
    void setSoundName(const std::string& name) { m_soundName = name; }

protected:
    gui_elements::ElementRef<> m_element;
    gui_elements::GuiManager* m_registry;  ///< the registry at construction, for derived panels
    int m_soundHandle = -1;                ///< -1 while no sound of the panel plays
    std::string m_soundName;

private:
    void stopPanelSound();
    void setLetThrough(bool on);

    std::vector<std::string> m_letThrough;
    bool m_lettingThrough = false;  ///< the names are registered with the overlay manager
};
