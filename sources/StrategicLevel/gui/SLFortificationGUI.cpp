/** @file SLFortificationGUI.cpp The fortification page's strikes, reload and army toggle, and the fortification's info panel. */
#include "StrategicLevel/gui/SLFortificationGUI.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "core/config/CVar.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/widgets/ProgressBarGuiElement.h"

using gui_elements::GuiElement;

namespace {

constexpr const char* kArmyInfoButton = "sl_middle_fortification_army_info_btn";

// A null army gives an empty list, so callers can pass on the result of getFortificationArmy
// without a check.
std::vector<SLSquad*> allSquads(const SLArmy* army) { return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>(); }

}  // namespace

SLFortificationGUI::SLFortificationGUI() : CSLMiddlePanelBase("sl_middle_panel_fortification")
{
    if (GuiElement* button = slgui::element(kArmyInfoButton)) button->ActionTarget::addListener(this);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    auto* army = dynamic_cast<gui_elements::GuiContainer*>(slgui::element("sl_middle_panel_fortification_army"));
    for (int i = 0; registry && i < kStrikeElements; ++i) {
        // An element already registered under this name is reused; the template is used only when
        // there is none.
        GuiElement* e = registry->getElement(strikeElementName(i));
        if (!e) e = registry->createElementFromTemplate("sl_fort_art_element_tmpl", "", strikeElementName(i), false);
        if (!e) continue;  // no template: the page shows no strikes
        // The position below is in pixels: element 7 falls in column 1 of the lower row, at 348 +
        // 24 = 372 across and 108 down.
        e->setMetricsMode(gui_elements::GMM_PIXELS);
        // Two rows of six, the lower one 53 pixels under the upper.
        e->setPosition(348.0f + 24.0f * float(i % 6), i < 6 ? 55.0f : 108.0f);
        if (army) army->addChild(e);
        // Only elements that exist enter the list, so the loops over it need no null check, and
        // without the template it stays empty.
        artElements.push_back(e);
    }
}

SLFortificationGUI::~SLFortificationGUI()
{
    if (GuiElement* button = slgui::element(kArmyInfoButton)) button->ActionTarget::removeListener(this);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    for (GuiElement* e : artElements) {
        // The container lets go of the element before it is destroyed, or it would keep a pointer
        // to a dead child.
        if (gui_elements::GuiContainer* parent = e->getParent()) parent->removeChild(e->getName());
        if (registry) registry->destroyElement(e);
    }
    artElements.clear();
}

GuiElement* SLFortificationGUI::strikeElement(int i) const
{
    return i >= 0 && size_t(i) < artElements.size() ? artElements[size_t(i)] : nullptr;
}

std::vector<SLSquad*> SLFortificationGUI::fortSquads() const
{
    return fortification ? allSquads(SLHudFace::get().getFortificationArmy(*fortification)) : std::vector<SLSquad*>();
}

void SLFortificationGUI::showFortification(SLFortification* f, bool foreign)
{
    // Set before the base show, which calls Update at once; Update does nothing without a
    // fortification.
    fortification = f;
    CSLMiddlePanelBase::show(foreign);
    Update();
    if (!fortification) return;
    if (GuiElement* picture = slgui::element("sl_middle_panel_fortification_pict"))
        picture->setMaterialName("sl_fort_" + std::to_string(fortification->PictNum));
    // The switch outlives hide, so a page shown with it on opens the army panel with this
    // fortification's squads and presses the button again, which hide had released.
    if (!armyInfoOn) return;
    if (SLArmyInfoPanel* panel = SLArmyInfoPanel::getInstance()) panel->open(fortSquads());
    slgui::setPressed(kArmyInfoButton, true);
}

void SLFortificationGUI::actionPerformed(ActionEvent* event)
{
    if (!event || event->command != kArmyInfoButton) return;
    SLArmyInfoPanel* panel = SLArmyInfoPanel::getInstance();
    if (panel) {
        if (!panel->isShown()) panel->open(fortSquads());
        else panel->close();
    }
    // The button's look is flipped by hand and the new state is remembered in armyInfoOn, which
    // the next showFortification reads.
    const bool pressed = !slgui::isPressed(kArmyInfoButton);
    slgui::setPressed(kArmyInfoButton, pressed);
    armyInfoOn = pressed;
}

void SLFortificationGUI::hide()
{
    CSLMiddlePanelBase::hide();
    // From here on Update returns at once and fortSquads gives an empty list, so nothing touches
    // the old fortification while the page is hidden.
    fortification = nullptr;
    // Only the look is released; armyInfoOn keeps its value for the next fortification shown.
    slgui::setPressed(kArmyInfoButton, false);
}

// Unlike hide, this forgets the switch too, so the next fortification shown does not open the army
// panel. The army panel calls it when one of its close buttons is used with a fortification
// selected.
void SLFortificationGUI::resetArmyInfoToggle()
{
    armyInfoOn = false;
    slgui::setPressed(kArmyInfoButton, false);
}

void SLFortificationGUI::Update()
{
    if (!fortification) return;
    SLHudFace& hud = SLHudFace::get();
    // The summary gets both the fortification's own army and the squads in reach, which are
    // gathered separately.
    const std::vector<SLSquad*> squads = hud.collectSquadsInReach(*fortification);
    hud.fillArmyInfo(hud.getFortificationArmy(*fortification), squads, slgui::element("sl_middle_panel_fortification_army_info"), "Fort");
    const float strength = fortification->getStrength();
    // The whole part of the strength is the number of strikes in store, and the fraction is the
    // progress of the next. A strength of 3.5 shows elements 0 to 2 and leaves 0.5 for the reload
    // bar.
    const int count = int(strength);
    const std::wstring countTip = GetSpecString("IDS_Fortification_ArtStrikesCount", std::to_wstring(count), L"", L"");
    for (size_t i = 0; i < artElements.size(); ++i) {
        artElements[i]->setVisible(int(i) < count);
        artElements[i]->setToolTip(countTip);
    }
    auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(slgui::element("sl_middle_panel_fortification_art_strikes_pbar"));
    if (!bar) return;
    // At the maximum no further strike is loading, so the bar is hidden rather than drawn empty.
    if (slcvars::ai_slFortStrikeMax->getFloat() <= strength) {
        bar->hide();
        return;
    }
    // Continuing with 3.5: the fraction is 0.5, and the text gets 50.
    const float frac = strength - float(count);
    bar->setProgress(frac, false, true);
    bar->setText(GetSpecString("IDS_Fortification_ArtStrikeReload", std::to_wstring(int(frac * 100.0f)), L"", L""));
    bar->show();
}

// ---- the info panel over the token ----

SLFortificationInfo::SLFortificationInfo(const SLFortification* f)
    : SLFishInfoPanel("sl_fort_info_panel_" + (f ? SLCityFace::get().getCityName(f->getCityId()) : std::string()),
                      "sl_person_info_panel_tmpl", "SLFortInfo"),
      fortification(f)
{
    slgui::showOverlay("SLFortInfo", true);
    show();
}

// The icons bar goes first, while the base part of the panel it was added to still exists.
SLFortificationInfo::~SLFortificationInfo() { icons.reset(); }

void SLFortificationInfo::create()
{
    SLFishInfoPanel::create();
    GuiElement* panel = getElement();
    // A repeated call keeps the bar already made. Without a panel element no bar is made, and
    // update stops at its own check for one.
    if (!panel || icons) return;
    icons = std::make_unique<SLStatusIconsBar>(panel->getName() + "/icons_bar", "sl_person_info_icon_tmpl");
    if (auto* box = dynamic_cast<gui_elements::GuiContainer*>(panel); box && icons->getElement()) box->addChild(icons->getElement());
}

void SLFortificationInfo::updatePosition()
{
    if (!getElement() || !isWanted() || !fortification) return;
    // The panel is anchored 100 units above the fortification's position along y.
    placeAtWorldPoint(fortification->getPos() + Vector3(0.0f, 100.0f, 0.0f));
}

void SLFortificationInfo::update()
{
    SLHudFace& hud = SLHudFace::get();
    const bool hovered = fortification && hud.getFortUnderCursor() == fortification;
    const bool selected = fortification && hud.getSelectedFortification() == fortification;
    // Decided on each update, before anything is drawn, so the panel goes away once the cursor
    // leaves or the selection changes. The icons below are refreshed only while it is visible.
    if (hovered || selected) show();
    else hide();
    GuiElement* panel = getElement();
    if (!panel || !panel->isVisible() || !fortification || !icons) return;
    if (!fortification->isVisible()) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Without a players manager the local id is −1.
    const int me = players ? players->getMyPlayerId() : -1;
    const int owner = SLCityFace::get().getCityOwner(fortification->getCityId());
    // next is the next free icon slot, and x is the running offset that setIcon hands back. An
    // icon left out uses up neither, so the row has no gaps.
    int next = 0;
    float x = 0.0f;
    const SLArmy* army = hud.getFortificationArmy(*fortification);
    if (army && owner == me) {
        std::string hint;
        const std::string icon = hud.getArmySizeIcon(army, hint);
        if (!icon.empty()) x = icons->setIcon(next++, x, 18.0f, "sl_city_info_icons_" + icon, hint);
    }
    // With the local player's AI enabled the guard icon appears on other players' fortifications
    // too, while the army size above stays limited to the player's own.
    const bool aiOn = players && players->isMyPlayerAIEnabled();
    if ((aiOn || owner == me) && fortification->IsGuardModeOn)
        x = icons->setIcon(next++, x, 18.0f, "sl_city_info_icons_GuardMode_18x18", "IDS_HINT_FortGuardModeIcon");
    // next − 1 is the index of the last icon set in this update: 1 after two icons, −1 after none.
    // This clears icons left from an earlier update that had more.
    icons->hideIcons(next - 1);
    if (GuiElement* bar = icons->getElement()) bar->setWidth(icons->getRequiredWidth());
}
