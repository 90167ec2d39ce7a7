/** @file Bridge.h Bridge pieces: houses that snap together by their magnets and let one vehicle cross at a time. */
#pragma once

#include "map/houses/House.h"

#include <list>
#include <vector>

class CSpriteBillBoardRenderObject;

/**
 * A piece of a bridge: a house of kind 4 with "magnet" joints at its ends. Placed near another
 * piece it turns and moves so that one of its free magnets sits on a free magnet of the other,
 * and the two remember each other. The joined pieces are one bridge: it knows its two outer ends,
 * lets one vehicle cross at a time while others wait, can be made destructible or impassable by
 * scripts, and has its joint line drawn into the path map (through the path-map listener).
 * Trench pieces are built on this class and reuse the joints and the snapping.
 *
 * Owns: its labels (through the scene manager). Borrows: its neighbours (the house manager's);
 * a piece that goes first lets go of every joint and link that names it, so no neighbour keeps it.
 */
class TLBridge : public CHouse {
public:
    struct Link {
        TLBridge* neighbour = nullptr;
        Vector3 joint{0, 0, 0};  ///< this piece's magnet position where they joined
        Vector3 spare{0, 0, 0};
    };

    explicit TLBridge(CBasicHouse* type);
    ~TLBridge() override;

    TLBaseObject* clone() const override;
    void applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source) override;
    void setDestroyed() override;
    void blowUp() override {}
    void releaseGraphics() override;
    bool update(float frameTime) override;
    virtual bool snapToNeighbours(float distance);
    virtual void collectJoints();
    virtual void loadAndJoin(const TiXmlElement* element);

    /// Lets go of all joints: the partners' flags and this piece's links (the neighbours keep theirs).
    void unlink();
    /// This piece and every bridge piece reachable through links, each once.
    void collectConnected(std::vector<TLBridge*>& out);
    bool isConnectedTo(TLBridge* piece);
    void setCrosser(MapUnitFace* unit, bool allPieces);
    MapUnitFace* getCrosser() const { return m_crosser; }
    /// 0 when end 1 is nearer the point, else 1; computes the ends on first need.
    int getNearestEnd(const Vector3& point);
    /// The vehicle waiting at the bridge's ends that goes next, or null.
    MapUnitFace* getClosestWaitingUnit(MapUnitFace* asking);
    bool getRandomJointPosition(Vector3& out) const;
    bool addLink(const Link& link);
    void createLabel(const std::string& text, const Vector3& position);
    void setLabelsVisible(bool visible);
    void removeLabels();
    /// Draws the joint line into the path map again (more than one joint position).
    void rebuildPathMap() const;
    /// Drops the crosser when it is the unit being deleted.
    void forgetCrosser(MapUnitFace* unit);

    void setDestructible(bool on) { m_destructible = on; }
    bool isDestructible() const { return m_destructible; }
    void setImpassable(bool on) { m_impassable = on; }
    bool isImpassable() const { return m_impassable; }
    const Vector3& getEnd1() const { return m_end1; }
    const Vector3& getEnd2() const { return m_end2; }
    const std::vector<HouseLocator*>& getMagnets() const { return m_magnets; }
    const std::vector<Vector3>& getMagnetPositions() const { return m_magnetPositions; }
    const std::vector<Vector3>& getJointPositions() const { return m_jointPositions; }
    const std::list<Link>& getLinks() const { return m_links; }
    size_t getLabelCount() const { return m_labels.size(); }

protected:
    void copyBridgeInto(TLBridge& copy) const;
    /// Joins this piece to the neighbour at magnets m (this piece's) and n (the neighbour's).
    void joinTo(TLBridge& neighbour, HouseLocator& m, HouseLocator& n);
    /// Every joint of another piece that names one of this piece's locators lets go, and so do links to it.
    void detachFromNeighbours();

    std::vector<HouseLocator*> m_magnets;
    std::vector<Vector3> m_magnetPositions;
    std::vector<Vector3> m_jointPositions;
    std::list<Link> m_links;
    bool m_destructible = false;
    bool m_impassable = false;
    Vector3 m_end1{0, 0, 0};
    Vector3 m_end2{0, 0, 0};
    MapUnitFace* m_crosser = nullptr;
    std::vector<CSpriteBillBoardRenderObject*> m_labels;
    CSceneManager* m_labelScene = nullptr;
};
