/** @file TLBaseObject.h What every map object (house, bridge, trench, tree, misc object) answers. */
#pragma once

#include "core/maths/Vector.h"

class MapUnitFace;
class TiXmlElement;

/**
 * The one interface through which the level, the editor, explosions and the map file treat
 * houses, bridges, trenches, trees and misc objects alike.
 *
 * Explosions name the unit that caused them (null for none): a house consults it to spare the
 * units of that unit's own side inside it. Impacts of the physics reach the object through the
 * same operation (owner kinds 1 and 5 of its collision body point here).
 */
class TLBaseObject {
public:
    virtual ~TLBaseObject() = default;
    /// A new object of the same class copied from this one (no graphics, body or units of its own).
    virtual TLBaseObject* clone() const = 0;
    virtual void setPosition(const Vector3& position) = 0;
    virtual const Vector3& getPosition() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    /// Appends the object's state to a map-file element.
    virtual void save(TiXmlElement* element) = 0;
    /// Reads the object's state from its element.
    virtual void load(const TiXmlElement* element) = 0;
    /// The collision body's world box; false without one.
    virtual bool getBounds(Vector3& minimum, Vector3& maximum) const = 0;
    virtual void applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source) = 0;
};
