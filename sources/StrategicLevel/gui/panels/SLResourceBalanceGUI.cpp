/** @file SLResourceBalanceGUI.cpp Setting up, explaining and carrying out the trade of industry against education. */
#include "StrategicLevel/gui/panels/SLResourceBalanceGUI.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "core/config/CVar.h"
#include "core/text/ArgStringTable.h"
#include "gui/GuiElement.h"
#include "gui/game/ElementRef.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ScrollBarGuiElement.h"

#include <algorithm>

namespace {

// Trades part of the local player's larger resource for some of the smaller one. show() has
// refresh() work out the amounts for the full slider, and each slider move then only scales them
// by the fraction and rewrites the text. "Yes" applies the scaled amounts through trade() and
// closes the dialog, while "No" just closes it. The amounts are worked out only while the panel is
// hidden, so refresh() must run before the panel is shown.
constexpr const char* kBalancePanel = "ResourceBalance/Panel";
constexpr const char* kBalanceSlider = "ResourceBalance/Slider";
constexpr const char* kBalanceYes = "ResourceBalance/Yes";
constexpr const char* kBalanceNo = "ResourceBalance/No";
constexpr uint32_t kPositions = 101;

SLPlayer* balancePlayer()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
}

gui_elements::ScrollBarGuiElement* balanceSlider() { return gui_elements::findGameElement<gui_elements::ScrollBarGuiElement>(kBalanceSlider); }

}  // namespace

SLResourceBalanceGUI::SLResourceBalanceGUI()
{
    slgui::listenActions(kBalanceYes, this, true);
    slgui::listenActions(kBalanceNo, this, true);
    if (gui_elements::ScrollBarGuiElement* bar = balanceSlider()) {
        // The slider's positions are percent of the possible trade: 0 to 100.
        bar->setScrollRange(0, 1, kPositions);
        // The object is both an action and a scroll listener; the cast says which of the two the
        // slider gets.
        bar->addListener(static_cast<gui_elements::ScrollListener*>(this));
    }
}

SLResourceBalanceGUI::~SLResourceBalanceGUI()
{
    // The elements were given a pointer to this object, so each registration made in the
    // constructor is undone here.
    slgui::listenActions(kBalanceYes, this, false);
    slgui::listenActions(kBalanceNo, this, false);
    if (gui_elements::ScrollBarGuiElement* bar = balanceSlider()) bar->removeListener(static_cast<gui_elements::ScrollListener*>(this));
}

bool SLResourceBalanceGUI::isOpen() const
{
    const gui_elements::GuiElement* panel = slgui::element(kBalancePanel);
    return panel && panel->isVisible();
}

void SLResourceBalanceGUI::show()
{
    // Must come before the panel is shown: refresh() calls setUp() only while isOpen() is false,
    // so the other way round the dialog would open with the amounts of the last time.
    refresh();
    SLPanelsFace::get().setPause(true);
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        if (gui_elements::Overlay* overlay = overlays->getOverlay(kOverlay)) overlay->showModal();
    slgui::setShown(kBalancePanel, true);
}

void SLResourceBalanceGUI::close()
{
    slgui::showOverlay(kOverlay, false);
    // Hiding the panel also makes isOpen() false, which lets the next show() set the amounts up
    // afresh.
    slgui::setShown(kBalancePanel, false);
    SLPanelsFace::get().setPause(false);
}

void SLResourceBalanceGUI::setUp()
{
    const SLPlayer* player = balancePlayer();
    if (!player) return;
    float greater = 0, lesser = 0;
    bool industryIsRicher = false;
    // Fills the two totals and tells which resource is the larger; a result of 0 means no trade is
    // possible. The return below also keeps the division by rate from meeting a zero.
    const float rate = player->getExchangeFactor(greater, lesser, industryIsRicher);
    if (rate == 0.0f) return;  // no shipyard: nothing to trade through
    greaterName = industryIsRicher ? "Industry" : "Education";
    lesserName = industryIsRicher ? "Education" : "Industry";
    // A negative setting is raised to 0 before the cast, since -1 as a uint32_t would become
    // 4294967295.
    if (gui_elements::ScrollBarGuiElement* bar = balanceSlider())
        bar->setScrollPosition(uint32_t(std::max(slcvars::sl_resourceBalanceSlider->getInt(), 0)));
    // With a larger total of 1000 and a factor of 4, greaterGiven is -500 and lesserGained is 500
    // / 4 = 125. The minus sign lets trade() hand both values to addResource.
    greaterGiven = -0.5f * greater;
    lesserGained = 0.5f * greater / rate;
    if (gui_elements::GuiElement* e = slgui::element("ResourceBalance/MinValue")) e->setCaption(L"0");
    if (gui_elements::GuiElement* e = slgui::element("ResourceBalance/MaxValue")) e->setCaption(std::to_wstring(int(0.99f * 0.5f * greater)));
}

void SLResourceBalanceGUI::refresh()
{
    // Skipped while the dialog is open, because scrollChanged calls refresh() too and setUp()
    // would put the slider back to its starting position at each move.
    if (!isOpen()) setUp();
    const gui_elements::ScrollBarGuiElement* bar = balanceSlider();
    // Position 50 gives 0.5. Without a slider the fraction is 0, which also disables "Yes" below.
    fraction = bar ? float(bar->getScrollPosition()) * 0.01f : 0.0f;
    if (auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("ResourceBalance/HyperText")) {
        text->clear();
        if (const ArgStringTable* records = ArgStringTable::getInstance()) {
            // The larger resource picks the text, for example
            // "IDS_MSG_OnResourcesDisbalanceIndustry".
            const ArgStringRecord& record = records->findRecord("IDS_MSG_OnResourcesDisbalance" + greaterName);
            FillHyperTextFromRecord(*text, record.markup, record.attributes, true, Colour{1, 1, 1, 1});
        }
        // The shown amounts are cut toward zero while trade() uses the full values: at fraction
        // 0.5, a gain of 125 shows as 62 but 62.5 is added. The larger resource shows with its
        // minus sign.
        text->setWidgetText("greater_val", std::to_wstring(int(fraction * greaterGiven)), "", false);
        text->setWidgetText("lesser_val", std::to_wstring(int(fraction * lesserGained)), "", false);
        text->updateLayout(true);
    }
    // Tested against zero and not for being positive, since greaterGiven is negative. The slider
    // at 0 and amounts never set up both give zero.
    slgui::setEnabled(kBalanceYes, fraction * greaterGiven != 0.0f);
}

void SLResourceBalanceGUI::trade()
{
    SLPlayer* player = balancePlayer();
    if (!player) return;
    // The amounts may stay from an earlier set-up: a player who has lost his shipyards since trades nothing.
    float greater = 0, lesser = 0;
    bool industryIsRicher = false;
    // Only the returned factor counts here; the fresh totals are dropped and the amounts shown in
    // the dialog are the ones traded.
    if (player->getExchangeFactor(greater, lesser, industryIsRicher) == 0.0f) return;
    const bool industryGives = greaterName == "Industry";
    // The smaller resource gains first, then the larger one gets its negative amount. "Education"
    // in the names stands for resScience.
    player->addResource(industryGives ? resScience : resIndustry, fraction * lesserGained, biAll);
    player->addResource(industryGives ? resIndustry : resScience, fraction * greaterGiven, biAll);
    // Called after both changes, so it sees the totals the trade has left.
    player->checkResourcesDisbalance();
}

void SLResourceBalanceGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (event->command == kBalanceNo) {
        close();
    } else if (event->command == kBalanceYes) {
        trade();
        close();
    }
}

void SLResourceBalanceGUI::scrollChanged(ScrollEvent& event)
{
    const gui_elements::ScrollBarGuiElement* bar = balanceSlider();
    // Events from other scroll bars are ignored. The cast brings the bar to the base type in which
    // the event holds its source, so that the two pointers can be compared.
    if (bar && event.source == static_cast<const gui_elements::EventTarget*>(bar)) refresh();
}
