/** @file ToolPanels.h The editor's tool panels that the menu opens: landscape, objects, map files, players, areas. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "editor/panels/EditorPanel.h"
#include "gui/EventListeners.h"

namespace gui_elements {
class CCheckBoxGuiElement;
class CComboBoxGuiElement;
class CListBoxGuiElement;
class ScrollBarGuiElement;
class TextBoxGuiElement;
}  // namespace gui_elements
class TLArrangeArea;
class CColourPicker;

// --- map files ------------------------------------------------------------------------------------

/**
 * The maps' load and save panel ("EditorSL", modal). The list holds every ".mpa" the file system
 * knows, by base name; a click copies it into the name field, a double click saves (asking first)
 * or loads at once. A name must be a plain file name: the confirmation's Lua text carries it, so
 * a name with a quote, a separator or ".." is refused with a message instead. A load that fails
 * keeps the panel open and says so on screen.
 */
class CSaveLoadMapListener : public EditorPanel, public gui_elements::ActionListener, public EditorClickListener {
public:
    static constexpr const char* kOverlay = "EditorSL";
    CSaveLoadMapListener(CEditor& editor, const std::string& extension, bool saveMode);
    ~CSaveLoadMapListener() override;
    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    bool isSaveMode() const { return saveMode; }
    /// The maps of the file system, as the list shows them.
    const std::vector<std::wstring>& getFiles() const { return files; }
    void setName(const std::wstring& name);
    /// The save button: asks before the map is written; false when the name is refused.
    bool askToSave();
    /// The load button: true when the map loaded (the panels close then).
    bool loadNamed();

private:
    void fillList();
    std::wstring name() const;

    std::string extension;
    bool saveMode;
    gui_elements::CListBoxGuiElement* list = nullptr;
    gui_elements::TextBoxGuiElement* nameField = nullptr;
    std::vector<std::wstring> files;
    std::wstring typed;  ///< the name where there is no field
};

/**
 * The new-map panel ("EditorNewMap", modal), also the change of a map's texture set. The set
 * combo lists "Data\LandTextures\Sets.xml" by the sets' names; a new map takes the size (in
 * tiles, kMinMapSide to kMaxMapSide) and the name (a plain file name) of the fields, and a size or
 * name it cannot take is said on screen and changes nothing.
 */
class CCreateNewMapListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorNewMap";
    static constexpr const char* kSetsFile = "Data\\LandTextures\\Sets.xml";
    static constexpr const char* kSetsFolder = "Data\\LandTextures\\";
    CCreateNewMapListener(CEditor& editor, bool changeSet);
    ~CCreateNewMapListener() override;
    void actionPerformed(ActionEvent* event) override;
    bool isChangeSetMode() const { return changeSet; }

    /// The sets of the catalogue: name → path (relative to the land-texture folder), names in byte order.
    static std::map<std::string, std::string> readSets(const std::string& catalogue);
    const std::map<std::string, std::string>& getSets() const { return sets; }
    /// "CreateNewMap" with the given fields (the fields' own text where there are fields); true when the map was made or the set changed.
    bool create(const std::string& setName, const std::wstring& width, const std::wstring& height, const std::wstring& mapName);
    /// The name field ("EditorNewMapName"): the name the new map is made under.
    void setMapName(const std::wstring& name);
    std::wstring mapName() const;

private:
    bool changeSet;
    std::wstring typedName;  ///< the name field where there is none
    std::map<std::string, std::string> sets;
};

/** The players of the map ("EditorSettings", modal): added by nation and name, removed by their slot. */
class CEditorSettingsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorSettings";
    explicit CEditorSettingsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    /// A player of the nation under the name; its index, −1 when none was made.
    int addPlayer(const std::string& nation, const std::wstring& name);
    /// The player of that slot (not the row: rows skip the empty slots) removed.
    bool removePlayer(int slot);
    /// The rows as the list shows them, with each row's slot.
    const std::vector<std::pair<std::wstring, int>>& getRows() const { return rows; }

private:
    void fillPlayers();

    std::vector<std::string> nations;
    std::vector<std::pair<std::wstring, int>> rows;
};

// --- landscape ------------------------------------------------------------------------------------

/** The land-texture tool ("EditorLand"): the landscape brush, the texture, the paint modes, the colour, the strength. */
class CLandTexturesListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorLand";
    /// The paint modes in the order the switch cycles them, with their captions.
    static constexpr std::array<int, 8> kModes = {0, 1, 2, 3, 5, 6, 7, 8};
    explicit CLandTexturesListener(CEditor& editor);
    ~CLandTexturesListener() override;
    void actionPerformed(ActionEvent* event) override;
    /// The brush combo's selection (relative: moved by the index; below 0 selects 0).
    void selectBrushItem(int index, bool relative);
    /// The landscape brush of that name chosen; false when there is none.
    bool chooseBrush(const std::string& name);
    void chooseTexture(int index);
    /// The next paint mode, and its caption on the switch.
    void nextPaintMode();
    /// The colour of three texts, each read as an integer clamped to 0..255 (no number reads 0).
    void applyColour(const std::wstring& r, const std::wstring& g, const std::wstring& b);
    void setColour(uint32_t argb);
    float readMaxIntensity() const;
    float readIntensityStep() const;
    void writeMaxIntensity(float value);
    void writeIntensityStep(float value);
    int getPaintMode() const { return paintMode; }
    /// The colour the colour mode paints (alpha 255).
    uint32_t getColour() const { return 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
    static const char* modeCaption(int mode);
    CColourPicker* getColourPicker() const { return picker.get(); }

private:
    void fillTextures();

    int paintMode = 0;
    uint8_t red = 255, blue = 255, green = 255;
    std::array<uint32_t, 16> customColours{};
    std::unique_ptr<CColourPicker> picker;
    float maxIntensity = 1.0f, intensityStep = 0.1f;  ///< where there are no fields
    bool fullStrength = false;
};

/** The heights tool ("EditorHeights"): the brush, set or smooth, the height, the picture import's range. */
class CEditorHeightsListener : public EditorPanel, public gui_elements::ActionListener, public gui_elements::ScrollListener,
                               public gui_elements::KeyListener {
public:
    static constexpr const char* kOverlay = "EditorHeights";
    static constexpr int kStartHeight = 100;
    explicit CEditorHeightsListener(CEditor& editor);
    ~CEditorHeightsListener() override;
    void actionPerformed(ActionEvent* event) override;
    void scrollChanged(ScrollEvent& event) override;
    void keyTyped(KeyEvent&) override {}
    void keyPressed(KeyEvent& event) override;
    void keyReleased(KeyEvent&) override {}
    /// The bar (and tool value 2) at the height, held to the bar's range.
    void scrollToHeight(int height);
    void chooseAction(int action);
    /// The heights of black and white for a picture import (no number reads 0; white defaults to the map's top).
    float readLoadMin() const;
    float readLoadMax() const;
};

/** The water ("EditorWater", beside the tool's panel): the water's look, applied by its button. */
class CEditorWaterListener : public EditorPanel, public gui_elements::ActionListener, public gui_elements::ScrollListener {
public:
    static constexpr const char* kOverlay = "EditorWater";
    explicit CEditorWaterListener(CEditor& editor);
    ~CEditorWaterListener() override;
    void actionPerformed(ActionEvent* event) override;
    void scrollChanged(ScrollEvent& event) override;
    /// The water's parameters from texts: colours (0..255 each, clamped), transparencies (0..255 and 0..50).
    struct Fields {
        std::wstring deep[3], shallow[3], transparency, deepTransparency;
        int cubemap = -1;
    };
    void apply(const Fields& fields);
    /// The bars' positions for the water's values, and the values for positions.
    static int fresnelPosition(float bias) { return int(bias * 100.0f); }
    static int hdrPosition(float multiplier) { return int(multiplier * 8.0f); }
    static int amountPosition(float amount) { return int(amount * 50.0f); }

private:
    Fields readFields() const;
};

// --- objects --------------------------------------------------------------------------------------

/** The houses ("EditorHouses"): region, kind, and the house types of both to place. */
class CEditorHousesListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorHouses";
    explicit CEditorHousesListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    /// The names the list shows for a region and a kind (name order, "__default__" never).
    static std::vector<std::string> typeNames(int region, int kind);
    void choose(int region, int kind, int nameIndex);
    const std::vector<std::string>& getNames() const { return names; }

private:
    void fillNames();
    int region = 0, kind = 0;
    std::vector<std::string> names;
};

/** The units ("EditorUnits"): a player (kept by its slot) and a unit of its nation to place. */
class CEditorUnitsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorUnits";
    explicit CEditorUnitsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    /// The unit name chosen in the list (empty when none).
    std::string getSelectedUnitName() const;
    /// The units a nation's player may place: rows of "Units" of its "Nation" whose description file exists.
    static std::vector<std::string> unitNames(const std::string& nation);
    void choosePlayer(int slot);
    void chooseUnit(int index);
    const std::vector<std::string>& getUnits() const { return units; }

private:
    void fillPlayers();
    std::vector<std::string> units;
    std::string chosen;
};

/** Trees, misc objects and forests ("EditorObjects"): the brush, the kind, the type, the scatter radius, winter. */
class CEditorObjectsListener : public EditorPanel, public gui_elements::ActionListener, public gui_elements::ScrollListener {
public:
    static constexpr const char* kOverlay = "EditorObjects";
    static constexpr int kMaxScatter = 300;
    explicit CEditorObjectsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    void scrollChanged(ScrollEvent& event) override;
    /// Trees (0), misc objects (1) or forests from the templates (2) in the types list.
    void chooseKind(int kind);
    void chooseType(int index);
    /// The types the list shows: a caption and the value placed (tree type id, misc type id).
    const std::vector<std::pair<std::wstring, int>>& getTypes() const { return types; }

private:
    void fillTypes();
    int kind = 0;
    std::vector<std::pair<std::wstring, int>> types;
};

/** The roads ("EditorSpline"): the road type new roads take. */
class CSplineObjectsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorSpline";
    explicit CSplineObjectsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    void chooseRoadType(int index);
};

// --- deployment areas -----------------------------------------------------------------------------

/**
 * The deployment-area editor ("EditorArrangeZones"). While it exists the editor's left presses
 * and releases over the map are its: a press at an area's centre, a release at its rim (a
 * circle) or corner (a rectangle, twice the distance across), then OK makes the area — or, after
 * a double click on its name, changes the area picked. Names stay unique: an unnamed area takes
 * its war type and the first free number, a name that is taken is refused with a message.
 * The areas are shown on the ground while the panel is open. OK makes no new area where none was drawn (a
 * press and release the panels over the map took, or a click without a drag): that is said on screen.
 */
class EditorArrangeListener : public EditorPanel, public gui_elements::ActionListener, public EditorClickListener {
public:
    static constexpr const char* kOverlay = "EditorArrangeZones";
    static constexpr const char* kWarTypes[3] = {"attack", "defend", "key_point"};
    explicit EditorArrangeListener(CEditor& editor);
    ~EditorArrangeListener() override;
    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    void press(const Vector3& point);
    void release(const Vector3& point);
    static EditorArrangeListener* instance();

    /// What OK takes from the panel.
    struct Choice {
        int shape = 0;
        std::string warType = "attack";
        std::string name;
        bool keyAttribute = false;
    };
    /// OK: the area made or changed; null (with a message) when the war type has no area or the name is taken.
    TLArrangeArea* ok(const Choice& choice);
    /// The area of the name picked for changing (camera moved to it); false when there is none.
    bool pick(const std::string& name);
    /// The areas written to the maps' folder as the map's ".arr"; false (and a message) when they could not be.
    bool save();
    void removeAll();
    void removeNamed(const std::string& name);
    TLArrangeArea* getEdited() const { return edited; }
    /// The zones list's names as shown.
    std::vector<std::string> zoneNames() const;

private:
    Choice readChoice() const;
    void redraw();
    void fillZones();
    std::string freeName(const std::string& warType) const;

    Vector3 pressPoint{0, 0, 0};
    Vector3 releasePoint{0, 0, 0};
    TLArrangeArea* edited = nullptr;
};
