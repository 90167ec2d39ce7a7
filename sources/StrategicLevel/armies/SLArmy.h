/** @file SLArmy.h The army of a person, a city's garrison or a fortification: its squads in three groups, limits, values and save. */
#pragma once

#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/maths/Vector.h"

#include <map>
#include <string>
#include <vector>

class AttrHolder;
class SLArmy;
class SLSquad;

/**
 * A list of squads in three groups: 0 every squad, 1 the land squads, 2 the planes (template
 * TableType "plane"). An army's list belongs to the army, which owns the squads; temporary lists
 * (several armies' squads passed together) own nothing.
 */
class SLArmySquads {
public:
    static constexpr int kGroups = 3;
    using List = std::vector<SLSquad*>;

    explicit SLArmySquads(SLArmy* army = nullptr) : army(army) {}

    const List& getGroup(int group) const { return groups[clampGroup(group)]; }
    /// Mask 0: the group; otherwise its squads sharing a flag bit with the mask (a fresh list).
    List getSquads(int group, unsigned char mask) const;
    int getSquadsCount(int group = 0, unsigned char mask = 0) const { return int(getSquads(group, mask).size()); }
    int size() const { return int(groups[0].size()); }
    bool contains(const SLSquad* squad, int group = 0) const;
    /// False for null or a squad already held; no limit and no owner change here.
    bool addSquad(SLSquad* squad);
    void removeSquad(SLSquad* squad);
    void addAll(const SLArmySquads& other);
    void clear();
    void deleteAll();
    /// Drops dead units; a squad left without units is removed and deleted.
    void removeDeadSquads();
    int getPlayerId() const;
    int countUnits(unsigned char mask, int* dead = nullptr, int* living = nullptr) const;
    int countLivingSquads(int group, unsigned char mask) const;
    /// The number of squads; `value` gets the sum of their units' costs.
    int getValue(float* value = nullptr) const;
    /// Fills `out` (emptied first) with the distinct armies that have squads of the list in the group.
    void collectArmies(int group, std::vector<SLArmy*>& out) const;
    float getLostHeavyCost() const;
    float getLossExperienceValue() const;

    void store(const AttrHolder& node, bool binary) const;
    bool load(const AttrHolder& node, bool create);

private:
    static int clampGroup(int g) { return g < 0 || g >= kGroups ? 0 : g; }
    SLArmy* army;
    List groups[kGroups];
};

/**
 * An army: owns its squads, keeps them within min(SquadsLimit, 50), heals them daily, hands them
 * to its player's garrisons, and saves itself as "Army". Its holder is named by an SLArmyRef.
 */
class SLArmy {
public:
    static constexpr int kMaxSquads = 50;

    explicit SLArmy(const SLArmyRef& holder = {});
    ~SLArmy();
    SLArmy(const SLArmy&) = delete;
    SLArmy& operator=(const SLArmy&) = delete;

    const SLArmyRef& getHolder() const { return holder; }
    void setHolder(const SLArmyRef& h) { holder = h; }
    /// The owner; SquadsLimit follows the player's ArmySquadsLimit (at most 50).
    void setPlayer(int playerId);
    int getPlayerId() const { return PlayerId; }
    Vector3 getPosition() const;
    SLArmySquads& getSquads() { return squads; }
    const SLArmySquads& getSquads() const { return squads; }
    int getSquadCount() const { return squads.size(); }
    int getEffectiveLimit() const;

    bool isEmpty() const { return squads.size() == 0; }
    bool hasLandSquads() const { return !squads.getGroup(1).empty(); }
    int getSizeClass() const;
    bool canAddSquads(int n) const { return getSquadCount() + n <= getEffectiveLimit(); }
    /// Refused (false) over the limit or for a squad already held; the squad then stays with its caller.
    bool addSquad(SLSquad* squad);
    void removeSquad(SLSquad* squad) { squads.removeSquad(squad); }
    void removeAllSquads() { squads.deleteAll(); }
    bool removeRandomSquad();
    SLSquad* createSquad(const std::string& templateName);
    SLSquad* createSquadOfType(const std::string& type, const std::string& nation, bool byTechnology);
    /// "Name|count Name ...": creates the squads; false when any could not be made.
    bool addSquads(const std::string& text, const std::string& context, bool force);
    void dailyUpdate(int days);

    int getUnitCount() const { return squads.countUnits(0); }
    int getDeadUnitCount() const;
    float getAverageMorale() const;
    float getAverageExperience() const;
    void setMoral(float value, bool add);
    void addMoralPercent(float percent);
    void applyAmmoFactor(float factor);
    void addExperience(float amount);
    int countSquadsOfTableType(const std::string& type) const;
    int countSquadsNamed(const std::string& name) const;
    void countSquadsBySLType(std::map<std::string, int>& out) const;
    /// The squad count (and value) the viewer sees: scaled by MisinformationFactor for all but the owner and its allies.
    int getPowerForPlayer(const SLArmySquads& list, int viewer, float* value = nullptr) const;
    /// The army's own artillery support and, for a garrison in a city of its player or a fortification's
    /// army, the whole strikes of that city's built fortification.
    int getArtSupport() const;
    /// Spends the army's own support first and takes what it lacks from the fortification behind it.
    void useArtSupport(int amount);
    void addArtSupportBonus(int delta) { ArtSupportBonus = std::max(ArtSupportBonus + delta, 0); }

    /// Moves the living squads of `list` into the garrisons of the player's nearest cities with room.
    void distributeSquads(const std::vector<SLSquad*>& list);
    void disbandRandomSquads(int n);
    /// Every squad to the nearest garrisons; what finds no room becomes population of the nearest cities.
    void disband();

    void store(const AttrHolder& parent, bool binary) const;
    bool load(const AttrHolder& parent, bool create);

    int ArtSupportBonus = 0;
    float MisinformationFactor = 1.0f;
    int SquadsLimit = kMaxSquads;
    std::string SLUniq;

private:
    /// The city whose built fortification stands behind the army; −1 for none.
    int supportingFortification() const;
    /// The WARNING of a squad refused by a full army.
    void warnFull(const char* method) const;
    /// A new squad joins with its units, or is deleted when the army refuses it.
    SLSquad* adopt(SLSquad* squad);
    void storePlaneSupport(const AttrHolder& node, const std::string& type) const;
    std::vector<int> citiesByDistance(bool ownOnly) const;

    int PlayerId = -1;
    SLArmyRef holder;
    SLArmySquads squads{this};
};

/// Finds the army behind a reference: installed by the armies' manager.
class SLArmyLookup {
public:
    virtual ~SLArmyLookup() = default;
    /// The army, or null; `create` makes a garrison's army the first time it is asked for.
    virtual SLArmy* findArmy(const SLArmyRef& ref, bool create) = 0;
    static SLArmyLookup* get();
    static void install(SLArmyLookup* lookup);
};
