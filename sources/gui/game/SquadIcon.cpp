/** @file SquadIcon.cpp One squad icon: its elements, bars, frame and rectangle. */
#include "gui/game/SquadIcon.h"

#include <algorithm>

#include "gui/GuiManager.h"
#include "gui/game/ElementRef.h"
#include "gui/widgets/ProgressBarGuiElement.h"

namespace {

using gui_elements::findGameElement;

/// Clicks on the bars and the frame fall through to the icon.
void passClicks(gui_elements::GuiElement* e)
{
    if (e) e->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
}

// A null element or one that is not a progress bar is ignored. Values are clamped, so 1.3 shows as
// 1 and -0.2 as 0.
void setBar(gui_elements::GuiElement* bar, float value)
{
    if (auto* progress = dynamic_cast<gui_elements::ProgressBarGuiElement*>(bar))
        progress->setProgress(std::clamp(value, 0.0f, 1.0f), false, true);
}

}  // namespace

CSLIcon::CSLIcon(const std::string& icon, const std::string& verticalBar, const std::string& horizontalBar, const std::string& frame)
    : CSLBasePanel(findGameElement(icon))
{
    vertical.reset(findGameElement(verticalBar));
    horizontal.reset(findGameElement(horizontalBar));
    frameElement.reset(findGameElement(frame));
    setBars(0.5f, 0.7f);
    passClicks(vertical.get());
    passClicks(horizontal.get());
    passClicks(frameElement.get());
    // Matches the initial unselected flag; from here on only setSelected() changes the frame's
    // visibility.
    if (frameElement) frameElement->hide();
}

void CSLIcon::show()
{
    if (m_element) m_element->show();
    if (vertical) vertical->show();
    if (horizontal) horizontal->show();
}

void CSLIcon::hide()
{
    if (m_element) m_element->hide();
    if (vertical) vertical->hide();
    if (horizontal) horizontal->hide();
}

void CSLIcon::setBars(float v, float h)
{
    setBar(vertical.get(), v);
    setBar(horizontal.get(), h);
}

void CSLIcon::setSelected(bool on)
{
    // Recorded before the frame is checked, so isSelected() is right even for an icon without a
    // frame.
    selected = on;
    if (!frameElement) return;
    if (on) frameElement->show();
    else frameElement->hide();
}

bool CSLIcon::rect(float& l, float& t, float& r, float& b) const
{
    // On failure the four outputs are left untouched, so callers must test the result first.
    if (!m_element) return false;
    l = m_element->getDerivedLeft(true);
    t = m_element->getDerivedTop(true);
    r = l + m_element->getWidth();
    b = t + m_element->getHeight();
    return true;
}

bool CSLIcon::contains(float x, float y) const
{
    float l = 0, t = 0, r = 0, b = 0;
    // rect() is evaluated first, so a missing element contains no point. With left 100 and width
    // 50, both x = 100 and x = 150 are inside.
    return rect(l, t, r, b) && x >= l && x <= r && y >= t && y <= b;
}
