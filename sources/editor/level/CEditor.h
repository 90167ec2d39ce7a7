/** @file CEditor.h The map editor: a tactical level whose mouse and keys edit the map, with its menu, tools and copy buffer. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "editor/level/CopyBuffer.h"
#include "editor/tools/Brushes.h"
#include "editor/tools/Selections.h"
#include "engine/script/ScriptClass.h"
#include "gui/EventListeners.h"
#include "tacticlevel/level/CTacticLevel.h"

class CEditorObjectCtrls;
class CEditorSC;
class CPolyLineRenderObject;
class CSpriteBillBoardRenderObject;
class LandscapePathRO;
class LandscapePathTerrain;
class TLBaseObject;
class EditorPanel;
class EditorFileChooser;
class EditorArrangeListener;
class CSaveLoadMapListener;
class CCreateNewMapListener;
class CLandTexturesListener;
class CSplineObjectsListener;
class CEditorHeightsListener;
class CEditorHousesListener;
class CEditorUnitsListener;
class CEditorObjectsListener;
class CEditorSettingsListener;
class CEditorWaterListener;
class EditorMissionListener;
class EditorCameraListener;
class CTreeTemplate;
class CSplineObjectManager;
namespace Scene {
class PathOverlayCells;
}

/// The editor's tools; the numbers are the menu's and the panels' (3 and 4 are never used).
enum EditorToolMode : int32_t {
    TOOL_LAND_TEXTURES = 0,
    TOOL_OBJECTS = 1,
    TOOL_HEIGHTS = 2,
    TOOL_UNITS = 5,
    TOOL_HOUSES = 6,
    TOOL_SETTINGS = 7,
    TOOL_ROADS = 8,
    TOOL_AREAS = 9,
    TOOL_NONE = 10,
};

/**
 * Asks the map maker for a file (an in-game chooser; tests give scripted answers). The answer
 * comes later, when the chooser closes: a path relative to the game root, or nothing when the
 * chooser was cancelled. Filters: "Tga" (height pictures) and "Buffers" (copy buffers).
 */
class EditorFileChooser {
public:
    using Answer = std::function<void(const std::optional<std::string>& path)>;
    virtual ~EditorFileChooser() = default;
    virtual void ask(const std::string& filter, Answer answer) = 0;
};

/**
 * The map editor. It is a tactical level with the battle AI stopped and the fog of war off, so
 * the map keeps running (trees sway, units stand) while the map maker edits it. Its menu
 * ("EditorMenu", 14 buttons) opens one tool panel at a time; the panels only record choices in
 * the brush, the gizmo or here, and this level's mouse handler applies them (EditorInput.cpp),
 * placing, copying and pasting through EditorPlacing.cpp.
 *
 * After the constructor: the tactical level, the brush (hidden), the gizmo, the guide line
 * (hidden, render list 7), the path overlay (list 12), the Lua object "EDITOR" and the menu's
 * listeners exist; no map. After load: the map is the one loaded and the HUD rebuilt. Tool mode
 * 10 (none) after construction and after every closeToolPanels.
 *
 * Owns: the script object, the brush, the gizmo, the selections of misc objects and trees, the
 * guide line (through the scene's list), the tool panels, the copy buffer's clones, the file
 * chooser and the camera spline being recorded. Main thread only.
 */
class CEditor : public CTacticLevel, public gui_elements::ActionListener, public BrushHost {
public:
    /// The menu's buttons, in the order their listener is added.
    static const char* const kMenuButtons[14];
    static constexpr const char* kMenuOverlay = "EditorMenu";
    static constexpr const char* kMenuPanel = "EditorMenuPanel";
    static constexpr int kGuideLineList = 7;
    static constexpr int kPathOverlayList = 12;
    static constexpr uint32_t kGuideLineColour = 0xFFFF0000u;
    static constexpr float kDefaultRowSpacing = 1000.0f;

    explicit CEditor(const std::string& name);
    ~CEditor() override;

    // --- the level's slots
    bool load(const std::string& path, std::wstring* error) override;
    void afterLoad() override;
    void startNewMap() override;
    void activate() override;
    void update(float seconds) override;
    void frameUpdate(float step) override;
    void onMouseClick(input_events::MouseEvent& event) override;
    void onKey(input_events::KeyEvent& event) override;
    bool isEditor() const override { return true; }

    // --- the menu
    void actionPerformed(ActionEvent* event) override;
    void openNewMapPanel(bool changeSet = false);
    void openSaveLoadPanel(int mode);
    void openSettingsPanel();
    void openUnitsPanel();
    void openHousesPanel();
    void openLandscapePanel();
    void openRoadsPanel();
    void openHeightsPanel();
    void openObjectsPanel();
    void openWaterPanel();
    void openArrangePanel();
    void closeToolPanels();
    void toggleMenuPanel();
    void askExitToWindows();
    /// The whole landscape painted with the gizmo's texture.
    void fillLandscape();
    gui_elements::GuiElement* getEditorMenuPanel() const;

    // --- the mouse's selections (EditorInput.cpp)
    void selectAtPoint(input_events::MouseEvent& event, bool replace);
    void selectInRect(input_events::MouseEvent& event, bool finished, bool replace);
    void onMouseReleased(input_events::MouseEvent& event, bool replace);
    /// The unit debugger's list of the selected shows the selection as it now stands.
    void refreshDebuggerSelection();
    /// The selections of every kind cleared (misc objects, trees, houses, every player's units).
    void clearSelections();

    // --- placing, erasing and the copy buffer (EditorPlacing.cpp)
    void placeObjects();
    void placeObjectsAlongLine();
    void placeMiscAlongLine();
    void placeForestTemplate();
    /// A tree of the type at the point's x and z on the ground; null when the type is unknown.
    CTacticTree* plantTree(int type, const Vector3& at);
    /// A new house of the type at the point; false where houses may not go.
    bool placeHouse(const std::string& typeName, const Vector3& point);
    void eraseTreesUnderBrush();
    void eraseMiscUnderBrush();
    void pickHeight();
    void copySelection();
    void pasteBuffer();
    void clearCopyBuffer();
    bool saveCopyBuffer(const std::string& fileName);
    bool loadCopyBuffer(const std::string& fileName);
    /// The selected units as mission-script lines; also put on the clipboard. Empty without a selected unit.
    std::string exportUnitsAsScript();
    /// Asks the chooser for a file of the filter; the answer arrives later (at once with a scripted chooser).
    void askFileName(const std::string& filter, EditorFileChooser::Answer answer);
    void setFileChooser(std::unique_ptr<EditorFileChooser> chooser);

    // --- camera flights recorded from the live camera (CameraSplines.cpp)
    /// The file a recorded flight is saved as under that number.
    static std::string cameraSplineFile(int number);
    /// Where a flight is written to be played at once.
    static constexpr const char* kSplinePreviewFile = "tmp.xml";
    /// Ctrl+Shift+S: the camera's eye and the point it looks at become the recording's next point.
    void addCameraSplinePoint();
    /// Ctrl+Shift+Alt+S: the recording written under the first free number; its path, empty when nothing was recorded or written.
    std::string saveCameraSpline();
    /// Shift+Alt+S: the recording flown at once, or the flight running stopped; true when a flight starts.
    bool previewCameraSpline();
    /// Ctrl+Alt+S: the camera turns about the point it looks at.
    bool previewCameraRotate();
    /// The flight being recorded ("CameraAffector"), or empty.
    const AttrHolder& getCameraSpline() const { return cameraSpline; }

    // --- the mission entities and the camera flyer's flight
    /// Ctrl+Shift+Alt+M and N: the panel opened, or closed when it is open.
    void toggleMissionPanel();
    void toggleCameraPanel();
    /// The camera path of that name given to the camera flyer and its panel; the mission panel closes after the event.
    void openCameraPathOf(const std::string& name);
    EditorMissionListener* getMissionPanel() const { return missionPanel.get(); }
    EditorCameraListener* getCameraPanel() const { return cameraPanel.get(); }
    /// The map's mission entities written beside it (".mse"); false, and a message, when they could not be.
    bool saveMissionEntities();

    // --- forests
    /// The forest templates the objects tool offers (the editor's own file), or null when none could be read.
    const CTreeTemplate* getForests() const { return forests.get(); }
    /// The forest of that name planted about the point; the trees planted (none for an unknown forest).
    int plantForest(const std::string& name, const Vector3& at);

    // --- the map as a whole
    /// The map with every file beside it, written to the maps' folder; false (and a message) when it could not be written whole.
    bool saveMap(const std::string& name);
    /// The mission script a map saved here gets when it has none: the battle ends when one side has no squads left.
    static std::string defaultMissionScript(const std::string& base);
    /// The mini-map picture of the map as it stands (a 256 x 256 TGA, the play area in its top-left 171 texels).
    std::vector<uint8_t> miniMapPicture() const;
    /// The map's name without its extension: its base name, or before its first save the name it was made with.
    std::string currentMapName() const;
    /// The map saved under its current name (F6), with a screen message saying how it went.
    bool quickSave();
    /// The smallest and largest play side (tiles) of a new map: the landscape keeps a margin of 60 inside its largest grid.
    static constexpr int kMinMapSide = 8;
    static constexpr int kMaxMapSide = 448;
    /// The texture set of a new map when none is chosen.
    static constexpr const char* kDefaultTextureSet = "Data\\LandTextures\\Meadow.xml";
    /// A new flat map of that many tiles on the texture set, named `file`; false (nothing changed) for a size outside the limits.
    bool createNewMap(int width, int height, const std::string& file, const std::string& textureSet);
    /// The heights from a picture of one grey per grid vertex (the heights panel's range, else the map's); false, the heights kept, for another picture.
    bool loadHeightsPicture(const std::string& path);
    /// The files of the maps' folder found by name from now on (those written or put there while the game runs too).
    static void rescanMapsFolder();
    /// Ctrl+T: a label of each locator of every house on the map (its name at its place), or none.
    void showHouseLocators(bool shown);
    bool areHouseLocatorsShown() const { return houseLocatorsShown; }
    /// The locator labels standing now.
    size_t houseLocatorLabelCount() const { return locatorLabels.size(); }
    /// Ctrl+Alt+T: the labels of the trench pieces' nodes and their links, or none.
    void showTrenchNodes(bool shown);
    bool areTrenchNodesShown() const { return trenchNodesShown; }
    /// The selected units (or all but aircraft) put on the physical ground.
    void unitsToGround(bool all);
    /// Puts every tree back on the ground (after the heights changed).
    void fitTreesToGround();

    // --- the brush's view of this level
    CSceneManager* brushScene() const override { return getSceneManager(); }
    const CLandscape* brushLandscape() const override { return getLandscape(); }
    Vector3 brushCursorPoint() const override { return cursorPoint; }

    // --- state the tools and the panels read and set
    CBrushes* getBrush() const { return brush.get(); }
    CEditorObjectCtrls* getGizmo() const { return gizmo.get(); }
    MapObjectSelection& getObjectSelection() { return objectSelection; }
    SelectedTrees& getSelectedTrees() { return selectedTrees; }
    EditorToolMode getToolMode() const { return toolMode; }
    bool isArrangePanelOpen() const;
    const Vector3& getCursorPoint() const { return cursorPoint; }
    const Vector3& getPreviousCursorPoint() const { return previousCursorPoint; }
    /// The ground point under the mouse as the next mouse event would pick it (tests and scripts set it).
    void setCursorPoint(const Vector3& point);
    uint16_t getMinHeight() const { return minHeight; }
    /// The heights tool's limits of `ed_mapMinMaxH` (minimum truncated, maximum rounded, both clamped to 16 bits).
    static std::pair<uint16_t, uint16_t> heightLimits(float minimum, float maximum);
    uint16_t getMaxHeight() const { return maxHeight; }
    bool housesEditable = true;
    bool treesEditable = true;
    bool miscsEditable = true;
    bool isMenuSlid() const { return menuSlid; }
    const std::vector<Vector3>& getGuidePoints() const { return guidePoints; }
    void setGuidePoints(const Vector3& start, const Vector3& end);
    bool isGuideLineShown() const;
    void showGuideLine(bool shown);
    float getRowSpacing() const { return rowSpacing; }
    void setRowSpacing(float spacing) { rowSpacing = spacing; }
    const CopyBuffer& getCopyBuffer() const { return copyBuffer; }
    /// The roads of the map, or null.
    CSplineObjectManager* getRoads() const;

    /// Whether the point's tile lies inside the landscape's grid (where houses and units may be placed).
    bool isPointOnMap(const Vector3& point) const;

    /// The land-texture stroke's ramp.
    float intensity = 0.0f;
    float maxIntensity = 1.0f;
    float intensityStep = 0.1f;
    /// The brush point in landscape cells (x / cell, 0, −z / cell), set when a land-texture stroke starts.
    Vector3 brushPoint{0, 0, 0};
    bool leftHeld = false, rightHeld = false;

    /// Transient mouse state of a stroke (cleared by the releases).
    struct StrokeFlags {
        bool heights = false;         ///< a heights stroke runs (left)
        bool placing = false;         ///< objects are being placed (left)
        bool smoothed = false;        ///< this press smoothed already (heights action 1)
        bool leftSpare = false;
        bool rightPainting = false;   ///< right-button erase of trees or misc objects
        bool heightsSecond = false;   ///< a heights stroke with the right button
        bool rightSpare1 = false;
        bool rightSpare2 = false;
        bool rightLast = false;
        bool roadErase = false;
        void clearLeft() { heights = placing = smoothed = leftSpare = false; }
        void clearRight() { rightPainting = heightsSecond = rightSpare1 = rightSpare2 = false; }
    };
    StrokeFlags strokes;

    /// The landscape strokes of the heights and land-texture tools (EditorStrokes.cpp).
    void applyLandStroke(const input_events::MouseEvent& event);

    /// The tool panels (null when closed).
    struct Panels {
        std::unique_ptr<CSaveLoadMapListener> saveLoad;
        std::unique_ptr<CCreateNewMapListener> newMap;
        std::unique_ptr<CLandTexturesListener> landTextures;
        std::unique_ptr<EditorPanel> landLayer3;  ///< never filled: no menu action opens it
        std::unique_ptr<CSplineObjectsListener> roads;
        std::unique_ptr<CEditorHeightsListener> heights;
        std::unique_ptr<CEditorHousesListener> houses;
        std::unique_ptr<CEditorUnitsListener> units;
        std::unique_ptr<CEditorSettingsListener> settings;
        std::unique_ptr<CEditorObjectsListener> objects;
        std::unique_ptr<CEditorWaterListener> water;
        std::unique_ptr<EditorArrangeListener> arrange;
    };
    Panels& getPanels() { return panels; }

private:
    /// Shows or hides the brush and sets its mode and tool value 0, as the tools that use it need.
    void prepareBrush(bool picture, uint16_t toolValue);
    void keyStroke(input_events::KeyEvent& event);
    void keyHeld(input_events::KeyEvent& event);
    void mousePress(input_events::MouseEvent& event);
    /// A land-texture stroke starts (a press of either button): the ramp from 0 and the brush point.
    void startTextureStroke();
    void mouseRelease(input_events::MouseEvent& event);
    void mouseDrag(input_events::MouseEvent& event);
    /// The physical ground rebuilt from the landscape's heights.
    void physicalGroundFollowsHeights();
    void rebuildGuideLine();

    void setSelectionHeights(bool all, bool toWater);
    /// The camera's eye and the point it looks at on its ground plane; false without a camera.
    bool cameraLookAt(Vector3& eye, Vector3& lookAt) const;

    std::unique_ptr<CEditorSC> script;
    SelectedTrees selectedTrees;
    MapObjectSelection objectSelection;
    std::unique_ptr<CBrushes> brush;
    bool mouseMoved = true;
    std::unique_ptr<CEditorObjectCtrls> gizmo;
    EditorToolMode toolMode = TOOL_NONE;
    uint16_t maxHeight = 500;
    uint16_t minHeight = 0;
    Panels panels;
    std::vector<Vector3> guidePoints{Vector3(0, 0, 0), Vector3(0, 0, 0)};
    CPolyLineRenderObject* guideLine = nullptr;  ///< in the scene's list 7
    float rowSpacing = kDefaultRowSpacing;
    CopyBuffer copyBuffer;
    AttrHolder cameraSpline;
    std::unique_ptr<CTreeTemplate> forests;
    std::unique_ptr<EditorMissionListener> missionPanel;
    std::unique_ptr<EditorCameraListener> cameraPanel;
    /// The mission panel handed over to the camera panel during its own event: it goes at the next step.
    bool missionPanelClosing = false;
    bool menuSlid = false;
    std::unique_ptr<EditorFileChooser> chooser;
    std::unique_ptr<LandscapePathTerrain> pathTerrain;
    std::unique_ptr<Scene::PathOverlayCells> pathCells;
    LandscapePathRO* pathOverlay = nullptr;  ///< in the scene's list 12
    Vector3 cursorPoint{0, 0, 0};
    Vector3 previousCursorPoint{0, 0, 0};
    // the selection gesture
    bool selecting = false;
    Vector3 selectStartPoint{0, 0, 0};
    Vector3 selectStartScreen{0, 0, 0};
    // the J key's cell region
    int regionStep = 0;
    // Ctrl+T and Ctrl+Alt+T
    bool houseLocatorsShown = false;
    bool trenchNodesShown = false;
    std::vector<CSpriteBillBoardRenderObject*> locatorLabels;  ///< in the scene's list 8 while shown
    /// The locator labels taken out of the scene.
    void removeLocatorLabels();
    /// Before another map comes: its houses' labels go, and nothing is labelled until asked again.
    void forgetMapLabels();
};

/**
 * The Lua object "EDITOR": save_map_editor(name) → bool, load_map_editor(name) → bool,
 * delete_map(name, reopen), remove_editor_listeners(). Each method finds the editor through the
 * object it is called on; an object whose editor is gone does nothing (false).
 */
class CEditorSC : public ScriptMgr::ScriptClass<CEditor>, public OCC::Singleton<CEditorSC> {
public:
    CEditorSC();
    ~CEditorSC() override;

    /// The file of the map's description beside a map file: the extension of 1 to 3 letters replaced, else appended.
    static std::string descriptionFileOf(const std::string& mapFile);

private:
    bool saveMap(LuaPlus::LuaObject self, std::string name);
    bool loadMap(LuaPlus::LuaObject self, std::string name);
    void deleteMap(LuaPlus::LuaObject self, std::string name, bool reopen);
    void removeListeners(LuaPlus::LuaObject self);
    bool quickSave(LuaPlus::LuaObject self);
};
