/** @file TLPlayer.h One side of a battle: its identity, experience, mission result, orders, support counts, and the parts it owns. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "core/diag/VerboseObject.h"
#include "map/TacticHost.h"

class LevelUnitsPart;
class TLPlayer;

/** A player's computer AI. */
class PlayerWarAIPart {
public:
    virtual ~PlayerWarAIPart() = default;
    virtual void setActive(bool on) { active = on; }
    virtual bool isActive() const { return active; }
    /// The start of the battle.
    virtual void start() {}
    /// One game step of the battle, with its step time.
    virtual void update(float /*dt*/) {}

private:
    bool active = false;
};

/** A player's fog of war. */
class PlayerFogPart {
public:
    virtual ~PlayerFogPart() = default;
    /// Builds the fog grid and its textures anew (the player's step decides when).
    virtual void rebuild() {}
    /// The fog's own upkeep in every step of its player.
    virtual void update(float /*dt*/) {}
    /// True when the player has not seen the point (no fog: false).
    virtual bool isPointInFog(const Vector3& /*point*/) const { return false; }
    /// The player sees the ground around the point (world radius) until the next rebuild.
    virtual void reveal(const Vector3& /*point*/, float /*radius*/) {}
};

/** A player's selection of squads and its control groups (digits 1 to 0 give groups 0 to 9). */
class PlayerSelectionPart {
public:
    virtual ~PlayerSelectionPart() = default;
    /// The selected squads' numbers, in the order they were selected.
    virtual void selectedSquads(std::vector<uint32_t>& /*out*/) const {}
    virtual void clear() {}
    /// The selection becomes group g (cleared first when asked).
    virtual void assignGroup(int /*g*/, bool /*clearFirst*/) {}
    /// Every squad of group g is selected (false for an empty group).
    virtual bool isGroupSelected(int /*g*/) const { return false; }
    virtual void selectGroup(int /*g*/, bool /*clearFirst*/) {}
    virtual void deselectGroup(int /*g*/) {}
    /// The camera centres on group g.
    virtual void focusGroup(int /*g*/) {}
};

/** A player's support calls: reloads, a running artillery barrage, the bomber sign, the computer's calls. */
class PlayerSupportPart {
public:
    virtual ~PlayerSupportPart() = default;
    // The calls of the mission scripts (the default part calls nothing).
    /// Support of the type onto the point; scripted calls use up no charge. -1 when refused, else the type's count after it.
    virtual int callSupport(int /*type*/, const Vector3& /*point*/, bool /*scripted*/) { return -1; }
    /// The start of a bomber run; `keep`: the sign's display stays as it is.
    virtual void setSupportSign(const Vector3& /*point*/, bool /*keep*/) {}
    /// n squads of the template made for the player and offered as support squads (stops at the first refused).
    virtual void addSupportSquads(const std::string& /*templateName*/, int /*n*/) {}
    /// A squad of the template sent in onto the point (an empty name: artillery). -1 when refused, 0 when none was made.
    virtual int callSupportWithSquad(const std::string& /*templateName*/, const Vector3& /*point*/) { return -1; }

    /// The counts, reserves, delays and reload timers of every support type back to the start.
    virtual void reset() {}
    /// Reloads advance (every step of the player).
    virtual void update() {}
    /// One step of a running artillery barrage (the next shell when its spacing has run out).
    virtual void barrageStep() {}
    /// The bomber direction arrow towards the cursor point (while the bomber sign is placed).
    virtual void drawSignArrow() {}
    /// The computer player's artillery and bomber calls (its two support timers).
    virtual void artilleryAI() {}
    virtual void bomberAI() {}
    /// A count of the player changed (the call-support panel shows it anew for the local player).
    virtual void countsChanged() {}
};

/**
 * A player of the level: the local player, a computer player or the animals' player (nation
 * "Animal", always last in the level's list). Its id is its index in the level's player list.
 *
 * The player carries its identity (id, name "Player_" + id, nation, deployment side), its
 * experience, level and the parameter modifiers they and the profile's difficulty give, its
 * support counts and the attack points its computer AI hands over; it stores its mission result
 * in the player profile, sends the local player's orders to its selected squads and saves and
 * loads its identity with the map. Its selection, computer AI, fog of war and support calls are
 * parts that their subsystems install (PartMakers); without them a player has none of them, and
 * a player without fog does nothing in its step. A computer player's two support timers run in
 * the game's timer manager, held by number, so a timer the manager dropped is simply gone.
 *
 * Owns: its parts. Lifetime: made by the level (or the units file's reader) and deleted by the
 * level when it is removed or the level ends.
 */
class TLPlayer : public OCC::FlagObject<uint8_t>, public TacticPlayerFace, public VerboseObject {
public:
    enum : uint8_t {
        FLAG_NOT_WINNER = 2,  ///< set on every player but the winner when the battle ends
        FLAG_BOMBER_SIGN = 4,
    };
    enum SupportType { SUPPORT_BOMBER = 0, SUPPORT_SCOUT = 1, SUPPORT_ARTILLERY = 2, SUPPORT_REINFORCEMENT = 3 };
    static constexpr int kSupportTypes = 4;
    static constexpr int kModifiers = 5;  ///< DamageMod, ROFMod, ArmorMod, MaxHealthMod, RotateTurretSpeedMod

    /** The makers of the parts; an empty one gives none. */
    struct PartMakers {
        std::function<std::unique_ptr<PlayerWarAIPart>(TLPlayer&)> warAI;
        std::function<std::unique_ptr<PlayerFogPart>(TLPlayer&)> fog;
        std::function<std::unique_ptr<PlayerSelectionPart>(TLPlayer&)> selection;
        std::function<std::unique_ptr<PlayerSupportPart>(TLPlayer&)> support;
    };
    static PartMakers& partMakers();

    explicit TLPlayer(const std::string& nation);
    ~TLPlayer() override;
    TLPlayer(const TLPlayer&) = delete;
    TLPlayer& operator=(const TLPlayer&) = delete;

    // TacticPlayerFace
    int getId() const override { return id; }
    bool isMyPlayer() const override;
    float getModifier(int index) const override;
    int getExperienceLevel() const override { return level; }
    bool hasWarAI() const override { return warAI != nullptr; }
    bool isPointInOwnFog(const Vector3& point) const override { return fog && fog->isPointInFog(point); }

    /// Hands the squads of the old id to the new one (units may be null) and renames the player.
    void setId(int newId, LevelUnitsPart* units);
    void createPlayerObjects(bool editor);
    void releasePlayerObjects();
    void createWarAI(bool animalsPlayer, bool localPlayer);
    bool isWarAIActive() const { return warAI && warAI->isActive(); }
    void setWarAIActive(bool on)
    {
        if (warAI) warAI->setActive(on);
    }
    PlayerWarAIPart* getWarAI() const { return warAI.get(); }
    PlayerFogPart* getFog() const { return fog.get(); }
    PlayerSelectionPart* getSelection() const { return selection.get(); }
    PlayerSupportPart* getSupport() const { return support.get(); }

    /**
     * Experience and level: the level is the largest n whose rows "1" to "n" of
     * "ParamLevelModificators" all need at most xp; the modifiers are the product of the row of
     * the profile's difficulty ("<d>_our" for the local player, "<d>_enemy" for the others) and
     * the row (level + 1) / 2. A missing row or value counts as 1 (as 0 for "XPPoints").
     */
    void setExperience(int xp);
    /// Adds n (negative lowers it), held to the "XPPoints" of level `d_maxPlayerLevel`; the level stays. Returns the cap.
    int addExperience(int n);
    int getExperience() const { return experience; }
    /// The experience cap (read once per run of the program).
    static int experienceCap();
    /// The player level of an experience value.
    static int levelOfExperience(int xp);
    /// The experience a level needs ("XPPoints" of its row, 0 without the value); false without the row.
    static bool levelPoints(int level, int& points);
    /// The text key of a level's rank: the row's "Rank" + the current mission's campaign, as the profiles
    /// show it; "IDS_LEVEL_<level>_U" outside a campaign or without that text in the row.
    static std::string rankKey(int level);
    /**
     * The current mission's result into the player profile: a tutorial is only passed; any other
     * mission gets its "XPEnd" and "Passed", the campaign its "Exp_" value, the next mission of
     * the campaign is opened with this experience and the later ones of the campaign are closed
     * again; then the profile is saved.
     */
    void storeMissionResult();

    void update(float dt);
    /// The fog token the players' steps share (0 at the start of a battle).
    static void resetFogToken();
    float getFogCountdown() const { return fogCountdown; }
    /// 0 rebuilds the player's fog at its next update.
    void setFogCountdown(float seconds) { fogCountdown = seconds; }

    /// Recomputes every squad's centre after a load; true.
    virtual bool afterLoad();

    /**
     * The local player's order to its selection at the point: `append` queues it (Shift),
     * `alt` makes it the other kind of move (Alt), `extraFlags` are order target bits (the
     * user-order bit, the run bit of a double click). Nothing for an empty selection.
     */
    void sendOrder(const Vector3& point, bool append, bool alt, unsigned extraFlags);
    int getSelectedCount() const;
    int getOwnSquadCount() const;
    void killSelectedUnits(bool all, int how);
    void occupyHousesWithSoldiers();
    /// Appends the computer AI's attack point unless more than 10 are held.
    void pushAttackPoint(const Vector3& point);
    const std::vector<Vector3>& getAttackPoints() const { return attackPoints; }
    /// The first attack point is dropped (the support target chosen near it).
    void popAttackPoint()
    {
        if (!attackPoints.empty()) attackPoints.erase(attackPoints.begin());
    }
    /// The player did not win the battle (flag 2).
    void setNotWinner() { setFlag(FLAG_NOT_WINNER, true); }
    Vector3 pendingSupportTarget{0, 0, 0};  ///< a target the computer AI wants hit next (zero: none)
    Vector3 supportSign{0, 0, 0};           ///< the start of a bomber run the player placed (zero: none)
    std::string supportUnitName;            ///< the support squad chosen last

    /// The timers of the computer's support calls (0: none; gone once the timer manager dropped them).
    uint64_t getArtilleryTimer() const { return artilleryTimer; }
    uint64_t getBomberTimer() const { return bomberTimer; }

    virtual bool save(const AttrHolder& parent, int mask) const;
    virtual bool load(const AttrHolder& node, bool editor);

    int getSupportCount(int type) const;
    void setSupportCount(int type, int count);
    int getSupportReserve(int type) const;
    void setSupportReserve(int type, int count);
    /// The reload length of the type in update steps (0: ready) and its progress.
    int getSupportDelay(int type) const;
    void setSupportDelay(int type, int steps);
    int getSupportTimer(int type) const;
    void setSupportTimer(int type, int steps);

    const std::string& getNation() const { return nation; }
    const std::wstring& getName() const { return name; }
    void setName(const std::wstring& text) { name = text; }
    const std::string& getArrangeType() const { return arrangeType; }
    void setArrangeType(const std::string& type) { arrangeType = type; }
    bool isAnimal() const { return nation == "Animal"; }
    /// The id of the strategic player this player fights for; −1 outside a strategic battle.
    int getStrategicId() const { return strategicId; }
    void setStrategicId(int value) { strategicId = value; }

private:
    void artilleryAI();
    void bomberAI();

    int id = -1;
    std::string nation;
    std::wstring name;
    std::string arrangeType;
    int strategicId = -1;
    int level = 0;
    int experience = 0;
    std::vector<float> modifiers;
    std::array<int, kSupportTypes> supportCount{};
    std::array<int, kSupportTypes> supportReserve{};
    std::array<int, kSupportTypes> supportDelay{};
    std::array<int, kSupportTypes> supportTimer{};
    std::vector<Vector3> attackPoints;
    float fogCountdown = -1.0f;
    uint64_t artilleryTimer = 0;
    uint64_t bomberTimer = 0;
    std::unique_ptr<PlayerSelectionPart> selection;
    std::unique_ptr<PlayerWarAIPart> warAI;
    std::unique_ptr<PlayerFogPart> fog;
    std::unique_ptr<PlayerSupportPart> support;
};
