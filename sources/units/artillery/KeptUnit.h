/** @file KeptUnit.h A unit kept across game steps by number, a gun's crew member included. */
#pragma once

#include <cstdint>

class TLBaseUnit;

/**
 * A unit remembered by its unique number and by the number of the listed unit it hangs under:
 * get() asks the unit manager each time, so a unit deleted meanwhile answers null instead of a
 * dangling pointer. A crew member (a sub-unit of a gun, not listed himself) is found among the
 * sub-units of his gun, and still found once he is listed on his own (his crew detached).
 */
class KeptUnit {
public:
    KeptUnit() = default;
    explicit KeptUnit(TLBaseUnit* unit) { set(unit); }
    void set(TLBaseUnit* unit);
    void clear() { m_number = m_rootNumber = 0; }
    /// The unit, or null (never set, deleted, or no longer under the unit it was found under).
    TLBaseUnit* get() const;
    bool isSet() const { return m_number != 0; }
    uint32_t number() const { return m_number; }
    /// The listed unit it hangs under (itself for a listed unit).
    uint32_t rootNumber() const { return m_rootNumber; }
    /// Keeps a listed unit's number as it is (a loaded command's, whose unit the loaded battle finds by it).
    void setNumber(uint32_t number) { m_number = m_rootNumber = number; }

private:
    uint32_t m_number = 0;
    uint32_t m_rootNumber = 0;
};
