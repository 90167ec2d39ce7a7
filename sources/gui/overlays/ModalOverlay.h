/** @file ModalOverlay.h The base of dialogs: one overlay shown (modally when asked), closed by registered buttons. */
#pragma once

#include <map>
#include <string>

#include "gui/EventListeners.h"

namespace gui_elements {

class GuiElement;
class Overlay;

/**
 * A dialog over one overlay. Registered buttons close it and their name goes to the dialog
 * listener; modal dialogs stack, each giving the modal role back to the one it replaced
 * when it closes (when that one is still shown). Concrete dialogs supply the overlay.
 *
 * Owns nothing: buttons belong to the registry, the listener to the caller. Destroyed
 * buttons leave the map through the listener bookkeeping (targetDestroyed).
 */
class CModalOverlay : public ActionListener {
public:
    explicit CModalOverlay(bool centre);
    ~CModalOverlay() override;

    void actionPerformed(ActionEvent* event) override;
    virtual Overlay* getOverlay() = 0;
    virtual void show(CDlgListener* listener, bool modal);
    virtual void close(const std::string& buttonName);
    void targetDestroyed(EventTarget* target) override;

    /// Makes the element of that name a closing button (once; nothing when there is no such element).
    void registerButton(const std::string& elementName);
    /// Forgets every closing button (the dialog stops listening to them).
    void unregisterButtons();
    /// Centres the roots in an area of width × height pixels (negative: the viewport; zero: 1024 × 768).
    void centre(int width, int height);
    bool isVisible();
    /// Whether showing centres the dialog in the viewport (a dialog placed by its owner turns it off).
    void setCentreOnShow(bool on) { m_centre = on; }
    CDlgListener* getDialogListener() const { return m_listener; }
    const std::map<std::string, GuiElement*>& getButtons() const { return m_buttons; }

private:
    std::map<std::string, GuiElement*> m_buttons;
    CDlgListener* m_listener = nullptr;
    bool m_centre;
};

}  // namespace gui_elements
