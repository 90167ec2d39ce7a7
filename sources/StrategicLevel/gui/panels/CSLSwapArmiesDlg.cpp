/** @file CSLSwapArmiesDlg.cpp Opening the swap of two armies, its filters, moving the squads and the portraits' double click. */
#include "StrategicLevel/gui/panels/CSLSwapArmiesDlg.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/text/StringTable.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/game/ControlGroups.h"
#include "gui/game/SLQuestManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>

namespace {

// Lets the player pass squads between two armies shown as an upper and a lower icon row. open()
// fills the rows and keeps both army pointers; from then on actionPerformed sorts clicks by
// element name into closing, filtering and moving. Filters only change which icons are selected,
// and moveSquads reads that selection from the giving side's row, checks whether the army may be
// emptied and how much room the other has, moves the squads and refills both rows. Nothing here
// deletes an army, and hiding the dialog keeps the pointers as they are.
constexpr const char* kSwapPanel = "sl_armiesswap_panel";
constexpr const char* kSwapButtons[] = {"sl_armiesswap_up_close", "sl_armiesswap_down_close", "sl_armiesswap_toup", "sl_armiesswap_todown"};
constexpr const char* kSwapPortraitUp = "sl_armiesswap_portrait_up";
constexpr const char* kSwapPortraitDown = "sl_armiesswap_portrait_down";
// These suffixes end the check box names and are also the group names handed to the rows.
// actionPerformed cuts a name at its last underscore, so a suffix must not contain one.
constexpr const char* kSwapGroups[] = {"all", "infantry", "artillery", "tank", "air"};
constexpr const char* kSwapChecksUp = "sl_armiesswap_checks_panel_up";
constexpr const char* kSwapChecksDown = "sl_armiesswap_checks_panel_down";

std::string swapLowered(std::string text)
{
    // Changes only the letters A to Z; other characters pass unchanged.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

const SLPerson* swapPersonOf(const SLArmy* army)
{
    // Gives null for an army that a city holds as well as for a person who cannot be found, so
    // callers that must tell the two apart test the holder's kind themselves.
    if (!army || army->getHolder().kind != SLArmyRef::Person) return nullptr;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    return persons ? persons->getPerson(army->getHolder().id) : nullptr;
}

/// The holder's key for the tutorial's swap switches: a city's key name, a person's key.
std::string swapCityKey(const SLArmy* army) { return SLCityFace::get().getCityName(army->getHolder().id); }

void swapListenMouse(const std::string& name, CSLBasePanel* listener, bool on)
{
    gui_elements::GuiElement* e = slgui::element(name);
    if (!e) return;
    if (on)
        e->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(listener));
    else
        e->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(listener));
}

// A null army gives an empty list, which lets a row be filled without a test at each call.
std::vector<SLSquad*> swapSquads(SLArmy* army) { return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>(); }

}  // namespace

CSLSwapArmiesDlg::CSLSwapArmiesDlg() : CSLBasePanel(kSwapPanel)
{
    lowerRows = std::make_unique<SLIconRows>("sl_armiesswap_panel_down", "sl_armiesswap_down_iconbar");
    upperRows = std::make_unique<SLIconRows>("sl_armiesswap_panel_up", "sl_armiesswap_up_iconbar");
    // The dialog starts hidden; open() brings it up.
    slgui::showOverlay(kOverlay, false);
    for (const char* name : kSwapButtons) slgui::listenActions(name, this, true);
    swapListenMouse(kSwapPortraitUp, this, true);
    swapListenMouse(kSwapPortraitDown, this, true);
    swapListenMouse(kSwapPanel, this, true);
    upperFilters = std::make_unique<CheckBoxContainer>(false);
    lowerFilters = std::make_unique<CheckBoxContainer>(false);
    upperFilters->addListener(this);
    lowerFilters->addListener(this);
    upperRows->setFilterContainer(slgui::element(kSwapChecksUp));
    lowerRows->setFilterContainer(slgui::element(kSwapChecksDown));
}

CSLSwapArmiesDlg::~CSLSwapArmiesDlg()
{
    for (const char* name : kSwapButtons) slgui::listenActions(name, this, false);
    swapListenMouse(kSwapPortraitUp, this, false);
    swapListenMouse(kSwapPortraitDown, this, false);
    swapListenMouse(kSwapPanel, this, false);
    // Unregistered while the containers still exist, before they are released below.
    upperFilters->removeListener(this);
    lowerFilters->removeListener(this);
    upperFilters.reset();
    lowerFilters.reset();
    upperRows.reset();
    lowerRows.reset();
}

void CSLSwapArmiesDlg::resetFilters()
{
    // Emptied first, because this runs on every opening and would otherwise add the same boxes
    // again.
    upperFilters->removeAll();
    lowerFilters->removeAll();
    for (const char* group : kSwapGroups) upperFilters->addCheckBox(std::string(kSwapChecksUp) + "/sl_armiesswap_filter_" + group);
    for (const char* group : kSwapGroups) lowerFilters->addCheckBox(std::string(kSwapChecksDown) + "/sl_armiesswap_filter_" + group);
}

bool CSLSwapArmiesDlg::open(SLArmy* upperArmy, const std::wstring& upperName, SLArmy* lowerArmy, const std::wstring& lowerName)
{
    resetFilters();
    if (SLPlayerGuiFace::get().isTutorial()) {
        // In the tutorial only two pairings have a key: a city's garrison above a person, or its
        // fortification above a person, the latter with "fort" in front. Any other pairing leaves
        // the key empty and is refused.
        std::string key;
        const SLPerson* lowerPerson = swapPersonOf(lowerArmy);
        if (upperArmy && lowerPerson && upperArmy->getHolder().kind == SLArmyRef::Garrison)
            key = swapCityKey(upperArmy) + lowerPerson->getKey();
        else if (upperArmy && lowerPerson && upperArmy->getHolder().kind == SLArmyRef::Fortification)
            key = "fort" + swapCityKey(upperArmy) + lowerPerson->getKey();
        SLPanelsFace& face = SLPanelsFace::get();
        // Refusing here, before the rows and pointers are set, keeps the armies of the previous
        // opening; only the filters have been rebuilt by then.
        if (key.empty() || !face.isActiveQuestParamSet("swap_enabled_" + key)) return false;
        face.setActiveQuestParam(key);
    }
    // The rows are filled before the overlay is shown, so it does not appear with the last
    // opening's squads.
    upperRows->fill(swapSquads(upperArmy));
    lowerRows->fill(swapSquads(lowerArmy));
    upper = upperArmy;
    lower = lowerArmy;

    show();
    if (gui_elements::GuiElement* e = slgui::element(kSwapPortraitDown)) e->setMaterialName(swapLowered(portraitOf(lower)));
    if (gui_elements::GuiElement* e = slgui::element(kSwapPortraitUp)) e->setMaterialName(swapLowered(portraitOf(upper)));
    if (gui_elements::GuiElement* e = slgui::element("sl_middle_panel_general_down_name")) e->setCaption(lowerName);
    if (gui_elements::GuiElement* e = slgui::element("sl_middle_panel_general_up_name")) e->setCaption(upperName);
    const std::wstring pass = GetString("IDS_Pass_Selected_Squads") + L" ";
    // Each arrow's tip names the receiver, so the upward arrow carries the upper name.
    if (gui_elements::GuiElement* e = slgui::element("sl_armiesswap_toup")) e->setToolTip(pass + upperName);
    if (gui_elements::GuiElement* e = slgui::element("sl_armiesswap_todown")) e->setToolTip(pass + lowerName);
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        if (gui_elements::Overlay* overlay = overlays->getOverlay(kOverlay)) overlay->showModal();
    return true;
}

void CSLSwapArmiesDlg::hide() { slgui::showOverlay(kOverlay, false); }

bool CSLSwapArmiesDlg::isOpen() const
{
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    const gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(kOverlay) : nullptr;
    // Openness is read from the overlay and not kept in a flag, so an overlay hidden by other
    // means also counts as closed.
    return overlay && overlay->isVisible();
}

void CSLSwapArmiesDlg::actionPerformed(ActionEvent* event)
{
    auto* source = event ? dynamic_cast<gui_elements::GuiElement*>(event->source) : nullptr;
    // The source element's name is preferred, and the command serves when the source is no
    // element. A null event gives an empty name, which matches no branch.
    const std::string name = source ? source->getName() : (event ? event->command : std::string());
    // The tutorial hears of every element used here, the close buttons too.
    if (SLQuestManager* quests = SLQuestManager::getInstance(); quests && quests->isTutorialMode() && !name.empty())
        quests->onGuiElementUsed(name);
    if (name == "sl_armiesswap_up_close" || name == "sl_armiesswap_down_close") {
        slgui::showOverlay(kOverlay, false);
        hide();
        // hide() only takes the overlay away, so the selection is cleared separately.
        upperRows->deselectAll();
        lowerRows->deselectAll();
        return;
    }
    const bool upSide = name.find("_panel_up") != std::string::npos;
    if (upSide || name.find("_panel_down") != std::string::npos) {
        // The name "sl_armiesswap_checks_panel_up/sl_armiesswap_filter_tank" contains "_panel_up",
        // so the upper row is meant, and the part after the last underscore gives the group
        // "tank".
        const size_t cut = name.rfind('_');
        const std::string group = cut == std::string::npos ? std::string() : name.substr(cut + 1);
        if (SLPlayerGuiFace::get().isTutorial()) SLPanelsFace::get().setActiveQuestParam(group);
        if (group.empty()) return;
        SLIconRows& rows = upSide ? *upperRows : *lowerRows;
        const auto* box = dynamic_cast<const gui_elements::CCheckBoxGuiElement*>(source);
        if (box && box->getState())
            rows.selectGroup(group);
        else
            rows.deselectGroup(group, (upSide ? upperFilters : lowerFilters)->getCheckedNamesText());
        return;
    }
    if (name == "sl_armiesswap_toup")
        moveSquads(lower, upper, *lowerRows);
    else if (name == "sl_armiesswap_todown")
        moveSquads(upper, lower, *upperRows);
}

// The tests run in order and the first that applies decides. Armies not held by a person may be
// emptied, as may those of a person with the spy ability; any other person must stand on land of
// his own player or of an ally.
bool CSLSwapArmiesDlg::mayGiveAllSquads(const SLArmy& army)
{
    if (army.getHolder().kind != SLArmyRef::Person) return true;
    const SLPerson* person = swapPersonOf(&army);
    if (!person) return true;
    if (person->getAbilities().hasSpyAbility()) return true;
    // Decision: a person at sea or outside every city zone (no territory owner) keeps his last squads.
    const int land = SLPanelsFace::get().getTerritoryOwner(person->getPos());
    // Tested before the owner is compared or passed to isAlly, so that a negative id reaches
    // neither.
    if (land < 0) return false;
    const int own = person->getPlayerId();
    if (land == own) return true;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* player = players ? players->getPlayer(own) : nullptr;
    return player && player->isAlly(land);
}

int CSLSwapArmiesDlg::roomIn(const SLArmy& army)
{
    // A garrison's room is the free places of its city's construction stack; without a stack it
    // falls through to the general rule of limit less squads.
    if (army.getHolder().kind == SLArmyRef::Garrison)
        if (const SLCityParts* parts = SLCityParts::getInstance())
            if (const SLLocalConstructionStack* stack = parts->getConstructionStack(army.getHolder().id)) return stack->getFreeGarrisonPlaces();
    // Falls below zero for an army over its limit: a limit of 5 with 7 squads gives -2, which
    // moveSquads raises to 0.
    return army.getEffectiveLimit() - army.getSquadCount();
}

void CSLSwapArmiesDlg::moveSquads(SLArmy* from, SLArmy* to, SLIconRows& fromRows)
{
    if (!from || !to) return;
    std::vector<CSLIcon*> icons;
    fromRows.collectSelected(icons);
    // With nothing selected, the arrow moves the first squad in the row.
    if (icons.empty())
        if (CSLIcon* first = fromRows.iconAt(0)) icons.push_back(first);
    // The icons are already collected, so unchecking the filters cannot change what is moved. The
    // filters are cleared even if the move is then refused.
    upperFilters->setAllChecked(false);
    lowerFilters->setAllChecked(false);

    // Icons without an object are not counted, so the number can be compared with the army's
    // squads: with 3 squads, selecting all three is refused where the army may not be emptied, and
    // selecting two is not.
    const auto held = std::count_if(icons.begin(), icons.end(), [](const CSLIcon* icon) { return icon->object != nullptr; });
    if (!mayGiveAllSquads(*from) && held == from->getSquadCount()) {
        SLPlayerGuiFace::get().showMessageBox("IDS_CanNotGiveAllSquads", "");
        return;
    }
    const int room = std::max(roomIn(*to), 0);
    // With room for 2 and 5 icons selected, the first two are taken and the rest stay. The room
    // was raised to at least 0 above, as a negative number would turn huge in the cast.
    const size_t count = std::min(size_t(room), icons.size());
    for (size_t i = 0; i < count; ++i) {
        auto* squad = static_cast<SLSquad*>(icons[i]->object);
        // Guards the removal: the icon may hold no squad, or one that no longer belongs to this
        // army.
        if (!squad || !from->getSquads().contains(squad)) continue;
        from->removeSquad(squad);
        // The squad has already left its army, so a refusal by the receiver sends it back instead
        // of leaving it in neither.
        if (!to->addSquad(squad)) from->addSquad(squad);
    }
    refill();
}

void CSLSwapArmiesDlg::refill()
{
    upperRows->fill(swapSquads(upper));
    lowerRows->fill(swapSquads(lower));
    // Deselecting after the fill means the next arrow click starts without a selection and moves
    // one squad unless the player selects again.
    upperRows->deselectAll();
    lowerRows->deselectAll();
}

void CSLSwapArmiesDlg::mousePressed(gui_elements::MouseEvent& event)
{
    // Only the double click is handled; other presses are left unconsumed.
    if (event.parameter != 2) return;
    const auto* source = dynamic_cast<const gui_elements::GuiElement*>(event.source);
    const std::string name = source ? source->getName() : std::string();
    const SLArmy* army = name == kSwapPortraitDown ? lower : name == kSwapPortraitUp ? upper : nullptr;
    // A press on the panel itself matches neither portrait and ends here, as does an army without
    // a holder, which has no place to show.
    if (!army || army->getHolder().isNone()) return;
    if (army->getHolder().kind == SLArmyRef::Person && !swapPersonOf(army)) return;  // no person: no position
    SLPanelsFace::get().centreCameraOn(army->getPosition());
    // Set only once the camera has really been moved.
    event.consumed = true;
}

std::string CSLSwapArmiesDlg::portraitOf(const SLArmy* army)
{
    if (!army) return std::string();
    // A person is shown by his own portrait, while a garrison or fortification is shown by the
    // flag of its city's nation. The caller lowers the case of the name before using it as a
    // material.
    switch (army->getHolder().kind) {
    case SLArmyRef::Person: {
        const SLPerson* person = swapPersonOf(army);
        return person ? "port_" + person->getPortraitFile() : std::string();
    }
    case SLArmyRef::Garrison:
    case SLArmyRef::Fortification: return "sl_diplomacy_flag_" + SLCityFace::get().getCityNationKey(army->getHolder().id);
    default: return std::string();
    }
}
