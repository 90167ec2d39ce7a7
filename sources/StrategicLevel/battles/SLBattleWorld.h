/** @file SLBattleWorld.h What a battle reads of the campaign and what it changes there: persons, cities, players, messages, scripts. */
#pragma once

#include "core/maths/Vector.h"

#include <string>
#include <vector>

class SLArmy;
class SLArmySquads;

/**
 * The campaign as the battle manager meets it. Persons and cities are named by id; a battle reads
 * their armies, places and owners, and afterwards lets persons die or go home, cities change
 * hands, players earn trophies and persons experience. The session installs the live world built
 * on its managers (SLLiveBattleWorld); the battle manager keeps no other road into the campaign.
 */
class SLBattleWorld {
public:
    virtual ~SLBattleWorld() = default;

    // Players.
    virtual int getLocalPlayer() const = 0;
    /// The computer plays the local player (its answers to battle questions are automatic).
    virtual bool isLocalPlayerAI() const = 0;
    /// A bit of the players manager's flag word is set (the computer-plays bit is the one the game sets).
    virtual bool hasPlayersFlag(unsigned /*bit*/) const { return false; }
    virtual std::string getPlayerKey(int playerId) const = 0;
    /// Industry (resource 0) on the player's total.
    virtual void addIndustry(int playerId, float amount) = 0;

    // Persons.
    virtual bool hasPerson(int personId) const = 0;
    virtual int getPersonPlayer(int personId) const = 0;
    /// The person's key as logs name him; empty when there is no such person.
    virtual std::string getPersonKey(int /*personId*/) const { return std::string(); }
    /// The person's army, or null when it has none.
    virtual SLArmy* getPersonArmy(int personId) = 0;
    virtual Vector3 getPersonPos(int personId) const = 0;
    /// The squads of the person's owner within reach of the person (its own army included).
    virtual void collectSquadsInReachOfPerson(int personId, SLArmySquads& out) = 0;
    virtual bool isSpy(int personId) const = 0;
    /// Out of its player and dead.
    virtual void killPerson(int personId) = 0;
    /// Placed at once in the city; −1: its player's nearest.
    virtual void returnPersonToCity(int personId, int cityId) = 0;
    /// The city whose zone the person stands in; −1 for none.
    virtual int getPersonZoneCity(int personId) const { return getCityAt(getPersonPos(personId)); }
    /// How far the person's armies reach (its largest army radius); 0 for none.
    virtual float getPersonReach(int /*personId*/) const { return 0.0f; }
    /// The cities of the zones bordering the city's zone, in the zone map's order.
    virtual std::vector<int> getNeighbourCities(int /*cityId*/) const { return {}; }
    /// The player stands allied to the other.
    virtual bool areAllies(int /*playerId*/, int /*otherId*/) const { return false; }
    virtual void addPersonExperience(int personId, int amount) = 0;

    // Cities.
    virtual bool hasCity(int cityId) const = 0;
    virtual int getCityOwner(int cityId) const = 0;
    virtual std::string getCityKey(int cityId) const = 0;
    virtual Vector3 getCityPos(int cityId) const = 0;
    /// The garrison's army (made when missing).
    virtual SLArmy* getGarrison(int cityId) = 0;
    /// The city's fortification's army; null when the city has no fortification.
    virtual SLArmy* getFortificationArmy(int cityId) = 0;
    virtual bool isFortificationVisible(int cityId) const = 0;
    /// The garrison with every squad of the owner within reach of the city (or of its fortification).
    virtual void collectSquadsInReachOfCity(int cityId, bool fortification, SLArmySquads& out) = 0;
    /// The city whose zone covers the point; −1 for none.
    virtual int getCityAt(const Vector3& point) const = 0;
    /// The tactical map the city is fought on ("TacticMap" of its start entry).
    virtual std::string getTacticMap(int cityId) const = 0;
    virtual bool isInRebellion(int cityId) const = 0;
    /// The city's rebellion ends in favour of the person's player.
    virtual void stopRebellion(int cityId, int personId) = 0;
    virtual std::vector<int> getCitiesOfPlayer(int playerId) const = 0;
    /// The city's dissent (higher: closer to rebellion).
    virtual int getDissent(int cityId) const = 0;
    virtual void startRebellion(int cityId) = 0;
    /// The city passes to the player (reason 6: taken in battle or yielded).
    virtual void captureCity(int cityId, int playerId, int reason) = 0;
    /// A record of the zone's battle history, dated today: its type and the winner's and loser's player ids.
    virtual void addBattleHistory(int cityId, int type, int wonPlayerId, int lostPlayerId) = 0;
    /// The city's people (an atomic bomb kills a share of them); a world without cities has none.
    virtual float getCityPopulation(int /*cityId*/) const { return 0.0f; }
    virtual void setCityPopulation(int /*cityId*/, float /*population*/) {}
    /// The city's buildings in their built order, and the destruction of one of them.
    virtual std::vector<std::string> getCityBuildings(int /*cityId*/) const { return {}; }
    virtual void destroyCityBuilding(int /*cityId*/, const std::string& /*key*/) {}
    /// The city's timer of the name runs `days` more; without one it starts with them.
    virtual void extendCityTimer(int /*cityId*/, const std::string& /*name*/, int /*days*/) {}

    // The interface and scripts.
    /// A tutorial runs: a local player's person who loses a battle goes home instead of dying.
    virtual bool isTutorial() const = 0;
    /// An OK box with the text of the key (the local player's eyes only).
    virtual void showMessage(const std::string& textKey) = 0;
    /// A game message about a person who fell in battle.
    virtual void postPersonDeath(int personId) = 0;
    /// The question of a city that yields without combat, with the Lua texts of its Proceed (Yes) and Close (No).
    virtual void showYieldBox(int cityId, const std::string& yesScript, const std::string& noScript) = 0;
    /// The owner's word that the city went to the captor without a fight, with the Lua text its OK runs.
    virtual void showCityLostBox(int /*cityId*/, int /*captorId*/, const std::string& /*okScript*/) {}
    /// The game is saved under the text of the key before a battle.
    virtual void autoSave(const std::string& nameKey) = 0;
    /// Calls the Lua global, when defined, with the person's script object.
    virtual void callPersonHook(const std::string& function, int personId) = 0;
    virtual void runScript(const std::string& text) = 0;

    /// The city's fortification is held by a battle the person fights against it (on), or let go (off).
    virtual void holdFortification(int /*cityId*/, int /*personId*/, bool /*on*/) {}
};
