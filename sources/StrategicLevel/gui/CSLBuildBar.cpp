/** @file CSLBuildBar.cpp The build bar's icons, cancellation and hint; the men bar's pool. */
#include "StrategicLevel/gui/CSLBuildBar.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"

#include <algorithm>

using gui_elements::GuiElement;

// Takes whole percent and hands the bar a fraction: 45 gives the bar 0.45 and the caption "45%".
// The value is not clamped here.
void CSLBuildBar::Record::setPercent(int percent)
{
    slgui::setProgress(progress.get(), float(percent) * 0.01f);
    if (percentText) percentText->setCaption(std::to_wstring(percent) + L"%");
}

void CSLBuildBar::Record::show()
{
    if (icon) icon->show();
}

void CSLBuildBar::Record::hide()
{
    if (icon) icon->hide();
}

// Finds the icons by name and ties each to a record. An icon that is not found leaves its record
// without one, so the other methods test the pointer before using it.
CSLBuildBar::CSLBuildBar() : CSLBasePanel(slgui::element("sl_middle_build"))
{
    for (int i = 0; i < kIcons; ++i) {
        Record& r = records[size_t(i)];
        r.icon.reset(slgui::element(iconName(i)));
        r.progress.reset(slgui::element(iconName(i) + "/sl_buildicon_pg"));
        r.percentText.reset(slgui::element(iconName(i) + "/sl_buildicon_pg/build_perc"));
        // Clicks on the bar and its text reach the icon.
        if (r.progress) r.progress->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
        if (r.percentText) r.percentText->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
        // Icons start hidden; update() shows those that have a queue entry behind them.
        r.hide();
        if (r.icon) {
            r.icon->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
            r.icon->setToolTipListener(this);
        }
    }
}

// Undoes both registrations made in the constructor, so that no icon keeps a pointer to a
// destroyed panel.
CSLBuildBar::~CSLBuildBar()
{
    if (m_element) m_element->hide();
    for (Record& r : records)
        if (r.icon) {
            r.icon->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
            // Cleared only while it is still this panel, so a listener set later by someone else
            // stays.
            if (r.icon->getToolTipListener() == this) r.icon->setToolTipListener(nullptr);
        }
}

void CSLBuildBar::show()
{
    if (m_element) m_element->show();
}

void CSLBuildBar::hide()
{
    if (m_element) m_element->hide();
}

void CSLBuildBar::update()
{
    SLHudFace& hud = SLHudFace::get();
    // Without a city (a negative number), while hidden or when the city is not the selected one,
    // the records keep what the last update gave them.
    if (city < 0 || !m_element || !m_element->isVisible() || !hud.isCitySelected(city)) return;
    const std::vector<SLHudQuery> queue = hud.getCityQueue(city);
    // A queue longer than kIcons shows only its first kIcons entries.
    const int n = std::min(int(queue.size()), kIcons);
    for (int k = 0; k < n; ++k) {
        Record& r = records[size_t(k)];
        if (r.icon) r.icon->setMaterialName(queue[size_t(k)].iconName.empty() ? "red_mat" : queue[size_t(k)].iconName);
        r.setPercent(queue[size_t(k)].percent);
        r.show();
        // The place in the queue, which mouseClicked() later passes on to cancel this entry.
        r.query = k;
    }
    // With two entries queued, records 0 and 1 are filled and the rest are hidden with query -1,
    // which mouseClicked() skips.
    for (int k = n; k < kIcons; ++k) {
        records[size_t(k)].query = -1;
        records[size_t(k)].hide();
    }
}

void CSLBuildBar::mouseClicked(gui_elements::MouseEvent& event)
{
    if (foreignView) return;  // another player's queue is only shown
    auto* source = dynamic_cast<GuiElement*>(event.source);
    if (!source || city < 0) return;
    for (const Record& r : records) {
        // The clicked icon is matched by element name, and a record with no queue entry never
        // matches.
        if (!r.icon || r.icon->getName() != source->getName() || r.query < 0) continue;
        SLHudFace& hud = SLHudFace::get();
        hud.cancelCityQuery(city, r.query);
        hud.updateMainBar();
        // Cancelling changes the queue, so the records are refilled from it, and the loop ends at
        // once because their indices may have changed.
        update();
        return;
    }
}

GuiElement* CSLBuildBar::getToolTipElement(GuiElement* owner)
{
    if (!owner) return nullptr;
    // The number that ends the icon's name serves as the queue index; the queue is read afresh
    // here, and an index outside it gives no hint.
    const int index = slgui::indexAfterLastUnderscore(owner->getName());
    gui_elements::HyperTextGuiElement* text = slgui::beginHint("IDS_HINT_SLInProgressSquadIcon");
    if (!text) return nullptr;
    const std::vector<SLHudQuery> queue = city >= 0 ? SLHudFace::get().getCityQueue(city) : std::vector<SLHudQuery>();
    if (index < 0 || size_t(index) >= queue.size()) return nullptr;
    const SLHudQuery& q = queue[size_t(index)];
    text->setWidgetText("name", GetString(slgui::nameKeyOf(q.itemKey)), "", false);
    text->setWidgetText("percent", std::to_wstring(q.percent), "", false);
    text->setWidgetText("remained", std::to_wstring(q.remainingDays), "", false);
    return slgui::finishHint(text);
}

// ---- the men bar ----

CGuiMensBar::CGuiMensBar(gui_elements::GuiContainer* c) : container(c) {}

void CGuiMensBar::init(const std::string& r, const std::string& b)
{
    // Builds the panels once: a later call, even with other materials, changes nothing. A call
    // made without a registry or container leaves nothing set, so it can be repeated.
    if (red || blue) return;
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry || !container) return;
    redMaterial = r;
    blueMaterial = b;
    const auto make = [&](const std::string& name, const std::string& material, float left) {
        GuiElement* e = registry->createElement("Panel", name, false);
        if (!e) return e;
        container->addChild(e);
        e->setMetricsMode(gui_elements::GMM_PIXELS);
        e->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
        e->setMaterialName(material);
        e->setPosition(left, 0.0f);
        e->setDimensions(18.0f, 34.0f);
        e->hide();
        return e;
    };
    red = make("red_inst", r, 0.0f);
    // Placed 18 pixels along, one panel width, so it sits directly beside the red one.
    blue = make("blue_inst", b, 18.0f);
    // Materials alternate: men_0 takes the first, men_1 the second. A panel that cannot be made is
    // left out, so men may hold fewer than kMen.
    for (int i = 0; i < kMen; ++i)
        if (GuiElement* e = make("men_" + std::to_string(i), i % 2 == 0 ? r : b, 0.0f)) men.push_back(e);
}
