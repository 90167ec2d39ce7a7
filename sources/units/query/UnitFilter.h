/** @file UnitFilter.h FILTER_UNITS_SQUADS: the question every unit and squad query of the tactical code asks. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <set>
#include <string>

class TLBaseSquad;
class TLBaseUnit;

/**
 * A plain value built on the stack with every criterion off; the caller switches on what it
 * needs by writing fields and flag bits, hands it to a query (TLUnitManager::getUnits,
 * getSquads, TLBaseSquad::findUnits ...) and drops it.
 *
 * The tests run in a fixed order, cheap integer tests first, so most objects are rejected
 * before the strings, the area and the type set are looked at. The four masks test the
 * object's flag word (UF_* bits); the most common one is noFlags = UF_DEAD (living objects).
 */
class FILTER_UNITS_SQUADS : public OCC::FlagObject<unsigned char> {
public:
    enum : unsigned char {
        INVERT_PLAYER = 0x01,     ///< owner is not the given player
        INVERT_TYPE = 0x02,       ///< type differs from the given one
        EXECUTING_COMMAND = 0x04, ///< units: executing the command type (clear: not executing it)
        SKIP_ANIMALS = 0x08,      ///< reject the animals' player
        FLAT_AREA = 0x10,         ///< the area test ignores height
        ARTILLERY_CREW = 0x20,    ///< units: artillery only while crewed
        INVERT_TYPE_SET = 0x40,   ///< type is not in the set
        AREA_CENTRE_SET = 0x80,   ///< set by setArea when the centre is not zero (nothing reads it)
    };

    FILTER_UNITS_SQUADS() = default;
    ~FILTER_UNITS_SQUADS() override = default;

    /// Centre, radius² and the flat flag; AREA_CENTRE_SET when the centre is not zero.
    FILTER_UNITS_SQUADS& setArea(const Vector3& centre, float radius, bool flat);
    FILTER_UNITS_SQUADS& setPlayer(int playerId, bool exclude);
    FILTER_UNITS_SQUADS& setSkipAnimals(bool on);

    /// True without an area; else whether the point lies strictly inside it.
    bool isInArea(const Vector3& point) const;
    bool hasArea() const { return radiusSquared >= 0.0f; }
    bool matchUnit(const TLBaseUnit* unit) const;
    /// Also stores the squad's centre (the area is tested at its first living unit).
    bool matchSquad(TLBaseSquad* squad) const;
    /// The unit and squad tests under the names the battle's queries use.
    bool acceptsUnit(const TLBaseUnit* unit) const { return matchUnit(unit); }
    bool acceptsSquad(TLBaseSquad* squad) const { return matchSquad(squad); }

    int player = -1;
    unsigned anyFlags = 0;
    unsigned allFlags = 0;
    unsigned notAllFlags = 0;
    unsigned noFlags = 0;
    int selectionGroup = -1;   ///< squads only
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radiusSquared = -1.0f;
    int unitType = -1;
    std::set<int> unitTypes;
    std::string squadTypeName;
    std::string templateName;
    std::string commandType;   ///< units only
    int missionGroup = -1;

private:
    bool passesOwnerAndFlags(int owner, unsigned objectFlags) const;
    bool passesType(int type) const;
    bool passesTypeSet(int type) const;
};
