/** @file ScrollBarGuiElement.cpp Parts, layouts, dragging, paging, auto repeat and the wheel of scroll bars. */
#include "gui/widgets/ScrollBarGuiElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/GuiManager.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/PanelGuiElement.h"

namespace gui_elements {

namespace {

// Below the start is the start, else past the end is the end (a track shorter than the thumb
// has its end above its start; the start wins then, as std::clamp would not allow).
float clampToTrack(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// --- parameter commands

class ScrollBarGuiElement::CmdUpButton : public CCmdString<ScrollBarGuiElement> {
public:
    // The command is bound to a getter and a setter and not to a bar, so the one static object in
    // addBaseParameters serves all bars.
    CmdUpButton() : CCmdString(&ScrollBarGuiElement::getUpButtonTemplate, &ScrollBarGuiElement::setUpButtonTemplate) {}
};
class ScrollBarGuiElement::CmdDownButton : public CCmdString<ScrollBarGuiElement> {
public:
    CmdDownButton()
        : CCmdString(&ScrollBarGuiElement::getDownButtonTemplate, &ScrollBarGuiElement::setDownButtonTemplate)
    {
    }
};
class ScrollBarGuiElement::CmdScrollBit : public CCmdString<ScrollBarGuiElement> {
public:
    CmdScrollBit() : CCmdString(&ScrollBarGuiElement::getScrollBitTemplate, &ScrollBarGuiElement::setScrollBitTemplate)
    {
    }
};
class ScrollBarGuiElement::CmdScrollBitSize : public CCmdFloat<ScrollBarGuiElement> {
public:
    CmdScrollBitSize() : CCmdFloat(&ScrollBarGuiElement::getScrollBitSize, &ScrollBarGuiElement::setScrollBitSize) {}
};
class ScrollBarGuiElement::CmdScrollBitSizeX : public CCmdFloat<ScrollBarGuiElement> {
public:
    CmdScrollBitSizeX() : CCmdFloat(&ScrollBarGuiElement::getScrollBitSizeX, &ScrollBarGuiElement::setScrollBitSizeX)
    {
    }
};
class ScrollBarGuiElement::CmdScrollBitSizeY : public CCmdFloat<ScrollBarGuiElement> {
public:
    CmdScrollBitSizeY() : CCmdFloat(&ScrollBarGuiElement::getScrollBitSizeY, &ScrollBarGuiElement::setScrollBitSizeY)
    {
    }
};

// --- life

ScrollBarGuiElement::ScrollBarGuiElement(const std::string& name) : BorderPanelGuiElement(name)
{
    setTypeName(TypeName);
    // Within the constructor this reaches the scroll bar's own addBaseParameters, which begins
    // with the border panel's parameters.
    if (createParamTable("ScrollBarGuiElement")) addBaseParameters();
}

ScrollBarGuiElement::~ScrollBarGuiElement()
{
    // Leave the parts' chains and our own before the element base lets its chains go,
    // so no part is left holding a listener that is half destroyed.
    if (m_bit) {
        m_bit->removeMotionListener(this);
        // The bar is several kinds of listener at once, so the cast says which overload of
        // removeListener is meant.
        m_bit->removeListener(static_cast<MouseListener*>(this));
    }
    if (m_track) {
        m_track->removeListener(static_cast<MouseListener*>(this));
        m_track->removeMotionListener(this);
    }
    if (m_upButton) m_upButton->removeListener(static_cast<ActionListener*>(this));
    if (m_downButton) m_downButton->removeListener(static_cast<ActionListener*>(this));
    GuiElement::removeListener(static_cast<MouseListener*>(this));
    // The scroll chain belongs to this class, so the base destructor does not know it. releaseAll
    // hands back its members, and each is told that the bar is going, so that it can drop its
    // pointer.
    for (EventListener* l : m_scrollListeners.releaseAll(this)) l->targetDestroyed(this);
}

void ScrollBarGuiElement::addBaseParameters()
{
    BorderPanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    static const CmdUpButton up;
    static const CmdDownButton down;
    static const CmdScrollBit bit;
    static const CmdScrollBitSize size;
    static const CmdScrollBitSizeX sizeX;
    static const CmdScrollBitSizeY sizeY;
    addParameter(t, {"up_button", "The template of Up Button.", PT_STRING}, &up);
    addParameter(t, {"down_button", "The template of Down Button.", PT_STRING}, &down);
    addParameter(t, {"scroll_bit", "The template of Scroll Bit.", PT_STRING}, &bit);
    addParameter(t, {"scroll_bit_size", "Independent scroll bit size.", PT_REAL}, &size);
    addParameter(t, {"scroll_bit_size_x", "Independent scroll bit width.", PT_REAL}, &sizeX);
    addParameter(t, {"scroll_bit_size_y", "Independent scroll bit height.", PT_REAL}, &sizeY);
}

// The base class looks after its own chains only. Without the second call the scroll chain would
// keep a pointer to a listener that is gone.
void ScrollBarGuiElement::forgetListener(EventListener* listener)
{
    GuiElement::forgetListener(listener);
    m_scrollListeners.remove(this, listener);
}

// Clears the slot of a part that is destroyed from elsewhere, so that layout and the destructor do
// not touch it again. Both sides are compared as EventTarget pointers, because a base may sit at
// another address than the object. A drag under way needs no reset, since dragBit returns when
// there is no thumb.
void ScrollBarGuiElement::targetDestroyed(EventTarget* target)
{
    for (GuiElement** part : {&m_upButton, &m_downButton, &m_bit, &m_track})
        if (*part && static_cast<EventTarget*>(*part) == target) *part = nullptr;
}

// The slot is m_upButton or m_downButton itself, passed by reference, so nulling it here clears
// the member. The bar stops listening before the button is destroyed.
void ScrollBarGuiElement::dropButton(GuiElement*& slot)
{
    if (!slot) return;
    slot->removeListener(static_cast<ActionListener*>(this));
    if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(slot, this);
    slot = nullptr;
}

void ScrollBarGuiElement::dropBit()
{
    if (m_bit) {
        m_bit->removeMotionListener(this);
        m_bit->removeListener(static_cast<MouseListener*>(this));
        if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(m_bit, this);
        m_bit = nullptr;
    }
    // The stored press point and thumb position belong to the old thumb, so a running drag must
    // not go on with a new one.
    m_dragging = false;
}

// Drops each part through its slot, so no member points at a destroyed child when the container
// goes on to the rest.
void ScrollBarGuiElement::destroyChildren()
{
    dropButton(m_upButton);
    dropButton(m_downButton);
    if (m_track) {
        m_track->removeListener(static_cast<MouseListener*>(this));
        m_track->removeMotionListener(this);
        if (GuiManager* registry = GuiManager::instance()) registry->detachAndDestroyChild(m_track, this);
        m_track = nullptr;
    }
    dropBit();
    // Undoes the bar's registration as its own listener, which setScrollBitTemplate made.
    GuiElement::removeListener(static_cast<MouseListener*>(this));
    GuiContainer::destroyChildren();
}

// --- parts

GuiElement* ScrollBarGuiElement::makeButton(GuiElement*& slot, const std::string& templateName, const char* shortName)
{
    dropButton(slot);
    GuiManager* registry = GuiManager::instance();
    if (!registry) return nullptr;
    slot = registry->createChildElement(this, templateName, std::string(), shortName, this);
    if (!slot) return nullptr;
    // Both buttons share this one size, and the one made last decides it. The layouts use it at
    // both ends, taking twice the size off the bar to get the track.
    m_buttonWidth = slot->getWidth();
    m_buttonHeight = slot->getHeight();
    // The bar makes its buttons from its template parameters, so the part itself is marked as not
    // cloneable.
    slot->setCloneable(false);
    slot->addListener(static_cast<ActionListener*>(this));
    return slot;
}

// A template stores the name without making a button, and an empty name leaves an existing button
// in place.
void ScrollBarGuiElement::setUpButtonTemplate(const std::string& name)
{
    m_upTemplate = name;
    if (isTemplate() || name.empty()) return;
    makeButton(m_upButton, name, "UpButton");
}

void ScrollBarGuiElement::setDownButtonTemplate(const std::string& name)
{
    m_downTemplate = name;
    if (isTemplate() || name.empty()) return;
    makeButton(m_downButton, name, "DownButton");
}

void ScrollBarGuiElement::setScrollBitTemplate(const std::string& name)
{
    m_bitTemplate = name;
    if (isTemplate() || name.empty()) return;
    dropBit();
    // The bar may already listen to itself from an earlier thumb. It is taken off first so that
    // the registration below does not add it twice, and it stays off if no thumb can be made.
    GuiElement::removeListener(static_cast<MouseListener*>(this));
    GuiManager* registry = GuiManager::instance();
    if (!registry) return;
    m_bit = registry->createChildElement(this, name, std::string(), "ScrollBit", this);
    if (!m_bit) return;
    m_bit->setCloneable(false);
    // Drags arrive through the motion listener and presses and releases through the mouse
    // listener, so the thumb needs both.
    m_bit->addMotionListener(this);
    m_bit->addListener(static_cast<MouseListener*>(this));
    // A release over the bar itself ends a drag as well.
    GuiElement::addListener(static_cast<MouseListener*>(this));
}

void ScrollBarGuiElement::setMaterialName(const std::string& name)
{
    GuiElement::setMaterialName(name);
    updateTextureGeometry();
    if (isTemplate()) return;
    // The track is made once, with the first material, and used again by later calls. It comes
    // from createElement, which is given no parent, hence the addChild below.
    if (!m_track) {
        GuiManager* registry = GuiManager::instance();
        if (registry) m_track = registry->createElement(PanelGuiElement::TypeName, getName() + "_scrollline_0", false);
        if (m_track) {
            m_track->addListener(static_cast<MouseListener*>(this));
            // A drag that starts on the thumb under the track reaches the bar from the track.
            m_track->addMotionListener(this);
            m_track->setCloneable(false);
            // The track takes the bar's metrics, because it is given positions and sizes worked
            // out in the bar's units.
            m_track->setMetricsMode(getMetricsMode());
            addChild(m_track);
        }
    }
    if (m_track) {
        // The track covers the whole bar for now; update narrows it to the space between the
        // buttons.
        m_track->setDimensions(getWidth(), getHeight());
        m_track->setPosition(0, 0);
        if (auto* panel = dynamic_cast<PanelGuiElement*>(m_track)) panel->setTransparent(true);
    }
    updateTextureGeometry();
}

// --- element operations

void ScrollBarGuiElement::updatePositionGeometry()
{
    BorderPanelGuiElement::updatePositionGeometry();
    // Without buttons and thumb there is nothing to arrange; the track is placed in
    // setMaterialName and update.
    if (!m_upButton && !m_downButton && !m_bit) return;
    isHorizontal() ? layoutHorizontal() : layoutVertical();
}

// A disabled bar greys out through its buttons and hides its thumb, which leaves nothing to drag.
// Enabling shows the thumb again.
void ScrollBarGuiElement::setEnabled(bool on)
{
    if (isTemplate()) return;
    setFlag(GEF_ENABLED, on);
    if (!on) m_hover = false;
    if (m_upButton) m_upButton->setEnabled(on);
    if (m_downButton) m_downButton->setEnabled(on);
    if (m_bit) on ? m_bit->show() : m_bit->hide();
}

void ScrollBarGuiElement::invalidate() { GuiContainer::invalidate(); }

bool ScrollBarGuiElement::isLive() const
{
    // The bar's own flag, its parent and its overlay must all agree. A missing parent or overlay
    // does not count against it.
    if (isTemplate() || !hasFlag(GEF_VISIBLE)) return false;
    if (m_parent && !m_parent->isVisible()) return false;
    return !m_overlay || m_overlay->isShown();
}

void ScrollBarGuiElement::update()
{
    // A bar that is not live skips everything below, including the base update and the auto
    // repeat.
    if (!isLive()) return;
    const float W = getWidth(), H = getHeight();
    if (m_track) {
        m_track->setMetricsMode(getMetricsMode());
        if (m_upButton) {
            if (isHorizontal()) {
                // The far side is given the same margin as the near one: a bar 200 wide with a 16
                // wide button at 0 gets a track from 16 with width 168.
                const float left = m_upButton->getLeft() + m_buttonWidth;
                m_track->setPosition(left, 0);
                m_track->setDimensions(W - 2 * left, H);
            } else {
                const float top = m_upButton->getTop() + m_buttonHeight;
                m_track->setPosition(0, top);
                m_track->setDimensions(W, H - 2 * top);
            }
        } else {
            m_track->setPosition(0, 0);
            m_track->setDimensions(W, H);
        }
    }
    const uint32_t now = GuiHost::current().nowMs();
    auto* up = dynamic_cast<GuiPressable*>(m_upButton);
    auto* down = dynamic_cast<GuiPressable*>(m_downButton);
    // A held button moves one step each time more than 100 ms have passed since the last. The
    // subtraction is unsigned, so it stays right when the clock wraps round: from 4294967280 to
    // 128 counts as 144 ms.
    if (up && up->isPressed()) {
        if (m_position > 0 && now - m_lastRepeat > 100) {
            --m_position;
            layoutBit();
            notifyScroll();
            m_lastRepeat = now;
        }
    } else if (down && down->isPressed()) {
        // Going down ends at lastPosition and not at the step count: 20 steps with a page of 5
        // stop at 15.
        if (m_position < lastPosition() && now - m_lastRepeat > 100) {
            ++m_position;
            layoutBit();
            notifyScroll();
            m_lastRepeat = now;
        }
    } else {
        // While neither button is held the time moves along, so the first repeat comes more than
        // 100 ms after the press and does not double the step of a short click.
        m_lastRepeat = now;
    }
    BorderPanelGuiElement::update();
}

void ScrollBarGuiElement::processEvent(GuiEvent& event)
{
    // The base class sees the event first and may consume it, in which case the scroll listeners
    // do not hear it.
    GuiElement::processEvent(event);
    if (event.id != GE_SCROLL_CHANGED || event.consumed) return;
    ScrollEvent* scroll = event.asScroll();
    // The head of the chain stands for all its members, so one call reaches them; an empty chain
    // gives null here and is skipped.
    auto* chain = dynamic_cast<ScrollListener*>(m_scrollListeners.head());
    if (scroll && chain) chain->scrollChanged(*scroll);
}

// --- range

uint32_t ScrollBarGuiElement::lastPosition() const
{
    // A page larger than the list leaves no room to move, not a huge position.
    return m_stepCount > m_pageSize ? m_stepCount - m_pageSize : 0;
}

// Stores the three values as given, without limiting the position, and moves the thumb. Scroll
// listeners are not told, so a listener may call this without starting another round of events.
void ScrollBarGuiElement::setScrollRange(uint32_t position, uint32_t pageSize, uint32_t stepCount)
{
    m_position = position;
    m_pageSize = pageSize;
    m_stepCount = stepCount;
    isHorizontal() ? layoutHorizontal() : layoutVertical();
}

void ScrollBarGuiElement::setScrollPosition(uint32_t position)
{
    // With no steps, the stepCount - 1 below would wrap to 4294967295, so the call is ignored.
    if (m_stepCount == 0) return;
    if (position >= m_stepCount) position = m_stepCount - 1;
    setScrollRange(position, m_pageSize, m_stepCount);
}

void ScrollBarGuiElement::setStepCount(uint32_t count)
{
    // A count that fits on one page is ignored and the old range stays: with a page of 5, the
    // counts 0 to 5 change nothing.
    if (count > m_pageSize) setScrollRange(m_position, m_pageSize, count);
}

void ScrollBarGuiElement::scrollToItem(uint32_t index)
{
    // A page counts as a window of visible items only when both fixed thumb sizes are set.
    // Otherwise the window is 0 and the item itself becomes the position.
    const bool fixed = m_bitSizeX >= 0 && m_bitSizeY >= 0;
    const uint64_t window = fixed ? m_pageSize : 0;
    // The sum is taken in 64 bits, so a large position plus the page cannot wrap and make a far
    // item look visible.
    if (uint64_t(index) >= uint64_t(m_position) + window) {
        if (fixed)
            m_position = index > m_pageSize ? index - m_pageSize : 0;
        else
            m_position = index;
    } else if (index < m_position) {
        m_position = index;
    }
    isHorizontal() ? layoutHorizontal() : layoutVertical();
    // Listeners are told even when the item was already in the window and the position did not
    // change.
    notifyScroll();
}

// The event carries m_position as it stands, so callers change the position before calling. It
// goes through processEvent, which gives the element's own handling its turn before the scroll
// listeners.
void ScrollBarGuiElement::notifyScroll()
{
    ScrollEvent event(GE_SCROLL_CHANGED);
    event.source = static_cast<ScrollTarget*>(this);
    event.parameter = 1;
    event.scrollPosition = static_cast<int32_t>(m_position);
    event.pageSize = static_cast<int32_t>(m_pageSize);
    event.itemCount = static_cast<int32_t>(m_stepCount);
    processEvent(event);
}

// --- layout

float ScrollBarGuiElement::fixedBitLength(float size, float viewportPixels)
{
    // Sizes from 1 up are taken as they are, and smaller ones are divided by the viewport. A
    // viewport of no size gives 0 instead of a division by zero.
    if (size >= 1.0f) return size;
    return viewportPixels > 0 ? size / viewportPixels : 0.0f;
}

void ScrollBarGuiElement::layoutVertical()
{
    if (isTemplate()) return;
    const float L = getLeftBorderSize(), R = getRightBorderSize(), T = getTopBorderSize(), B = getBottomBorderSize();
    const float W = getWidth(), H = getHeight();
    const float w = isBorderEnabled() ? W - L - R : W;
    if (m_upButton) {
        // Both buttons get the shared height and the width between the borders; without a border
        // the full width is used.
        m_upButton->setPosition(L, T);
        m_upButton->setDimensions(w, m_buttonHeight);
    }
    if (m_downButton) {
        // Measured from the lower edge: height 200, button 16 and border 2 put the button at 182,
        // so it ends at 198.
        m_downButton->setPosition(L, H - m_buttonHeight - B);
        m_downButton->setDimensions(w, m_buttonHeight);
    }
    if (m_bit) {
        // Left and width are settled here, because layoutBitVertical may set just the top and the
        // height. The top given here is for the moment and is replaced by that call.
        m_bit->setPosition(L, m_buttonHeight);
        m_bit->setWidth(w);
    }
    layoutBitVertical();
}

void ScrollBarGuiElement::layoutHorizontal()
{
    if (isTemplate()) return;
    const float T = getTopBorderSize(), B = getBottomBorderSize();
    const float W = getWidth(), H = getHeight();
    if (m_upButton) {
        // The buttons take the full height and keep their own widths; only the thumb is kept clear
        // of the top and bottom borders.
        m_upButton->setPosition(0, 0);
        m_upButton->setHeight(H);
    }
    if (m_downButton) {
        m_downButton->setPosition(W - m_buttonWidth, 0);
        m_downButton->setHeight(H);
    }
    if (m_bit) {
        m_bit->setPosition(m_buttonWidth, T);
        m_bit->setHeight(H - T - B);
    }
    layoutBitHorizontal();
}

void ScrollBarGuiElement::layoutBitHorizontal()
{
    if (isTemplate() || !m_bit) return;
    const float bw = m_buttonWidth, T = getTopBorderSize();
    const float track = getWidth() - 2 * bw;
    // A double holds any 32 bit position exactly, while a float would start to round above
    // 16777216 and make the thumb jump in long lists.
    const double pos = m_position;
    // An empty list gets a thumb as long as the track, and the divisions by the step count below
    // are not reached.
    if (m_stepCount == 0) {
        m_bit->setPosition(bw, T);
        m_bit->setWidth(track);
        return;
    }
    // A negative size selects the proportional thumb further down; zero or more fixes the length.
    if (m_bitSizeX >= 0) {
        const float d = fixedBitLength(m_bitSizeX, viewportWidthF());
        m_bit->setWidth(d);
        // A single step would divide by zero, so the thumb then rests at the start. Example:
        // button 16, track 200, thumb 20 and 11 steps put position 5 at 16 + 180 * 5 / 10 = 106.
        const float left = m_stepCount == 1 ? bw : bw + float((track - d) * pos / double(m_stepCount - 1));
        m_bit->setPosition(left, T);
        return;
    }
    // Proportional: the same rule as the vertical thumb, so that the thumb at the last
    // position ends at the track's end instead of running past it.
    m_bit->setWidth(float(double(track) * m_pageSize / m_stepCount));
    // Example: track 200, page 5 of 20 steps and button 16 give a thumb 50 wide. Position 15 puts
    // it at 166, so it ends at 216, the end of the track.
    m_bit->setPosition(bw + float(track * pos / m_stepCount), T);
}

void ScrollBarGuiElement::layoutBitVertical()
{
    if (isTemplate() || !m_bit) return;
    const float bh = m_buttonHeight, L = getLeftBorderSize(), T = getTopBorderSize();
    const float track = getHeight() - 2 * bh;
    const double pos = m_position;
    if (m_stepCount == 0) {
        m_bit->setPosition(L, T + bh);
        m_bit->setHeight(m_bitSizeY > 0 ? fixedBitLength(m_bitSizeY, viewportHeightF()) : track);
        return;
    }
    if (m_bitSizeY >= 0) {
        const float d = fixedBitLength(m_bitSizeY, viewportHeightF());
        m_bit->setHeight(d);
        // The thumb's free travel is spread over the positions that can be reached: 20 steps with
        // a page of 5 give 15, and position 15 lands at the track's end. When the page covers the
        // list, 1 stands in for a divisor of zero or a wrapped one.
        const double D = m_stepCount > m_pageSize ? double(m_stepCount - m_pageSize) : 1.0;
        m_bit->setTop(bh + float((track - d) * pos / D));
        return;
    }
    const float t = float(double(track) * m_pageSize / m_stepCount);
    const float M = maxProportionalBitLength;
    // -1 means no cap. The cap applies only to a thumb that would be longer than it, and t < track
    // keeps the divisor below from being zero.
    if (M != -1.0f && M < t && t < track) {
        m_bit->setHeight(M);
        // A capped thumb has further to travel, so its offset is stretched. With track 200, page 5
        // of 20 steps and a cap of 30, t is 50; position 15 gives 200 * 0.75 * 170 / 150 = 170,
        // and the thumb still ends at 200.
        m_bit->setTop(bh + float(track * (pos / m_stepCount) * (track - M) / (track - t)));
    } else {
        m_bit->setHeight(t);
        m_bit->setTop(bh + float(track * pos / m_stepCount));
    }
}

void ScrollBarGuiElement::layoutBit() { isHorizontal() ? layoutBitHorizontal() : layoutBitVertical(); }

// --- input

void ScrollBarGuiElement::actionPerformed(ActionEvent* event)
{
    // Buttons are told apart by the name in the event's command. The position is unsigned, so the
    // test against 0 must come before the decrement, which would otherwise wrap to a huge value.
    if (!event) return;
    bool changed = false;
    if (m_upButton && event->command == m_upButton->getName() && m_position > 0) {
        --m_position;
        changed = true;
    } else if (m_downButton && event->command == m_downButton->getName() && m_position < lastPosition()) {
        ++m_position;
        changed = true;
    }
    if (!changed) return;
    // The thumb is moved before listeners hear of it, so they find the bar already up to date.
    layoutBit();
    notifyScroll();
}

void ScrollBarGuiElement::mousePressed(MouseEvent& event)
{
    // The track is made with the bar's material, before the thumb, so it lies over the thumb and
    // takes the presses aimed at it: a press on the thumb grabs it whichever of the two hears it.
    const bool onBit = m_bit && (event.source == static_cast<EventTarget*>(m_bit) ||
                                 (m_bit->isVisible() && m_bit->contains(event.position[0], event.position[1])));
    if (onBit) {
        m_dragging = true;
        // The press point and the thumb's place are stored once, and each drag event is measured
        // from them. The thumb thus stays under the mouse after it has been held at an end, and
        // rounding does not add up.
        m_pressX = event.position[0];
        m_pressY = event.position[1];
        m_bitLeftAtPress = m_bit->getLeft();
        m_bitTopAtPress = m_bit->getTop();
    } else if (m_bit && m_track && event.source == static_cast<EventTarget*>(m_track)) {
        // A page step: one thumb width across, or two thumb heights down, toward the click.
        float s = m_bit->getWidth();
        float h2 = 2 * m_bit->getHeight();
        // A click before the thumb turns the step back. dragBit uses just the one that runs along
        // the bar, so both can be worked out without asking for the direction.
        if (m_bit->getDerivedLeft(false) > event.position[0]) s = -s;
        if (m_bit->getDerivedTop(false) > event.position[1]) h2 = -h2;
        // dragBit adds its distance to these two, so they must hold the present place first. A
        // thumb 20 high at top 50 goes to 90 for a click below it. m_dragging stays false, so
        // moving on with the button held does not drag.
        m_bitLeftAtPress = m_bit->getLeft();
        m_bitTopAtPress = m_bit->getTop();
        dragBit(s, h2);
    }
}

void ScrollBarGuiElement::mouseReleased(MouseEvent&) { m_dragging = false; }

void ScrollBarGuiElement::mouseMoved(MouseEvent& event)
{
    // The bar hears the motion of its thumb and track and passes moves and wheel turns on to its
    // own motion listeners. That is how a CScrollBarMotionListener on the bar gets the wheel while
    // the mouse is over those parts.
    if (event.id != GE_MOUSE_MOVED && event.id != GE_MOUSE_WHEEL) return;
    MouseMotionTarget::processMotionEvent(*this, event);
}

void ScrollBarGuiElement::mouseDragged(MouseEvent& event)
{
    if (!m_dragging) return;
    float dx = event.position[0] - m_pressX;
    float dy = event.position[1] - m_pressY;
    // Mouse positions are fractions of the screen. For a bar in pixels a move of 0.1 on an 800
    // wide viewport becomes 80.
    if (getMetricsMode() == GMM_PIXELS) {
        dx *= viewportWidthF();
        dy *= viewportHeightF();
    }
    dragBit(dx, dy);
}

void ScrollBarGuiElement::dragBit(float dx, float dy)
{
    if (!m_bit) return;
    // A square button as thick as the bar is this much narrower than high on a 4:3 screen.
    const float c = getMetricsMode() == GMM_PIXELS ? 1.0f : 4.0f / 3.0f;
    const bool anyButton = m_upButton || m_downButton;
    const float W = getWidth(), H = getHeight();
    const float L = getLeftBorderSize(), R = getRightBorderSize(), T = getTopBorderSize(), B = getBottomBorderSize();
    float lo, hi, m;
    if (isHorizontal()) {
        const float e = m_bitSizeX;
        lo = (anyButton ? H / c : 0.0f) + L;
        hi = W - lo - R - (e >= 0 ? e : m_bit->getWidth());
        m = clampToTrack(m_bitLeftAtPress + dx, lo, hi);
        m_bit->setPosition(m, T);
    } else {
        const float e = m_bitSizeY;
        // The track starts after a square button and the border, and hi is the last place for the
        // thumb's top. In pixels, a bar 16 by 200 with buttons, no border and a proportional thumb
        // 20 high gives lo 16 and hi 164.
        lo = (anyButton ? W * c : 0.0f) + T;
        hi = H - lo - B - (e >= 0 ? e : m_bit->getHeight());
        m = clampToTrack(m_bitTopAtPress + dy, lo, hi);
        m_bit->setPosition(L, m);
    }
    // With lo equal to hi there is no room to move and no ratio to take, so the position is 0.
    m_position = 0;
    if (hi != lo) {
        // Maps the thumb's place to the reachable positions, rounding down: lo 16, hi 164, m 90
        // and a last position of 15 give 7.5, stored as 7. The thumb stays where it was dragged
        // and does not snap to the step.
        const double p = double(lastPosition()) * (m - lo) / (hi - lo);
        // A track shorter than the thumb puts lo above hi: keep the position inside the range.
        m_position = p > 0 ? uint32_t(std::min(std::trunc(p), double(lastPosition()))) : 0;
    }
    notifyScroll();
}

// --- wheel

CScrollBarMotionListener::~CScrollBarMotionListener() { setScrollBar(nullptr); }

void CScrollBarMotionListener::setScrollBar(ScrollBarGuiElement* bar)
{
    // The old bar is left before the new one is joined, so the listener hangs on one bar at a
    // time. Passing null just detaches.
    if (m_bar) m_bar->removeMotionListener(this);
    m_bar = bar;
    // Stored now, so that targetDestroyed can compare plain addresses without converting the
    // pointer of a bar that is already being destroyed.
    m_barTarget = bar ? static_cast<EventTarget*>(static_cast<GuiElement*>(bar)) : nullptr;
    m_barName = bar ? bar->getName() : std::string();
    if (m_bar) m_bar->addMotionListener(this);
}

void CScrollBarMotionListener::targetDestroyed(EventTarget* target)
{
    // The bar is going away by itself, so its pointers are dropped without calling
    // removeMotionListener on it.
    if (m_bar && m_barTarget == target) {
        m_bar = nullptr;
        m_barTarget = nullptr;
        m_barName.clear();
    }
}

void CScrollBarMotionListener::mouseMoved(MouseEvent& event)
{
    if (!m_bar || event.consumed || !m_bar->isLive()) return;
    if (event.id != GE_MOUSE_MOVED && event.id != GE_MOUSE_WHEEL) return;
    const float wheel = event.movement[2];
    if (wheel == 0) return;
    // Turning the wheel down moves one step forward, up one step back, whatever the size of the
    // turn. Signed 64 bit values let position 0 minus 1 be held as -1 until the limits below.
    int64_t p = int64_t(m_bar->m_position) + (wheel < 0 ? 1 : -1);
    const int64_t last = int64_t(m_bar->m_stepCount) - int64_t(m_bar->m_pageSize);
    // The upper limit comes first because it can be negative: 3 steps with a page of 5 give -2,
    // and the second test lifts that to 0.
    if (p > last) p = last;
    if (p < 0) p = 0;
    ScrollEvent scroll(GE_SCROLL_CHANGED);
    scroll.source = static_cast<ScrollTarget*>(m_bar);
    scroll.parameter = 1;
    // The event carries the new position while the bar's m_position is left alone. A scroll
    // listener has to set it on the bar for the thumb to follow.
    scroll.scrollPosition = static_cast<int32_t>(p);
    scroll.pageSize = static_cast<int32_t>(m_bar->m_pageSize);
    scroll.itemCount = static_cast<int32_t>(m_bar->m_stepCount);
    if (auto* chain = dynamic_cast<ScrollListener*>(m_bar->m_scrollListeners.head())) chain->scrollChanged(scroll);
    // Consumed even at the end of the range or without scroll listeners. The test at the top skips
    // consumed events, so one turn of the wheel is not used twice.
    event.consumed = true;
}

}  // namespace gui_elements
