/** @file MissionPanels.cpp The mission-entity panel (zones, paths, camera paths) and the camera flight panel. */
#include "editor/panels/MissionPanels.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "core/text/StringTable.h"
#include "editor/EditorLog.h"
#include "editor/level/CEditor.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "platform/Text.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/SafeFile.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "world/camera/CameraFlyer.h"

namespace {

// The open panel of each kind, or null. The constructor sets the pointer and the destructor clears
// it; these pointers own nothing.
EditorMissionListener* g_mission = nullptr;
EditorCameraListener* g_camera = nullptr;

/// The flight's points drawn while viewed: the scene's list of editor lines, in the flyer's colour.
constexpr int kPointsList = 7;
constexpr uint32_t kPointsColour = 0xFF00C0FFu;
/// A direction shorter than this has no way to point: the point keeps the one it had.
constexpr float kShortestDirection = 1e-6f;

// May be null, so the panels test the result before they use it.
MissionsEntityManager* manager() { return MissionsEntityManager::getInstance(); }

// Tells whether an event came from the named list. True also proves that the list exists, so the
// mouse handlers below use it without another test.
bool isSource(const char* name, const gui_elements::MouseEvent& event)
{
    const auto* list = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>(name);
    // The list has several base classes, so its address as a list may differ from its address as
    // an event target. The cast makes both sides pointers to the same base.
    return list && static_cast<const gui_elements::EventTarget*>(list) == event.source;
}

std::wstring threeDecimals(float value)
{
    // Large enough for any finite float: the greatest has 39 digits before the point, and sign,
    // point, three decimals and the closing zero bring it to 45.
    char text[48];
    // Rounds to thousandths, so 1.23456 is shown as 1.235. A value read back from a field has this
    // precision, not that of the stored point.
    std::snprintf(text, sizeof text, "%.3f", double(value));
    return plat::utf8ToWide(text);
}

}  // namespace

// --- mission entities ----------------------------------------------------------------------------

EditorMissionListener::EditorMissionListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    g_mission = this;
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kNames)) {
        // The list reports in two ways: mouse clicks go to mouseClicked, its commands to
        // actionPerformed.
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
        list->ActionTarget::addListener(this);
    }
    listen(kNameField, this);
    for (const char* name : kButtons) listen(name, this);
    setCaption("MEChangeMode", modeCaption());
    if (MissionsEntityManager* entities = manager()) {
        // The entities get the scene before they are told to show themselves; newEntity keeps the
        // same order for a path.
        entities->setScene(editor.getSceneManager());
        entities->setAllShown(true);
    }
    fillList();
}

EditorMissionListener::~EditorMissionListener()
{
    // An entity still being drawn goes with the panel; the map's entities hide again.
    drawn.reset();
    if (MissionsEntityManager* entities = manager()) entities->setAllShown(false);
    // Another panel may have registered itself before this one is destroyed. Its entry must then
    // stay.
    if (g_mission == this) g_mission = nullptr;
}

EditorMissionListener* EditorMissionListener::instance() { return g_mission; }

// Starts at the number of entities and counts up to the first name not in use. With three entities
// named ME_0, ME_2 and ME_3 it tries ME_3, finds it taken and returns ME_4.
std::string EditorMissionListener::freeName(const MissionsEntityManager& entities)
{
    for (size_t n = entities.size();; ++n) {
        const std::string name = "ME_" + std::to_string(n);
        if (!entities.getEntityByName(name)) return name;
    }
}

// Reads the names anew from the manager, in its order, and then rebuilds the list from them.
// Clearing the list drops its rows, so a caller that wants a selection must make it afterwards.
void EditorMissionListener::fillList()
{
    names.clear();
    if (const MissionsEntityManager* entities = manager())
        for (size_t i = 0; i < entities->size(); ++i) names.push_back(entities->entity(i)->getName());
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kNames)) {
        list->clear();
        for (const std::string& name : names) list->addItem(plat::utf8ToWide(name));
    }
}

// The list's selection counts where there is a list, and an empty string means that no row is
// chosen. The member selected is used only when the layout has no list.
std::string EditorMissionListener::selectedName() const
{
    if (const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kNames))
        return list->getSelectedIndex() >= 0 ? plat::wideToUtf8(list->getSelectedCaption()) : std::string();
    return selected;
}

void EditorMissionListener::newEntity()
{
    // Only one entity is drawn at a time. An unfinished one is kept until it is added or the mode
    // changes.
    if (drawn) return;
    if (mode == MODE_PATH) {
        drawn = std::make_unique<MEPath>();
        drawn->setScene(editor.getSceneManager());
        // A path is shown from the start and grows with each click. A zone has no extent yet, so
        // mapClick shows it once its radius is known.
        drawn->setFlag(MissionEntity::FLAG_SHOWN, true);
    } else {
        drawn = std::make_unique<MEZone>();
        drawn->setScene(editor.getSceneManager());
    }
}

// In path mode each click adds a point, and the path waits for the MEAddEntity command. In zone
// mode the first click sets the centre, the second sets the radius and adds the zone at once.
void EditorMissionListener::mapClick(const Vector3& point)
{
    if (mode == MODE_PATH) {
        if (!drawn) newEntity();
        auto* path = dynamic_cast<MEPath*>(drawn.get());
        if (!path) return;
        path->points.push_back(point);
        // The line is made again through the new point.
        path->setFlag(MissionEntity::FLAG_SHOWN, false);
        path->setFlag(MissionEntity::FLAG_SHOWN, true);
        return;
    }
    if (!drawn) newEntity();
    auto* zone = dynamic_cast<MEZone*>(drawn.get());
    if (!zone) return;
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    // A centre of all zeros stands for one not placed yet, so this test tells the first click from
    // the second.
    if (zone->centre.x == zero.x && zone->centre.y == zero.y && zone->centre.z == zero.z) {
        zone->centre = point;
        return;
    }
    if (zone->radius == 0.0f) {
        // With the centre at (10, 0, 10), a second click at (13, 0, 14) gives a radius of 5.
        zone->radius = zone->centre.distance(point);
        zone->setFlag(MissionEntity::FLAG_SHOWN, true);
        // On success this moves the zone out of drawn, so the next click begins a new one. The
        // local pointer must not be used after it.
        addEntity();
    }
}

bool EditorMissionListener::addEntity()
{
    MissionsEntityManager* entities = manager();
    if (!drawn || !entities) return false;
    // The map's file keeps one entity per name: an unnamed one takes the name typed for it, or, where that is empty or
    // borne by another entity (the field shows the name of the one chosen last), a number no other entity bears.
    if (drawn->getName().empty()) {
        const std::string typedHere = plat::wideToUtf8(nameFieldText());
        drawn->setName(!typedHere.empty() && !entities->getEntityByName(typedHere) ? typedHere : freeName(*entities));
    }
    // Copied now, because drawn is empty after the move on the next line and the name is needed
    // for the check at the end.
    const std::string name = drawn->getName();
    // Ownership passes to the manager here; from then on the panel reaches the entity by name
    // only.
    entities->add(std::move(drawn));
    fillList();
    return entities->getEntityByName(name) != nullptr;
}

std::wstring EditorMissionListener::nameFieldText() const { return element(kNameField) ? captionOf(kNameField) : typedName; }

void EditorMissionListener::setNameFieldText(const std::wstring& text)
{
    // Kept beside the field so that nameFieldText has an answer in a layout without one.
    typedName = text;
    setCaption(kNameField, text);
}

// After a removal the first remaining entity becomes the chosen one, both in the list and in
// selected, so neither goes on naming the entity that is gone.
bool EditorMissionListener::removeEntity(const std::string& name)
{
    MissionsEntityManager* entities = manager();
    if (!entities || !entities->remove(name)) return false;
    fillList();
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kNames); list && list->getItemCount() > 0) list->selectItem(0);
    selected = names.empty() ? std::string() : names.front();
    return true;
}

bool EditorMissionListener::renameEntity(const std::string& name, const std::string& newName)
{
    MissionsEntityManager* entities = manager();
    MissionEntity* entity = entities ? entities->getEntityByName(name) : nullptr;
    // An unknown entity or an unchanged name ends without a message. The test must precede the
    // next one, which would otherwise find the entity itself and report its own name as taken.
    if (!entity || newName == name) return false;
    if (newName.empty() || entities->getEntityByName(newName)) {
        editorLog("WARNING", "EditorMissionListener::renameEntity: \"" + name + "\" keeps its name: " +
                                 (newName.empty() ? std::string("the new name is empty") : "\"" + newName + "\" is the name of another entity"));
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_ENTITY_NAME_TAKEN"), "");
        return false;
    }
    // The name also stands in names, in the list's row and in selected. They are changed in place
    // below, since fillList would clear the list and rebuild its rows.
    entity->setName(newName);
    for (std::string& shown : names)
        if (shown == name) shown = newName;
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kNames))
        for (int i = 0; i < list->getItemCount(); ++i)
            if (plat::wideToUtf8(list->getItemCaption(i)) == name) list->setItemCaption(i, plat::utf8ToWide(newName));
    if (selected == name) selected = newName;
    return true;
}

bool EditorMissionListener::saveEntities() { return editor.saveMissionEntities(); }

void EditorMissionListener::changeMode()
{
    // The unfinished entity is dropped with the mode. If it stayed, mapClick would cast it to the
    // other kind, get null and ignore the clicks.
    drawn.reset();
    mode = mode == MODE_PATH ? MODE_ZONE : MODE_PATH;
    setCaption("MEChangeMode", modeCaption());
}

void EditorMissionListener::toggleShown(const std::string& name)
{
    MissionsEntityManager* entities = manager();
    if (MissionEntity* entity = entities ? entities->getEntityByName(name) : nullptr)
        entity->setFlag(MissionEntity::FLAG_SHOWN, !entity->isShown());
}

// A single click marks the entity and puts its name in the field, ready for renaming. A double
// click on a camera path opens it for editing; on another kind it does nothing more.
void EditorMissionListener::chooseItem(const std::string& name, bool twice)
{
    selected = name;
    MissionsEntityManager* entities = manager();
    MissionEntity* entity = entities ? entities->getEntityByName(name) : nullptr;
    setNameFieldText(plat::utf8ToWide(name));
    if (!entity) return;
    if (!twice) {
        // The flag is written on all entities, not just the chosen one, so the mark of the
        // previous choice goes away.
        for (size_t i = 0; i < entities->size(); ++i)
            entities->entity(i)->setFlag(MissionEntity::FLAG_SELECTED, entities->entity(i) == entity);
        return;
    }
    if (entity->getKind() == MissionEntity::KIND_CAMERA_PATH) editor.openCameraPathOf(name);
}

void EditorMissionListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    const std::string command = event->command;
    // Looks for the list's name anywhere in the command, not for an exact match, so a command that
    // adds something to the name is accepted too.
    if (command.find(kNames) != std::string::npos) {
        const std::string name = selectedName();
        if (MissionsEntityManager* entities = manager())
            if (MissionEntity* entity = entities->getEntityByName(name)) entity->setFlag(MissionEntity::FLAG_SELECTED, true);
    } else if (command == kNameField) {
        // The old name comes from the list's selection and the new one from the field. With no row
        // chosen, the text simply stays in the field until addEntity may use it.
        const std::string name = selectedName();
        if (!name.empty()) renameEntity(name, plat::wideToUtf8(captionOf(kNameField)));
    } else if (command == "MENewEntity") {
        newEntity();
    } else if (command == "MEAddEntity") {
        addEntity();
    } else if (command == "MERemoveEntity") {
        removeEntity(selectedName());
    } else if (command == "MESaveEntities") {
        saveEntities();
    } else if (command == "MEChangeMode") {
        changeMode();
    } else if (command == "MESetVisible") {
        toggleShown(selectedName());
    } else if (command == "MEShowAll" || command == "MEHideAll") {
        if (MissionsEntityManager* entities = manager()) entities->setAllShown(command == "MEShowAll");
    } else {
        // An unknown command returns before the event is marked as consumed, which leaves it to
        // other listeners.
        return;
    }
    event->consumed = true;
}

void EditorMissionListener::mouseClicked(gui_elements::MouseEvent& event)
{
    if (!isSource(kNames, event)) return;
    const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kNames);
    if (list->getSelectedIndex() < 0) return;
    chooseItem(plat::wideToUtf8(list->getSelectedCaption()), event.parameter == 2);
}

// --- the camera flight ---------------------------------------------------------------------------

EditorCameraListener::EditorCameraListener(CEditor& owner) : EditorPanel(owner, kOverlay, false)
{
    g_camera = this;
    for (const char* name : kButtons) listen(name, this);
    listen(kViewPoints, this);
    listen(kCameraType, this);
    listen(kAutoTime, this);
    listen(kLoop, this);
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kPoints))
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kAutoTime)) {
        box->setState(false, false, nullptr);
        box->setCaption(GetString("IDS_AUTO_TIME"));
    }
    if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kLoop)) {
        // Looping is a setting of the flyer and not of the panel, so the box takes its state from
        // there. The other boxes start with fixed states.
        box->setState(flyer() && flyer()->loop, false, nullptr);
        box->setCaption(GetString("IDS_LOOP"));
    }
    if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kCameraType)) box->setState(false, false, nullptr);
    setCaption(kCameraType, GetString("IDS_CAMERA_NORMAL"));
    if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kViewPoints)) box->setState(true, false, nullptr);
    showPoints(true);
    // The list comes first because it selects the last point, and refreshFields then shows
    // whichever point is selected.
    refreshList();
    refreshFields();
}

EditorCameraListener::~EditorCameraListener()
{
    // The flight stops first, then the camera returns to its normal mode. The line is taken out of
    // the scene while pointLine, to which it was given a pointer, still exists.
    if (CameraFlyer* f = flyer()) f->stop();
    if (freeCamera) setCameraType(false);
    showPoints(false);
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kPoints)) list->clear();
    if (g_camera == this) g_camera = nullptr;
}

EditorCameraListener* EditorCameraListener::instance() { return g_camera; }

std::wstring EditorCameraListener::getPathName() const { return element(kPathName) ? captionOf(kPathName) : pathName; }

void EditorCameraListener::setPathName(const std::wstring& name)
{
    pathName = name;
    setCaption(kPathName, name);
}

CameraFlyer* EditorCameraListener::flyer() const { return editor.getCameraFlyer(); }

std::wstring EditorCameraListener::pointCaption(int k)
{
    // Points are numbered from 1 with at least three digits: 7 gives "Point007" and 1000 gives
    // "Point1000". Indexes elsewhere in the panel start at 0, so index 6 bears the caption
    // Point007.
    char text[24];
    std::snprintf(text, sizeof text, "Point%03d", k);
    return plat::utf8ToWide(text);
}

// Gives a zero-based index, or -1 when nothing is chosen. The member chosen stands in where the
// layout has no list.
int EditorCameraListener::selectedPoint() const
{
    if (const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kPoints)) return list->getSelectedIndex();
    return chosen;
}

// Takes over the boxes' states at the start of each command. That is why automatic time and
// looping have no branch of their own in command: their clicks are dealt with here.
void EditorCameraListener::readChecks()
{
    if (const auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kAutoTime)) autoTime = box->getState();
    if (const auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kLoop))
        if (CameraFlyer* f = flyer()) f->loop = box->getState();
}

void EditorCameraListener::refreshList()
{
    CameraFlyer* f = flyer();
    const int count = f ? int(f->points().size()) : 0;
    captions.clear();
    for (int k = 1; k <= count; ++k) captions.push_back(pointCaption(k));
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kPoints)) {
        list->clear();
        for (const std::wstring& caption : captions) list->addItem(caption);
        // The last point is selected after every rebuild, so a point just added is the one shown
        // in the fields. With no points chosen becomes -1, which setPointFromFields and
        // choosePoint both turn down.
        if (count > 0) list->selectItem(count - 1);
    }
    chosen = count - 1;
    if (f && count > 0) f->setSelected(count - 1);
    if (viewPoints) showPoints(true);
}

// Shows the selected point, or empties all eight fields when there is none, as fields starts blank
// and is filled only if getPoint succeeds.
void EditorCameraListener::refreshFields()
{
    Fields fields;
    const int index = selectedPoint();
    Vector3 position, direction;
    Quaternion orientation;
    float time = 0.0f;
    std::string script;
    if (CameraFlyer* f = flyer(); f && f->getPoint(index, &position, &orientation, &time, &script)) {
        // The fields show a direction in place of the quaternion: the way the local z axis points
        // after the rotation. An orientation without rotation gives (0, 0, 1). setPointFromFields
        // makes the reverse step from the same axis.
        direction = orientation.rotate(Vector3(0.0f, 0.0f, 1.0f)).normalizedCopy();
        const float numbers[7] = {position.x, position.y, position.z, direction.x, direction.y, direction.z, time};
        // The order is fixed: three of position, three of direction, the time and last the script.
        // setPointFromFields reads the fields by the same indexes.
        for (int i = 0; i < 7; ++i) fields.values[i] = threeDecimals(numbers[i]);
        fields.values[7] = plat::utf8ToWide(script);
    }
    writeFields(fields);
}

EditorCameraListener::Fields EditorCameraListener::readFields() const
{
    // Starts from the values written last and replaces those whose element exists, so a layout
    // that lacks a field still yields its stored value.
    Fields fields = typed;
    for (int i = 0; i < 8; ++i)
        if (element(kFields[i])) fields.values[i] = captionOf(kFields[i]);
    return fields;
}

void EditorCameraListener::writeFields(const Fields& fields)
{
    typed = fields;
    for (int i = 0; i < 8; ++i) setCaption(kFields[i], fields.values[i]);
}

bool EditorCameraListener::setPointFromFields(const Fields& fields)
{
    CameraFlyer* f = flyer();
    const int index = selectedPoint();
    if (!f || index < 0 || index >= int(f->points().size())) return false;
    const Vector3 position(floatOf(fields.values[0]), floatOf(fields.values[1]), floatOf(fields.values[2]));
    Vector3 direction(floatOf(fields.values[3]), floatOf(fields.values[4]), floatOf(fields.values[5]));
    // The sign of a typed time is dropped: -2.5 is taken as 2.5.
    const float time = std::fabs(floatOf(fields.values[6]));
    const std::string script = plat::wideToUtf8(fields.values[7]);
    // A direction of no length gives no rotation: the point keeps the way it looked.
    const bool turned = direction.length() > kShortestDirection;
    Quaternion orientation;
    if (turned) {
        // Only the direction's way counts, not its length: (0, 0, 2) becomes (0, 0, 1), which is
        // the starting axis itself and so gives no rotation.
        direction.normalize();
        orientation = Vector3(0.0f, 0.0f, 1.0f).getRotationTo(direction);
    }
    // The position, time and script are always passed, while the orientation is null when the
    // typed direction was too short.
    f->setPoint(index, &position, turned ? &orientation : nullptr, &time, &script);
    if (viewPoints) showPoints(true);
    return true;
}

// Adds the camera's present place and orientation to the end of the flight, then rebuilds the list
// and the fields so that the new point is selected.
void EditorCameraListener::addPoint()
{
    CameraFlyer* f = flyer();
    TLCamera* camera = editor.getCamera();
    if (!f || !camera) return;
    f->stop();
    float time = 1.0f;
    if (autoTime && !f->points().empty()) {
        Vector3 last;
        f->getPoint(int(f->points().size()) - 1, &last, nullptr, nullptr, nullptr);
        // The time follows from the distance to the last point but is never below 1. Three times
        // kAutoTimeSpeed gives 3, half of it gives 1. The first point has no predecessor and keeps
        // 1.
        time = std::max(1.0f, last.distance(camera->getPosition()) / kAutoTimeSpeed);
    }
    f->addPoint(camera->getPosition(), camera->getOrientation(), time);
    refreshList();
    refreshFields();
}

// Gathers the positions again on each call and gives them to the line. It is therefore also called
// to redraw after a point has changed, not just to switch the view on or off.
void EditorCameraListener::showPoints(bool on)
{
    CSceneManager* scene = editor.getSceneManager();
    CameraFlyer* f = flyer();
    pointLine.clear();
    if (on && f)
        for (int i = 0; i < int(f->points().size()); ++i) {
            Vector3 p;
            if (f->getPoint(i, &p, nullptr, nullptr, nullptr)) pointLine.push_back(p);
        }
    // The line is made at the first showing and reused by later ones, so repeated calls do not add
    // more objects to the scene.
    if (on && scene && !line) {
        line = new CPolyLineRenderObject(scene, &pointLine);
        line->setOutlineColour(kPointsColour);
        scene->addRenderObject(kPointsList, line);
    }
    if (line) {
        line->setPoints(&pointLine);
        // A line needs two points; with fewer it stays in the scene but hidden.
        line->setVisible(on && pointLine.size() > 1);
    }
    if (!on && scene && line) {
        scene->removeRenderObject(line, true);
        // Forgetting the removed object lets the next showing make a new one and keeps this
        // pointer from being used again.
        line = nullptr;
    }
}

void EditorCameraListener::setCameraType(bool free)
{
    freeCamera = free;
    // The camera's mode 1 is the free one and 0 the normal one. The flag and the caption change
    // even when there is no camera.
    if (TLCamera* camera = editor.getCamera()) camera->setMode(free ? 1 : 0);
    setCaption(kCameraType, GetString(free ? "IDS_CAMERA_FREE" : "IDS_CAMERA_NORMAL"));
}

bool EditorCameraListener::saveAsEntity(const std::wstring& name)
{
    MissionsEntityManager* entities = manager();
    if (!entities) return false;
    std::string key = plat::wideToUtf8(name);
    // An entity that already bears the name is removed first, so saving a flight again under its
    // name replaces the earlier one.
    entities->remove(key);
    auto path = std::make_unique<MECamPath>();
    path->flyer = flyer();
    // Without a name the flight takes a number no other entity bears.
    path->setName(key.empty() ? EditorMissionListener::freeName(*entities) : key);
    entities->add(std::move(path));
    return editor.saveMissionEntities();
}

void EditorCameraListener::command(const std::string& name)
{
    readChecks();
    CameraFlyer* f = flyer();
    // The index is read once, before a branch rebuilds the list, since refreshList moves the
    // selection to the last point.
    const int index = selectedPoint();
    if (name == "EditorCameraAddPoint") {
        addPoint();
    } else if (name == "EditorCameraClearPoints") {
        if (f) {
            // The flight is stopped before its points are taken away; deleting a single point
            // keeps the same order.
            f->stop();
            f->clear();
        }
        refreshList();
        refreshFields();
    } else if (name == "EditorCameraPlay") {
        if (f) f->start(editor.getCamera());
    } else if (name == "EditorCameraPause") {
        if (f) f->paused = !f->paused;
    } else if (name == "EditorCameraStop") {
        if (f) f->stop();
    } else if (name == "EditorCameraDeletePoint") {
        if (f) {
            f->stop();
            // The list is rebuilt only when a point was really removed, so a failed removal leaves
            // the selection where it was.
            if (f->removePoint(index, false)) refreshList();
        }
        refreshFields();
    } else if (name == "EditorCameraPointUpdate") {
        setPointFromFields(readFields());
    } else if (name == "EditorCameraPointUpdateFromCamera") {
        if (f && f->setPointFromCamera(index)) {
            refreshFields();
            if (viewPoints) showPoints(true);
        }
    } else if (name == "EditorCameraSave") {
        saveAsEntity(getPathName());
    } else if (name == kViewPoints) {
        viewPoints = !viewPoints;
        // The check box decides where there is one; the flipped value above counts only in a
        // layout without it. The camera type below is settled in the same way.
        if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kViewPoints)) viewPoints = box->getState();
        showPoints(viewPoints);
    } else if (name == kCameraType) {
        bool free = !freeCamera;
        if (auto* box = elementAs<gui_elements::CCheckBoxGuiElement>(kCameraType)) free = box->getState();
        setCameraType(free);
    }
}

void EditorCameraListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    const std::string name = event->command;
    // The four check boxes are tested by name and the buttons through kButtons. A button added to
    // the panel must be in that table, or its command is passed over here.
    bool known = name == kViewPoints || name == kCameraType || name == kAutoTime || name == kLoop;
    for (const char* button : kButtons) known = known || name == button;
    if (!known) return;
    command(name);
    event->consumed = true;
}

// A single click selects the point and fills the fields. A double click also puts the camera at
// the point, looking the way the point looks.
void EditorCameraListener::choosePoint(int index, bool twice)
{
    CameraFlyer* f = flyer();
    if (!f || index < 0 || index >= int(f->points().size())) return;
    chosen = index;
    // The row is selected only when it differs, as after a click the list already stands on it.
    if (auto* list = elementAs<gui_elements::CListBoxGuiElement>(kPoints); list && list->getSelectedIndex() != index) list->selectItem(index);
    f->setSelected(index);
    if (twice) {
        Vector3 position;
        Quaternion orientation;
        if (TLCamera* camera = editor.getCamera(); camera && f->getPoint(index, &position, &orientation, nullptr, nullptr)) {
            // The camera needs a target, so one is set a unit ahead of the point: from (5, 2, 5)
            // without rotation it looks at (5, 2, 6). The y axis is up.
            camera->lookAt(position, position + orientation.rotate(Vector3(0.0f, 0.0f, 1.0f)), Vector3(0.0f, 1.0f, 0.0f));
        }
    }
    refreshFields();
}

void EditorCameraListener::mouseClicked(gui_elements::MouseEvent& event)
{
    if (!isSource(kPoints, event)) return;
    const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kPoints);
    // The index may be -1 when no row is selected; choosePoint turns that down, so it is not
    // tested here.
    choosePoint(list->getSelectedIndex(), event.parameter == 2);
}
