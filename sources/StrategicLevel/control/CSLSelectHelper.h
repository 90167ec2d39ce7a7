/** @file CSLSelectHelper.h The strategic map's selection: what is picked under the cursor, hovered and selected. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <vector>

class SLCity;
class SLGameObject;
class SLControlState;
class SLControlWorld;
class SLPerson;
class SLPlayer;

/**
 * The local player's selection: the selected persons (one in practice, every selection clears the
 * old), or one city, or one fortification (named by its city), and what is highlighted under the
 * mouse. It picks the person, city and fortification under the cursor's map point and keeps each
 * answer until the next refresh, so the per-frame hover and the clicks of one frame share it.
 *
 * Everything it remembers (selection, hover, the pick answers) is kept by id and looked up again
 * when asked, so a person that left the game or a city that went is answered as none, never as a
 * pointer to what is gone.
 *
 * The host, once per frame: setCursorMapPoint, refreshPicks, then the state's updateHover and
 * updateCursorFromState; the clicks after that.
 *
 * The selection's own steps reach the campaign through the world it is handed; the picks under the
 * cursor are the process's shared answers, asked through the static calls by the interface too, and read
 * the installed managers.
 *
 * Lifecycle: made by the session for the local player once the players exist; one at a time.
 */
class CSLSelectHelper : public OCC::Singleton<CSLSelectHelper> {
public:
    /// The distance within which selectPersonNear finds a person.
    static constexpr float kNearPersonDistance = 30.0f;

    CSLSelectHelper(SLControlWorld& world, SLPlayer* player);
    virtual ~CSLSelectHelper();
    CSLSelectHelper(const CSLSelectHelper&) = delete;
    CSLSelectHelper& operator=(const CSLSelectHelper&) = delete;

    SLPlayer* getPlayer() const { return m_player; }

    // --- picks (shared answers)
    /// The ground point under the mouse; off the map (onMap false) nothing is under the cursor.
    static void setCursorMapPoint(const Vector3& point, bool onMap = true);
    static const Vector3& getCursorMapPoint();
    /// The three picks at the cursor's map point, stored as the answers of this frame.
    static void refreshPicks();
    /// Forgets the stored answers (a new game, a load).
    static void forgetPicks();
    /// The city whose token covers the cursor point (distance at most its radius); none while a modal window is open.
    static SLCity* getCityUnderCursor(bool update);
    /// The city whose visible fortification's token covers the cursor point; −1 for none, and while a modal window is open.
    static int getFortUnderCursor(bool update);
    /**
     * The person whose token lies under `point` (distance less than its radius), walking every player's
     * persons in order, skipping persons without a token or with a hidden one. Without a point the cursor
     * point is tested and the answer stored (update), or the stored answer is read (no update); a call with
     * a point never touches the stored answer.
     */
    static SLPerson* getPersonUnderCursor(const Vector3* point, bool update);
    /// The stored person answer when it belongs to another player than the local one.
    static SLPerson* getForeignPersonUnderCursor();
    /// The city whose token covers `point` (the same rule as the cursor's).
    static SLCity* getCityAtPoint(const Vector3& point);
    /// The city whose visible fortification's token covers `point`; −1 for none.
    static int getFortAtPoint(const Vector3& point);
    /// The mouse cursor becomes the state's.
    static void updateCursorFromState(const SLControlState* state);
    /// Neither an "attack" nor a "move" cursor (none counts as plain).
    static bool isPlainCursor();

    // --- hover
    SLPerson* updateHoveredPerson();
    SLCity* updateHoveredCity();
    int updateHoveredFort();
    SLPerson* getHoveredPerson() const;
    SLCity* getHoveredCity() const;
    int getHoveredFort() const { return m_hoveredFort; }

    // --- selection
    void selectPerson(SLPerson* person, bool viewOnly);
    void selectPersonNear(const Vector3& point);
    void deselectPerson(SLPerson* person);
    void deselectAllPersons();
    /// Lets go of the selected persons who left the game (fell, were dismissed); true when there were any.
    bool dropPersonsOutOfGame();
    /// Whether the city is selected afterwards: a foreign city is refused (after the old selection was cleared).
    bool selectCity(SLCity* city, bool viewOnly, bool notify);
    bool selectCityAtPoint(const Vector3& point);
    bool isCitySelected() const { return getSelectedCity() != nullptr; }
    void deselectCity();
    void selectFort(int cityId, bool viewOnly);
    void deselectFort();
    void clearSelection(bool notify);
    /// Direction 1 next, 2 previous, 0 the same; false only when nothing is selected.
    bool selectNext(int direction);
    SLCity* selectNeighbourCity(int direction);
    void refreshSelectionPanels();
    void centerCameraOnSelection(bool fallbackAllowed);

    std::vector<SLPerson*> getSelectedPersons() const;
    SLCity* getSelectedCity() const;
    int getSelectedFort() const { return m_selectedFort; }

    /// The object runs a "FullEvaluation" timer: it is shown to the player, not handed to him.
    static bool isUnderEvaluation(const SLGameObject& object);

private:
    static bool isMine(const SLPlayer* owner);

    SLControlWorld& m_world;
    SLPlayer* m_player;
    std::vector<int> m_selectedPersons;
    int m_selectedCity = -1;
    int m_selectedFort = -1;
    int m_hoveredPerson = -1;
    int m_hoveredCity = -1;
    int m_hoveredFort = -1;
};

/// Runs the hover of the map (person, else city, else fortification) on the local player's selection.
void updateMapHover(const SLControlWorld& world);
