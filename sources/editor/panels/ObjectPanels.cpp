/** @file ObjectPanels.cpp The houses, units, trees-and-objects and roads panels. */
#include "editor/panels/ToolPanels.h"

#include <algorithm>

#include "core/attr/Attr.h"
#include "core/text/StringTable.h"
#include "editor/level/CEditor.h"
#include "editor/tools/ForestTemplates.h"
#include "editor/tools/ObjectCtrls.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/roads/SplineObject.h"
#include "map/trees/TreeTypes.h"
#include "platform/Text.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/manager/TLUnitManager.h"

namespace {

// The three lists of the houses panel. These names are used both to find the elements and to tell
// which one an event came from, so a changed name breaks both. Throughout these panels a lookup
// may yield null, and the state is then kept without the widget.
constexpr const char* kObjectsRegions = "EditorHousesRegions";
constexpr const char* kObjectsKinds = "EditorHousesTypes";
constexpr const char* kObjectsNames = "EditorHousesNames";
// Order matters: a key's row is the region index given to the house manager, so IDS_AFRICA is
// region 2. Reordering the keys would pair captions with the wrong houses.
constexpr const char* kObjectsRegionKeys[] = {"IDS_EAST_EUROPE", "IDS_WEST_EUROPE", "IDS_AFRICA", "IDS_GENERAL"};
// Same rule as the regions: the row is the kind index, so IDS_BRIDGE asks for kind 4.
constexpr const char* kObjectsKindKeys[] = {"IDS_HABITATION", "IDS_VILLAGE", "IDS_CULTURE", "IDS_INDUSTRIAL", "IDS_BRIDGE", "IDS_FORTIFICATION"};

constexpr const char* kObjectsPlayers = "EditorUnitsPlayer";
constexpr const char* kObjectsUnits = "EditorUnitsNames";

constexpr const char* kObjectsBrush = "EditorObjectsBrushRadius";
constexpr const char* kObjectsKind = "EditorObjectsTreesMisc";
constexpr const char* kObjectsTypes = "EditorObjectsTypes";
constexpr const char* kObjectsRadius = "EditorObjectsRadiusTrees";
constexpr const char* kObjectsRadiusText = "EditorObjectsRadiusTreesText";
constexpr const char* kObjectsWinter = "EditorObjectsWinter";

constexpr const char* kObjectsRoads = "EditorSplineList";

/// A list filled with the string-table texts of the keys (only when it is empty), item 0 chosen.
void fillKeys(gui_elements::CListBoxGuiElement* list, const char* const* keys, size_t count)
{
    // A list that already has rows is left alone, so a panel built again over the same elements
    // does not get its captions twice and keeps the row chosen there.
    if (!list || list->getItemCount() > 0) return;
    for (size_t i = 0; i < count; ++i) list->addItem(GetString(keys[i]));
    list->selectItem(0);
}

// The chosen row of the named list. A missing list gives -1, so callers must handle a negative
// index.
int selectedIndex(const std::string& list)
{
    const auto* l = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>(list);
    return l ? l->getSelectedIndex() : -1;
}

}  // namespace

// --- houses --------------------------------------------------------------------------------------

CEditorHousesListener::CEditorHousesListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    for (const char* name : {kObjectsRegions, kObjectsKinds, kObjectsNames}) listen(name, this);
    fillKeys(elementAs<gui_elements::CListBoxGuiElement>(kObjectsRegions), kObjectsRegionKeys, std::size(kObjectsRegionKeys));
    fillKeys(elementAs<gui_elements::CListBoxGuiElement>(kObjectsKinds), kObjectsKindKeys, std::size(kObjectsKindKeys));
    fillNames();
}

// Without a house manager the result is empty rather than an error. The manager delivers wide
// strings; they are converted to UTF-8 here because the gizmo's type name is a narrow string, and
// converted back only for display.
std::vector<std::string> CEditorHousesListener::typeNames(int regionIndex, int kindIndex)
{
    std::vector<std::string> out;
    const CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return out;
    std::vector<std::wstring> wide;
    houses->getTypeNamesByRegionAndKind(regionIndex, kindIndex, wide);
    for (const std::wstring& w : wide) out.push_back(plat::wideToUtf8(w));
    return out;
}

// Reloads the names for the current region and kind. Rows are added in the order of the names
// vector, so a row index can be used directly as an index into it.
void CEditorHousesListener::fillNames()
{
    names = typeNames(region, kind);
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kObjectsNames)) {
        list->clear();
        for (const std::string& n : names) list->addItem(plat::utf8ToWide(n));
        if (list->getItemCount() > 0) list->selectItem(0);
    }
    // Set even when there is no list. With no house of this region and kind the name is emptied,
    // so a type from the previous choice does not stay armed for placing.
    editor.getGizmo()->houseTypeName = names.empty() ? std::string() : names.front();
}

// Takes all three indices, but reloads the names only when region or kind differs from the current
// one. Going from region 0 to 2 with name index 0 refills the list and then picks its first name;
// a mere change of name skips the refill. A name index outside the list leaves the gizmo's type as
// it is.
void CEditorHousesListener::choose(int regionIndex, int kindIndex, int nameIndex)
{
    if (regionIndex != region || kindIndex != kind) {
        region = regionIndex;
        kind = kindIndex;
        fillNames();
    }
    if (nameIndex >= 0 && size_t(nameIndex) < names.size()) editor.getGizmo()->houseTypeName = names[size_t(nameIndex)];
}

void CEditorHousesListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (belongsTo(*event, kObjectsRegions) || belongsTo(*event, kObjectsKinds)) {
        // An index of -1 becomes row 0, so the region and kind passed on are never negative. The
        // name index is 0 because the old one belonged to another set of names.
        choose(std::max(0, selectedIndex(kObjectsRegions)), std::max(0, selectedIndex(kObjectsKinds)), 0);
    } else if (belongsTo(*event, kObjectsNames)) {
        choose(region, kind, selectedIndex(kObjectsNames));
    } else {
        return;
    }
    event->consumed = true;
}

// --- units ---------------------------------------------------------------------------------------

CEditorUnitsListener::CEditorUnitsListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    for (const char* name : {kObjectsPlayers, kObjectsUnits}) listen(name, this);
    fillPlayers();
}

// Collects the names of the "Units" rows whose "Nation" equals the given one, in table order. Both
// the table and the unit manager are needed, otherwise the result is empty.
std::vector<std::string> CEditorUnitsListener::unitNames(const std::string& nation)
{
    std::vector<std::string> out;
    const AttrHolder table = LevelShell::current().gameParams().getObjectAttribute("Units", false);
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!table || !units) return out;
    for (const auto& [name, attribute] : table) {
        const AttrHolder row = AttrHolder::fromAttribute(attribute);
        if (!row) continue;
        if (Attr::getStringValue(row.getStringAttribute("Nation", false), "") != nation) continue;
        // A row whose description file is not there cannot be placed.
        if (!units->hasUnitFile(Attr::getStringValue(row.getStringAttribute("SMU", false), ""))) continue;
        out.push_back(name);
    }
    return out;
}

// Rebuilds the player rows and then chooses the first occupied slot. With players in slots 0 and 2
// the rows are 0 and 1, carrying 0 and 2 as user data, so a row must be translated through that
// data before it is used as a slot.
void CEditorUnitsListener::fillPlayers()
{
    auto* list = elementAs<gui_elements::CListBoxGuiElement>(kObjectsPlayers);
    if (list) list->clear();
    int first = -1;
    for (int slot = 0; slot < editor.getPlayerCount(); ++slot) {
        const TLPlayer* player = editor.getTLPlayer(slot);
        if (!player) continue;
        // Noted before the list is checked, so a first player is chosen even where there is no
        // list.
        if (first < 0) first = slot;
        if (!list) continue;
        // The row keeps the player's slot: rows skip the empty slots of removed players.
        const int row = list->addItem(player->getName() + L" - " + GetString(player->getNation()));
        list->setItemUserData(row, slot);
    }
    if (list && list->getItemCount() > 0) list->selectItem(0);
    choosePlayer(first);
}

// Switches the units to those of the player's nation and starts again at the first one. A negative
// or empty slot clears the units but leaves the gizmo's player index untouched.
void CEditorUnitsListener::choosePlayer(int slot)
{
    const TLPlayer* player = slot >= 0 ? editor.getTLPlayer(slot) : nullptr;
    units = player ? unitNames(player->getNation()) : std::vector<std::string>();
    if (player) editor.getGizmo()->playerIndex = uint8_t(slot);
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kObjectsUnits)) {
        list->clear();
        for (const std::string& n : units) list->addItem(plat::utf8ToWide(n));
        if (list->getItemCount() > 0) list->selectItem(0);
    }
    chooseUnit(units.empty() ? -1 : 0);
}

// The index counts within the units of the chosen player's nation, so it means nothing after a
// change of player until choosePlayer has reset it. An index out of range empties the chosen name,
// yet still reaches the gizmo as given.
void CEditorUnitsListener::chooseUnit(int index)
{
    chosen = index >= 0 && size_t(index) < units.size() ? units[size_t(index)] : std::string();
    editor.getGizmo()->unitEntryIndex = index;
}

std::string CEditorUnitsListener::getSelectedUnitName() const { return chosen; }

void CEditorUnitsListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (belongsTo(*event, kObjectsPlayers)) {
        const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kObjectsPlayers);
        const int row = list ? list->getSelectedIndex() : -1;
        // Choosing the current player again is ignored, since choosePlayer would throw away the
        // chosen unit and go back to the first row.
        if (row >= 0 && editor.getGizmo()->playerIndex != list->getItemUserData(row)) choosePlayer(list->getItemUserData(row));
    } else if (belongsTo(*event, kObjectsUnits)) {
        chooseUnit(selectedIndex(kObjectsUnits));
    } else {
        return;
    }
    event->consumed = true;
}

// --- trees and misc objects ----------------------------------------------------------------------

CEditorObjectsListener::CEditorObjectsListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    // Registered before the winter box is set further down: that call asks the box to tell its
    // listeners, and this panel has to be among them to hear it.
    for (const char* name : {kObjectsBrush, kObjectsKind, kObjectsTypes, kObjectsWinter}) listen(name, this);
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kObjectsBrush)) {
        fillLevels(combo);
        combo->selectItem(0);
    }
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kObjectsKind)) {
        // The order of these captions is the order chooseKind expects: 0 trees, 1 misc objects, 2
        // forests.
        if (combo->getItemCount() == 0)
            for (const char* key : {"IDS_ADD_TREES", "IDS_ADD_MISCS", "IDS_ADD_FOREST"}) combo->addItem(GetString(key));
        combo->selectItem(0);
    }
    if (auto* bar = elementAs<gui_elements::ScrollBarGuiElement>(kObjectsRadius)) {
        bar->setScrollRange(0, 0, kMaxScatter);
        bar->ScrollTarget::addListener(static_cast<gui_elements::ScrollListener*>(this));
    }
    editor.getGizmo()->treeScatterRadius = 0;
    setCaption(kObjectsRadiusText, L"0");
    if (auto* winter = elementAs<gui_elements::CCheckBoxGuiElement>(kObjectsWinter)) winter->setState(false, true, nullptr);
    // Comes last because it fills the type list and hands the first type to the brush.
    chooseKind(0);
}

// Builds pairs of caption and number for the current kind: the type's id for trees and misc
// objects, the position in the file for forests. The list gets the pairs in the same order, so its
// row indexes them. A missing manager leaves the pairs empty.
void CEditorObjectsListener::fillTypes()
{
    types.clear();
    if (kind == 0) {
        if (const CTreeManager* trees = CTreeManager::getInstance())
            for (const auto& [id, type] : trees->types()) types.emplace_back(plat::utf8ToWide(type->name), id);
    } else if (kind == 2) {
        // The forests by name, in the order of their file; the brush's object name chooses the one planted.
        if (const CTreeTemplate* forests = editor.getForests())
            for (size_t i = 0; i < forests->names().size(); ++i) types.emplace_back(plat::utf8ToWide(forests->names()[i]), int(i));
    } else if (MiscsManager* miscs = MiscsManager::getInstance()) {
        // Every misc type is offered (the game's types carry no icons): by the text of its name.
        for (const auto& [id, type] : miscs->types()) types.emplace_back(GetString(type->name), id);
    }
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kObjectsTypes)) {
        list->clear();
        for (const auto& [caption, value] : types) list->setItemUserData(list->addItem(caption), value);
        if (list->getItemCount() > 0) list->selectItem(0);
    }
    chooseType(types.empty() ? -1 : 0);
}

void CEditorObjectsListener::chooseKind(int k)
{
    // Anything but 1 or 2 counts as trees, including the -1 of a combo box with no choice, which
    // keeps the index into the table below in range.
    kind = k == 1 || k == 2 ? k : 0;
    static constexpr int kKinds[3] = {CEditorObjectCtrls::KIND_TREES, CEditorObjectCtrls::KIND_MISCS, CEditorObjectCtrls::KIND_FOREST};
    editor.getGizmo()->objectKind = kKinds[kind];
    fillTypes();
}

// The brush receives the caption as object name and the number as tool value; the two belong
// together and are set from the same pair. An index out of range, such as the -1 for an empty
// list, leaves the brush with its former object.
void CEditorObjectsListener::chooseType(int index)
{
    if (index < 0 || size_t(index) >= types.size()) return;
    editor.getBrush()->setObjectName(plat::wideToUtf8(types[size_t(index)].first));
    editor.getBrush()->setToolValue(uint16_t(types[size_t(index)].second), 0);
}

void CEditorObjectsListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (belongsTo(*event, kObjectsBrush)) {
        if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kObjectsBrush))
            editor.getGizmo()->setBrushLevel(combo->getSelectedIndex() + 1);
    } else if (belongsTo(*event, kObjectsKind)) {
        if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kObjectsKind)) chooseKind(combo->getSelectedIndex());
    } else if (belongsTo(*event, kObjectsTypes)) {
        chooseType(selectedIndex(kObjectsTypes));
    } else if (belongsTo(*event, kObjectsWinter)) {
        auto* winter = elementAs<gui_elements::CCheckBoxGuiElement>(kObjectsWinter);
        // A missing box counts as not ticked, which gives summer trees.
        const bool ticked = winter && winter->getState();
        if (winter) winter->setCaption(GetString(ticked ? "IDS_TREE_WINTER" : "IDS_TREE_SUMMER"));
        editor.getGizmo()->winter = ticked ? 1 : 0;
    } else {
        return;
    }
    event->consumed = true;
}

// The position is clamped before it is narrowed to 16 bits, so a negative one becomes 0 instead of
// wrapping to a huge radius. Gizmo and caption get the same clamped number.
void CEditorObjectsListener::scrollChanged(ScrollEvent& event)
{
    const int radius = std::clamp(event.scrollPosition, 0, kMaxScatter);
    editor.getGizmo()->treeScatterRadius = uint16_t(radius);
    setCaption(kObjectsRadiusText, std::to_wstring(radius));
}

// --- roads ---------------------------------------------------------------------------------------

CSplineObjectsListener::CSplineObjectsListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    listen(kObjectsRoads, this);
    auto* list = elementAs<gui_elements::CListBoxGuiElement>(kObjectsRoads);
    if (!list) return;
    list->clear();
    const RoadTypeLibrary& roads = RoadTypeLibrary::instance();
    // Rows follow the library's order without gaps, so a row is the road type's index and needs no
    // user data.
    for (int i = 0; i < roads.getCount(); ++i) list->addItem(GetString(roads.getRoadType(i).name));
    if (list->getItemCount() > 0) list->selectItem(0);
}

void CSplineObjectsListener::chooseRoadType(int index)
{
    // No row chosen: the current type and any road being drawn stay.
    if (index < 0) return;
    CEditorObjectCtrls& gizmo = *editor.getGizmo();
    // Another type ends the road being drawn; the same type again lets it go on.
    if (index != gizmo.roadTypeIndex)
        if (CSplineObjectManager* roads = editor.getRoads()) {
            // The running road is finished before the type changes, so that the new type applies
            // only to the next one.
            roads->finishCreating();
            roads->setCurrentRoadType(index);
        }
    // Stored after the comparison above, which needs the old index, and also when there is no road
    // manager.
    gizmo.roadTypeIndex = index;
}

void CSplineObjectsListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event) || !belongsTo(*event, kObjectsRoads)) return;
    chooseRoadType(selectedIndex(kObjectsRoads));
    event->consumed = true;
}
