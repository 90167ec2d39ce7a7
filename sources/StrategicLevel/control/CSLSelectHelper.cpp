/** @file CSLSelectHelper.cpp Picks under the cursor, hover and the selection of the local player. */
#include "StrategicLevel/control/CSLSelectHelper.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/control/SLControlInput.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLControlWorld.h"
#include "StrategicLevel/control/SLInterfaceHelpers.h"
#include "StrategicLevel/control/SLSelectionPanelsFace.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/Profiler.h"

#include <algorithm>

// Turns the cursor's map point into a person, a city and a fortification, and keeps hover and
// selection in step with the tokens' highlights and the interface panels. The picks sit in one
// process-wide record, filled by a refresh and then read by hover and clicks. Hover and selection
// are ids held in the helper and resolved through the managers on use. Selecting a person, city or
// fortification first clears the old selection, then marks the object, then switches the panels.
// The cursor point must be set and the picks refreshed before a stored answer means anything.
SL_DEFINE_FACE_SLOT(SLSelectionPanelsFace, SLNullSelectionPanels)

void SLNullSelectionPanels::showMiddlePage(int page, bool viewOnly)
{
    middlePage = page;
    record.add("showMiddlePage " + std::to_string(page) + (viewOnly ? " view" : ""));
}

void SLNullSelectionPanels::setRightPanelState(int state)
{
    rightState = state;
    record.add("setRightPanelState " + std::to_string(state));
}

void SLNullSelectionPanels::showPerson(int personId, bool viewOnly)
{
    record.add("showPerson " + std::to_string(personId) + (viewOnly ? " view" : ""));
}

void SLNullSelectionPanels::showCity(int cityId) { record.add("showCity " + std::to_string(cityId)); }

namespace {

// A fortification's token reaches as far as this from its place.
constexpr float kFortRadius = 40.0f;

// The three answers are ids with -1 for none, so a default-made record means that nothing is under
// the cursor; forgetPicks relies on that.
struct Picks {
    Vector3 cursor{0, 0, 0};
    bool onMap = true;
    int person = -1;
    int city = -1;
    int fort = -1;
};

// The record is made on first use and belongs to no helper, so the static picks work even while no
// helper exists.
Picks& picks()
{
    static Picks p;
    return p;
}

// Accepts a missing manager and a negative id, so callers can pass a stored -1 straight in and get
// null back.
SLPerson* personById(const SLPersonManager* persons, int id)
{
    SLPerson* person = persons && id >= 0 ? persons->getPerson(id) : nullptr;
    // A person out of the game has no place on the map to be picked or kept selected at.
    return person && person->isInGame() ? person : nullptr;
}

SLCity* cityById(const SLCityManager* cities, int id)
{
    return cities && id >= 0 ? cities->getCityById(id) : nullptr;
}

bool fortShownAt(const SLFortificationsFace& forts, int cityId, const Vector3& point)
{
    // Squared lengths are compared, which spares the root; the edge counts as inside, so a point
    // exactly 40 away (1600 against 1600) still hits.
    return forts.hasFortification(cityId) && forts.isVisible(cityId) && (point - forts.getPos(cityId)).squaredLength() <= kFortRadius * kFortRadius;
}

void moveCamera(CStrategicLevel* level, const Vector3& point)
{
    if (level) level->moveCameraTo(point);
}

void notifyLevel(CStrategicLevel* level)
{
    if (level) level->onSelectionCleared();
}

}  // namespace

CSLSelectHelper::CSLSelectHelper(SLControlWorld& world, SLPlayer* player) : m_world(world), m_player(player) {}

CSLSelectHelper::~CSLSelectHelper() = default;

bool CSLSelectHelper::isUnderEvaluation(const SLGameObject& object)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // The timer is looked up with -1 and then with the local player's id; without a players
    // manager only the first lookup is made.
    return object.findTimer("FullEvaluation", -1) || (players && object.findTimer("FullEvaluation", players->getMyPlayerId()));
}

bool CSLSelectHelper::isMine(const SLPlayer* owner) { return owner && owner->isMyPlayer(); }

// --- picks ------------------------------------------------------------------------------------

void CSLSelectHelper::setCursorMapPoint(const Vector3& point, bool onMap)
{
    // Only the point changes here. The stored answers still belong to the previous point until
    // refreshPicks runs.
    picks().cursor = point;
    picks().onMap = onMap;
}

const Vector3& CSLSelectHelper::getCursorMapPoint() { return picks().cursor; }

void CSLSelectHelper::refreshPicks()
{
    getPersonUnderCursor(nullptr, true);
    getCityUnderCursor(true);
    getFortUnderCursor(true);
}

void CSLSelectHelper::forgetPicks()
{
    // The point and its onMap flag describe the mouse, not the campaign, so they outlive the reset
    // and the next refresh can use them at once.
    const Picks kept = picks();
    picks() = Picks{};
    picks().cursor = kept.cursor;
    picks().onMap = kept.onMap;
}

SLCity* CSLSelectHelper::getCityAtPoint(const Vector3& point)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    return cities ? cities->getCityAt(point) : nullptr;
}

int CSLSelectHelper::getFortAtPoint(const Vector3& point)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    if (!cities) return -1;
    // A fortification with a map token is picked by the token's own radius; the others by the fixed reach.
    if (const int byToken = cities->getFortificationAt(point); byToken >= 0) return byToken;
    // Ids run from 0 up to the city count and the first hit wins, so where two reaches overlap the
    // lower id is the answer.
    for (int id = 0; id < cities->getCityCount(); ++id)
        if (fortShownAt(SLFortificationsFace::get(), id, point)) return id;
    return -1;
}

SLCity* CSLSelectHelper::getCityUnderCursor(bool update)
{
    PROFILE_SCOPE("CSLSelectHelper::getCityUnderCursor");
    // A modal window wipes the stored pick even on a plain read, so after it closes the answer
    // stays none until the next call with update set.
    if (SLControlInput::get().isModalOverlayActive()) picks().city = -1;
    else if (update) {
        const SLCity* city = picks().onMap ? getCityAtPoint(picks().cursor) : nullptr;
        picks().city = city ? city->getId() : -1;
    }
    return cityById(SLCityManager::getInstance(), picks().city);
}

int CSLSelectHelper::getFortUnderCursor(bool update)
{
    PROFILE_SCOPE("CSLSelectHelper::getFortUnderCursor");
    // Follows the same rule as the city pick: an open modal window erases the stored id, and only
    // an update brings one back.
    if (SLControlInput::get().isModalOverlayActive()) picks().fort = -1;
    else if (update) picks().fort = picks().onMap ? getFortAtPoint(picks().cursor) : -1;
    // A fortification pulled down since the pick is no answer any more.
    if (picks().fort >= 0 && !SLFortificationsFace::get().isVisible(picks().fort)) picks().fort = -1;
    return picks().fort;
}

SLPerson* CSLSelectHelper::getPersonUnderCursor(const Vector3* point, bool update)
{
    PROFILE_SCOPE("CSLSelectHelper::getPersonUnderCursor");
    // The plain read tests no token; it only resolves the stored id again, so a person who has
    // left the game since the refresh comes back as null.
    if (!point && !update) return personById(SLPersonManager::getInstance(), picks().person);
    const Vector3 at = point ? *point : picks().cursor;
    SLPerson* hit = nullptr;
    // The off-map flag concerns the cursor only. A caller who brings a point of his own is
    // answered even while the mouse is off the map.
    if (!point && !picks().onMap) {
        picks().person = -1;
        return nullptr;
    }
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // The break below leaves only the inner loop; the test of hit in this condition is what stops
    // the walk over the remaining players.
    for (int p = 0; players && !hit && p < players->getPlayerCount(); ++p) {
        SLPlayer* player = players->getPlayer(p);
        if (!player) continue;
        for (int id : player->persons()) {
            SLPerson* person = personById(SLPersonManager::getInstance(), id);
            const SLFish* token = person ? person->getFish() : nullptr;
            if (!token || !token->isVisible()) continue;
            if ((at - token->getPosition()).length() < token->getRadius()) {
                hit = person;
                break;
            }
        }
    }
    if (!point) picks().person = hit ? hit->getId() : -1;
    return hit;
}

SLPerson* CSLSelectHelper::getForeignPersonUnderCursor()
{
    SLPerson* person = getPersonUnderCursor(nullptr, false);
    // An ownerless person counts as foreign too, since isMine answers false for a null owner.
    return person && !isMine(person->getPlayer()) ? person : nullptr;
}

void CSLSelectHelper::updateCursorFromState(const SLControlState* state)
{
    if (state) SLControlInput::get().setCursor(state->getCursorName());
}

bool CSLSelectHelper::isPlainCursor()
{
    const std::string name = SLControlInput::get().getCursorName();
    // Whole names are compared, so the "attack_game" cursor shown over a possible target is still
    // a plain one.
    return name != "attack" && name != "move";
}

// --- hover ------------------------------------------------------------------------------------

SLPerson* CSLSelectHelper::getHoveredPerson() const { return personById(m_world.persons(), m_hoveredPerson); }

SLCity* CSLSelectHelper::getHoveredCity() const { return cityById(m_world.cities(), m_hoveredCity); }

SLPerson* CSLSelectHelper::updateHoveredPerson()
{
    SLPerson* person = getPersonUnderCursor(nullptr, false);
    // Over an interface element the method leaves before it touches the hover, so the remembered
    // id and its highlight stay as they were.
    if (IsCursorOverInterface(m_world, false)) return nullptr;
    SLPerson* old = getHoveredPerson();
    // The old highlight goes only when the pick has changed, so a person who stays under the mouse
    // is not switched off and on again in each call.
    if (old && old != person) old->setHighlighted(false);
    m_hoveredPerson = person ? person->getId() : -1;
    if (person) person->setHighlighted(true);
    return person;
}

SLCity* CSLSelectHelper::updateHoveredCity()
{
    SLCity* city = getCityUnderCursor(false);
    SLCity* old = getHoveredCity();
    // The selected city keeps its hilite while it is selected.
    if (old && old != city && old->getId() != m_selectedCity) old->setHilite(false);
    m_hoveredCity = city ? city->getId() : -1;
    if (city) city->setHilite(true);
    return city;
}

int CSLSelectHelper::updateHoveredFort()
{
    const int fort = getFortUnderCursor(false);
    if (IsCursorOverInterface(m_world, false)) return -1;
    SLFortificationsFace& forts = m_world.fortifications();
    // The old id must be compared before it is overwritten below, or the highlight of the
    // fortification just left could no longer be found and removed.
    if (m_hoveredFort >= 0 && m_hoveredFort != fort) forts.setHighlighted(m_hoveredFort, false);
    m_hoveredFort = fort;
    if (fort >= 0) forts.setHighlighted(fort, true);
    return fort;
}

void updateMapHover(const SLControlWorld& world)
{
    CSLSelectHelper* helper = world.selection();
    if (!helper) return;
    if (helper->updateHoveredPerson()) return;
    if (helper->updateHoveredCity()) return;
    helper->updateHoveredFort();
}

// --- selection --------------------------------------------------------------------------------

std::vector<SLPerson*> CSLSelectHelper::getSelectedPersons() const
{
    // Ids that no longer resolve are left out of the result but stay in m_selectedPersons until a
    // deselecting call or dropPersonsOutOfGame removes them, so the result can be shorter than the
    // list.
    std::vector<SLPerson*> out;
    for (int id : m_selectedPersons)
        if (SLPerson* person = personById(m_world.persons(), id)) out.push_back(person);
    return out;
}

SLCity* CSLSelectHelper::getSelectedCity() const { return cityById(m_world.cities(), m_selectedCity); }

void CSLSelectHelper::selectPerson(SLPerson* person, bool viewOnly)
{
    // A person already selected ends the call here, so his panels are not opened again;
    // refreshSelectionPanels serves that purpose.
    if (!person || person->isSelected()) return;
    // The clearing has to come before the id is stored, because it empties m_selectedPersons.
    clearSelection(true);
    m_selectedPersons.push_back(person->getId());
    person->select();
    SLSelectionPanelsFace& panels = m_world.panels();
    // Each kind of selection has its own middle page and right panel state: a person 2 and 1, a
    // city 1 and 2, a fortification 4 and 3. The deselecting code compares with these numbers, so
    // both sides must change together.
    panels.showMiddlePage(2, viewOnly);
    if (!viewOnly) panels.setRightPanelState(1);
    panels.showPerson(person->getId(), viewOnly);
}

void CSLSelectHelper::selectPersonNear(const Vector3& point)
{
    const SLPersonManager* persons = m_world.persons();
    if (!persons) return;
    std::vector<SLPerson*> near;
    persons->getPersonsInRadius(point, kNearPersonDistance, near);
    // The first person the manager lists is taken; distances are not compared here.
    if (!near.empty()) selectPerson(near.front(), false);
}

void CSLSelectHelper::deselectPerson(SLPerson* person)
{
    // Null is a valid argument: a control state passes it when its person has left the game, and
    // the cursor and the right panel below are still reset.
    if (person) {
        const auto it = std::find(m_selectedPersons.begin(), m_selectedPersons.end(), person->getId());
        if (it != m_selectedPersons.end()) m_selectedPersons.erase(it);
        person->deselect();
    }
    m_world.input().setCursor("default");
    SLSelectionPanelsFace& panels = m_world.panels();
    // Only the person's own state 1 is closed. If a city (2) or a fortification (3) has been
    // selected in the meantime, its buttons stay.
    if (panels.getRightPanelState() == 1) panels.setRightPanelState(0);
}

void CSLSelectHelper::deselectAllPersons()
{
    // The loop runs over a separate list of the persons still in the game, while the clear below
    // also forgets ids that no longer resolve.
    for (SLPerson* person : getSelectedPersons()) person->deselect();
    m_selectedPersons.clear();
    m_world.input().setCursor("default");
}

bool CSLSelectHelper::dropPersonsOutOfGame()
{
    const SLPersonManager* persons = m_world.persons();
    const size_t before = m_selectedPersons.size();
    for (auto it = m_selectedPersons.begin(); it != m_selectedPersons.end();) {
        // The manager is asked directly, not through personById, so that a person who is out of
        // the game but still known can be deselected before his id goes.
        SLPerson* person = persons ? persons->getPerson(*it) : nullptr;
        if (person && person->isInGame()) {
            ++it;
            continue;
        }
        if (person) person->deselect();
        // The erase yields the next position, so the loop advances by itself only when an entry is
        // kept.
        it = m_selectedPersons.erase(it);
    }
    if (m_selectedPersons.size() == before) return false;
    // The last of them takes the buttons of his orders with him.
    SLSelectionPanelsFace& panels = m_world.panels();
    if (m_selectedPersons.empty() && panels.getRightPanelState() == 1) panels.setRightPanelState(0);
    return true;
}

void CSLSelectHelper::clearSelection(bool notify)
{
    deselectAllPersons();
    SLSelectionPanelsFace& panels = m_world.panels();
    // Page 0 and state 0 are set only when a live city was selected.
    if (SLCity* city = getSelectedCity()) {
        city->deselect();
        panels.showMiddlePage(0, false);
        panels.setRightPanelState(0);
    }
    // Done outside the branch above, so the id of a city that can no longer be found is forgotten
    // too.
    m_selectedCity = -1;
    if (m_selectedFort >= 0) {
        deselectFort();
        notifyLevel(m_world.level());
    }
    if (notify) notifyLevel(m_world.level());
}

bool CSLSelectHelper::selectCity(SLCity* city, bool viewOnly, bool notify)
{
    if (!city) return false;
    // Choosing the selected city again succeeds without clearing anything or reopening its panels.
    if (city->getId() == m_selectedCity) return true;
    clearSelection(notify);
    m_world.panels().updateQuestLighting();
    // Must precede the ownership test: view-only lets a foreign city through it, so a city under
    // evaluation opens for looking even if it is not the player's.
    if (isUnderEvaluation(*city)) viewOnly = true;
    if (!m_world.input().isDebugMode() && !isMine(city->getPlayer()) && !viewOnly) return false;
    city->select();
    m_selectedCity = city->getId();
    SLSelectionPanelsFace& panels = m_world.panels();
    panels.showCity(city->getId());
    panels.showMiddlePage(1, viewOnly);
    if (!viewOnly) panels.setRightPanelState(2);
    return true;
}

bool CSLSelectHelper::selectCityAtPoint(const Vector3& point)
{
    SLCity* city = getCityAtPoint(point);
    return city && selectCity(city, false, true);
}

void CSLSelectHelper::deselectCity()
{
    SLCity* city = getSelectedCity();
    // The id goes before the null test, so a vanished city is forgotten as well; only a living one
    // needs its panels closed.
    m_selectedCity = -1;
    if (!city) return;
    city->deselect();
    SLSelectionPanelsFace& panels = m_world.panels();
    panels.showMiddlePage(0, false);
    panels.setRightPanelState(0);
}

void CSLSelectHelper::selectFort(int cityId, bool viewOnly)
{
    if (cityId < 0 || !m_world.fortifications().hasFortification(cityId)) return;
    // The clearing comes before the ownership test, so outside debug mode asking for a foreign
    // fortification leaves nothing selected.
    clearSelection(true);
    const SLCity* city = cityById(m_world.cities(), cityId);
    if (!m_world.input().isDebugMode() && !(city && isMine(city->getPlayer()))) return;
    m_selectedFort = cityId;
    m_world.fortifications().setSelected(cityId, true);
    SLSelectionPanelsFace& panels = m_world.panels();
    panels.showMiddlePage(4, viewOnly);
    if (!viewOnly) panels.setRightPanelState(3);
}

void CSLSelectHelper::deselectFort()
{
    if (m_selectedFort >= 0) m_world.fortifications().setSelected(m_selectedFort, false);
    m_selectedFort = -1;
}

namespace {

// The entry `direction` steps from `at` in a list of n, wrapping at both ends; 0 keeps it.
size_t stepIn(size_t at, size_t n, int direction)
{
    // With three entries, next from 2 gives 3 % 3 = 0 and previous from 0 gives (0 + 3 - 1) % 3 =
    // 2. Adding n first keeps the unsigned value from dropping below zero. The list must not be
    // empty, as n is the divisor.
    if (direction == 1) return (at + 1) % n;
    if (direction == 2) return (at + n - 1) % n;
    return at;
}

}  // namespace

SLCity* CSLSelectHelper::selectNeighbourCity(int direction)
{
    SLCity* city = getSelectedCity();
    if (direction == 0 || !city || !m_player) return nullptr;
    const std::vector<std::string>& names = m_player->getCityNames();
    // The neighbours are those in the player's own list of city names, so a selected city that is
    // not in it, such as a foreign one opened for viewing, has none.
    const auto it = std::find(names.begin(), names.end(), city->getKeyName());
    const SLCityManager* cities = m_world.cities();
    if (it == names.end() || !cities) return nullptr;
    SLCity* next = cities->getCity(names[stepIn(size_t(it - names.begin()), names.size(), direction)]);
    if (!next) return nullptr;
    selectCity(next, false, false);
    return next;
}

bool CSLSelectHelper::selectNext(int direction)
{
    const std::vector<SLPerson*> selected = getSelectedPersons();
    if (!selected.empty()) {
        if (!m_player) return true;
        const std::vector<int>& own = m_player->persons();
        const auto it = std::find(own.begin(), own.end(), selected.front()->getId());
        // True reports that something was selected, not that the selection moved; a person who is
        // not among the player's own leaves it unchanged.
        if (it == own.end()) return true;
        if (SLPerson* next = personById(m_world.persons(), own[stepIn(size_t(it - own.begin()), own.size(), direction)])) SelectPerson(m_world, next);
        return true;
    }
    if (getSelectedCity()) {
        selectNeighbourCity(direction);
        return true;
    }
    if (m_selectedFort < 0) return false;
    std::vector<int> forts;
    const SLCityManager* cities = m_world.cities();
    for (const std::string& name : m_player ? m_player->getCityNames() : std::vector<std::string>()) {
        const SLCity* city = cities ? cities->getCity(name) : nullptr;
        // Only fortifications that exist and are visible take part in the stepping, in the order
        // of the player's city names.
        if (city && m_world.fortifications().hasFortification(city->getId()) && m_world.fortifications().isVisible(city->getId()))
            forts.push_back(city->getId());
    }
    const auto it = std::find(forts.begin(), forts.end(), m_selectedFort);
    // A single fortification has no neighbour, so at least two are needed; otherwise the current
    // one stays selected.
    if (it != forts.end() && forts.size() >= 2) selectFort(forts[stepIn(size_t(it - forts.begin()), forts.size(), direction)], false);
    return true;
}

void CSLSelectHelper::refreshSelectionPanels()
{
    SLSelectionPanelsFace& panels = m_world.panels();
    const std::vector<SLPerson*> selected = getSelectedPersons();
    if (!selected.empty()) {
        SLPerson* person = selected.back();
        // Marks and shows the person again without the already-selected test of selectPerson,
        // which would otherwise stop the panels from being reopened.
        person->select();
        panels.showMiddlePage(2, false);
        panels.setRightPanelState(1);
        panels.showPerson(person->getId(), false);
    }
    if (SLCity* city = getSelectedCity()) {
        city->select();
        panels.showMiddlePage(1, false);
        panels.showCity(city->getId());
        panels.setRightPanelState(2);
    }
}

void CSLSelectHelper::centerCameraOnSelection(bool fallbackAllowed)
{
    const std::vector<SLPerson*> selected = getSelectedPersons();
    // The first match wins: the last selected person, then the selected city, then, if a fallback
    // is allowed, the player's first person in the game and finally his first city that can be
    // found.
    if (!selected.empty()) return moveCamera(m_world.level(), selected.back()->getPos());
    if (const SLCity* city = getSelectedCity()) return moveCamera(m_world.level(), city->getPos());
    if (!fallbackAllowed || !m_player) return;
    for (int id : m_player->persons())
        if (const SLPerson* person = personById(m_world.persons(), id)) return moveCamera(m_world.level(), person->getPos());
    const SLCityManager* cities = m_world.cities();
    for (const std::string& name : m_player->getCityNames())
        if (const SLCity* city = cities ? cities->getCity(name) : nullptr) return moveCamera(m_world.level(), city->getPos());
}
