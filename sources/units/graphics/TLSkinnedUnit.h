/** @file TLSkinnedUnit.h The base of the units drawn as skinned figures: soldiers, cavalry, animals, birds, balloons. */
#pragma once

#include "units/core/TLBaseUnit.h"

#include <string>
#include <vector>

/**
 * A unit whose main render object is a container of skinned parts (the man, his weapon, his
 * gas mask), each with animations by posture (UnitState) and animation kind, several files of
 * one kind being variants. The description's "Graphics" node names the parts; reading it again
 * keeps the container, adds and updates parts and drops the parts it no longer names.
 *
 * Owns: what TLBaseUnit owns; the container owns its parts, the scene manager the container.
 */
class TLSkinnedUnit : public TLBaseUnit {
public:
    TLSkinnedUnit();
    /// The main queue goes first, while the unit is still a skinned unit to its commands.
    ~TLSkinnedUnit() override;

    void init(const OIP::IAttribute* description) override;
    void createGraphics(const OIP::IAttribute* description) override;
    /// The container's animation-time factor; 0 (nothing set) once the unit has left the map.
    float setAnimationSpeed(float factor) override;
    float getAnimationSpeed() const override;

    virtual void setUnitState(int state) { m_unitState = state; }
    int getUnitState() const override { return m_unitState; }

    /// The part names of the last "Graphics" read.
    const std::vector<std::string>& getPartNames() const { return m_partNames; }

private:
    int m_unitState;
    std::vector<std::string> m_partNames;
};
