/** @file PlayerSupport.h A player's support calls (bombers, scouts, artillery barrage, reinforcements) and the call-support panel's face. */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "tacticlevel/level/TLPlayer.h"

class SLPathRO;
class TLBaseSquad;

/**
 * What the support calls ask of the HUD's call-support panel: its counters shown anew and the
 * artillery button hidden while a barrage runs. The HUD installs one; with none installed the
 * calls simply do not show. Only the local player's calls reach it. Main thread only.
 */
class SupportPanelFace {
public:
    virtual ~SupportPanelFace() = default;
    /// The installed panel, or null.
    static SupportPanelFace* get();
    /// Installs the panel (null: none again).
    static void install(SupportPanelFace* panel);

    /// The counters of the local player changed.
    virtual void refresh() {}
    /// The button of the support type shown or hidden.
    virtual void showSupportButton(int /*type*/, bool /*show*/) {}
};

/**
 * One player's support: the calls a player, the call-support panel, the mouse orders and the
 * mission scripts make, the artillery barrage they start, the support squads registered with
 * the player and the computer player's own support decisions.
 *
 * Support types: 0 bomber, 1 scout plane, 2 artillery, 3 reinforcement. The counters (count,
 * reserve, reload delay and reload progress per type) are the player's own (TLPlayer); this part
 * holds the barrage and the circles the computer bombed. Every call is refused while
 * `ai_tlAiSupportEnabled` is false.
 *
 * Reach it with PlayerSupport::of(player): null for a player without support (the animals'
 * player, a player before createPlayerObjects, or no installer run).
 *
 * While the bomber's sign is placed, its direction arrow (a row of red points on the ground from
 * the sign towards the cursor) is drawn in the battle's scene, list 9.
 *
 * Owns: its barrage state, the arrow (through the scene, which deletes it when it is taken out).
 * Borrows: its player (which owns this part and goes before the battle's scene). Main thread only.
 */
class PlayerSupport : public PlayerSupportPart {
public:
    /// Cursor names of the support types 0 to 3.
    static const char* const kCursorNames[TLPlayer::kSupportTypes];

    explicit PlayerSupport(TLPlayer& player);
    ~PlayerSupport() override;

    /// The player's support, or null (no player, or it has none).
    static PlayerSupport* of(TLPlayer* player);

    // --- counters (with the panel refreshed for the local player)
    /// One call of the type used up (not for artillery while `tl_unlimitedArtSupport` is set).
    void useSupportCharge(int type);
    /// Every counter of every type back to 0.
    void resetSupport();

    // --- calls
    /**
     * Support of the type onto the point. Scripted calls neither use up a charge nor start the
     * reload. Answers -1 when refused, otherwise the type's count after the call.
     */
    int callSupport(int type, const Vector3& point, bool scripted);
    /// callSupport of the type of the current cursor (the release of the mouse with a support cursor).
    int callSupportAtCursor(const Vector3& point);
    /// The index of the current cursor's name among the support cursors (0 to 3), 4 for any other.
    int supportTypeFromCursor() const;
    /// The support cursor of the type, when calls of it are left.
    void setSupportCursor(int type);
    void setDefaultCursor();
    /// The support squad the next bomber call names (the panel's arming with a unit name).
    void setSupportUnitName(const std::string& name);
    /// The artillery cursor, when no barrage runs and artillery calls are left.
    void armArtilleryCursor();
    /// The start of a bomber run; unless `keep`, the sign's flag and arrow follow (zero point: none).
    void setSupportSign(const Vector3& point, bool keep);
    /// The mission table's "__AddReinforcement" function; true when it answered true.
    bool callReinforcement();

    // --- support squads
    /// Registers a plane squad: its type's count and reserve rise, its planes wait on base. False for any other squad.
    bool addSupportSquad(TLBaseSquad* squad);
    /// n squads of the template made for the player and registered (stops at the first refused).
    void addSupportSquads(const std::string& templateName, int n);
    /**
     * A squad of the template onto the point: a plane squad is registered and called (its type
     * from the template's "Type"), any other is placed at the point; an empty name calls artillery.
     * Answers the type's count after the call, 0 when no squad could be made, -1 when refused.
     */
    int callSupportWithSquad(const std::string& templateName, const Vector3& point);
    /// Counters of the plane types counted again from the player's plane squads.
    void recountSupportSquads();

    // --- the computer player
    /// The computer player's call of the type; false when it does not go ahead.
    bool callSupportAI(int type, bool useChance, bool allowAtomic);
    /// The best target for a support call; false when there is none.
    bool selectSupportTarget(Vector3& target);
    /// The circles bombed so far (artillery circles freed when their barrage ends).
    size_t bombedAreaCount() const;

    // --- the barrage
    bool isBarrageRunning() const { return barrageRunning; }
    int getShellsLeft() const { return shellsLeft; }
    int getShellCountdown() const { return shellCountdown; }
    const Vector3& getBarrageTarget() const { return barrageTarget; }
    float getSpreadRadius() const { return spreadRadius; }
    /// Fires one shell of the barrage now.
    void doCannonAttack();
    /// Where the last shell was aimed (on the ground).
    const Vector3& getLastImpact() const { return lastImpact; }

    // --- the bomber sign's arrow
    /// The arrow from the sign towards the cursor point (hidden within `d_minBomberDirectionLineLength`).
    void drawSupportArrow(const Vector3& cursor);
    bool isArrowShown() const { return arrowShown; }
    /// The arrow's render object (null without a scene when the player was made).
    SLPathRO* getArrowObject() const { return arrow; }
    static constexpr int kArrowRenderList = 9;
    static constexpr const char* kArrowTexture = "st_path_point_red_bright.tga";
    const Vector3& getArrowStart() const { return arrowStart; }
    const Vector3& getArrowEnd() const { return arrowEnd; }

    /// A support squad registered with the player: its name and how many of it.
    struct SupportSquad {
        std::string name;
        int count = 0;
    };
    /// The registered support squads of a type, in the order they were first registered.
    const std::vector<SupportSquad>& getSupportSquads(int type) const
    {
        static const std::vector<SupportSquad> none;
        auto found = supportSquads.find(type);
        return found != supportSquads.end() ? found->second : none;
    }

    /**
     * Where bombers enter for a run from the sign towards the direction point: on the map area
     * grown by `d_deltaCreatePlane`, the crossing of the run's line nearer to the sign; the
     * rotation turns -z onto the direction from the entry towards the sign.
     */
    static void computePlaneEntry(const Vector3& sign, const Vector3& direction, Vector3& entry, Quaternion& rotation);

    // PlayerSupportPart
    void reset() override;
    void update() override;
    void barrageStep() override;
    void drawSignArrow() override;
    void artilleryAI() override;
    void bomberAI() override;
    void countsChanged() override;

private:
    /// The circle of the spread radius around the point is bombed (no overlap test).
    void markBombed(const Vector3& centre);

    struct Impl;
    TLPlayer& player;
    std::unique_ptr<Impl> impl;  ///< the bombed circles
    int shellCountdown = 0;
    int shellsLeft = 0;
    bool barrageRunning = false;
    bool exactFirstShell = false;
    Vector3 barrageTarget{0, 0, 0};
    float spreadRadius = 0.0f;
    Vector3 lastImpact{0, 0, 0};
    bool arrowShown = false;
    Vector3 arrowStart{0, 0, 0};
    Vector3 arrowEnd{0, 0, 0};
    SLPathRO* arrow = nullptr;
    std::map<int, std::vector<SupportSquad>> supportSquads;
};

/// Gives every player made from now on its support part (once at start-up; again is harmless).
void InstallPlayerSupport();
