/** @file HouseLocators.cpp World locators of a house; the units inside, their bar and their firing. */
#include "map/houses/HouseLocators.h"

#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/MapUnitFace.h"
#include "map/TacticHost.h"
#include "map/houses/House.h"
#include "map/objects/MapServices.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"
#include "world/particles/ParticleSystem.h"
#include "app/media/MediaCenter.h"

#include <algorithm>
#include <set>

namespace {

// A null name accepts every locator; otherwise the data must equal it exactly.
bool matches(const HouseLocator* l, const char* name) { return !name || l->data == name; }

/// Weapons already reported as unable to fire (rate of fire or its modifier not above 0).
std::set<std::string>& reportedWeapons()
{
    // One set serves all houses. It is built on first use and lives to the end of the program, so
    // a weapon reported by one house stays reported for the others.
    static std::set<std::string> names;
    return names;
}

}  // namespace

// --- CHouseLocators

CHouseLocators::~CHouseLocators()
{
    // The map holds raw pointers, each created with new in copyFrom() or add(), so they are freed
    // here by hand.
    for (auto& [type, list] : m_locators)
        for (HouseLocator* l : list) delete l;
}

// Can be called again whenever the house moves: objects are created only while the map is empty,
// and later calls just place the existing ones, so their occupied flags and the pointers others
// hold survive.
bool CHouseLocators::copyFrom(const HouseLocatorMap& typeMap, const Vector3& T, const Vector3& a)
{
    if (m_locators.empty())
        for (const auto& [type, list] : typeMap)
            for (const HouseLocator* l : list) m_locators[type].push_back(new HouseLocator(*l));
    // Only too few types is an error; extra ones, put in through add(), are allowed.
    if (m_locators.size() < typeMap.size()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Sizes of maps are wrong" << typeMap.size();
        OCC::LogStream::endl(log);
        return false;
    }
    Matrix3 M;
    M.fromEulerAnglesZYX(a.z, a.y, a.x);
    for (const auto& [type, typeList] : typeMap) {
        // The index operator creates an empty list for an absent type, which the size check below
        // then catches before the iterator can run past the end.
        std::list<HouseLocator*>& mine = m_locators[type];
        if (mine.size() < typeList.size()) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "Sizes are wrong" << typeList.size();
            OCC::LogStream::endl(log);
            continue;
        }
        // Copies pair with the type's locators by list order, so anything added later sits at the
        // tail and is not moved here. Each result is computed from the type's own values, so
        // repeated calls do not accumulate. With zero angles, offset (2, 0, 1) and house position
        // (10, 0, 5) give (12, 0, 6).
        auto it = mine.begin();
        for (const HouseLocator* source : typeList) {
            (*it)->position = M * source->position + T;
            (*it)->rotation = source->rotation + a;
            ++it;
        }
    }
    return true;
}

// A type emptied by removeType() still yields a list, an empty one, so callers that take the front
// element must test for that as well as for null.
const std::list<HouseLocator*>* CHouseLocators::getLocators(int type) const
{
    if (m_locators.empty()) return nullptr;
    auto it = m_locators.find(type);
    return it == m_locators.end() ? nullptr : &it->second;
}

HouseLocator* CHouseLocators::getFreeLocator(int type, const char* name) const
{
    if (const std::list<HouseLocator*>* list = getLocators(type))
        for (HouseLocator* l : *list)
            if (!l->occupied && matches(l, name)) return l;
    return nullptr;
}

int CHouseLocators::countFreeLocators(int type, const char* name) const
{
    int n = 0;
    if (const std::list<HouseLocator*>* list = getLocators(type))
        for (const HouseLocator* l : *list) n += !l->occupied && matches(l, name);
    return n;
}

// Walks from the random start to the end without wrapping, then falls back to a search from the
// front that drops the name. With five locators and start 3, it tries 3 and 4 by name, then 0 to 4
// by the occupied flag alone.
HouseLocator* CHouseLocators::getRandomFreeLocator(int type, const char* name) const
{
    const std::list<HouseLocator*>* list = getLocators(type);
    if (!list || list->empty()) return nullptr;
    // The empty list was ruled out above, as it would make this a division by zero.
    const int start = RandomTable::nextInt() % int(list->size());
    auto it = list->begin();
    std::advance(it, start);
    for (; it != list->end(); ++it)
        if (!(*it)->occupied && matches(*it, name)) return *it;
    return getFreeLocator(type, nullptr);
}

int CHouseLocators::count(int type) const
{
    const std::list<HouseLocator*>* list = getLocators(type);
    return list ? int(list->size()) : 0;
}

void CHouseLocators::add(const HouseLocator& locator) { m_locators[locator.type].push_back(new HouseLocator(locator)); }

void CHouseLocators::removeType(int type)
{
    auto it = m_locators.find(type);
    if (it == m_locators.end()) return;
    for (HouseLocator* l : it->second) delete l;
    // The key stays with an empty list, so the map does not count as empty and copyFrom() does not
    // bring the deleted locators back.
    it->second.clear();
}

// --- CHouseUnitsInsideHelper

CHouseUnitsInsideHelper::CHouseUnitsInsideHelper(CHouse* house) : m_house(house)
{
    // Without a level there is no bar, so every use of it tests for null.
    if (TacticHost* host = TacticHost::get()) m_bar.reset(host->createHouseUnitsBar(this));
}

CHouseUnitsInsideHelper::~CHouseUnitsInsideHelper()
{
    // The bar was created with a pointer to this helper, so it goes before the lists are emptied.
    if (m_bar) m_bar->hide();
    m_bar.reset();
    m_units.clear();
    m_squads.clear();
}

bool CHouseUnitsInsideHelper::hasUnit(const MapUnitFace* unit) const
{
    return std::find(m_units.begin(), m_units.end(), unit) != m_units.end();
}

int CHouseUnitsInsideHelper::getFreePlaces() const { return freePlaces(*m_house, int(m_units.size())); }

// Static, so it can be asked about a house that has no helper yet. Anything but a trench needs an
// entry locator to admit units. The result never drops below 0: capacity 8 with 10 inside gives 0,
// which the test in addUnit() relies on.
int CHouseUnitsInsideHelper::freePlaces(CHouse& house, int unitsInside)
{
    if (house.getKind() != Trench && !house.getLocator(LocatorEntry, nullptr)) return 0;
    const int capacity = house.getType() ? house.getType()->capacity : 100;
    return std::max(0, capacity - unitsInside);
}

bool CHouseUnitsInsideHelper::addUnit(MapUnitFace* unit)
{
    if (!unit || getFreePlaces() == 0) return false;
    m_units.push_back(unit);
    // The set ignores a squad already present; a unit without a squad takes a place but adds
    // nothing to the bar.
    if (MapSquadFace* squad = unit->getSquad()) m_squads.insert(squad);
    return true;
}

bool CHouseUnitsInsideHelper::removeUnit(MapUnitFace* unit)
{
    auto it = std::find(m_units.begin(), m_units.end(), unit);
    if (it == m_units.end()) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CHouseUnitsInsideHelper::removeUnit" << ": unit not find in house";
        OCC::LogStream::endl(log);
        return false;
    }
    m_units.erase(it);
    // The place of a shooter that left is free at once.
    if (CHouseLocators* locators = m_house->getLocators())
        if (const std::list<HouseLocator*>* fire = locators->getLocators(LocatorFire))
            for (HouseLocator* l : *fire)
                if (l->reloadTime > 0.0f) {
                    // Units are not tied to locators, so the first reloading one stands in for the
                    // unit that left, and only one is released per unit.
                    l->reloadTime = 0.0f;
                    break;
                }
    // The squad cannot simply be erased, since other members of it may still be inside.
    rebuildSquads();
    return true;
}

void CHouseUnitsInsideHelper::rebuildSquads()
{
    m_squads.clear();
    for (MapUnitFace* u : m_units)
        if (MapSquadFace* squad = u->getSquad()) m_squads.insert(squad);
}

// The index stays put after a removal because the next unit slides into that slot. This loop and
// removeAll() rely on removeUnitInside() taking the unit out of m_units; otherwise they would not
// end.
void CHouseUnitsInsideHelper::removeUnitsOfSquad(MapSquadFace* squad)
{
    for (size_t i = 0; i < m_units.size();) {
        if (m_units[i]->getSquad() == squad)
            m_house->removeUnitInside(m_units[i]);
        else
            ++i;
    }
}

void CHouseUnitsInsideHelper::removeAll()
{
    while (!m_units.empty()) m_house->removeUnitInside(m_units.front());
}

int CHouseUnitsInsideHelper::GetFirstUnitPlayerId() const
{
    return m_units.empty() ? -1 : m_units.front()->getPlayerId();
}

// Reloading runs before firing, so a locator whose time runs out in this step can shoot in the
// same step. While the game is paused or the house is hidden or dead, the timers stand still.
void CHouseUnitsInsideHelper::step()
{
    if (!(m_house->isVisible() && !m_house->isDead() && !m_house->isDeadAndClear()) || map::isPaused()) return;
    CHouseLocators* locators = m_house->getLocators();
    m_busyLocators = 0;
    const float step = map::stepTime();
    if (locators)
        if (const std::list<HouseLocator*>* fire = locators->getLocators(LocatorFire))
            for (HouseLocator* l : *fire)
                if (l->reloadTime > 0.0f) {
                    // May end slightly below zero, which counts as ready: 0.05 left minus a step
                    // of 0.1 gives -0.05, and the locator is not counted as busy.
                    l->reloadTime -= step;
                    if (l->reloadTime > 0.0f) ++m_busyLocators;
                }
    if (!m_units.empty()) fire();
}

// The bar shows only while some squad is inside and the first information locator is on the screen
// and out of the fog; these are tested anew each time because camera, fog and units change.
void CHouseUnitsInsideHelper::update()
{
    if (!(m_house->isVisible() && !m_house->isDead() && !m_house->isDeadAndClear())) {
        if (m_bar) m_bar->hide();
        return;
    }
    CHouseLocators* locators = m_house->getLocators();
    const std::list<HouseLocator*>* info = locators ? locators->getLocators(LocatorInfo) : nullptr;
    if (!info || info->empty() || !m_bar) return;
    CSceneManager* scene = map::sceneManager();
    bool show = !m_squads.empty() && scene;
    Vector3 screen(0, 0, 0);
    if (show) {
        screen = scene->worldToScreen(info->front()->position);
        gfx::D3DVIEWPORT9 viewport{};
        const bool known = scene->getViewport(viewport);
        if (!known || screen.x < 0.0f || screen.x > float(viewport.Width) || screen.y < 0.0f ||
            screen.y > float(viewport.Height))
            show = false;
        else if (TacticHost* host = TacticHost::get())
            show = !host->isPointInFog(info->front()->position);
    }
    if (!show) {
        m_bar->hide();
        return;
    }
    m_bar->setPlacement(screen.x, screen.y);
    // The set is ordered by pointer, so squads reach the bar in address order, not in order of
    // entry.
    m_bar->fill(std::vector<MapSquadFace*>(m_squads.begin(), m_squads.end()));
    m_bar->show();
}

// Shares the free shooters out among the enemies found for the first unit's player. Earlier
// targets are served first, each by all ready locators facing it, and later ones get what is left.
void CHouseUnitsInsideHelper::fire()
{
    MapCombatFace* combat = MapCombatFace::get();
    CHouseLocators* locators = m_house->getLocators();
    if (!combat || !locators) return;
    const std::list<HouseLocator*>* fireLocators = locators->getLocators(LocatorFire);
    if (!fireLocators) return;
    m_targets.clear();
    combat->getEnemyUnits(GetFirstUnitPlayerId(), m_house->getPosition(), 500.0f, m_targets);
    // Each busy locator stands for one man reloading: five units with three busy locators leave
    // two shots for this step.
    const int freeShooters = int(m_units.size()) - m_busyLocators;
    if (freeShooters <= 0) return;
    int shots = 0;
    for (MapUnitFace* target : m_targets) {
        if (shots >= freeShooters) break;
        for (HouseLocator* l : *fireLocators) {
            if (shots >= freeShooters) break;
            if (l->reloadTime > 0.0f || !HouseLocator::faces(target, l)) continue;
            fireFromLocator(l, target);
            // Counts attempts, including those where fireFromLocator() returned without starting a
            // reload; such a locator can be tried again on the next target.
            ++shots;
        }
    }
}

void CHouseUnitsInsideHelper::fireFromLocator(HouseLocator* locator, MapUnitFace* target)
{
    if (m_units.empty() || !locator) return;
    // The first unit inside stands for whoever shoots: its weapon, player and sound are used for
    // every locator.
    MapUnitFace* shooter = m_units.front();
    MapWeaponRecord weapon;
    const bool known = shooter->getSquadWeapon(weapon);
    if (!known) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "gPars == NULL in " << "CHouseUnitsInsideHelper::fireFromLocator";
        OCC::LogStream::endl(log);
    }
    Vector3 start, direction;
    locator->getPositionAndDirection(start, direction);
    // The flash comes before the target and weapon checks, so it appears even when no shot
    // follows.
    if (CSceneManager* scene = map::sceneManager())
        if (auto* flash = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem("MGunShot3")))
            if (MovableNode* node = flash->getNode()) {
                node->setPosition(start);
                node->setOrientation(locator->getRotation());
            }
    if (!target || !known) return;
    // The rate of fire and its modifier set the reload time: neither may be 0, or the locator never reloads.
    float modifier = 1.0f;
    if (TacticHost* host = TacticHost::get())
        if (TacticPlayerFace* player = host->getPlayer(shooter->getPlayerId()))
            modifier = player->getModifier(ParamsMod::ROFMod);
    // Written as a negated comparison so that a NaN is refused too.
    if (!(weapon.rateOfFire * modifier > 0.0f)) {
        // The insertion succeeds only the first time for a name, which keeps the warning from
        // repeating every step.
        if (reportedWeapons().insert(weapon.name).second) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "CHouseUnitsInsideHelper::fireFromLocator: the weapon \"" << weapon.name
                << "\" has no rate of fire; it does not fire from houses";
            OCC::LogStream::endl(log);
        }
        return;
    }
    MapCombatFace* combat = MapCombatFace::get();
    const float m = combat ? combat->fireFromLocator(*shooter, start, direction, *target) : 0.0f;
    // No shot was made, so the locator stays ready and no sound plays.
    if (!(m > 0.0f)) return;
    // A rate of 120 with m = 1 gives 0.5, and a random 0.4 adds 0.2, making 0.7. The random part
    // keeps locators that fired together from staying in step.
    locator->reloadTime = 60.0f / (m * weapon.rateOfFire) + 0.5f * RandomTable::nextFloat();
    if (MediaCenter* media = MediaCenter::getInstance()) {
        const std::string& sound = shooter->getShotSoundFx().main;
        if (!sound.empty()) media->playSound3D(sound, start, false, 1, 1.0f);
    }
}
