/** @file BasicHouse.h House types (houses, bridge pieces, trench pieces) and their locators. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "physics/game/DestructionInfo.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class AttrHolder;
class MapUnitFace;
class TiXmlElement;

/// What a house type is ("Type"); kinds 0 to 3 are plain houses.
enum HouseKind : int { Habitation = 0, Village = 1, Culture = 2, Industrial = 3, Bridge = 4, Trench = 5 };

/// Where a house type belongs ("Region"); only the editor's lists use it.
enum HouseRegion : int { EastEurope = 0, WestEurope = 1, Africa = 2, OtherRegion = 3 };

/// What a locator marks ("LocatorType").
enum LocatorType : int { LocatorNone = 0, LocatorEntry = 1, LocatorFire = 2, LocatorInfo = 3, LocatorBridge = 4 };

/**
 * A named point of a house type (house-local) or of a placed house (world): an entry, a firing
 * position, the information point of the house's bar, or a joint of a bridge or trench piece.
 * Owns: nothing (the partner is another piece's locator).
 */
class HouseLocator {
public:
    HouseLocator(const std::string& name, int type, const Vector3& position, const Vector3& rotation,
                 const Vector3& scale, const std::string& data);
    HouseLocator(const HouseLocator&) = default;
    HouseLocator& operator=(const HouseLocator&) = default;

    /// The rotation as a quaternion (Euler angles in X, Y, Z order).
    Quaternion getRotation() const;
    /// The position and the forward direction (0, 0, −1) turned by the rotation.
    void getPositionAndDirection(Vector3& position, Vector3& direction) const;
    /// True when the unit stands in front of the locator (cosine above 0.4).
    static bool faces(const MapUnitFace* unit, const HouseLocator* locator);
    /// The same test for a point.
    bool facesPoint(const Vector3& point) const;

    std::string name;  ///< lower-cased
    std::string data;  ///< bridge type, unit placement ("behind_wall", "art_fire" ...) or empty
    Vector3 position;
    Vector3 rotation;  ///< Euler angles, radians
    Vector3 scale;
    int type;
    std::vector<std::string> links;  ///< the trench graph's links, lower-cased
    HouseLocator* partner = nullptr;
    float reloadTime = 0.0f;  ///< seconds until a firing locator may fire again
    bool occupied = false;    ///< a unit stands here, or (joints) the joint is joined
};

/// Locator lists by type, in file order; the owner deletes the locators.
using HouseLocatorMap = std::map<int, std::list<HouseLocator*>>;

/**
 * One house type: a named entry of "BasicHouses" with its model, kind, region and kill
 * probability, and what its description file gives (the locators and the destruction ports).
 * The description is read on first need; a file that cannot be read is tried again on every
 * request. Built once per level by the house manager and shared read-only by its houses.
 *
 * Owns: its locators and its destruction description.
 */
class CBasicHouse {
public:
    CBasicHouse() = default;
    ~CBasicHouse();
    CBasicHouse(const CBasicHouse&) = delete;
    CBasicHouse& operator=(const CBasicHouse&) = delete;

    /// Fills the type from one child of "BasicHouses" (its name is the type's name).
    void readParams(const AttrHolder& entry, const std::string& name);
    /// Reads the description file next to the model (".xml" in place of the extension); true when read.
    bool loadDescription(const std::string& modelFile);
    /// Reads a description from its parsed "All" element (the file's path names it in messages).
    bool loadDescription(const TiXmlElement* all, const std::string& path);

    const std::vector<Physics::DPortInfo>& getCollisionPorts();
    const std::map<std::string, Physics::HEPortInfo>& getEffectPorts();
    const std::vector<Physics::HCPortInfo>& getDestructPorts();
    const HouseLocatorMap& getLocators();
    /// The destruction description (loaded first when needed).
    const Physics::DestructionInfo& getDestructionInfo();

    /// The description file of a model: everything from the last "." cut, ".xml" appended.
    static std::string descriptionFileOf(const std::string& modelFile);
    static int parseKind(const std::string& text);
    static int parseRegion(const std::string& text);

    Physics::DestructionInfo objectDescription;
    HouseLocatorMap locators;
    bool loaded = false;
    std::string modelFile;
    std::string baseName;
    float killProbability = 0.0f;
    int kind = Habitation;
    int region = EastEurope;
    uint8_t capacity = 100;
    std::string name;

private:
    void ensureLoaded();
    void clearLocators();
};
