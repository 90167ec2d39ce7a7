/** @file EditorPanel.h What every tool panel of the editor shares: its overlay, its elements by name, the event rules. */
#pragma once

#include <string>
#include <vector>

#include "gui/EventListeners.h"

class ActionEvent;
class CEditor;
namespace gui_elements {
class ActionListener;
class CComboBoxGuiElement;
class GuiElement;
}

/**
 * A tool panel of the editor. Construction shows the panel's overlay (modal when asked); the
 * derived panel then looks up its elements by full name and listens to them. Destruction hides
 * the overlay; the listener bases take the panel out of every element's chains themselves.
 *
 * Event rules of every panel: a null event or one already consumed is ignored; an event belongs
 * to an element when its command begins with the element's name (prefix match), unless the
 * panel compares exactly. A handled event is flagged consumed, so the tactical level's handler
 * that runs afterwards can skip it.
 *
 * Borrows the editor, which deletes its panels before it goes.
 */
class EditorPanel {
public:
    virtual ~EditorPanel();
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    const std::string& getOverlayName() const { return overlayName; }

    /// The element of that full name, or null.
    static gui_elements::GuiElement* element(const std::string& name);
    template <class T>
    static T* elementAs(const std::string& name)
    {
        return dynamic_cast<T*>(element(name));
    }
    /// An event a panel handles: present and not consumed.
    static bool usable(const ActionEvent* event);
    /// The event's command begins with the element's name.
    static bool belongsTo(const ActionEvent& event, const std::string& name);
    /// Whether a typed name is one plain file name: letters, digits, blank, "_", "-" and "."; no "..", nothing leading.
    static bool isPlainName(const std::string& name);

    /// A text read as an integer or a number; a text that is none reads 0.
    static int intOf(const std::wstring& text);
    static float floatOf(const std::wstring& text);
    /// The caption of the element (empty without one), and a caption set (nothing without one).
    static std::wstring captionOf(const std::string& name);
    static void setCaption(const std::string& name, const std::wstring& text);
    /// The listener added to the element's actions (nothing without the element).
    static void listen(const std::string& name, gui_elements::ActionListener* listener);
    /// The combo filled with the numbers 1 to 9 when it is empty.
    static void fillLevels(gui_elements::CComboBoxGuiElement* combo);

protected:
    EditorPanel(CEditor& editor, std::string overlay, bool modal);

    CEditor& editor;
    std::string overlayName;
};

/** A mouse listener of the panels' lists: only their clicks (single and double) mean something to a panel. */
class EditorClickListener : public gui_elements::MouseListener {
public:
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
};
