/** @file MissionPanels.h The editor's panels of the map's mission entities and of the camera flyer's flight. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "editor/panels/EditorPanel.h"
#include "gui/EventListeners.h"

class CameraFlyer;
class CPolyLineRenderObject;
class MissionEntity;
class MissionsEntityManager;

/**
 * The mission entities of the map ("EditorMissionStuff"): zones and paths drawn with left clicks
 * on the map, named, shown, hidden, removed and saved with the map's ".mse" file. While the panel
 * is open the editor's left presses on the map are its and every entity is shown; closing it
 * hides them all. A zone takes two clicks (its centre, then a point of its rim) and is added at
 * the second; a path takes a point per click until "MEAddEntity".
 *
 * Names stay unique: an unnamed entity takes the first free "ME_" + number, and a rename to a
 * name that is taken is refused with a warning, so that the map's file (which keeps one entity
 * per name) loses nothing.
 *
 * Owns: the entity being drawn (not yet in the manager). Borrows the editor and the manager.
 */
class EditorMissionListener : public EditorPanel, public gui_elements::ActionListener, public EditorClickListener {
public:
    static constexpr const char* kOverlay = "EditorMissionStuff";
    static constexpr const char* kNames = "MEEntitiesNames";
    static constexpr const char* kNameField = "MESelectedEntityName";
    static constexpr const char* kButtons[8] = {"MENewEntity", "MEAddEntity", "MERemoveEntity", "MESaveEntities",
                                                "MEChangeMode", "MESetVisible", "MEShowAll", "MEHideAll"};
    enum Mode : uint8_t { MODE_PATH = 0, MODE_ZONE = 1 };

    explicit EditorMissionListener(CEditor& editor);
    ~EditorMissionListener() override;
    static EditorMissionListener* instance();

    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    /// A left press on the map at the ground point: a path's next point, a zone's centre or rim.
    void mapClick(const Vector3& point);
    /// A new entity of the mode is drawn (nothing changes while one is drawn already).
    void newEntity();
    /// The entity drawn goes into the manager and the list, under the name field's text when no entity bears it;
    /// false when nothing is drawn.
    bool addEntity();
    /// The name field's text (typed, or shown by a choice of the list).
    std::wstring nameFieldText() const;
    void setNameFieldText(const std::wstring& text);
    /// The entity of that name removed; false when there is none.
    bool removeEntity(const std::string& name);
    /// The entity of that name renamed; false (a WARNING) when there is none or another one bears the new name.
    bool renameEntity(const std::string& name, const std::string& newName);
    /// The entities written as the map's ".mse"; false (and a message) when they could not be.
    bool saveEntities();
    /// Path to zone and back; the entity being drawn is dropped.
    void changeMode();
    void toggleShown(const std::string& name);
    /// A click on a list item selects its entity; a double click on a camera path hands it to the camera panel.
    void chooseItem(const std::string& name, bool twice);

    Mode getMode() const { return mode; }
    /// The mode button's caption: "Path" or "Zone".
    const wchar_t* modeCaption() const { return mode == MODE_PATH ? L"Path" : L"Zone"; }
    MissionEntity* getDrawn() const { return drawn.get(); }
    /// The list's captions as shown.
    std::vector<std::string> listNames() const { return names; }
    /// The first name "ME_" + n free in the manager, n counted from the manager's size up.
    static std::string freeName(const MissionsEntityManager& manager);

private:
    void fillList();
    std::string selectedName() const;

    Mode mode = MODE_PATH;
    std::unique_ptr<MissionEntity> drawn;
    std::vector<std::string> names;  ///< the list as shown (where there is no list too)
    std::string selected;            ///< the chosen name where there is no list
    std::wstring typedName;          ///< the name field where there is none
};

/**
 * The camera flyer's flight ("EditorCamera"): points added from the camera, edited by their
 * fields, deleted; the flight played, paused, stopped; stored as a camera-path mission entity
 * under the name field's text. The list shows the points as Point001, Point002, …; a click shows
 * a point in the fields, a double click moves the camera to it.
 *
 * Borrows the editor and its camera flyer; draws the flight's points as a line while "view
 * points" is pressed (the line belongs to the scene).
 */
class EditorCameraListener : public EditorPanel, public gui_elements::ActionListener, public EditorClickListener {
public:
    static constexpr const char* kOverlay = "EditorCamera";
    static constexpr const char* kPoints = "EditorCameraPointsList";
    static constexpr const char* kButtons[10] = {"EditorCameraAddPoint", "EditorCameraClearPoints", "EditorCameraPlay",
                                                 "EditorCameraDeletePoint", "EditorCameraStop", "EditorCameraPause",
                                                 "EditorCameraPointUpdate", "EditorCameraPointUpdateFromCamera",
                                                 "EditorCameraSave", "EditorCameraLoad"};
    static constexpr const char* kFields[8] = {"EditorCameraPointPosX", "EditorCameraPointPosY", "EditorCameraPointPosZ",
                                               "EditorCameraPointDirX", "EditorCameraPointDirY", "EditorCameraPointDirZ",
                                               "EditorCameraPointTime", "EditorCameraPointScript"};
    static constexpr const char* kAutoTime = "EditorCameraAutoTime";
    static constexpr const char* kLoop = "EditorCameraLoop";
    static constexpr const char* kViewPoints = "EditorCameraViewPoints";
    static constexpr const char* kCameraType = "EditorCameraSetCameraType";
    static constexpr const char* kPathName = "EditorCameraPathName";
    /// With auto time a new point is reached at this speed (world units a second), in no less than a second.
    static constexpr float kAutoTimeSpeed = 400.0f;

    explicit EditorCameraListener(CEditor& editor);
    ~EditorCameraListener() override;
    static EditorCameraListener* instance();

    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    /// The command of one of the panel's buttons, as its click gives it.
    void command(const std::string& name);
    /// A point of the list chosen: the fields show it; twice, the camera jumps to it.
    void choosePoint(int index, bool twice);
    /// The fields as texts (position x y z, direction x y z, time, script).
    struct Fields {
        std::wstring values[8];
    };
    Fields readFields() const;
    void writeFields(const Fields& fields);
    /// The chosen point set from field texts; false without a chosen point.
    bool setPointFromFields(const Fields& fields);
    /// The flight stored as a camera-path entity under the name and the map's entities saved.
    bool saveAsEntity(const std::wstring& name);

    /// The name the flight is stored under ("EditorCameraPathName").
    std::wstring getPathName() const;
    void setPathName(const std::wstring& name);
    /// The list's captions as shown.
    std::vector<std::wstring> pointCaptions() const { return captions; }
    int selectedPoint() const;
    bool isAutoTime() const { return autoTime; }
    bool isFreeCamera() const { return freeCamera; }
    bool arePointsViewed() const { return viewPoints; }
    /// The caption of point k (from 1): "Point" and three digits.
    static std::wstring pointCaption(int k);

private:
    CameraFlyer* flyer() const;
    void readChecks();
    void refreshList();
    void refreshFields();
    void addPoint();
    void showPoints(bool on);
    void setCameraType(bool free);

    std::vector<std::wstring> captions;
    int chosen = -1;  ///< the chosen point where there is no list
    bool autoTime = false;
    bool viewPoints = true;
    bool freeCamera = false;
    Fields typed;          ///< the fields where there are none
    std::wstring pathName;  ///< the name field where there is none
    std::vector<Vector3> pointLine;
    CPolyLineRenderObject* line = nullptr;  ///< in the scene while the points are viewed
};
