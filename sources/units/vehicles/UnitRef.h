/** @file UnitRef.h A unit kept across game steps by its number, so a deleted unit reads as none. */
#pragma once

#include <cstdint>

class TLBaseUnit;

/**
 * A listed unit remembered by its unique number: get() asks the unit manager each time, so a
 * unit deleted meanwhile (or a unit the manager does not list) answers null instead of a
 * dangling pointer. Commands and gun mounts keep their targets this way.
 */
class UnitRef {
public:
    UnitRef() = default;
    explicit UnitRef(TLBaseUnit* unit) { set(unit); }
    void set(TLBaseUnit* unit);
    void clear() { m_number = 0; }
    /// Keeps a number as it is (a loaded command's, whose unit the loaded battle finds by it).
    void setNumber(uint32_t number) { m_number = number; }
    /// The unit, or null (never set, deleted, or not listed with the manager).
    TLBaseUnit* get() const;
    bool isSet() const { return m_number != 0; }
    uint32_t number() const { return m_number; }

private:
    uint32_t m_number = 0;
};
