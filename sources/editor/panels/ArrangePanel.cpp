/** @file ArrangePanel.cpp The deployment-area editor: areas drawn, named, changed, deleted and saved. */
#include "editor/panels/ToolPanels.h"

#include <algorithm>
#include <cmath>

#include "core/text/StringTable.h"
#include "editor/EditorLog.h"
#include "editor/level/CEditor.h"
#include "engine/factory/ObjectFactory.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/SafeFile.h"
#include "units/squads/TLBaseSquad.h"

namespace {

// These names serve two purposes: elementAs() looks widgets up by them, and actionPerformed()
// compares the four button names with the event's command. A name changed here must change in the
// panel's layout as well, or the lookup yields null and that control is silently skipped.
constexpr const char* kArrangeShapes = "EditorArrangeTypes";
constexpr const char* kArrangeWars = "EditorArrangeWarTypes";
constexpr const char* kArrangeName = "EditorArrangeNameBox";
constexpr const char* kArrangeAttribute = "EditorArrangeAttribute";
constexpr const char* kArrangeZones = "EditorArrangeZones";
constexpr const char* kArrangeAllTypes = "EditorArrangeAllUnitType";
constexpr const char* kArrangeZoneTypes = "EditorArrangeZoneUnitType";
constexpr const char* kArrangeOk = "EditorArrangeOk";
constexpr const char* kArrangeSave = "EditorArrangeSave";
constexpr const char* kArrangeDeleteAll = "EditorArrangeDeleteAll";
constexpr const char* kArrangeDeleteSelected = "EditorArrangeDeleteSelected";
constexpr const char* kArrangeTaken = "area with such name exists";
/// A key point's initial owner rule: 1 held by its defender at the start, 2 nobody's.
constexpr int kArrangeKeyHeld = 1, kKeyFree = 2;

// The constructor sets this and the destructor clears it only while it still points to the dying
// object, so a panel built before the old one is gone stays registered. It is null while no panel
// exists.
EditorArrangeListener* g_arrange = nullptr;

// May be null, so each caller tests the result before using it.
TLArrangeAreaManager* areas() { return TLArrangeAreaManager::getInstance(); }

/// The squad kinds of the factory (the unknown squad left out), made once for the process.
const std::vector<std::string>& squadKinds()
{
    // The initialiser runs on the first call only, so a squad kind registered after that does not
    // appear in the list. Sorting gives the list box a stable alphabetical order.
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> keys;
        ObjectFactory<TLBaseSquad>::getRegisteredKeys(keys);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::remove(keys.begin(), keys.end(), "unknown_squad"), keys.end());
        return keys;
    }();
    return kinds;
}

// Entries are added only to an empty combo, so opening the panel again does not double them. The
// first entry is selected either way, which drops the choice of an earlier opening.
void fillCombo(gui_elements::CComboBoxGuiElement* combo, std::initializer_list<const char*> items)
{
    if (!combo) return;
    if (combo->getItemCount() == 0)
        for (const char* item : items) combo->addItem(plat::utf8ToWide(item));
    combo->selectItem(0);
}

/// The chosen entry of one list moved to the end of the other.
void moveEntry(const char* from, const char* to)
{
    auto* source = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>(from);
    auto* target = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>(to);
    if (!source || !target || source->getSelectedIndex() < 0) return;
    const int index = source->getSelectedIndex();
    // The caption is read before the removal, because afterwards the index would stand for the
    // next entry or for none. The entry goes to the end of the target, so a list that was sorted
    // at first does not stay so.
    target->addItem(source->getItemCaption(index));
    source->removeItem(index);
}

}  // namespace

EditorArrangeListener::EditorArrangeListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    g_arrange = this;
    for (const char* name : {kArrangeOk, kArrangeSave, kArrangeDeleteAll, kArrangeDeleteSelected}) listen(name, this);
    for (const char* name : {kArrangeZones, kArrangeAllTypes, kArrangeZoneTypes})
        if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(name))
            list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    setCaption(kArrangeName, L"");
    fillCombo(elementAs<gui_elements::CComboBoxGuiElement>(kArrangeShapes), {"circular", "rectangular"});
    fillCombo(elementAs<gui_elements::CComboBoxGuiElement>(kArrangeWars), {kWarTypes[0], kWarTypes[1], kWarTypes[2]});
    if (auto* all = elementAs<gui_elements::CListBoxGuiElement>(kArrangeAllTypes)) {
        // The list is emptied and filled with every kind, and the zone's list is emptied below, so
        // entries moved between the two in an earlier opening are back where they began.
        all->clear();
        for (const std::string& kind : squadKinds()) all->addItem(plat::utf8ToWide(kind));
    }
    if (auto* zone = elementAs<gui_elements::CListBoxGuiElement>(kArrangeZoneTypes)) zone->clear();
    // Comes before any call of ok(), which asks the factory for an area by its war type.
    TLArrangeAreaContainer::registerAreaTypes();
    // The areas show on the ground while the panel is open.
    if (TLArrangeAreaManager* manager = areas()) manager->setFlags(TLArrangeAreaManager::FLAG_ARRANGE, true);
    redraw();
    fillZones();
}

EditorArrangeListener::~EditorArrangeListener()
{
    if (TLArrangeAreaManager* manager = areas()) manager->setFlags(TLArrangeAreaManager::FLAG_ARRANGE, false);
    if (g_arrange == this) g_arrange = nullptr;
}

EditorArrangeListener* EditorArrangeListener::instance() { return g_arrange; }

// A press starts a new area: with the picked one forgotten, the next ok() creates an area instead
// of changing that one.
void EditorArrangeListener::press(const Vector3& point)
{
    pressPoint = point;
    edited = nullptr;
}

void EditorArrangeListener::release(const Vector3& point) { releasePoint = point; }

void EditorArrangeListener::redraw()
{
    if (TLArrangeAreaManager* manager = areas()) manager->showAreas("");
}

std::vector<std::string> EditorArrangeListener::zoneNames() const
{
    std::vector<std::string> names;
    if (const TLArrangeAreaManager* manager = areas())
        for (const TLArrangeArea* area : manager->getContainer().getAreas("")) names.push_back(area->getName());
    return names;
}

void EditorArrangeListener::fillZones()
{
    auto* list = elementAs<gui_elements::CListBoxGuiElement>(kArrangeZones);
    if (!list) return;
    list->clear();
    for (const std::string& name : zoneNames()) list->addItem(plat::utf8ToWide(name));
}

// Numbers freed by deletion are used again: with "attack0" and "attack2" present the result is
// "attack1". Without a manager the loop ends at once with number 0. The container is finite, so
// some number is always free.
std::string EditorArrangeListener::freeName(const std::string& warType) const
{
    // The first number whose name no area has: a map loaded with "attack0" gets "attack1" next.
    const TLArrangeAreaManager* manager = areas();
    for (int n = 0;; ++n) {
        const std::string name = warType + std::to_string(n);
        if (!manager || !manager->getContainer().findAreaByName(name, "")) return name;
    }
}

EditorArrangeListener::Choice EditorArrangeListener::readChoice() const
{
    Choice choice;
    // A negative index, meaning nothing is selected, is raised to 0, the first shape. An empty war
    // type caption below leaves the default of Choice in place.
    if (const auto* shapes = elementAs<gui_elements::CComboBoxGuiElement>(kArrangeShapes)) choice.shape = std::max(0, shapes->getSelectedIndex());
    if (const auto* wars = elementAs<gui_elements::CComboBoxGuiElement>(kArrangeWars))
        if (!wars->getSelectedCaption().empty()) choice.warType = plat::wideToUtf8(wars->getSelectedCaption());
    choice.name = plat::wideToUtf8(captionOf(kArrangeName));
    if (const auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kArrangeAttribute)) choice.keyAttribute = box->getState();
    return choice;
}

// Changes the picked area if there is one, otherwise makes one from the last press and release.
// Returns null when nothing was made or changed. A new area belongs to this method until the
// container accepts it, so each refusal after its creation has to delete it.
TLArrangeArea* EditorArrangeListener::ok(const Choice& choice)
{
    TLArrangeAreaManager* manager = areas();
    if (!manager) return nullptr;
    TLArrangeAreaContainer& container = manager->getContainer();
    const float tile = TLArrangeArea::cellSize();
    float first, second;
    if (choice.shape == TLArrangeArea::SHAPE_CIRCLE) {
        first = releasePoint.distance(pressPoint) / tile;
        second = first / tile;
    } else {
        // The press is the rectangle's centre, the release a corner.
        first = std::fabs((releasePoint.x - pressPoint.x) * 2.0f) / tile;
        second = std::fabs((pressPoint.z - releasePoint.z) * 2.0f) / tile;
    }
    TLArrangeArea* area = edited;
    const bool made = area == nullptr;
    // A new area needs one drawn on the map: a press and a release that the panels over the map did not take.
    // Without them it would lie at the map's corner with no size, where no squad can stand.
    const bool drawn = pressPoint.squaredLength() > 0.0f || releasePoint.squaredLength() > 0.0f;
    // Both points at the origin mean "nothing drawn", the state that pick() and a successful
    // creation leave behind. A press and release on the same spot gives a first size of 0 and is
    // refused too. A picked area skips this test, since it already has a place and a size.
    if (made && (!drawn || first <= 0.0f)) {
        editorLog("WARNING", "EditorArrangeListener::ok: no " + choice.warType +
                                 " area is made: none was drawn on the map (press at its centre, let go at its rim or corner)");
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_AREA_NOT_DRAWN"), "");
        return nullptr;
    }
    if (made) {
        area = ObjectFactory<TLArrangeArea>::createObject(choice.warType);
        if (!area) return nullptr;
    }
    const std::string name = choice.name.empty() ? freeName(choice.warType) : choice.name;
    // Names stay unique: a taken name (of another area) is refused, and a new area that was refused goes.
    const TLArrangeArea* holder = container.findAreaByName(name, "");
    // A picked area may keep its own name, as the holder is then the area itself. The test
    // precedes every setter, so a refused change leaves a picked area as it was.
    if (holder && holder != area) {
        LevelShell::current().showMessageBox(plat::utf8ToWide(kArrangeTaken), 0, "");
        if (made) delete area;
        fillZones();
        return nullptr;
    }
    area->setName(name);
    area->setShape(choice.shape);
    // Areas are placed in cells with the z axis turned round: with cells of 10, a press at x =
    // 100, z = -200 becomes (10, 20). A picked area is not moved.
    if (made) area->setPosition(pressPoint.x / tile, -pressPoint.z / tile);
    // A picked area changed without a new press and release keeps its size.
    if (made || drawn) area->setDimensions(first, second);
    if (!made && area->getWarType() != choice.warType) {
        // The area leaves the container while it still has its old war type and is entered again
        // under the new one. Changing the type first would make the removal run with a type the
        // area was not added under.
        container.remove(area);
        area->setWarType(choice.warType);
        container.add(area);
    }
    area->setWarType(choice.warType);
    // The check box matters only for key areas; for other kinds the cast gives null and the choice
    // is ignored.
    if (auto* key = dynamic_cast<TLKeyArea*>(area)) key->setInitialOwnerRule(choice.keyAttribute ? kArrangeKeyHeld : kKeyFree);
    if (made) {
        if (!container.add(area)) {
            LevelShell::current().showMessageBox(plat::utf8ToWide(kArrangeTaken), 0, "");
            delete area;
            fillZones();
            return nullptr;
        }
        // Back to "nothing drawn", so a second OK without a new drag does not stack another area
        // on the same spot.
        pressPoint = releasePoint = Vector3(0, 0, 0);
    }
    // Runs for new and changed key areas alike, once position, size and owner rule are set.
    if (auto* key = dynamic_cast<TLKeyArea*>(area)) key->makeRing();
    redraw();
    fillZones();
    return area;
}

// Makes the named area the one ok() will change, moves the camera to it and copies its values into
// the controls. An unknown name returns false and leaves the earlier pick alone.
bool EditorArrangeListener::pick(const std::string& name)
{
    TLArrangeAreaManager* manager = areas();
    TLArrangeArea* area = manager ? manager->getContainer().findAreaByName(name, "") : nullptr;
    if (!area) return false;
    edited = area;
    // Clears the old drag; otherwise ok() would take it for a new size of the picked area.
    pressPoint = releasePoint = Vector3(0, 0, 0);
    if (TLCamera* camera = editor.getCamera()) camera->moveTo(area->getWorldPosition());
    if (auto* shapes = elementAs<gui_elements::CComboBoxGuiElement>(kArrangeShapes)) shapes->selectItem(area->getShape());
    setCaption(kArrangeName, plat::utf8ToWide(area->getName()));
    // A war type that matches none of the three shows as the first entry.
    int war = 0;
    for (int i = 0; i < 3; ++i)
        if (area->getWarType() == kWarTypes[i]) war = i;
    if (auto* wars = elementAs<gui_elements::CComboBoxGuiElement>(kArrangeWars)) wars->selectItem(war);
    // For an area that is no key area the check box keeps its previous state.
    if (const auto* key = dynamic_cast<const TLKeyArea*>(area))
        if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kArrangeAttribute)) box->setState(key->getInitialOwnerRule() == kArrangeKeyHeld, true, nullptr);
    return true;
}

bool EditorArrangeListener::save()
{
    const TLArrangeAreaManager* manager = areas();
    const std::string path = tlvars::g_pathToMaps->getString() + editor.getBaseName() + ".arr";
    // Without a manager or a base name nothing is written, and the method reports failure just as
    // when the write fails. After a successful write the folder is scanned again, so that the file
    // can be found.
    if (manager && !editor.getBaseName().empty() && SaveTreeReplacing(path, manager->getContainer().makeTree())) {
        CEditor::rescanMapsFolder();
        return true;
    }
    editorLog("ERROR", "EditorArrangeListener::save: the areas cannot be written to \"" + plat::nativePath(path) + "\"");
    LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_AREAS_NOT_SAVED"), "");
    return false;
}

void EditorArrangeListener::removeAll()
{
    if (TLArrangeAreaManager* manager = areas()) manager->getContainer().clear();
    // The picked area has left the container, so ok() must not go on changing it. The zone list is
    // refilled by actionPerformed(), not here.
    edited = nullptr;
    redraw();
}

void EditorArrangeListener::removeNamed(const std::string& name)
{
    TLArrangeAreaManager* manager = areas();
    TLArrangeArea* area = manager ? manager->getContainer().findAreaByName(name, "") : nullptr;
    if (!area) return;
    // Taking an area out does not free it: ok() removes an area and adds the same one again. It is
    // therefore deleted here, after the container has let go of it and the pick has been cleared,
    // so neither keeps a dangling pointer.
    manager->getContainer().remove(area);
    if (edited == area) edited = nullptr;
    delete area;
    redraw();
}

void EditorArrangeListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    const std::string command = event->command;
    if (command == kArrangeOk) {
        ok(readChoice());
    } else if (command == kArrangeSave) {
        save();
    } else if (command == kArrangeDeleteAll) {
        removeAll();
    } else if (command == kArrangeDeleteSelected) {
        if (const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kArrangeZones); list && list->getSelectedIndex() >= 0)
            removeNamed(plat::wideToUtf8(list->getSelectedCaption()));
    } else {
        // An unknown command returns before the event is marked as consumed. Known commands
        // consume it and refill the zone list, even when the action itself was refused.
        return;
    }
    event->consumed = true;
    fillZones();
}

void EditorArrangeListener::mouseClicked(gui_elements::MouseEvent& event)
{
    if (event.parameter != 2) return;
    const auto* zones = elementAs<gui_elements::CListBoxGuiElement>(kArrangeZones);
    const auto* all = elementAs<gui_elements::CListBoxGuiElement>(kArrangeAllTypes);
    const auto* zone = elementAs<gui_elements::CListBoxGuiElement>(kArrangeZoneTypes);
    // The source is compared as an EventTarget pointer, so each list is converted to that base
    // first. Zones are picked by name, while the two type lists pass the chosen entry to each
    // other.
    if (zones && static_cast<const gui_elements::EventTarget*>(zones) == event.source) {
        if (zones->getSelectedIndex() >= 0) pick(plat::wideToUtf8(zones->getSelectedCaption()));
    } else if (all && static_cast<const gui_elements::EventTarget*>(all) == event.source) {
        moveEntry(kArrangeAllTypes, kArrangeZoneTypes);
    } else if (zone && static_cast<const gui_elements::EventTarget*>(zone) == event.source) {
        moveEntry(kArrangeZoneTypes, kArrangeAllTypes);
    }
}
