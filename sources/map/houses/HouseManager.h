/** @file HouseManager.h The house types and every house, bridge and trench of the map; house picking. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AttrHolder;
class CBasicHouse;
class CHouse;
class MapUnitFace;
class TiXmlElement;

/**
 * The selected houses and the picking of houses under the mouse. One house at a time outside the
 * editor. Owns: nothing (the houses are the manager's).
 */
class CHouseSelecter {
public:
    virtual ~CHouseSelecter() = default;

    bool canSelect(const CHouse* house) const;
    void select(CHouse* house);
    void deselect(CHouse* house);
    void clear();
    /// The house under the cursor, or null.
    CHouse* pickHouse(float distance, bool ignoreInterface);
    /// The house hit by a ray from the origin along the direction, else the one near the ground point.
    CHouse* pickHouseByRay(const Vector3& origin, const Vector3& direction, const Vector3& groundPoint, float distance);
    void selectUnderCursor(bool clearFirst);
    void selectInRectangle(const Vector3& a, const Vector3& b, bool clearFirst);
    void moveSelected(const Vector3& offset, bool followGround, bool allowSnapping);
    void rotateSelected(const Vector3& angleOffset);

    const std::list<CHouse*>& getSelected() const { return m_selected; }

private:
    std::list<CHouse*> m_selected;
};

/**
 * Owner of the house types (from the parameter table "BasicHouses") and of every house, bridge
 * and trench of the tactical map: creates them by kind, lists them by kind, answers the queries
 * of units, scripts and the editor, updates them every frame, routes explosions to them and reads
 * and writes them in the map's "HousesManager" element.
 *
 * Owns: the types, the houses, the selecter. Lifetime: one per tactical level (or editor).
 */
class CHouseManager : public OCC::Singleton<CHouseManager> {
public:
    /// Which list `findHouseContaining` searches.
    enum KindIndex { PlainHouses = 0, Bridges = 1, Trenches = 2, AllKinds = 3 };

    CHouseManager();
    ~CHouseManager() override;
    CHouseManager(const CHouseManager&) = delete;
    CHouseManager& operator=(const CHouseManager&) = delete;

    // Types.
    void fillBasicHouses(const AttrHolder* node);
    CBasicHouse* findType(const std::string& name) const;
    void clearTypes();
    void getTypeNames(std::vector<std::string>& out) const;
    void getTypeNamesByRegionAndKind(int region, int kind, std::vector<std::wstring>& out) const;
    /// Adds a type made elsewhere (tools, tests); a name already there keeps its type and false is answered.
    bool addType(std::unique_ptr<CBasicHouse> type);

    // Houses.
    CHouse* createHouse(const std::string& typeName, CHouse* existing = nullptr);
    void deleteHouse(CHouse* house);
    void deleteSelected();
    void clear();
    CHouse* findByNumber(int number) const;
    void getBridges(std::vector<CHouse*>& out, bool withTrenches) const;
    void setAllVisible(bool visible);
    const std::list<CHouse*>& getSelection() const { return m_selecter->getSelected(); }
    CHouseSelecter* getSelecter() const { return m_selecter.get(); }
    const std::list<CHouse*>& getHouses() const { return m_houses; }
    const std::vector<CHouse*>& getPlainHouses() const { return m_plain; }
    const std::vector<CHouse*>& getBridgeList() const { return m_bridges; }
    const std::vector<CHouse*>& getTrenchList() const { return m_trenches; }

    // Queries.
    CHouse* findHouse(const Vector3& point, float distance, const Vector3& direction) const;
    CHouse* findHouseContaining(const Vector3& point, int kindIndex) const;
    int collectHousesNear(const Vector3& point, float radius, std::vector<CHouse*>* out) const;
    std::vector<CHouse*> getHousesNear(const Vector3& point, int radius) const;
    int getHousesByDistance(const Vector3& point, float radius, std::multimap<float, CHouse*>& out) const;

    // Frame, explosions, files.
    bool update(float frameTime);
    /// One game step of every living house (the men inside reload and fire).
    void step();
    void applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source);
    bool loadFromXml(const TiXmlElement* element);
    bool loadFromXmlNew(const TiXmlElement* element);
    bool saveToXml(TiXmlElement* element) const;
    void saveDestroyed(const AttrHolder& holder) const;
    void loadDestroyed(const AttrHolder& holder);

    /// A unit is being deleted: no house or bridge keeps it afterwards.
    void forgetUnit(MapUnitFace* unit);

private:
    CHouse* makeHouse(CBasicHouse* type);
    void removeFromKindList(CHouse* house);
    void deleteAllHouses();

    std::map<std::string, std::unique_ptr<CBasicHouse>> m_types;
    std::list<CHouse*> m_houses;
    std::unique_ptr<CHouseSelecter> m_selecter;
    int m_nextNumber = 0;
    std::vector<CHouse*> m_plain;
    std::vector<CHouse*> m_bridges;
    std::vector<CHouse*> m_trenches;
    mutable std::vector<CHouse*> m_near;  ///< kept between explosions: no allocation per explosion
};
