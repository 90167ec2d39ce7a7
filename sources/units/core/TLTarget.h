/** @file TLTarget.h The order record: what a player, a script or the AI asks of a squad or a unit. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/PtrArray.h"
#include "core/memory/Singleton.h"

#include <string>

class TLBaseUnit;
class TLBaseSquad;
class CHouse;

/// Bits of TLTarget's flag word.
enum TLTargetFlag : unsigned {
    TGT_USER_ORDER = 0x2,        ///< the player's own order
    TGT_POINT = 0x20,            ///< the point is valid
    TGT_UNITS = 0x40,            ///< the unit list is the target
    TGT_HOUSE = 0x80,            ///< the house is the target
    TGT_AI_ORDER = 0x100,        ///< an order of the war AI
    TGT_ATTACK_POINT = 0x200,    ///< attack at the point
    TGT_NUDGE = 0x400,           ///< pushed aside by the overlap resolution
    TGT_ATTACK_FLAG_800 = 0x800, ///< counts as an attack (the unit types give it its meaning)
    TGT_TYPE_FLAG_2000 = 0x2000, ///< read by the unit types (planes get it from script moves)
    TGT_NUMBER = 0x4000,         ///< the integer parameter is set
    TGT_TYPE_FLAG_8000 = 0x8000, ///< read by the unit types (house attacks get it)
    TGT_SCRIPT_ORDER = 0x10000,  ///< given by a mission script command
};

/**
 * The same bits under the names the order givers use (the player's orders, scripts, the AI and
 * the house panels), and the bits the older names leave without one. Values never change: the
 * unit handlers and the scripts test them by number.
 */
enum TLTargetBit : unsigned {
    TF_RUN = 0x1,                ///< a double click: moves made from the target run
    TF_USER_ORDER = TGT_USER_ORDER,
    TF_APPEND = 0x4,             ///< Shift: queued behind the current commands
    TF_GUN_SQUAD = 0x8,          ///< the scripted squad command of gun squads (with TF_ATTACK_POINT)
    TF_ALT_ORDER = 0x10,         ///< Alt: the other kind of move
    TF_POINT = TGT_POINT,
    TF_UNITS = TGT_UNITS,
    TF_HOUSE = TGT_HOUSE,
    TF_AI_ORDER = TGT_AI_ORDER,
    TF_ATTACK_POINT = TGT_ATTACK_POINT,
    TF_FORCE = TGT_NUDGE,
    TF_SQUAD = TGT_ATTACK_FLAG_800,
    TF_UNITS_FROM_SQUAD = 0x1000,  ///< `units` holds the squad's living units already
    TF_SHOT_COUNT = TGT_NUMBER,
    TF_ATTACK_HOUSE = TGT_TYPE_FLAG_8000,
    TF_SCRIPT_ORDER = TGT_SCRIPT_ORDER,
};

/**
 * A target: a point, units, a squad or a house, with the cursor kind that chose it and an
 * integer the unit types read (the number of shots of a fire order). A plain value built on the
 * stack, filled through its setters (each returns the target, so calls chain), handed to
 * TLBaseSquad::giveOrder or TLBaseUnit::giveOrder and dropped; handlers may copy it. A copy keeps
 * the shot count with its flag: a squad hands copies down to its units.
 *
 * Owns: its unit list (the array, not the units) and the cursor name. The units, squad and
 * house are borrowed; a target never outlives the step that made it.
 */
class TLTarget : public OCC::FlagObject<unsigned> {
public:
    /// No flags, no units, the zero point; the cursor name of the current mouse cursor.
    TLTarget();
    TLTarget(const TLTarget& other);
    TLTarget& operator=(const TLTarget& other);
    ~TLTarget() override;

    /// Stores the point; TGT_POINT is set exactly when it is not the zero point.
    TLTarget& setPoint(const Vector3& p);
    /// Appends the unit and sets TGT_UNITS.
    TLTarget& addUnit(TLBaseUnit* unit);
    /// Stores the integer; TGT_NUMBER is set exactly when it is not 0.
    TLTarget& setNumber(int n);
    /// The number of shots of a fire order (the integer above).
    TLTarget& setShotCount(int n) { return setNumber(n); }
    int getShotCount() const { return number; }
    /// Stores the squad (may be null); TF_SQUAD is set exactly when it is not null.
    TLTarget& setSquad(TLBaseSquad* target);
    /// Stores the house (may be null) and TF_HOUSE with it; a bridge changes nothing.
    TLTarget& setHouse(CHouse* target);
    /**
     * Once per target: when TF_UNITS_FROM_SQUAD is clear, the list is empty and a squad is set,
     * lists the squad's living units in its order; the flag is set then even when none lives.
     */
    void fillUnitsFromSquad();
    /**
     * Whom to shoot at: after fillUnitsFromSquad, of the listed units whose flags share no bit
     * with `excludedFlags` the one fewest attack commands aim at (the first of equals); with
     * `remove` it leaves the list, the last entry taking its place. Null when none qualifies.
     */
    TLBaseUnit* pickUnit(unsigned excludedFlags, bool remove);
    /// pickUnit of the living units.
    TLBaseUnit* pickLivingUnit(bool remove);
    /// Takes the house, point, units and flags of another target; squad, cursor and shot count stay.
    void assignPlacement(const TLTarget& other);

    TLBaseUnit* getUnit(int i) const { return units.get<TLBaseUnit>(i); }
    int getUnitCount() const { return units.getCount(); }

    PtrArray units;                 ///< TLBaseUnit pointers, not owned
    TLBaseSquad* squad = nullptr;   ///< not owned
    Vector3 point{0.0f, 0.0f, 0.0f};
    CHouse* house = nullptr;        ///< not owned
    std::string cursorName;
    int number = 0;
};
