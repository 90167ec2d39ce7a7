/** @file UnitSelection.h The marker of a selected or highlighted unit and of its move target. */
#pragma once

#include "core/maths/Vector.h"
#include "units/core/TLBaseUnit.h"

#include <vector>

class CPolyLineRenderObject;
class CSceneManager;
class CSpriteBillBoardRenderObject;

/**
 * A triangle on the ground under the unit (selected or highlighted colour) and a flag at its
 * move target. One per unit that has a squad, is not an animal and is not a sub-unit.
 *
 * Owns: nothing it deletes itself; the two render objects belong to the scene's list 9 and are
 * taken out of it (and deleted) by destroy. Without a scene the marker keeps its state only.
 */
class TLBaseUnit::UnitSelection {
public:
    static constexpr unsigned kDefaultColour = 0x88FFFF00u;

    explicit UnitSelection(TLBaseUnit& unit);
    ~UnitSelection();
    UnitSelection(const UnitSelection&) = delete;
    UnitSelection& operator=(const UnitSelection&) = delete;

    /// Makes the triangle and the flag, both hidden, in the scene's list 9.
    void create(CSceneManager* scene);
    /// Takes both out of the scene.
    void destroy();
    void update();
    void setSelected(bool on);
    void setHighlighted(bool on);
    void setTargetSquad(TLBaseSquad* squad);
    /// The flag stands at the point, on the ground.
    void placeFlag(const Vector3& point);
    void hideFlag();
    /// A move path is shown; the flag goes 12 along x from its last point.
    void setPath(const std::vector<Vector3>& points);
    bool isLeader() const;

    CPolyLineRenderObject* getTriangle() const { return m_triangle; }
    CSpriteBillBoardRenderObject* getFlag() const { return m_flag; }
    TLBaseSquad* getTargetSquad() const { return m_targetSquad; }
    bool isPathShown() const { return m_pathShown; }
    bool isFlagPlaced() const { return m_flagPlaced; }
    bool isFlagVisible() const;
    bool isTriangleVisible() const;
    /// Forgets the squad when it is the target (the squad is being deleted).
    void forgetSquad(const TLBaseSquad* squad)
    {
        if (m_targetSquad == squad) m_targetSquad = nullptr;
    }

private:
    bool isMine() const;
    bool isSelectedLeader() const;
    void showFlag(bool on);
    void setColour(unsigned argb);
    /// Height of the ground below a point seen from `above` higher up.
    static float groundBelow(const Vector3& point, float above);

    TLBaseUnit& m_unit;
    CSceneManager* m_scene = nullptr;
    CPolyLineRenderObject* m_triangle = nullptr;
    CSpriteBillBoardRenderObject* m_flag = nullptr;
    TLBaseSquad* m_targetSquad = nullptr;
    bool m_pathShown = false;
    bool m_flagPlaced = false;
    /// Whether the selection and highlight last showed the triangle: a hidden one is left where it is (it is
    /// moved to the unit when shown), so that a battle's every unmarked man does not look it up in the scene
    /// and move it each step.
    bool m_triangleShown = false;
};
