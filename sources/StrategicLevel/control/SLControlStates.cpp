/** @file SLControlStates.cpp What a click on the map does with nothing selected and with a person selected. */
#include "StrategicLevel/control/SLControlStates.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlInput.h"
#include "StrategicLevel/control/SLControlWorld.h"
#include "StrategicLevel/control/SLInterfaceHelpers.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaText.h"

namespace {

// War declarations are offers of this kind to the diplomacy's blockings.
constexpr int kWarOffer = 4;

void inform(const SLControlWorld& world, const std::string& key) { world.diplomacyGui().showMessageBox(GetString(key), 0, ""); }

// The text behind the bar is Lua that runs only after the player's Yes, when this click is long
// over. It must therefore carry ids and names, never anything that lives only during the click.
void confirm(const SLControlWorld& world, const std::wstring& text, const std::string& lua) { world.diplomacyGui().showMessageBox(text, 1, "MsgBox/Yes|" + lua); }

/// True when a blocking forbids the war on the player (the check has told the player why).
bool warBlocked(const SLControlWorld& world, int target)
{
    // Without prompts nothing can block, and the war goes on to its confirmation.
    SLDiplomacyPrompts* prompts = world.prompts();
    return prompts && prompts->checkDirectBlocking(target, kWarOffer, "IDS_MSG_OnWarDeclarationBlocking");
}

SLPlayer* localPlayer(const SLControlWorld& world)
{
    const SLPlayersManager* players = world.players();
    return players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
}

const SLArmy* armyOf(const SLControlWorld& world, const SLPerson* person)
{
    SLArmiesManager* armies = world.armies();
    // No army is an ordinary answer: callers treat such a person as a civilian who can neither
    // attack nor exchange forces.
    return armies && person ? armies->findArmy(SLArmyRef::person(person->getId()), false) : nullptr;
}

bool hasLandSquads(const SLControlWorld& world, const SLPerson* person)
{
    const SLArmy* army = armyOf(world, person);
    return army && army->hasLandSquads();
}

// An object without an owner yields -1, which still counts as a target in getCursorName; "no
// target" is -2 there.
int ownerId(const SLPlayer* player) { return player ? player->getId() : -1; }

/**
 * Whether the route of an attack the player's Yes starts keeps to friendly and enemy land, as the click's order
 * flag says: the answer comes after the click has put the flag down. An attack on the neutral lands makes no
 * enemy, and its route must go into them, so it is planned without the flag as before.
 */
bool attackKeepsToOrder(const SLPerson& person, const SLCity& city)
{
    const SLPlayer* owner = city.getPlayer();
    return person.hasFlag(SLPerson::FlagOrder) && owner && !owner->isNeutral();
}

void restartQueue(SLPerson& person)
{
    // Every new order starts with this, before its own actions are added: called afterwards it
    // would wipe them, and left out it would leave the old actions ahead of the new ones.
    person.getActions().clear(false, false);
    person.getSeaTravel().leaveSeaMode();
}

}  // namespace

std::string sllua::attackPerson(int personId, int targetId)
{
    // For target 12 the text ends in ":attack_person(12)". Both persons are named by id, so they
    // are looked up when the command runs.
    return sllua::person(personId) + ":attack_person(" + std::to_string(targetId) + ")";
}

std::string sllua::attackCity(int personId, const std::string& cityName, bool ordered)
{
    // The city goes in by key name, quoted for Lua. The extra argument is written only for an
    // ordered route, so the command ends in ", true)" or in a plain ")".
    return sllua::person(personId) + ":attack_city(" + ScriptMgr::LuaQuote(cityName) + (ordered ? ", true)" : ")");
}

std::string sllua::attackFort(int personId, const std::string& cityName, bool ordered)
{
    return sllua::person(personId) + ":attack_fort(" + ScriptMgr::LuaQuote(cityName) + (ordered ? ", true)" : ")");
}

// --- nothing selected -------------------------------------------------------------------------

void SLCommonControlState::updateHover(const Vector3&) { updateMapHover(m_world); }

SLControlState* SLCommonControlState::onLeftClick(const Vector3& point)
{
    CSLSelectHelper* helper = m_world.selection();
    if (!helper) return nullptr;
    // The person is tested at the click's own point, while the city and fortification further down
    // are read from the picks stored by the last refresh.
    SLPerson* person = CSLSelectHelper::getPersonUnderCursor(&point, false);
    if (person && CSLSelectHelper::isUnderEvaluation(*person)) {
        helper->selectPerson(person, true);
    } else if (person && ((person->getPlayer() && person->getPlayer()->isMyPlayer()) || m_world.input().isDebugMode())) {
        // Nothing is selected yet at this point; the new state selects the person in its activate.
        // The caller takes over the returned state.
        return new SLPersonSelectedState(m_world, person);
    }
    if (SLCity* city = CSLSelectHelper::getCityUnderCursor(false)) {
        // Drops the remembered id first, so that a click on the city already selected passes
        // selectCity's same-city test and opens its panels again.
        helper->deselectCity();
        helper->selectCity(city, false, true);
    } else if (const int fort = CSLSelectHelper::getFortUnderCursor(false); fort >= 0) {
        helper->selectFort(fort, false);
    }
    return nullptr;
}

SLControlState* SLCommonControlState::onRightClick(const Vector3& point)
{
    CSLSelectHelper* helper = m_world.selection();
    if (!helper) return nullptr;
    const std::vector<SLPerson*> selected = helper->getSelectedPersons();
    // An order needs exactly one person; with none or several the click does nothing.
    if (selected.size() != 1) return nullptr;
    SLPerson* person = selected.front();
    if (!(person->getPlayer() && person->getPlayer()->isMyPlayer()) && !m_world.input().isDebugMode()) return nullptr;
    auto next = std::make_unique<SLPersonSelectedState>(m_world, person);
    // The order is given before the state is handed over. The result can be ignored because
    // giveOrder returns null on every path.
    next->giveOrder(point);
    return next.release();
}

// --- a person selected ------------------------------------------------------------------------

SLBasePersonSelectedState::SLBasePersonSelectedState(SLControlWorld& world, SLPerson* person)
    : m_world(world), m_personId(person ? person->getId() : -1)
{
}

SLBasePersonSelectedState::~SLBasePersonSelectedState()
{
    // Without a players manager the campaign is being taken down or is not there, and there is no
    // selection left to update.
    if (!m_world.players()) return;
    // The person may be null by now; deselectPerson accepts that and still resets the cursor and
    // the person's buttons.
    if (CSLSelectHelper* helper = m_world.selection()) helper->deselectPerson(getPerson());
}

SLPerson* SLBasePersonSelectedState::getPerson() const
{
    // The state keeps an id, not a pointer, so each step asks again and must allow for null once
    // the person has left the game.
    const SLPersonManager* persons = m_world.persons();
    SLPerson* person = persons && m_personId >= 0 ? persons->getPerson(m_personId) : nullptr;
    return person && person->isInGame() ? person : nullptr;
}

void SLBasePersonSelectedState::setOrderFlag(bool on)
{
    SLPerson* person = getPerson();
    if (!person) return;
    // Switching on can be vetoed by suppressOrderFlag or a held Shift key; switching off always
    // takes effect, so a call with false reliably ends an order.
    person->setFlag(SLPerson::FlagOrder, on && !suppressOrderFlag && !m_world.input().isShiftDown());
}

bool SLBasePersonSelectedState::checkNotInFortMode()
{
    const SLPerson* person = getPerson();
    // True lets the order go on. A missing person also passes, since the callers test for that
    // themselves.
    if (!person || !person->hasFlag(SLPerson::FlagFortBuilding)) return true;
    inform(m_world, "IDS_OnPersonMoveDuringFortMode");
    return false;
}

void SLPersonSelectedState::activate()
{
    // This is where the selection really changes; selectPerson ignores a null person and one
    // already selected.
    if (CSLSelectHelper* helper = m_world.selection()) helper->selectPerson(getPerson(), false);
}

void SLPersonSelectedState::updateHover(const Vector3&) { updateMapHover(m_world); }

SLPlayer* SLPersonSelectedState::getActingPlayer() const
{
    const SLPerson* person = getPerson();
    // In debug mode any person can be ordered, and own, allied and enemy are then judged from his
    // owner's side, not the local player's.
    if (person && m_world.input().isDebugMode()) return person->getPlayer();
    return localPlayer(m_world);
}

const char* SLPersonSelectedState::getCursorName() const
{
    if (mode == "move") return "move";
    if (mode == "attack") return "attack";
    if (IsCursorOverInterface(m_world, false)) return "default";
    const SLPerson* person = getPerson();
    const SLPlayer* owner = person ? person->getPlayer() : nullptr;
    if (!owner) return "default";
    int target = -2;  // no target
    // Targets are tried in the order in which giveOrder tries them (person, city, fortification),
    // so the cursor announces what the click would hit.
    if (const SLPerson* other = CSLSelectHelper::getPersonUnderCursor(nullptr, false)) target = ownerId(other->getPlayer());
    else if (const SLCity* city = CSLSelectHelper::getCityUnderCursor(false)) target = ownerId(city->getPlayer());
    else if (const int fort = CSLSelectHelper::getFortUnderCursor(false); fort >= 0) {
        const SLCityManager* cities = m_world.cities();
        const SLCity* city = cities ? cities->getCityById(fort) : nullptr;
        target = city ? ownerId(city->getPlayer()) : -1;
    }
    // Own objects and empty ground keep the default cursor, and so does everything for a person
    // without an army.
    if (target == -2 || target == owner->getId() || !armyOf(m_world, person)) return "default";
    return owner->isAlly(target) ? "default" : "attack_game";
}

SLControlState* SLPersonSelectedState::onLeftClick(const Vector3& point)
{
    // An armed mode turns the left click into an order; otherwise it selects.
    if (mode == "move" || mode == "attack") return giveOrder(point);
    // While a passability view is shown, left clicks change nothing, so the person stays selected
    // for right clicks that show ways.
    if (const CStrategicMap* map = m_world.map(); map && (map->isPassabilityShown(2) || map->isPassabilityShown(1)))
        return nullptr;
    auto common = std::make_unique<SLCommonControlState>(m_world);
    // The common state handles the click first. If that leads to another person's state, the
    // temporary one is dropped; if not, it becomes the next state itself and this person's
    // selection ends.
    if (SLControlState* next = common->onLeftClick(point)) return next;
    return common.release();
}

SLControlState* SLPersonSelectedState::onRightClick(const Vector3& point)
{
    // With a mode armed the right click only cancels it; the next right click gives an order
    // again.
    if (mode.empty()) return giveOrder(point);
    mode.clear();
    return nullptr;
}

SLControlState* SLPersonSelectedState::giveOrder(const Vector3& point)
{
    SLPerson* person = getPerson();
    // A person in sea mode takes no orders, and unlike the refusals below this one shows no
    // message.
    if (!person || person->isSeaMode()) return nullptr;
    if (!person->canMove()) {
        inform(m_world, "IDS_OnPersonMoveDisabled");
        return nullptr;
    }
    if (!checkNotInFortMode()) return nullptr;
    // Clicks are tried from the most specific target down, and the first that answers true
    // consumes the click. A person standing on a city is therefore met before the city.
    if (onPersonClick(point)) return nullptr;
    // The flag must be up while the city, fortification and point steps run, because routes and
    // confirmation texts are built from it, and down again on every way out.
    setOrderFlag(true);
    if (onCityClick(point) || onFortClick(point)) {
        setOrderFlag(false);
        return nullptr;
    }
    // Reached only when no token was hit. In attack mode this orders nothing, and the click just
    // disarms the mode below.
    onPointClick(point);
    setOrderFlag(false);
    mode.clear();
    return nullptr;
}

bool SLPersonSelectedState::checkLandSquadsForAttack(bool showMessage)
{
    // An army alone is not enough; it must contain land squads. The parameter only decides whether
    // the player is told.
    if (hasLandSquads(m_world, getPerson())) return true;
    if (showMessage) inform(m_world, "IDS_MSG_PersonHasNotLandSquadsForAttack");
    return false;
}

std::wstring SLPersonSelectedState::getAttackConfirmationText(const SLPlayer* acting, const SLPlayer* target) const
{
    // An alliance is tested first, so attacking an ally gets its own warning. Other owners who are
    // not neutral get the diplomacy's declaration text, and the neutral text serves for the rest,
    // including a missing owner or missing prompts.
    if (acting && target && acting->isAlly(target->getId())) return GetString("IDS_MSG_OnAttackAlly");
    if (target && !target->isNeutral())
        if (SLDiplomacyPrompts* prompts = m_world.prompts()) return prompts->confirmWarDeclaration(target->getId());
    return GetString("IDS_MSG_OnAttackNeutral");
}

bool SLPersonSelectedState::onPersonClick(const Vector3& point)
{
    SLPerson* person = getPerson();
    SLPerson* target = CSLSelectHelper::getPersonUnderCursor(&point, false);
    if (!person || !target) return false;
    // A click on the person himself is consumed without effect; returning false would let it fall
    // through and send him to that point.
    if (target == person) return true;
    const SLPlayer* acting = getActingPlayer();
    const int targetOwner = ownerId(target->getPlayer());
    const bool ownTarget = acting && targetOwner == acting->getId();
    if (armyOf(m_world, person) && armyOf(m_world, target)) {
        restartQueue(*person);
        if (!ownTarget) {
            // True although no attack follows: the click did hit a person, so it must not be taken
            // as a city or point order.
            if (!checkLandSquadsForAttack(true) || person->getMaxArmyRadius() < 1) return true;
            // An enemy is attacked at once. For others the attack means war, so it waits for a
            // Yes, unless a blocking has already refused it.
            if (acting && acting->isEnemy(targetOwner)) person->addAttackPersonAction(target);
            else if (!warBlocked(m_world, targetOwner))
                confirm(m_world, getAttackConfirmationText(acting, target->getPlayer()), sllua::attackPerson(person->getId(), target->getId()));
        } else if (mode != "attack") {
            // The radius is that of the person's army; below 1 there is nothing to exchange and
            // the player is told so. In attack mode a click on an own person only clears the
            // queue.
            const int radius = person->getMaxArmyRadius();
            if (radius > 0) {
                person->addForcesExchangeActions(target, -1, false, radius);
                person->getActions().update();
            } else {
                inform(m_world, "IDS_MSG_OnForcesExchangeWithCivilPerson");
            }
        }
        return true;
    }
    // At least one side has no army here. The queue is left alone, and the message follows the
    // first case that fits: own target, attacker without troops, civilian target.
    const SLArmy* army = armyOf(m_world, person);
    if (ownTarget) inform(m_world, "IDS_MSG_OnForcesExchangeWithCivilPerson");
    else if (!army || army->isEmpty()) inform(m_world, "IDS_MSG_PersonHasNotLandSquadsForAttack");
    else inform(m_world, "IDS_MSG_OnAttackCivilPerson");
    return true;
}

bool SLPersonSelectedState::onCityClick(const Vector3& point)
{
    SLPerson* person = getPerson();
    // Tested at the click's point, not read from the stored pick, so the order goes where the
    // player clicked.
    SLCity* city = CSLSelectHelper::getCityAtPoint(point);
    if (!person || !city) return false;
    restartQueue(*person);
    const SLPlayer* acting = getActingPlayer();
    if (acting && ownerId(city->getPlayer()) == acting->getId()) {
        if (mode != "attack") {
            // The partner is named by city id with no person given; the false stands against the
            // true that onFortClick passes for the fortification of the same city.
            person->addForcesExchangeActions(nullptr, city->getId(), false, person->getMaxArmyRadius());
            person->getActions().update();
        }
    } else if (checkLandSquadsForAttack(true)) {
        attackCity(city);
    }
    return true;
}

bool SLPersonSelectedState::onFortClick(const Vector3& point)
{
    SLPerson* person = getPerson();
    const int fort = CSLSelectHelper::getFortAtPoint(point);
    const SLCityManager* cities = m_world.cities();
    // A fortification has no id of its own: it is named by its city's, so the city must be found
    // before anything can be ordered.
    SLCity* city = cities && fort >= 0 ? cities->getCityById(fort) : nullptr;
    if (!person || !city) return false;
    restartQueue(*person);
    const SLPlayer* acting = getActingPlayer();
    const int owner = ownerId(city->getPlayer());
    if (acting && owner == acting->getId()) {
        if (mode != "attack") {
            person->addForcesExchangeActions(nullptr, city->getId(), true, person->getMaxArmyRadius());
            person->getActions().update();
        }
    } else if (checkLandSquadsForAttack(true) && hasLandSquads(m_world, person)) {
        // An enemy's fortification is attacked without a question. Otherwise the blocking is
        // checked before the confirmation, so the player is never asked about a war he may not
        // declare.
        if (acting && acting->isEnemy(owner)) person->addAttackFortAction(city->getId());
        else if (!warBlocked(m_world, owner))
            confirm(m_world, getAttackConfirmationText(acting, city->getPlayer()),
                    sllua::attackFort(person->getId(), city->getKeyName(), attackKeepsToOrder(*person, *city)));
    }
    return true;
}

void SLPersonSelectedState::attackCity(SLCity* city)
{
    SLPerson* person = getPerson();
    if (!person || !city || !hasLandSquads(m_world, person)) return;
    const int owner = ownerId(city->getPlayer());
    // The blocking ends the order before any action is added or any question is shown.
    if (warBlocked(m_world, owner)) return;
    const SLPlayer* acting = getActingPlayer();
    if (acting && acting->isEnemy(owner)) {
        // The sea crossing is confirmed only if the attack was really queued; a refused action
        // raises no question.
        if (person->addAttackCityAction(city->getId()) && NeedsSeaMovementConfirmation(m_world, person, city))
            ConfirmSeaMovement(m_world, person->getId(), city->getId());
        return;
    }
    std::string lua = sllua::attackCity(person->getId(), city->getKeyName(), attackKeepsToOrder(*person, *city));
    // Commands are strung together with spaces and run as one after the Yes: the attack, then the
    // sea confirmation, then the video. For person 7 and city 12 this adds "
    // sl_confirm_sea_movement(7,12)".
    if (NeedsSeaMovementConfirmation(m_world, person, city))
        lua += " sl_confirm_sea_movement(" + std::to_string(person->getId()) + "," + std::to_string(city->getId()) + ")";
    const std::string video = GetWarStartVideoCommand(m_world);
    if (!video.empty()) lua += " " + video;
    confirm(m_world, getAttackConfirmationText(acting, city->getPlayer()), lua);
}

void SLPersonSelectedState::showSeaLayerWay(SLPerson& person, const Vector3& point)
{
    CStrategicMap* map = m_world.map();
    const SLCityManager* cities = m_world.cities();
    CStrategicPassabilityMap* passability = map ? map->getPassabilityMap() : nullptr;
    if (!cities || !passability) return;
    // Both points are replaced by the cities of the zones they lie in, so the way shown runs from
    // city to city, not from the person to the click.
    const SLCity* from = cities->getCityById(map->getZoneMap().getCityId(person.getPos()));
    const SLCity* to = cities->getCityById(map->getZoneMap().getCityId(point));
    if (!from || !to) return;
    std::vector<Vector3> way;
    // Without a path nothing is drawn and the way shown before is left as it is.
    if (!passability->findPath(1, &map->getHeightMap(), from->getPos(), to->getPos(), way)) return;
    person.getSeaTravel().setSeaPath(from->getPos(), way);
    person.getSeaTravel().setVisible(true);
}

void SLPersonSelectedState::onPointClick(const Vector3& point)
{
    SLPerson* person = getPerson();
    if (!person || !(mode.empty() || mode == "move")) return;
    // Refused before the queue is restarted, so a click on forbidden territory leaves the person's
    // running orders untouched.
    if (!person->canMoveOnTerritory(point, false)) return;
    restartQueue(*person);
    // A point reachable by land skips this block and goes straight to the walking order at the
    // end. Otherwise a sea route is tried, and if that fails too the order ends with at most a
    // message.
    if (!person->checkPathTo(point, 0)) {
        const CStrategicMap* map = m_world.map();
        // The passability view shows the sea layer: the click only shows the way between the two
        // zones' cities, it orders nothing.
        if (map && map->isPassabilityShown(1)) return showSeaLayerWay(*person, point);
        // A point out at sea is no landing place: the route there never leaves the sea.
        float ground = -1.0f;
        const bool onLand = map && map->getHeightAt(point, ground) && ground > 0.0f;
        const int port = onLand ? person->getSeaTravel().findLandingPort(point) : -1;
        const SLCityManager* cities = m_world.cities();
        SLCity* landing = cities && port >= 0 ? cities->getCityById(port) : nullptr;
        // The voyage is ordered by this call itself, so the branch is entered only once it has
        // been accepted.
        if (landing && person->moveToCityBySea(port)) {
            person->getSeaTravel().showLandLeg(point);
            person->getSeaTravel().setVisible(true);
            const SLPlayer* acting = getActingPlayer();
            const SLPlayer* portOwner = landing->getPlayer();
            const int owner = ownerId(portOwner);
            // No declaration of war is needed where the port is the player's own, an ally's or an
            // enemy's, or where the person brings no squads; only the crossing itself may need
            // confirming.
            if (!acting || owner == acting->getId() || !person->hasSquads() || acting->isEnemy(owner) || acting->isAlly(owner)) {
                if (NeedsSeaMovementConfirmation(m_world, person, landing)) ConfirmSeaMovement(m_world, person->getId(), port);
            } else if (portOwner && !portOwner->isNeutral() && !portOwner->isRebel()) {
                // Landing squads in the port of a third player means war with him, so the player
                // is asked first. A neutral or rebel port raises no question.
                ConfirmPersonWarDeclaration(m_world, person->getId(), owner);
            }
        } else {
            person->setFlag(SLPerson::FlagOrder, false);
            const SLPlayer* land = map ? map->getPlayerOfTerritory(point) : nullptr;
            // The message appears only when the second path test succeeds, the person has squads
            // and the land's owner is neutral to his; in other cases the click ends silently.
            if (person->checkPathTo(point, 2) && person->hasSquads() && land && person->getPlayer() &&
                person->getPlayer()->isNeutralTo(land->getId()))
                inform(m_world, "IDS_MSG_OnGeneralSendingToPeaceZone");
            return;
        }
    }
    // Reached by land and by sea alike. After a voyage this command is queued behind it and takes
    // the person on from the port to the clicked point.
    person->getActions().addCommand(new SLGoToPointActionCmd(person, point, 5, "SLPersonSelectedState::onPointClick"));
    person->getActions().update();
}
