/** @file ArrangeArea.h The battle map's named areas (deployment and key areas) and the map's area file ".arr". */
#pragma once

#include "core/attr/Attr.h"
#include "core/diag/VerboseObject.h"
#include "core/maths/Vector.h"
#include "engine/factory/ObjectFactory.h"

#include <map>
#include <string>
#include <vector>

/**
 * One named area of a battle map: a circle or a rectangle in map cells, of a war type
 * ("attack", "defend" or "key_point"). A cell point (x, y) lies at the world point
 * (x × cell, 0, −y × cell), the cell being the landscape tile (`w_tileSize`).
 *
 * Owns: nothing beyond its fields. Lifetime: made by the area factory (by war type) and owned
 * by a TLArrangeAreaContainer.
 */
class TLArrangeArea : public VerboseObject {
public:
    enum Shape { SHAPE_CIRCLE = 0, SHAPE_RECTANGLE = 1 };

    TLArrangeArea();
    virtual ~TLArrangeArea() = default;
    TLArrangeArea(const TLArrangeArea&) = delete;
    TLArrangeArea& operator=(const TLArrangeArea&) = delete;

    /// Writes "Type", "WarType", "Position" and "Dimensions" into the area's node.
    virtual bool save(const AttrHolder& node) const;
    /// Reads the area from its node (the node's name is the area's); false when it lacks a war type, position or size.
    virtual bool load(const AttrHolder& node);
    virtual void setVisible(bool /*on*/) {}

    /// The world size of one map cell (the landscape tile; 2 when the variable is not usable).
    static float cellSize();
    static Vector3 cellToWorld(float x, float y) { return Vector3(x * cellSize(), 0.0f, -(y * cellSize())); }

    /// Moves the centre (cells); the world centre follows, keeping its height.
    void setPosition(float x, float y);
    /// Whether the cell point lies strictly inside the area.
    bool contains(float x, float y) const;
    bool containsWorld(const Vector3& p) const { return contains(p.x / cellSize(), -(p.z / cellSize())); }
    /// Whether a circle of radius r (cells) about the cell point lies strictly inside the area.
    bool containsCircle(float x, float y, float r) const;
    /// A point of the area from the next two values of the random table (cells): within the rectangle, or within
    /// the square of side R about a circle's centre.
    void randomPoint(float& x, float& y) const;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    const std::string& getWarType() const { return warType; }
    void setWarType(const std::string& t) { warType = t; }
    int getShape() const { return shape; }
    void setShape(int s) { shape = s; }
    float getX() const { return posX; }
    float getY() const { return posY; }
    float getDimension(int i) const { return i == 0 ? dim0 : dim1; }
    /// Sizes are kept as absolute values; a size that is not finite becomes 0.
    void setDimensions(float first, float second);
    const Vector3& getWorldPosition() const { return worldPosition; }

protected:
    std::string name;
    int shape = SHAPE_CIRCLE;
    float posX = 0.0f, posY = 0.0f;
    float dim0 = 0.0f, dim1 = 0.0f;
    std::string warType;
    Vector3 worldPosition{0.0f, 0.0f, 0.0f};
};

OBJECT_FACTORY_BASE_NAME(TLArrangeArea, "class TLArrangeArea");

/**
 * Every area of a map by war type (ascending), each war type's areas in the order they were
 * added; loads and writes the map's area file, an attribute tree "Arrange" / "Areas" / one object
 * per area, as uncompressed XML.
 *
 * Owns: the areas. Lifetime: owned by the area manager.
 */
class TLArrangeAreaContainer {
public:
    using AreaList = std::vector<TLArrangeArea*>;

    TLArrangeAreaContainer() = default;
    virtual ~TLArrangeAreaContainer();
    TLArrangeAreaContainer(const TLArrangeAreaContainer&) = delete;
    TLArrangeAreaContainer& operator=(const TLArrangeAreaContainer&) = delete;

    /// The war type's own list; for the empty war type every area (war types ascending). The
    /// combined and the empty answers are one list that every such call overwrites.
    const AreaList& getAreas(const std::string& warType) const;
    TLArrangeArea* findAreaAt(const Vector3& world, const std::string& warType) const;
    TLArrangeArea* findAreaByName(const std::string& name, const std::string& warType) const;
    /// Appends the area (taking it over) to its war type's list; false when it is there already.
    bool add(TLArrangeArea* area);
    /// Takes the area out of its list without deleting it (the caller owns it again).
    void remove(TLArrangeArea* area);
    void removeByName(const std::string& name, const std::string& warType);
    void clear();
    void setAllVisible(bool on);
    bool empty() const { return byType.empty(); }

    /// Reads "res://" + fileName; false (container unchanged) when there is no such tree.
    bool load(const std::string& fileName);
    /// Writes the areas to the path; false when there is nothing to write, two areas share a name, or the file was not written.
    bool save(const std::string& path) const;
    /// The file's tree ("Arrange" / "Areas" / one object per area); empty when two areas share a name or there is none.
    AttrHolder makeTree() const;

    /// Registers the area makers by war type ("attack", "defend", "key_point") once.
    static void registerAreaTypes();

private:
    std::map<std::string, AreaList> byType;
    mutable AreaList shared;  ///< the combined or empty answer of getAreas
};
