#include "gui/game/HideShowPanel.h"

#include "gui/GuiManager.h"

using gui_elements::GuiElement;

namespace {

// The slide speeds up by this factor every step.
constexpr float kSlideGrowth = 1.7f;

}  // namespace

CBaseHideShowPanel::CBaseHideShowPanel(const std::string& mainName, const std::string& collapsedName,
                                       const std::string& showButtonName, const std::string& hideButtonName, float speed)
    : m_showButtonName(showButtonName), m_hideButtonName(hideButtonName), m_velocity(speed)
{
    m_main.reset(gui_elements::findGameElement(mainName));
    m_collapsed.reset(gui_elements::findGameElement(collapsedName));
    if (!m_main) gui_elements::reportMissingElement("CBaseHideShowPanel::CBaseHideShowPanel", mainName);
    if (!m_collapsed) gui_elements::reportMissingElement("CBaseHideShowPanel::CBaseHideShowPanel", collapsedName);
    // The buttons are joined as a pair: if either name is empty, the panel listens to neither and
    // slides only when called.
    if (!showButtonName.empty() && !hideButtonName.empty()) {
        listenToButton(hideButtonName);
        listenToButton(showButtonName);
    }
    if (!m_main || !m_collapsed) return;
    const bool vertical = m_main->getHeight() > m_collapsed->getHeight();
    m_flags.setFlag(HSP_VERTICAL, vertical);
    const bool nearEdge = vertical ? m_main->getVerticalAlignment() != gui_elements::GVA_BOTTOM
                                   : m_main->getHorizontalAlignment() != gui_elements::GHA_RIGHT;
    m_flags.setFlag(HSP_NEAR_EDGE, nearEdge);
    // Yields a size for a near-edge panel but a position for a far-edge one, so m_mainStart and
    // m_collapsedStart mean nothing without HSP_NEAR_EDGE.
    auto measure = [&](GuiElement* e) {
        if (vertical) return nearEdge ? e->getHeight() : e->getTop();
        return nearEdge ? e->getWidth() : e->getLeft();
    };
    m_mainStart = measure(m_main.get());
    m_collapsedStart = measure(m_collapsed.get());
    m_mainLeft = m_main->getLeft();
    m_collapsedLeft = m_collapsed->getLeft();
    m_mainTop = m_main->getTop();
    m_collapsedTop = m_collapsed->getTop();
    m_main->show();
    m_collapsed->hide();
}

CBaseHideShowPanel::~CBaseHideShowPanel()
{
    // Leaving the buttons' chains is the listener base's work; it copes with buttons already gone.
    hideCurrent();
    // Acts only when collapsed. Virtual calls from a destructor reach this class's versions, so a
    // derived onShown is not run.
    CBaseHideShowPanel::showPanel(true);
}

void CBaseHideShowPanel::listenToButton(const std::string& name)
{
    if (GuiElement* button = gui_elements::findGameElement(name))
        button->ActionTarget::addListener(this);
    else
        gui_elements::reportMissingElement("CBaseHideShowPanel::CBaseHideShowPanel", name);
}

bool CBaseHideShowPanel::isShown() const
{
    GuiElement* e = inUse();
    return e && e->isVisible();
}

void CBaseHideShowPanel::hideCurrent()
{
    if (GuiElement* e = inUse()) e->hide();
}

void CBaseHideShowPanel::showCurrent()
{
    if (GuiElement* e = inUse()) e->show();
}

void CBaseHideShowPanel::hidePanel(bool immediate)
{
    if (m_flags.hasFlag(HSP_COLLAPSED) || !m_main || !m_collapsed) return;
    m_flags.addFlag(HSP_HIDING);
    if (!m_flags.hasFlag(HSP_NEAR_EDGE)) {
        m_target = m_collapsedStart;
        m_velocity = 1;
    } else {
        const float origin = m_flags.hasFlag(HSP_VERTICAL) ? m_mainTop : m_mainLeft;
        // With left 10 and width 200 the target is -210, which puts the panel's right edge at -10,
        // past the near edge.
        m_target = -m_mainStart - origin;
        m_velocity = -1;
    }
    step(immediate);
}

void CBaseHideShowPanel::showPanel(bool immediate)
{
    if (!m_flags.hasFlag(HSP_COLLAPSED) || !m_main || !m_collapsed) return;
    m_collapsed->hide();
    m_main->show();
    if (!m_flags.hasFlag(HSP_NEAR_EDGE)) {
        m_flags.addFlag(HSP_SHOWING);
        m_target = m_mainStart;
        m_velocity = -1;
    } else {
        m_flags.addFlag(HSP_SHOWING);
        if (m_flags.hasFlag(HSP_VERTICAL)) {
            m_main->setTop(m_collapsedStart - m_mainStart - m_mainTop);
            m_target = m_mainTop;
        } else {
            m_main->setLeft(m_collapsedStart - m_mainStart - m_mainLeft);
            m_target = m_mainLeft;
        }
        m_velocity = 1;
    }
    step(immediate);
}

bool CBaseHideShowPanel::step(bool immediate)
{
    if (!m_flags.hasFlag(HSP_HIDING | HSP_SHOWING)) return false;
    if (!m_main || !m_collapsed) {
        // The registry deleted an element mid-slide: the slide cannot go on.
        m_flags.removeFlag(HSP_HIDING | HSP_SHOWING);
        return false;
    }
    const bool vertical = m_flags.hasFlag(HSP_VERTICAL);
    const bool nearEdge = m_flags.hasFlag(HSP_NEAR_EDGE);
    const bool expanding = m_flags.hasFlag(HSP_SHOWING);
    float c = (vertical ? m_main->getTop() : m_main->getLeft()) + m_velocity;
    // The sign of the velocity tells from which side the target is approached. Steps of 1, 1.7 and
    // 2.89 rarely land on it exactly, so passing it counts as the end and the position is
    // corrected below.
    const bool ended = immediate || (m_velocity > 0 && c >= m_target) || (m_velocity < 0 && c <= m_target);
    if (ended) {
        if (!nearEdge)
            c = m_target;
        else if (vertical)
            c = expanding ? m_mainTop : m_collapsedTop;
        else
            c = expanding ? m_mainLeft : m_collapsedLeft;
    }
    if (vertical)
        m_main->setTop(c);
    else
        m_main->setLeft(c);
    if (ended) {
        if (expanding) {
            // The flags and both elements are settled before onShown or onHidden runs, so an
            // override sees the final state.
            m_flags.removeFlag(HSP_COLLAPSED | HSP_SHOWING);
            onShown();
        } else {
            m_main->hide();
            m_flags.removeFlag(HSP_HIDING);
            m_flags.addFlag(HSP_COLLAPSED);
            m_collapsed->show();
            onHidden();
        }
    }
    m_velocity *= kSlideGrowth;
    // The step that ends the slide also answers true; only the next call answers false.
    return true;
}

void CBaseHideShowPanel::actionPerformed(ActionEvent* event)
{
    if (!event || m_flags.hasFlag(HSP_HIDING | HSP_SHOWING)) return;
    // A button is recognised by its command, which must equal the name given to the constructor.
    if (event->command == m_hideButtonName) hidePanel(false);
    if (event->command == m_showButtonName) showPanel(false);
    // A command that starts nothing, such as hide while collapsed, is not consumed.
    if (m_flags.hasFlag(HSP_HIDING | HSP_SHOWING)) event->consumed = true;
}
