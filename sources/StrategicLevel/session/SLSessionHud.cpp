/** @file SLSessionHud.cpp Building the campaign's HUD frame and answering it from the session's managers. */
#include "StrategicLevel/session/SLSessionHud.h"
#include "StrategicLevel/session/SLSessionCountry.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/SLLiveBattleWorld.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLHintHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/gui/panels/CSLSwapArmiesDlg.h"
#include "StrategicLevel/gui/panels/SLRightPanel.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLControlState.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/quests/windows/SLQuestGUI.h"
#include "app/CBrenmoor.h"
#include "app/input/CDirectInput8.h"
#include "app/FrontEndHooks.h"
#include "app/input/MouseCursor.h"
#include "gui/overlays/OverlayManager.h"

// Connects the campaign's HUD to the session's managers. The constructor installs the object as
// four faces and then builds the HUD, so calls made through those faces are answered here from the
// cities, armies, selection, quests, application and control state. Many overrides first pass the
// call to their null base class and discard its result, then act on the live object if there is
// one. Queries that find nothing answer with -1, null, false, an empty value or the base class's
// own answer. The main bar follows the day only while update() keeps being called.
SLSessionHud::SLSessionHud(SLCityManager* c, SLArmiesManager* a, SLFortificationManager* f, SLFishInfoPanelManager* panels,
                           CStrategicLevel* l, SLMiniMap* miniMap)
    : cities(c), armies(a), forts(f), level(l)
{
    // The faces go in before the HUD is created, so a call its construction makes through them
    // already reaches this object.
    SLHudFace::install(this);
    SLPanelsFace::install(this);
    SLSelectionPanelsFace::install(this);
    SLCommandGuiFace::install(this);
    // The person pages' profession hints are the map's hint helper, which the HUD's library does not link.
    SLHudPersonPagesFace::setProfessionHintBuilder(&BuildProfessionHint);
    // The member is still null while SLStrategicHud's constructor runs, so methods called back
    // from there must test it, as the panel getters below do.
    hud = std::make_unique<SLStrategicHud>(panels);
    country = std::make_unique<SLSessionCountry>();
    // Kept apart from the construction above: by now the member is set and the country face
    // installed, so calls coming back from the panel building can find both.
    hud->buildPanels(miniMap);
    // One info panel over each fortification; the panels' manager owns them.
    if (panels && forts && cities)
        for (int id = 0; id < cities->getCityCount(); ++id)
            if (const SLFortification* fort = forts->get(id)) panels->createInfo(SLFishInfoPanel::KindFort, fort);
    // And one plate over each city (none when the interface lacks the plates' overlay).
    if (panels && cities)
        for (int id = 0; id < cities->getCityCount(); ++id)
            if (const SLCity* city = cities->getCityById(id)) panels->createInfo(SLFishInfoPanel::KindCity, city);
}

SLSessionHud::~SLSessionHud()
{
    // The HUD goes first, while this object still answers the faces its panels may call. During
    // that teardown the pointer is already null, so methods that reach for a panel through it do
    // nothing or fall back.
    hud.reset();
    // Each face is withdrawn only if it is still this object; one installed later by someone else
    // is left alone.
    if (&SLCommandGuiFace::get() == this) SLCommandGuiFace::install(nullptr);
    if (&SLSelectionPanelsFace::get() == this) SLSelectionPanelsFace::install(nullptr);
    if (&SLPanelsFace::get() == this) SLPanelsFace::install(nullptr);
    if (&SLHudFace::get() == this) SLHudFace::install(nullptr);
}

bool SLSessionHud::interfaceReady()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    // The one overlay stands for the whole interface: without the manager or without this overlay
    // the answer is false.
    return overlays && overlays->getOverlay("ST_MiddlePanelOvl");
}

void SLSessionHud::update()
{
    // Compares with the day last written to the bar. Going from day 5 to day 6 gives one refresh,
    // which stores 6, and later calls skip it until day 7. While there is no bar the day is not
    // stored, so the refresh is tried again on each call.
    if (!hud) return;
    // The date changes once a day; the totals follow the calls of whoever changes them, and the new day.
    if (level && level->getDayNumber() != mainBarDay) updateMainBar();
    hud->update();
}

bool SLSessionHud::isCitySelected(int cityId) const
{
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    return city && city->isSelected();
}

std::vector<SLSquad*> SLSessionHud::collectSquadsInReach(const SLFortification& fortification) const
{
    // Reach here means the squads in group 0 of the fortification's own army; without such an army
    // the list is empty.
    const SLArmy* army = getFortificationArmy(fortification);
    return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>();
}

SLArmy* SLSessionHud::getFortificationArmy(const SLFortification& fortification) const
{
    // A fortification's army is filed under the id of its city, not under an id of its own.
    return armies ? armies->findArmy(SLArmyRef::fortification(fortification.getCityId()), false) : nullptr;
}

std::vector<SLSquad*> SLSessionHud::collectSquadsInReachOfPerson(int personId) const
{
    // Called for the base class's side of the call only; its return value is dropped and the list
    // is built below.
    SLNullHudFace::collectSquadsInReachOfPerson(personId);
    SLArmySquads reach;
    SLLiveBattleWorld().collectSquadsInReachOfPerson(personId, reach);
    // The battles world counts the person's own army in; the person's pages show it apart.
    const SLArmy* own = armies ? armies->findArmy(SLArmyRef::person(personId), false) : nullptr;
    std::vector<SLSquad*> out;
    // Keeps the order of the reach and leaves out what the person already commands: with A, B and
    // C in reach and B in the person's own army, the result is A and C. Without an own army
    // everything in reach is returned.
    for (SLSquad* squad : reach.getGroup(0))
        if (!own || !own->getSquads().contains(squad)) out.push_back(squad);
    return out;
}

int SLSessionHud::getPersonUnderCursor() const
{
    SLNullHudFace::getPersonUnderCursor();
    const SLPerson* person = CSLSelectHelper::getPersonUnderCursor(nullptr, false);
    return person ? person->getId() : -1;
}

void SLSessionHud::setCursor(const std::string& name)
{
    SLNullHudFace::setCursor(name);
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance()) cursors->setCursor(name);
}

// --- the selection

int SLSessionHud::getSelectedCity() const
{
    const CSLSelectHelper* selection = CSLSelectHelper::getInstance();
    const SLCity* city = selection ? selection->getSelectedCity() : nullptr;
    return city ? city->getId() : -1;
}

SLFortification* SLSessionHud::getSelectedFortification() const
{
    const CSLSelectHelper* selection = CSLSelectHelper::getInstance();
    const int city = selection ? selection->getSelectedFort() : -1;
    // The selection names a fortification by its city's id, with a negative number for none. City
    // 0 is valid, hence the test for >= 0 and not for non-zero.
    return forts && city >= 0 ? forts->get(city) : nullptr;
}

int SLSessionHud::getFirstSelectedPerson() const
{
    const CSLSelectHelper* selection = CSLSelectHelper::getInstance();
    if (!selection) return -1;
    const std::vector<SLPerson*> persons = selection->getSelectedPersons();
    // Only the first entry counts: an empty list or a null first entry gives -1, whatever follows
    // it.
    return persons.empty() || !persons.front() ? -1 : persons.front()->getId();
}

void SLSessionHud::updateMainBar()
{
    SLNullHudFace::updateMainBar();
    CSLMainBar* bar = hud ? hud->getMainBar() : nullptr;
    if (!bar) return;
    if (level) {
        // Stored here and not in update(), so a refresh asked for by other code also counts as the
        // one for that day.
        mainBarDay = level->getDayNumber();
        bar->setDateText(level->getCurrentDate().toWString(true));
    }
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    // The date above is written even when there is no local player; the resources and squads then
    // keep their old texts.
    if (!me) return;
    // The casts cut the fraction off: 12.9 is shown as 12.
    bar->setResourceTexts(int(me->getResource(resIndustry, biAll)), int(me->getResource(resScience, biAll)), me->getPopulation());
    // Sums the squads over the player's armies, so armies of 3 and 4 squads show 7; a null army
    // adds nothing.
    int squads = 0;
    if (armies)
        for (const SLArmy* army : armies->getArmiesOf(me->getId())) squads += army ? army->getSquadCount() : 0;
    bar->setUnionsText(squads);
}

// --- the panels' face

void SLSessionHud::showGameMenu()
{
    SLNullPanelsFace::showGameMenu();
    ShowGameMenu(true);
}

void SLSessionHud::toggleQuestWindow()
{
    SLNullPanelsFace::toggleQuestWindow();
    if (SLQuestGUI* window = SLQuestGUI::getInstance()) window->toggle();
}

bool SLSessionHud::isQuestGlobalParamSet(const std::string& name) const
{
    SLNullPanelsFace::isQuestGlobalParamSet(name);
    const SLStrategicQuestManager* quests = SLStrategicQuestManager::current();
    return quests && !name.empty() && quests->isGlobalParamSet(name);
}

bool SLSessionHud::isActiveQuestParamSet(const std::string& name) const
{
    SLNullPanelsFace::isActiveQuestParamSet(name);
    const SLStrategicQuestManager* quests = SLStrategicQuestManager::current();
    return quests && !name.empty() && quests->isSetActiveQuestTmpScriptParam(name);
}

void SLSessionHud::setActiveQuestParam(const std::string& name)
{
    SLNullPanelsFace::setActiveQuestParam(name);
    SLStrategicQuestManager* quests = SLStrategicQuestManager::current();
    // An empty name is refused before it reaches the quests, matching isActiveQuestParamSet, which
    // answers false for one.
    if (!quests || name.empty()) return;
    quests->setActiveQuestTmpScriptParam(name, "");
    // Comes after the parameter is stored, so that the lighting is worked out with it already set.
    quests->updateLighting();
}

void SLSessionHud::updateQuestLighting()
{
    // Both base classes declare this call and the one override serves both, so each gets its own
    // copy of it.
    SLNullPanelsFace::updateQuestLighting();
    SLNullSelectionPanels::updateQuestLighting();
    if (SLStrategicQuestManager* quests = SLStrategicQuestManager::current()) quests->updateLighting();
}

void SLSessionHud::togglePause()
{
    SLNullPanelsFace::togglePause();
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->togglePause();
}

void SLSessionHud::setPause(bool on)
{
    SLNullPanelsFace::setPause(on);
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->setPause(on);
}

bool SLSessionHud::isPaused() const
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    return app ? app->isPaused() : SLNullPanelsFace::isPaused();
}

void SLSessionHud::setSpeedStep(int step)
{
    SLNullPanelsFace::setSpeedStep(step);
    CBrenmoor* app = CBrenmoor::getInstance();
    // The step is only an index: the level translates it into the speed the application receives.
    // Without a level the speed stays unchanged.
    if (app && level) app->SetGameSpeed(level->getGameSpeed(step));
}

bool SLSessionHud::isDebugMode() const
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->IsDebugMode();
}

void SLSessionHud::centreCameraOn(const Vector3& point)
{
    SLNullPanelsFace::centreCameraOn(point);
    if (level) level->moveCameraTo(point);
}

void SLSessionHud::rightClickOnMap(const Vector3& point)
{
    SLNullPanelsFace::rightClickOnMap(point);
    SLControlState* state = level ? level->getControlState() : nullptr;
    if (!state) return;
    // The current state handles the click and may hand back a successor; null means it stays in
    // charge.
    if (SLControlState* next = state->onRightClick(point)) level->setControlState(next, false);
}

bool SLSessionHud::getMapSize(float& width, float& height) const
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    if (!map) return SLNullPanelsFace::getMapSize(width, height);
    width = map->getWidth();
    height = map->getDepth();
    // Both outputs are written even when the answer is false, so callers must test the result
    // before dividing by them: a map of 0 by 500 gives false.
    return width > 0 && height > 0;
}

std::string SLSessionHud::getPendingOrder() const
{
    const SLControlState* state = level ? level->getControlState() : nullptr;
    // Reads the same field that setPendingOrder writes, so the order lives in the control state
    // and is lost when that state is replaced by another with its own mode.
    return state ? state->mode : std::string();
}

void SLSessionHud::setPendingOrder(const std::string& order)
{
    SLNullPanelsFace::setPendingOrder(order);
    if (SLControlState* state = level ? level->getControlState() : nullptr) state->mode = order;
}

// The pending order is the state's mode: with it dropped, the person state is the map's default again.
void SLSessionHud::resetControlState() { setPendingOrder(""); }

// --- the selection's panels

void SLSessionHud::showMiddlePage(int page, bool viewOnly)
{
    SLNullSelectionPanels::showMiddlePage(page, viewOnly);
    // Negative pages become page 0 before the cast; -1 would otherwise turn into 4294967295.
    if (SLMiddlePanel* middle = SLMiddlePanel::getInstance()) middle->showPage(uint32_t(page < 0 ? 0 : page), viewOnly);
}

void SLSessionHud::setRightPanelState(int state)
{
    SLNullSelectionPanels::setRightPanelState(state);
    if (SLRightPanel* right = hud ? hud->getRightPanel() : nullptr) right->setState(state);
}

int SLSessionHud::getRightPanelState() const
{
    const SLRightPanel* right = hud ? hud->getRightPanel() : nullptr;
    return right ? right->getStateKind() : SLNullSelectionPanels::getRightPanelState();
}

int SLSessionHud::getTerritoryOwner(const Vector3& point) const
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    return map ? map->getPlayerIdOfTerritory(point) : SLNullPanelsFace::getTerritoryOwner(point);
}

namespace {

// Any kind other than Person is read as a city id, which also suits fortifications, as they are
// filed by city. A holder that is not found gives an empty name.
std::wstring holderName(const SLCityManager* cities, const SLArmyRef& ref)
{
    if (ref.kind == SLArmyRef::Person) {
        const SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPerson* person = persons ? persons->getPerson(ref.id) : nullptr;
        return person ? person->getLocalizedName(true) : std::wstring();
    }
    const SLCity* city = cities ? cities->getCityById(ref.id) : nullptr;
    return city ? city->getName() : std::wstring();
}

}  // namespace

void SLSessionHud::openArmiesSwap(int playerId, const SLArmyRef& left, const SLArmyRef& right)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    CSLSwapArmiesDlg* dialog = hud ? hud->getSwapArmies() : nullptr;
    // The window opens only for the local player; a swap requested for another player's id is
    // dropped silently.
    if (!dialog || !armies || !players || playerId != players->getMyPlayerId()) return;
    SLArmy* upper = armies->findArmy(left, true);
    SLArmy* lower = armies->findArmy(right, true);
    // Both armies must be found, so the dialog is never opened with one side missing.
    if (upper && lower) dialog->open(upper, holderName(cities, left), lower, holderName(cities, right));
}

std::string SLSessionHud::getArmySizeIcon(const SLArmy* army, std::string& hintKey) const
{
    SLNullHudFace::getArmySizeIcon(army, hintKey);
    std::string icon;
    // Clears whatever the caller or the base call left in the key, so an old hint cannot survive
    // if the helper writes none.
    hintKey.clear();
    GetArmySizeIcon(army, icon, hintKey);
    return icon;
}

void SLSessionHud::selectPerson(int personId)
{
    SLNullPanelsFace::selectPerson(personId);
    CSLSelectHelper* selection = CSLSelectHelper::getInstance();
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* person = persons ? persons->getPerson(personId) : nullptr;
    if (!selection || !person) return;
    // Reached only with both a selection helper and a known person, so an unknown id leaves the
    // present selection untouched.
    selection->selectPerson(person, false);
}

bool SLSessionHud::isShiftHeld() const
{
    // The two Shift keys by their scan codes.
    const CDirectInput8* input = CDirectInput8::getInstance();
    // Either key is enough; without an input device the base class answers.
    return input ? input->isKeyDown(0x2A) || input->isKeyDown(0x36) : SLNullPanelsFace::isShiftHeld();
}
