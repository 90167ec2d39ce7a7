/** @file WarAIFaces.h What the computer player's war AI asks of its player, of the key areas and of the battle. */
#pragma once

#include "core/maths/Vector.h"

#include <string>
#include <vector>

class CHouse;

/**
 * A key area (a capturable deployment area of type "key_point") as the war AI reads it: its
 * name, centre and radius in landscape tiles, its owner, the player now taking it and its
 * attribute. The deployment areas answer through this face; the AI only reads it.
 */
class WarAIKeyArea {
public:
    virtual ~WarAIKeyArea() = default;
    virtual const std::string& getName() const = 0;
    virtual Vector3 getCentre() const = 0;
    /// The first "Dimensions" value, in landscape tiles.
    virtual float getRadius() const = 0;
    /// The owning player id, −1 when nobody owns it.
    virtual int getOwner() const { return -1; }
    /// The player now taking it, −1 when nobody is.
    virtual int getCapturingPlayer() const { return -1; }
    virtual int getAttribute() const { return 0; }
};

/**
 * The player that owns a war AI: identity, the state that suspends the AI, its deployment side
 * ("attack" or "defend"), its support calls and its list of attack points. The tactical player
 * answers through this face; with nothing more than the id every call is refused or ignored.
 */
class WarAIPlayer {
public:
    enum SupportKind { Bomber = 0, Scout = 1 };

    virtual ~WarAIPlayer() = default;
    virtual int getId() const = 0;
    virtual bool isLocalPlayer() const { return false; }
    /// The player's flag 2: its AI does nothing while it is set.
    virtual bool isAISuspended() const { return false; }
    /// The deployment side, "attack" or "defend"; empty when none was given.
    virtual std::string getArrangeType() const { return std::string(); }
    /// Support calls left of a kind.
    virtual int getSupportCount(int /*kind*/) const { return 0; }
    /// Planes of a kind still in reserve.
    virtual int getSupportReserve(int /*kind*/) const { return 0; }
    /// The point the next AI support call aims at.
    virtual void setSupportTarget(const Vector3& /*point*/) {}
    /// Calls support of a kind at the support target; false when it is refused.
    virtual bool callSupportAI(int /*kind*/, bool /*withChanceRoll*/, bool /*third*/) { return false; }
    virtual void addAttackPoint(const Vector3& /*point*/) {}
    /// Asks for reinforcements (a strategic battle only).
    virtual void callReinforcement() {}
};

/** A house the AI may post soldiers in: the map's house and where it stands. */
struct WarAIHouse {
    CHouse* house = nullptr;  ///< not owned
    Vector3 position{0, 0, 0};
};

/**
 * The running battle as the war AI sees it beyond units and squads: the key areas and the other
 * deployment areas, the houses, the shell's state. The tactical level installs one while it
 * lives. Without one there are no areas and no strategic battle; the houses come from the map's
 * house manager when it exists.
 *
 * Methods added later keep a default body. Owns: nothing.
 */
class WarAIBattle {
public:
    virtual ~WarAIBattle() = default;

    /// The installed battle, or a battle of defaults when none is installed.
    static WarAIBattle& get();
    static void install(WarAIBattle* battle);

    /// Every key area of the map in the areas' list order.
    virtual void getKeyPoints(std::vector<WarAIKeyArea*>& /*out*/) const {}
    /// The key area containing the point, or null.
    virtual WarAIKeyArea* findKeyPointAt(const Vector3& /*point*/) const { return nullptr; }
    /// Whether a deployment area of the type ("attack", "defend") contains the point.
    virtual bool isInArea(const Vector3& /*point*/, const char* /*type*/) const { return false; }
    /// Houses covering the point or standing closer than the radius.
    virtual int countHousesNear(const Vector3& point, int radius) const;
    /// Standing houses with room for `soldiers` firing soldiers, in the map's order.
    virtual void getHousesWithRoom(int soldiers, std::vector<WarAIHouse>& out) const;
    /// Mission play or the live menu background.
    virtual bool isGameplayActive() const { return false; }
    /// A strategic battle is being hosted.
    virtual bool isStrategicBattle() const { return false; }
};
