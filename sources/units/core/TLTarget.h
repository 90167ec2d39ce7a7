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
 * A target: a point, units, a squad or a house, with the cursor kind that chose it and an
 * integer the unit types read. A plain value built on the stack, handed to
 * TLBaseSquad::giveOrder or TLBaseUnit::giveOrder and dropped.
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
    void setPoint(const Vector3& p);
    /// Appends the unit and sets TGT_UNITS.
    void addUnit(TLBaseUnit* unit);
    /// Stores the integer; TGT_NUMBER is set exactly when it is not 0.
    void setNumber(int n);

    TLBaseUnit* getUnit(int i) const { return units.get<TLBaseUnit>(i); }
    int getUnitCount() const { return units.getCount(); }

    PtrArray units;                 ///< TLBaseUnit pointers, not owned
    TLBaseSquad* squad = nullptr;   ///< not owned
    Vector3 point{0.0f, 0.0f, 0.0f};
    CHouse* house = nullptr;        ///< not owned
    std::string cursorName;
    int number = 0;
};
