/** @file SquadIcon.cpp One squad icon: its elements, bars, frame and rectangle. */
#include "gui/game/SquadIcon.h"

#include <algorithm>

#include "gui/GuiManager.h"
#include "gui/widgets/ProgressBarGuiElement.h"

namespace {

gui_elements::GuiElement* quietElement(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

void setTransparent(gui_elements::GuiElement* e)
{
    if (e) e->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
}

void setBar(gui_elements::GuiElement* bar, float value)
{
    if (auto* progress = dynamic_cast<gui_elements::ProgressBarGuiElement*>(bar))
        progress->setProgress(std::clamp(value, 0.0f, 1.0f), false, true);
}

}  // namespace

CSLIcon::CSLIcon(const std::string& icon, const std::string& verticalBar, const std::string& horizontalBar, const std::string& frame)
    : CSLBasePanel(quietElement(icon))
{
    vertical.reset(quietElement(verticalBar));
    horizontal.reset(quietElement(horizontalBar));
    frameElement.reset(quietElement(frame));
    setBars(0.5f, 0.7f);
    setTransparent(vertical.get());
    setTransparent(horizontal.get());
    setTransparent(frameElement.get());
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
    selected = on;
    if (!frameElement) return;
    if (on) frameElement->show();
    else frameElement->hide();
}

bool CSLIcon::rect(float& l, float& t, float& r, float& b) const
{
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
    return rect(l, t, r, b) && x >= l && x <= r && y >= t && y <= b;
}
