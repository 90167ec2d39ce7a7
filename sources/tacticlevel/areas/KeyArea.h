/** @file KeyArea.h A key area: owned by a side, taken by keeping units inside it long enough. */
#pragma once

#include "engine/command/GameTimer.h"
#include "tacticai/ai/WarAIFaces.h"
#include "tacticlevel/areas/AreaFlag.h"
#include "tacticlevel/areas/AreaOutline.h"
#include "tacticlevel/areas/ArrangeArea.h"
#include "tacticlevel/level/LevelParts.h"

#include <memory>
#include <string>

class CSceneManager;
class TLKeyArea;

/**
 * What a key area asks of the running battle: the two sides, the local player, the units of a
 * side inside it, the players that exist and their nations, the scene its ring and flag are drawn
 * in, the message line and the random task. The level's own
 * answer (over the tactical level and the unit manager) serves when nothing else is installed.
 */
class KeyAreaWorld {
public:
    virtual ~KeyAreaWorld() = default;
    /// The installed world, or the level's own.
    static KeyAreaWorld& get();
    static void install(KeyAreaWorld* world);

    virtual void getAttackerAndDefender(int& attacker, int& defender) const;
    virtual int localPlayer() const;
    virtual bool hasPlayer(int playerId) const;
    /// The nation of the player; empty when there is no such player.
    virtual std::string nation(int playerId) const;
    /// The battle's scene, or null (nothing is drawn then).
    virtual CSceneManager* sceneManager() const;
    /// Living units of the player inside the area (measured on the ground), without sub-units,
    /// unmanned guns, planes and balloons.
    virtual int countUnits(const TLKeyArea& area, int playerId) const;
    /// A line for the default message area.
    virtual void announce(const std::wstring& text);
    /// The level's step after the random task's key area was taken by the local player.
    virtual void randomTaskTaken();
};

/**
 * A key area ("key_point"): a circle that a side owns (−1: nobody) and another side takes by
 * being alone inside it for the first `w_timeForSeizureArea` seconds; with `kpNeutral` an empty
 * area the local player owns turns neutral after the second value. Its ring shows the owner's
 * colour and the capture's progress in the capturer's, in half-second steps.
 *
 * While `d_UpdateAreaFlag` is on, `kpPlIdVar` (not −1) forces every area's owner to that player
 * at each update without recolouring the ring. While it is on, the owner's flag (TLAreaFlag) stands
 * at the centre in the cloth of the owner's nation, made anew at every change of owner, none while
 * nobody owns the area; its wave moves on at each update.
 *
 * Owns: its ring, its flag, its capture and progress timers (through the timer manager, by id).
 * Lifetime: made by the area factory, owned by the area container.
 */
class TLKeyArea : public TLArrangeArea, public KeyAreaFace, public WarAIKeyArea {
public:
    TLKeyArea() = default;
    ~TLKeyArea() override;

    bool save(const AttrHolder& node) const override;
    bool load(const AttrHolder& node) override;
    void setVisible(bool on) override;

    /// Makes the ring (radius first dimension × cell, 100 spots) anew at the centre.
    void makeRing();
    /// The owner the area starts with ("Attribute": 0 attacker, 1 defender, else nobody).
    void applyInitialOwner();
    void setOwner(int playerId, bool announce);
    /// One capture check: who stands inside decides.
    void update();
    void captureStep(int playerId);
    void onCaptureTime();
    void onPaintProgress();
    /// The flag made anew for the owner (none for nobody, or a player that does not exist).
    void updateFlag();
    static uint32_t ownerColour(int playerId);

    int getOwnerId() const { return ownerId; }
    int getCapturer() const { return capturer; }
    int getInitialOwnerRule() const { return initialOwnerRule; }
    void setInitialOwnerRule(int rule) { initialOwnerRule = rule; }
    bool captureRunning() const;
    const TLAreaObjectCircle* getRing() const { return ring.get(); }
    /// The owner's flag, or null.
    const TLAreaFlag* getFlag() const { return flag.get(); }
    /// The radius in world units.
    float worldRadius() const { return getDimension(0) * cellSize(); }

    // KeyAreaFace
    int owner() const override { return ownerId; }
    int capturingPlayer() const override { return capturer; }
    Vector3 position() const override { return worldPosition; }
    int randomTaskTag() const override { return taskTag; }
    void setRandomTaskTag(int tag) override { taskTag = tag; }
    // WarAIKeyArea
    const std::string& getName() const override { return name; }
    Vector3 getCentre() const override { return worldPosition; }
    float getRadius() const override { return getDimension(0); }
    int getOwner() const override { return ownerId; }
    int getCapturingPlayer() const override { return capturer; }
    int getAttribute() const override { return initialOwnerRule; }

private:
    void stopTimers();

    int taskTag = -1;
    int initialOwnerRule = 2;
    int ownerId = -1;
    int capturer = -1;
    GameTimerId captureTimer = 0;
    GameTimerId paintTimer = 0;
    float paintTotal = 0.0f;
    float paintElapsed = 0.0f;
    std::unique_ptr<TLAreaObjectCircle> ring;
    std::unique_ptr<TLAreaFlag> flag;
};
