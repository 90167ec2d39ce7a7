/** @file ScrollBarGuiElement.h The scroll bar: arrow buttons, a thumb and a track that report a position to scroll listeners. */
#pragma once

#include <cstdint>
#include <string>

#include "gui/widgets/BorderPanelGuiElement.h"

namespace gui_elements {

/**
 * A border panel holding an up (left) button, a down (right) button and a thumb made
 * from templates, with a transparent track panel between the buttons. It keeps a
 * position, a page size and a step count, moves the position on arrow clicks, while an
 * arrow is held (one step per 100 ms), on thumb drags and on clicks into the track, and
 * reports every move to its scroll listeners with a scroll event (2001). It scrolls
 * nothing itself: whoever listens moves its contents and may set the range again.
 *
 * A bar wider than high is horizontal, any other vertical. Thumbs are either of a fixed
 * length or proportional to page size / step count; proportional vertical thumbs are
 * held to maxProportionalBitLength once the start-up sets it.
 *
 * Owns: its three parts (destroyed with its children) and the track, which goes with
 * the container's children. A template bar keeps its template names and makes no parts.
 */
class ScrollBarGuiElement : public BorderPanelGuiElement,
                            public ActionListener,
                            public ScrollTarget,
                            public MouseMotionListener,
                            public MouseListener,
                            public KeyListener {
public:
    static inline const std::string TypeName = "ScrollBar";
    /// Longest proportional vertical thumb, in the bar's units; -1: no limit.
    static inline float maxProportionalBitLength = -1.0f;

    explicit ScrollBarGuiElement(const std::string& name);
    ~ScrollBarGuiElement() override;

    using GuiElement::addListener;
    using GuiElement::removeListener;
    using ScrollTarget::addListener;
    using ScrollTarget::removeListener;

    void updatePositionGeometry() override;
    void addBaseParameters() override;
    void destroyChildren() override;
    void setEnabled(bool on) override;
    void setMaterialName(const std::string& name) override;
    void invalidate() override;
    void update() override;
    void processEvent(GuiEvent& event) override;
    void forgetListener(EventListener* listener) override;
    /// A part destroyed by someone else is forgotten.
    void targetDestroyed(EventTarget* target) override;

    // Listener faces: arrow clicks, thumb and track presses, thumb motion.
    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(MouseEvent&) override {}
    void mouseEntered(MouseEvent&) override {}
    void mouseExited(MouseEvent&) override {}
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent& event) override;
    void mouseMoved(MouseEvent& event) override;
    void mouseDragged(MouseEvent& event) override;
    void keyTyped(KeyEvent&) override {}
    void keyPressed(KeyEvent&) override {}
    void keyReleased(KeyEvent&) override {}

    /// Stores the three values as given (no clamping), lays the bar out; sends no event.
    void setScrollRange(uint32_t position, uint32_t pageSize, uint32_t stepCount);
    /// Held below the step count; nothing with no steps.
    void setScrollPosition(uint32_t position);
    /// Only a count above the page size is taken.
    void setStepCount(uint32_t count);
    /// Moves the position so that item index is inside the window, lays out and reports.
    void scrollToItem(uint32_t index);
    uint32_t getScrollPosition() const { return m_position; }
    uint32_t getPageSize() const { return m_pageSize; }
    uint32_t getStepCount() const { return m_stepCount; }
    bool isHorizontal() const { return getWidth() > getHeight(); }
    bool isDragging() const { return m_dragging; }

    void layoutVertical();
    void layoutHorizontal();
    void layoutBitVertical();
    void layoutBitHorizontal();
    void layoutBit();
    /// Sends the scroll event of the current values through the bar's own event entry.
    void notifyScroll();

    void setUpButtonTemplate(const std::string& name);
    void setDownButtonTemplate(const std::string& name);
    void setScrollBitTemplate(const std::string& name);
    std::string getUpButtonTemplate() const { return m_upTemplate; }
    std::string getDownButtonTemplate() const { return m_downTemplate; }
    std::string getScrollBitTemplate() const { return m_bitTemplate; }
    float getScrollBitSize() const { return isHorizontal() ? m_bitSizeX : m_bitSizeY; }
    void setScrollBitSize(float size) { m_bitSizeX = m_bitSizeY = size; }
    float getScrollBitSizeX() const { return m_bitSizeX; }
    void setScrollBitSizeX(float size) { m_bitSizeX = size; }
    float getScrollBitSizeY() const { return m_bitSizeY; }
    void setScrollBitSizeY(float size) { m_bitSizeY = size; }

    GuiElement* getUpButton() const { return m_upButton; }
    GuiElement* getDownButton() const { return m_downButton; }
    GuiElement* getScrollBit() const { return m_bit; }
    GuiElement* getTrack() const { return m_track; }

    // One command class per parameter.
    class CmdUpButton;
    class CmdDownButton;
    class CmdScrollBit;
    class CmdScrollBitSize;
    class CmdScrollBitSizeX;
    class CmdScrollBitSizeY;

private:
    /// Makes the part "<name>/<shortName>" from a template; null when it cannot.
    GuiElement* makeButton(GuiElement*& slot, const std::string& templateName, const char* shortName);
    void dropButton(GuiElement*& slot);
    void dropBit();
    /// The thumb length of a fixed thumb from its stored size and the viewport dimension.
    static float fixedBitLength(float size, float viewportPixels);
    /// Step count less page size, never below 0.
    uint32_t lastPosition() const;
    void dragBit(float dx, float dy);
    /// False for a template, a hidden bar, a hidden parent or an overlay not shown.
    bool isLive() const;

    std::string m_upTemplate, m_downTemplate, m_bitTemplate;
    float m_bitSizeX = -1.0f, m_bitSizeY = -1.0f;
    GuiElement* m_upButton = nullptr;
    GuiElement* m_downButton = nullptr;
    GuiElement* m_bit = nullptr;
    GuiElement* m_track = nullptr;
    uint32_t m_stepCount = 100;
    uint32_t m_position = 0;
    uint32_t m_pageSize = 1;
    float m_pressY = 0, m_pressX = 0;
    float m_bitLeftAtPress = 0, m_bitTopAtPress = 0;
    bool m_dragging = false;
    float m_buttonWidth = 0, m_buttonHeight = 0;
    uint32_t m_lastRepeat = 0;

    friend class CScrollBarMotionListener;
};

/**
 * Lets the mouse wheel over any element it listens to scroll a bar: a turn sends the bar's
 * scroll listeners the position one step further (held to the bar's range). The bar's own
 * position does not change; its listeners are expected to set the range again.
 *
 * Owns: nothing. It forgets the bar when the bar is destroyed.
 */
class CScrollBarMotionListener : public MouseMotionListener {
public:
    CScrollBarMotionListener() = default;
    ~CScrollBarMotionListener() override;
    /// Leaves the old bar's motion listeners and joins the new one's (null: none).
    void setScrollBar(ScrollBarGuiElement* bar);
    ScrollBarGuiElement* getScrollBar() const { return m_bar; }
    const std::string& getScrollBarName() const { return m_barName; }

    void mouseMoved(MouseEvent& event) override;
    void mouseDragged(MouseEvent&) override {}
    void targetDestroyed(EventTarget* target) override;

private:
    ScrollBarGuiElement* m_bar = nullptr;
    EventTarget* m_barTarget = nullptr;  ///< the bar as its chains name it, compared once it is going away
    std::string m_barName;
};

}  // namespace gui_elements
