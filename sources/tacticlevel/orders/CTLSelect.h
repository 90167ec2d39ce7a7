/** @file CTLSelect.h One player's selection of squads, its control groups, camera focus and the cursor choice over units and houses. */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/maths/Vector.h"

class CDecalManager;
class CHouse;
class PtrArray;
class TLBaseSquad;
class TLBaseUnit;
class TLPlayer;

/**
 * The squads one player has selected, and everything that reads or changes them: selection at
 * a point, in a screen rectangle, by double click and of every own squad; the ten control groups;
 * the camera moved to a group or a selected unit; and, once per frame, the mouse cursor chosen
 * from what lies under it, which decides what a click orders.
 *
 * The selection is mirrored in the squads' flag words: UF_SELECTED is set exactly on the selected
 * squads (setting it plays the squad's selection sound), UF_HIGHLIGHTED marks the squad under the
 * cursor. Control-group numbers live in the squads (-1 none, 0 to 9).
 *
 * Every query runs over the running battle's unit manager and asks for the owner's id; without
 * a unit manager the selection stays empty. Debug mode (the application's developer switch) lets
 * the selection take any player's squads and squads that are not selectable.
 *
 * Owns nothing: the squads are the unit manager's. A squad leaves the selection when it dies or is
 * deleted (the level hears of both and calls forgetSquad); the focused unit is held by number.
 * Lifetime: made for one player of the level and deleted with it or with the level. Main thread only.
 */
class CTLSelect {
public:
    explicit CTLSelect(TLPlayer* owner);
    virtual ~CTLSelect();
    CTLSelect(const CTLSelect&) = delete;
    CTLSelect& operator=(const CTLSelect&) = delete;

    TLPlayer* getOwner() const { return owner; }
    int getOwnerId() const;

    // --- selection changes
    /// Selects the squad (null, unselectable outside debug mode, or an animal outside the editor: ignored).
    void addSquad(TLBaseSquad* squad);
    /// Unless it is an animal squad: deselects it.
    void removeSquad(TLBaseSquad* squad);
    /// Deselects every squad; the cursor back to "default".
    void clearSelection();
    /// Every own squad that may be selected (in debug mode every squad that is not a sub-unit).
    void selectAll();
    /// The squad whose body the pick ray hits, else the own squads of the visible units within 30 of the point.
    void selectAtPoint(const Vector3& point, bool clearFirst);
    /// The squads of the own units projected into the rectangle (edges inside); `type` -1: any UnitType.
    void selectInRect(const Vector3& cornerA, const Vector3& cornerB, bool replace, int type);
    void selectOnScreen(bool replace, int type);
    /// The own squads of a type (-1: of every type in the selection), on the screen or on the whole map.
    void selectSameType(int type, bool onScreen, bool clearFirst);
    void selectByDoubleClick(bool onScreen, bool clearFirst);

    // --- control groups 0 to 9
    bool assignGroup(int group, bool clearFirst);
    void clearGroup(int group);
    bool selectGroup(int group, bool clearFirst);
    bool deselectGroup(int group);
    int countGroup(int group) const;
    /// True when every squad of the group is selected (also for an empty group).
    bool isGroupSelected(int group) const;
    bool focusGroup(int group);

    // --- camera and queries
    /// Centres the battle camera on the point brought down to the ground along the view.
    void lookAt(const Vector3& point);
    /// Step 0: the unit (or the first selected unit); 1 the next selected unit, 2 the previous one.
    bool focusSelectedUnit(TLBaseUnit* unit, int step);
    bool hasSelection() const { return !selected.empty(); }
    bool isSelected(const TLBaseSquad* squad) const { return members.count(squad) != 0; }
    /// The selected squads in the order they were selected.
    const std::vector<TLBaseSquad*>& getSelected() const { return selected; }
    TLBaseSquad* getHoveredSquad() const { return hoveredSquad; }
    void setHoveredSquad(TLBaseSquad* squad);
    /// An interface element under the mouse (the panels floating over squads left out when asked).
    bool isGuiUnderCursor(bool ignoreSquadPanels) const;
    bool canGoInTrench() const;
    bool canGoInHouse() const;
    /// False while an order or support cursor is armed.
    bool isFreeCursor() const;
    /// "attack_game" for "attack", "default" for any other name.
    void setCursor(const std::string& name);
    /// The cursor of this frame from what lies under it (see the class comment).
    void updateCursor();
    /// The first living unit of another player within 55 of the cursor point, or null.
    TLBaseUnit* findEnemyUnderCursor(bool ignoreGui) const;

    /// The level lets go of a squad that is deleted or dies: out of the selection and the hover.
    void forgetSquad(const TLBaseSquad* squad);

    /// The cursor names that arm an order or a support call.
    static bool isOrderCursor(const std::string& name);

private:
    /// The owner's id, or any player (-1) in debug mode.
    int queryPlayer() const;
    void insert(TLBaseSquad* squad);
    void erase(TLBaseSquad* squad);

    TLPlayer* owner;
    uint32_t focusUnit = 0;               ///< by number: the unit may be gone
    TLBaseSquad* hoveredSquad = nullptr;  ///< forgotten when it dies or goes
    std::vector<TLBaseSquad*> selected;
    std::unordered_set<const TLBaseSquad*> members;
};

/**
 * The units within 25 of the cursor point (then 55 when none) that are not animals, belong to the
 * player (-1: any) and carry every bit of `allFlags` and none of `noneFlags` (0: no test), listed
 * into `out`; the first, or null. Null at once when the interface is under the cursor, unless ignored.
 */
TLBaseUnit* findUnitUnderCursor(int playerId, PtrArray& out, bool ignoreGui, unsigned noneFlags, unsigned allFlags);
/// Appends every visible unit, not both a sub-unit and dead, whose screen projection lies less than 50 from the point.
void findUnitsNearScreenPoint(const Vector3& screenPoint, PtrArray& out);
/// A decal lying on the ground at the position, turned by the angle; null without a decal manager.
void* placeGroundDecal(CDecalManager* decals, const Vector3& position, float angle, float width, float height,
                       const std::string& texture);

/// Every player of the running level answers for his selection with the level's selection of his (TLPlayer's part).
void InstallPlayerSelection();
