/** @file TLWarAI.h The computer player's war AI: forces counted, attack or defence chosen, squads sent. */
#pragma once

#include "core/diag/VerboseObject.h"
#include "tacticai/ai/AttackingGroups.h"
#include "tacticai/ai/SquadSpecifiers.h"
#include "tacticai/ai/WarAISquads.h"

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TLBaseSquad;
class TLBaseUnit;
class TLTarget;
class WarAIKeyArea;
class WarAIPlayer;

/** Bits of a squad's AI flags. */
enum WarAISquadFlag : unsigned {
    AIStayAtZone = 0x1,       ///< a defender sent back only once its squad has no tasks
    AISendedToCapture = 0x2,  ///< sent to a key point
    AIDefendingZone = 0x4,    ///< defends a key point
    AIAttacking = 0x8,        ///< takes part in attacks and key-point capture
    AICapturing = 0x10,       ///< stands in a key point its player is taking
};

/**
 * A player's war AI. It runs while enabled and its player does not suspend it: the first
 * execute runs executeAI at once, later ones after the period executeAI sets.
 *
 * Owns: nothing of the player's. Lifetime: made by the player, deleted with it.
 */
class TLWarAI : public VerboseObject {
public:
    TLWarAI(WarAIPlayer* player, int spare);
    virtual ~TLWarAI() = default;
    TLWarAI(const TLWarAI&) = delete;
    TLWarAI& operator=(const TLWarAI&) = delete;

    virtual bool init() { return false; }
    virtual void executeAI(float stepTime) = 0;

    /// The per-step entry, with the step time of the game step.
    void execute(float stepTime);

    int getPlayerId() const;

    WarAIPlayer* player = nullptr;  ///< not owned
    int spare = 0;                  ///< not read
    bool enabled = false;
    float timer = 0.0f;             ///< seconds until the next executeAI
    int mode = 0;                   ///< 1 attack, 0 defence
};

/**
 * The war AI of every computer player: at each update it counts the forces, chooses attack or
 * defence, and moves the player's squads through their order entry only (TLBaseSquad::giveOrder,
 * as the player's own orders): attacking groups against outnumbered zones, squads to the nearest
 * key point it does not hold, soldiers into houses and the other squads around key points. It
 * also scouts, answers the opponent's firing guns, keeps the two lists of icon points the local
 * player's mini-map draws, and every few updates clears up.
 *
 * Squads are held by number (WarAISquads), so a squad the unit manager deletes is gone from the
 * AI's duties and groups at the next update; its flag entry stays, as entries are never removed.
 *
 * Owns: its squad flags, icon points, duties and groups. Borrows: the player, the unit manager,
 * the zone manager, the installed battle (WarAIBattle).
 */
class TLMainWarAI : public TLWarAI {
public:
    TLMainWarAI(WarAIPlayer* player, int spare);
    ~TLMainWarAI() override;

    /// The live war AI of the player id, or null.
    static TLMainWarAI* forPlayer(int playerId);

    bool init() override;
    void executeAI(float stepTime) override;

    void checkForAggrMode();
    void attack();
    void occupyPositionsSoldiers();
    void occupyPositionsOthers();
    void updateFuckingShit();
    void targetRemainingHowitzers();
    void releaseFarDefenders();
    void coverWeakAttackers();
    void noteZone(const Vector3& point);

    // Key points.
    void updateZones();
    bool getAreaBack(const WarAIKeyArea* area);
    WarAIKeyArea* findNearestForeignKeyPoint(const Vector3& point) const;
    static bool isSquadStateUniform(const TLBaseSquad* squad);

    // Support, reconnaissance and mini-map points.
    void reconnoitre();
    void updateArtilleryAnswer();
    void updateArtilleryMinimap();
    void updateEnemiesMinimap();

    /// The squad's AI flags, created empty when absent.
    OCC::FlagObject<unsigned>& getSquadFlags(const std::string& squadName);
    /// The set flags' names, each bit followed by a blank; empty for no squad.
    void getSquadFlagsText(const TLBaseSquad* squad, std::string& out) const;

    /// The fixed opponent: player 1 for player 0, else player 0.
    int getOpponentId() const { return getPlayerId() == 0 ? 1 : 0; }

    /// The player's living squads, in the unit manager's order.
    static void livingSquadsOf(int playerId, std::vector<TLBaseSquad*>& out);
    /// The centre of the key area and its radius in world units.
    static float keyAreaRadius(const WarAIKeyArea& area);

    int enemyUnits = 0;
    int ownUnits = 0;
    std::map<std::string, OCC::FlagObject<unsigned>> squadFlags;
    std::vector<Vector3> artilleryPoints;  ///< ends at the first zero point
    std::vector<Vector3> battlePoints;     ///< ends at the first zero point
    int cleanupCounter = 0;
    std::unique_ptr<TLAISquadSpecifierContainer> specifiers;
    std::unique_ptr<TLAIAttackingGroupContainer> attackingGroups;
    std::set<int> notedZones;
    int attackByRatio = -1;  ///< −1 undecided, then 1 or 0 for the whole battle
    WarAISquads squads;      ///< the player's squads as the duties see them

private:
    void giveSquadOrder(TLBaseSquad* squad, TLTarget& target) const;
};
