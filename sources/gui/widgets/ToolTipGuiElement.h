/** @file ToolTipGuiElement.h The framed text shown near the cursor when the mouse rests over an element with a tool tip. */
#pragma once

#include <string>

#include "gui/widgets/BorderPanelGuiElement.h"

namespace gui_elements {

class Overlay;
class TextAreaGuiElement;

/**
 * A border panel with a text area part ("/TextArea") that sizes itself to its text. The
 * overlay manager's main tool tip watches mouse motion and buttons; once the mouse has
 * rested for the delay it finds the element under the cursor that owns a tool tip (a
 * non-empty tool-tip text, or a tool-tip listener; the text "|" blocks the search) and
 * shows the text, or the element the owner's listener supplies, near the cursor or at the
 * owner's right edge, always kept inside the screen.
 *
 * The rest time is measured with the GUI host's clock, the same clock the overlay manager
 * hands its frame listeners. Shown tips live in the tool-tip overlay (toolTipOverlay),
 * which lies above every other overlay and lets events through.
 *
 * Owns: the text area part. The owner is held by name, so an owner that goes away is
 * simply not found; the element a listener supplies belongs to that listener.
 */
class CTooltipGuiElement : public CContainerHelper<BorderPanelGuiElement>,
                           public MouseMotionListener,
                           public MouseListener,
                           public FrameListener {
public:
    static inline const std::string TypeName = "ToolTip";
    /// The overlay shown tips are placed in, and its z-order: above a modal dialog's (50000), whose buttons have tips
    /// too. The cursor is drawn after every overlay, so it still lies above the tips.
    static constexpr const char* kOverlayName = "ToolTipLevelOverlay";
    static constexpr uint16_t kOverlayZOrder = 50001;

    explicit CTooltipGuiElement(const std::string& name);
    ~CTooltipGuiElement() override;

    void addBaseParameters() override;
    void initialise() override;
    void destroyChildren() override;
    void setCaption(const std::wstring& text) override;
    void layoutChildren() override;

    void mouseMoved(MouseEvent& event) override;
    void mouseDragged(MouseEvent& event) override { mouseMoved(event); }
    void mouseClicked(MouseEvent&) override { hideToolTip(); }
    void mouseEntered(MouseEvent&) override { hideToolTip(); }
    void mouseExited(MouseEvent&) override { hideToolTip(); }
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent& event) override;
    void frameStarted(float timeSeconds) override;

    /// Restarts the rest time and hides the shown tip, telling its owner's listener.
    void hideToolTip();
    /// The element under the mouse, or its nearest parent, that has a tool tip; null when none or blocked.
    GuiElement* findToolTipOwner();
    /// The element to show for the owner under the mouse, or null (also when already shown, unless forced).
    GuiElement* prepareToolTip(bool force);
    /// Places and shows r at the anchor (relative units, or pixels with pixels), kept on screen.
    void showToolTipAt(GuiElement* r, float x, float y, bool pixels);
    /// Shows the tip of the element under the cursor now, even when one is shown for it (forced).
    void refreshToolTip() { showForCursor(true); }

    /// The overlay shown tips lie in; made on first use (null without an overlay manager).
    static Overlay* toolTipOverlay();

    GuiElement* getShownToolTip() const { return m_shown; }
    const std::string& getOwnerName() const { return m_ownerName; }
    TextAreaGuiElement* getTextArea() const;
    GuiElement* getTextAreaElement() const { return m_textArea; }
    bool isSuppressed() const { return m_suppressed; }

    // Parameter texts.
    std::string getTextAreaTemplate() const { return m_textAreaTemplate; }
    void setTextAreaTemplate(const std::string& name);
    float getToolTipDelay() const { return m_delay; }
    void setToolTipDelay(float seconds) { m_delay = seconds; }
    bool getRecalcSize() const { return m_recalcSize; }
    void setRecalcSize(bool on) { m_recalcSize = on; }

private:
    float now() const;
    /// Pixels in this tip's units (pixel metrics: unchanged; relative: a fraction of the viewport width).
    float tipUnitsX(float pixels) const;
    /// The frame's widths in this tip's units (0 for a frame that is not drawn).
    void frameSizes(float& left, float& right, float& top, float& bottom) const;
    void showForCursor(bool force);
    GuiElement* ownerByName() const;

    float m_restStart = 0;
    float m_delay = 3.0f;
    float m_mouseX = 0, m_mouseY = 0;
    std::string m_ownerName;
    std::string m_textAreaTemplate;
    GuiElement* m_textArea = nullptr;
    GuiElement* m_shown = nullptr;
    std::string m_shownName;  ///< to tell a destroyed supplied tip from a live one
    bool m_recalcSize = true;
    bool m_suppressed = false;
};

}  // namespace gui_elements
