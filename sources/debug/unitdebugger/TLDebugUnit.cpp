/** @file TLDebugUnit.cpp The unit debugger: its modes, lists, creator and animation player. */
#include "debug/unitdebugger/TLDebugUnit.h"

#include <algorithm>

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "core/text/StringUtils.h"
#include "engine/command/CmdDebugger.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/objects/SkinnedRenderObject.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/commands/AICommand.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/PlayAnimationKF.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitRows.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

namespace {

using gui_elements::CListBoxGuiElement;
using gui_elements::findGameElement;

// Serves the three debugger modes through GUI lists, buttons and overlays. List clicks arrive in
// mouseClicked and button commands in actionPerformed; both hand over to the same few workers.
// Several lists are views of a parallel vector (m_listedUnits, m_animations, the command
// debugger's dumpedCommands), and a selected line is an index into it, so list and vector have to
// be filled together and in the same order. Units and squads are remembered by number, with 0 for
// none, and looked up again when needed. The test mode lists and plays the animations of the
// creator's unit, so it stays empty until one has been made.
constexpr const char* kInfoOverlay = "DebugUnitOverlay";
constexpr const char* kAnimationsOverlay = "DebugUnitOverlayTest";
constexpr const char* kCreatorOverlay = "DebugCreateUnitOverlay";
constexpr const char* kNationsList = "DebugUnitTest/NationsList";
constexpr const char* kTemplatesList = "DebugUnitTest/UnitsList";
// Each string is used twice: as the element name the constructor searches for and as the command
// text actionPerformed compares with. A name changed here has to be changed there too.
constexpr const char* kButtons[] = {"DebugUnitTest/CreateUnit",      "SetDebugCmd",
                                    "SwitchInfoType",                "SwitchQueue",
                                    "DebugUnitTest/PlayAnimation",   "DebugUnitTest/UnitCreatorMode",
                                    "DebugUnitTest/UnitDebugMode",   "DebugUnitTest/PlayAllAnimations"};
/// Variants tried per posture and kind: far beyond any figure's, so a broken model cannot loop the list.
constexpr int kMaxVariants = 64;
/// The creator's place: this far into the map from its corner.
constexpr float kCreatorCornerOffset = 50.0f;

/// The camera's clip distances when the debugger was first opened in this process (restored when a creator or test closes).
struct SavedClip {
    // Stays false until a camera has been read. The default distances below are not applied to a
    // camera while it is false.
    bool taken = false;
    float nearDist = 1.0f;
    float farDist = 10000.0f;
};
// A function static, so the first reading outlives the debugger that took it, and a debugger made
// later in the process works with that reading instead of taking its own.
SavedClip& savedClip()
{
    static SavedClip clip;
    return clip;
}

TLUnitManager* unitManager() { return TLUnitManager::getInstance(); }

// Number 0 is answered with null without a lookup, as is a missing unit manager. Callers have to
// expect null at any time, because a remembered unit may have gone since its number was stored.
TLBaseUnit* unitByNumber(uint32_t number)
{
    TLUnitManager* units = unitManager();
    return units && number ? units->getUnitById(number) : nullptr;
}

TLCamera* tacticCamera()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getCamera() : nullptr;
}

bool isUnitOfType(const TLBaseUnit& unit, int type) { return unit.getUnitType() == type; }

/// The text of the element's source when it is an element.
std::string sourceName(const GuiEvent& event)
{
    // The source need not be a GUI element, hence the checked cast. The empty name returned for
    // anything else makes mouseClicked drop the event.
    const auto* element = dynamic_cast<const gui_elements::GuiElement*>(event.source);
    return element ? element->getName() : std::string();
}

}  // namespace

// --- the followed unit -------------------------------------------------------------------------

uint32_t TLDebugUnit::FollowedUnit::indicatorFlags() const
{
    // The indicator may still ask after its unit has gone. An unknown number then reads as dead,
    // and its position as zero, without touching a deleted object.
    const TLBaseUnit* u = unitByNumber(unit);
    return u ? u->getFlags() : CIndicatorManager::UF_DEAD;
}

Vector3 TLDebugUnit::FollowedUnit::indicatorPosition() const
{
    const TLBaseUnit* u = unitByNumber(unit);
    return u ? u->getPosition() : Vector3::ZERO;
}

// --- life ----------------------------------------------------------------------------------------

TLDebugUnit::TLDebugUnit()
{
    // An existing command debugger is used and not owned. One made here lives in m_ownDebugger
    // until this object is destroyed.
    if (!CmdDebugger::getInstance()) m_ownDebugger = std::make_unique<CmdDebugger>();
    // An element that is not found leaves its reference empty, which is why the lists and the
    // panel are tested before use throughout.
    m_unitsList.reset(findGameElement<CListBoxGuiElement>("UnitsNames"));
    m_subUnitsList.reset(findGameElement<CListBoxGuiElement>("SubUnitsNames"));
    m_infoList.reset(findGameElement<CListBoxGuiElement>("UnitInfo"));
    m_commandInfoList.reset(findGameElement<CListBoxGuiElement>("CommandInfo"));
    m_animationsList.reset(findGameElement<CListBoxGuiElement>("AnimationsList"));
    m_nationsList.reset(findGameElement<CListBoxGuiElement>(kNationsList));
    m_templatesList.reset(findGameElement<CListBoxGuiElement>(kTemplatesList));
    m_infoPanel.reset(findGameElement("UnitsInfoPanel"));
    showOverlay(kInfoOverlay, true);
    showOverlay(kAnimationsOverlay, false);
    showOverlay(kCreatorOverlay, false);
    // Runs with m_mode still at MODE_INFO, so it hides the panel and the mode overlays and leaves
    // the camera's mode alone. If a camera exists already, its clip distances are recorded here.
    setEnabled(false);
    // The command description list is left out because it only displays text. The destructor has
    // to go through the same lists with the same listener pointer, or an element would keep a
    // pointer to a deleted debugger.
    for (ListRef* list : {&m_subUnitsList, &m_unitsList, &m_infoList, &m_nationsList, &m_templatesList, &m_animationsList})
        if (list->get()) list->get()->MouseTarget::addListener(static_cast<MouseListener*>(this));
    for (const char* name : kButtons) {
        gui_elements::GuiElement* button = findGameElement(name);
        if (button) button->ActionTarget::addListener(static_cast<ActionListener*>(this));
        // Stored even when the button was not found, so the destructor tests each reference before
        // removing the listener.
        m_buttons.push_back(std::make_unique<gui_elements::ElementRef<>>(button));
    }
    buildNationUnits();
}

TLDebugUnit::~TLDebugUnit()
{
    for (ListRef* list : {&m_subUnitsList, &m_unitsList, &m_infoList, &m_nationsList, &m_templatesList, &m_animationsList})
        if (list->get()) list->get()->MouseTarget::removeListener(static_cast<MouseListener*>(this));
    for (const auto& button : m_buttons)
        if (button->get()) button->get()->ActionTarget::removeListener(static_cast<ActionListener*>(this));
    // The indicator follows an object of this debugger: it goes first.
    showUnitIndicator(nullptr);
    // Shown with the debugger, hidden with it: the debug panels' bars do not stay over the main menu.
    showOverlay(kInfoOverlay, false);
}

// Builds the nation-to-template table once, from the constructor. Rows are sorted by name before
// they are inserted because a multimap keeps equal keys in insertion order: rows "b" and "a" of
// one nation are later listed as a, b.
void TLDebugUnit::buildNationUnits()
{
    const OIP::IAttribute* units = GetGameParamSection("Units");
    if (!units) return;
    std::vector<const OIP::IAttribute*> rows;
    for (uint32_t i = 0; i < units->childCount(); ++i)
        if (const OIP::IAttribute* row = units->childAt(i)) rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [](const OIP::IAttribute* a, const OIP::IAttribute* b) { return std::string(a->name().c_str()) < b->name().c_str(); });
    for (const OIP::IAttribute* row : rows) {
        // Rows whose SMU string is missing or empty are not offered in the creator. A row without
        // a nation is still kept, under an empty key.
        const char* smu = GetGameParamString(row->findChild("SMU"));
        if (!smu || !*smu) continue;
        const char* nation = GetGameParamString(row->findChild("Nation"));
        m_nationUnits.emplace(nation ? nation : "", row->name().c_str());
    }
}

void TLDebugUnit::showOverlay(const char* name, bool shown)
{
    // A missing manager or overlay is passed over silently, so callers, the destructor among them,
    // need not check for the GUI first.
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(name) : nullptr;
    if (!overlay) return;
    if (shown)
        overlay->show();
    else
        overlay->hide();
}

void TLDebugUnit::hideModeOverlays()
{
    showOverlay(kAnimationsOverlay, false);
    showOverlay(kCreatorOverlay, false);
}

// --- opening and closing -----------------------------------------------------------------------

void TLDebugUnit::setEnabled(bool on)
{
    // Set before anything else: refreshSelectedList and refreshInfo return at once while it is
    // false, so the information mode would open empty.
    m_enabled = on;
    // Hidden on every call and shown again only for MODE_INFO, so going from information to
    // another mode without closing takes the panel down.
    if (m_infoPanel) m_infoPanel->hide();
    SavedClip& clip = savedClip();
    // The first call that finds a camera takes the distances and later calls leave them alone.
    // Otherwise reopening after placeCreatorCamera would record the creator's 3 and 2000 as the
    // values to restore.
    if (!clip.taken)
        if (const TLCamera* camera = tacticCamera()) {
            clip = {true, camera->getNear(), camera->getFar()};
        }
    // Also the way from one mode to another while open. Nothing is closed in between, so a unit
    // made in the creator is still there when the animation mode fills its list.
    if (on) {
        if (m_mode == MODE_INFO) {
            if (m_infoPanel) m_infoPanel->show();
            refreshSelectedList();
            // Selecting happens after refreshSelectedList has already refreshed the text, so the
            // next refreshInfo is the one that reads this line.
            if (m_unitsList && m_unitsList->getItemCount() == 1) m_unitsList->selectItem(0);
        } else if (m_mode == MODE_ANIMATIONS) {
            fillAnimationsList();
            hideModeOverlays();
            showOverlay(kAnimationsOverlay, true);
        } else if (m_mode == MODE_CREATOR) {
            fillNationsList();
            hideModeOverlays();
            showOverlay(kCreatorOverlay, true);
        }
        return;
    }
    hideModeOverlays();
    // The information mode does not move the camera, so closing it must not reset the player's
    // view. For the other modes the camera goes back to mode 0 even if no distances were recorded.
    if (m_mode != MODE_INFO)
        if (TLCamera* camera = tacticCamera()) {
            camera->setMode(0);
            if (clip.taken) camera->setNearFar(clip.nearDist, clip.farDist);
        }
    // Closing ends the created unit in whichever mode the debugger was. m_mode itself is kept.
    removeCreatedUnit();
}

void TLDebugUnit::placeCreatorCamera()
{
    // The map-relative point (50, 50): the landscape's cut-out may start away from the grid's corner.
    Vector3 offset(0.0f, 0.0f, 0.0f);
    if (CLandscape* landscape = CLandscape::getInstance()) {
        const CLandscape::GridRect& cut = landscape->exportRect();
        const CLandscape::GridRect& selection = landscape->selection();
        offset.x = float(cut[0] - selection[0]) * landscape->tileSize();
        offset.z = float(cut[1] - selection[1]) * landscape->tileSize();
    }
    // The map extends towards negative z, so both parts of z are subtracted. With a cut-out
    // starting 4 tiles along and 2 tiles down from the selection and a tile size of 10, the
    // offsets are 40 and 20 and the point is x = 90, z = -70. Without a landscape it is x = 50, z
    // = -50.
    m_creationPoint = Vector3(offset.x + kCreatorCornerOffset, 0.0f, -offset.z - kCreatorCornerOffset);
    // Needs x and z settled first, since the height is asked for at that very point. Without
    // physics the height stays 0.
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance())
        m_creationPoint.y = physics->getGroundHeight(m_creationPoint);
    if (TLCamera* camera = tacticCamera()) {
        camera->setMode(3);
        camera->setNearFar(3.0f, 2000.0f);
        camera->moveToPoint(m_creationPoint);
    }
}

// --- mode 0: the selected units and the chosen one's text ------------------------------------

void TLDebugUnit::refreshSelectedList()
{
    if (!m_enabled) return;
    // The numbers and the visible lines are emptied together, before the early return for a
    // missing manager, so no old number is left behind an empty list.
    m_listedUnits.clear();
    if (m_unitsList) m_unitsList->clear();
    if (m_infoList) m_infoList->clear();
    TLUnitManager* units = unitManager();
    if (!units) return;
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_SELECTED;
    PtrArray selected;
    units->getUnits(filter, &selected);
    for (int i = 0; i < selected.getCount(); ++i) {
        const TLBaseUnit* unit = selected.get<TLBaseUnit>(i);
        // The caption is for reading only. The unit is found again through the line's index in
        // m_listedUnits, so exactly one number is pushed for each line added.
        if (m_unitsList) m_unitsList->addItem(StringToWString(std::to_string(unit->getUnikalNumber()) + ", " + unit->getName()));
        m_listedUnits.push_back(unit->getUnikalNumber());
    }
    if (!m_listedUnits.empty()) refreshInfo();
}

TLBaseUnit* TLDebugUnit::selectedListedUnit() const
{
    // No list counts as no selection. The sign is tested before the cast to size_t, which would
    // turn -1 into a huge index. A unit that has died since it was listed also gives null.
    const int line = m_unitsList ? m_unitsList->getSelectedIndex() : -1;
    return line >= 0 && size_t(line) < m_listedUnits.size() ? unitByNumber(m_listedUnits[size_t(line)]) : nullptr;
}

TLBaseUnit* TLDebugUnit::getShownUnit() const
{
    TLBaseUnit* unit = unitByNumber(m_shownUnit);
    if (!unit || m_shownSubUnit.empty()) return unit;
    SubUnitsFilter filter;
    PtrArray subUnits;
    unit->findSubUnits(filter, &subUnits);
    for (int i = 0; i < subUnits.getCount(); ++i)
        if (subUnits.get<TLBaseUnit>(i)->getName() == m_shownSubUnit) return subUnits.get<TLBaseUnit>(i);
    // The unit is alive but the named sub-unit is not under it any more. The answer is null, not
    // the parent, so a caller cannot mistake one for the other.
    return nullptr;
}

void TLDebugUnit::refreshInfo()
{
    if (!m_enabled) return;
    CmdDebugger* debugger = CmdDebugger::getInstance();
    // Read before the list is cleared below, since the rebuild loses the selected line. Line n of
    // the dump stands for dumpedCommands[n].
    const int infoLine = m_infoList ? m_infoList->getSelectedIndex() : -1;
    // A finished command is null in the list, and a line past it points at nothing: the choice stays.
    if (debugger && infoLine >= 0 && size_t(infoLine) < debugger->dumpedCommands.size() && debugger->dumpedCommands[size_t(infoLine)])
        m_selectedCommand = debugger->dumpedCommands[size_t(infoLine)];
    // The description written by setDebugCommand stays across refreshes for as long as the command
    // debugger has a selected command.
    if (m_commandInfoList && (!debugger || !debugger->selectedCommand)) m_commandInfoList->clear();
    if (m_infoList) m_infoList->clear();

    if (TLBaseUnit* unit = selectedListedUnit()) {
        // The sub-unit list is rebuilt on each refresh, so the choice is carried over by caption.
        // If no sub-unit has that caption any more, "Root" stays selected and the unit's own text
        // is shown.
        const std::wstring remembered = m_subUnitsList ? m_subUnitsList->getSelectedCaption() : std::wstring();
        m_shownUnit = unit->getUnikalNumber();
        m_shownSubUnit.clear();
        TLBaseUnit* shown = unit;
        if (m_subUnitsList) {
            m_subUnitsList->clear();
            m_subUnitsList->addItem(L"Root");
            m_subUnitsList->selectItem(0);
        }
        SubUnitsFilter filter;
        PtrArray subUnits;
        unit->findSubUnits(filter, &subUnits);
        for (int i = 0; i < subUnits.getCount(); ++i) {
            TLBaseUnit* sub = subUnits.get<TLBaseUnit>(i);
            const std::wstring caption = StringToWString(sub->getName());
            if (m_subUnitsList) m_subUnitsList->addItem(caption);
            if (!remembered.empty() && caption == remembered) {
                if (m_subUnitsList) m_subUnitsList->selectItem(i + 1);
                shown = sub;
                m_shownSubUnit = sub->getName();
            }
        }
        std::string text;
        if (m_infoType == INFO_QUEUE) {
            if (debugger) debugger->dumpQueue(m_secondQueue ? shown->getSecondQueue() : shown->getMainQueue(), text);
        } else {
            shown->getDebugInfo(text);
        }
        if (m_infoList) m_infoList->addTextLines(text);
    }
    if (debugger && m_infoList && m_selectedCommand) {
        const auto& dumped = debugger->dumpedCommands;
        const auto at = std::find(dumped.begin(), dumped.end(), m_selectedCommand);
        if (at != dumped.end()) m_infoList->selectItem(int(at - dumped.begin()));
    }
}

// Acts on the choice that refreshInfo last took from the dump, not on the list itself.
// m_selectedCommand may be stale, so it must not be dereferenced before the search below has found
// it.
void TLDebugUnit::setDebugCommand()
{
    CmdDebugger* debugger = CmdDebugger::getInstance();
    if (!debugger || !m_selectedCommand) return;
    // Only a command of the last dump is known to live.
    const auto& dumped = debugger->dumpedCommands;
    if (std::find(dumped.begin(), dumped.end(), m_selectedCommand) == dumped.end()) return;
    debugger->selectedCommand = m_selectedCommand;
    if (!m_commandInfoList) return;
    m_commandInfoList->clear();
    std::string description;
    m_selectedCommand->getFullType(description);
    m_commandInfoList->addTextLines(description);
}

// Any earlier indicator is removed first, so the debugger has one at most. Passing null just
// removes it. The id goes back to -1 even when no manager is left to ask.
void TLDebugUnit::showUnitIndicator(TLBaseUnit* unit)
{
    CIndicatorManager* indicators = CIndicatorManager::getInstance();
    if (indicators && m_indicatorId >= 0) indicators->removeIndicator(m_indicatorId);
    m_indicatorId = -1;
    if (!unit || !indicators) return;
    // The number has to be in place before m_followed is handed over, because the indicator gets
    // its flags and position through it.
    m_followed.unit = unit->getUnikalNumber();
    m_indicatorId = indicators->addIndicatorToObject(&m_followed, std::string(), 10, 15, 10.0f, 0.12f, 30.0f);
}

// --- mode 2: the creator -------------------------------------------------------------------------

void TLDebugUnit::fillNationsList()
{
    if (!m_nationsList) return;
    m_nationsList->clear();
    // upper_bound jumps past all templates of the current nation, so each nation gives one line:
    // keys A, A, B produce A and B.
    for (auto it = m_nationUnits.begin(); it != m_nationUnits.end(); it = m_nationUnits.upper_bound(it->first))
        m_nationsList->addItem(StringToWString(it->first));
}

void TLDebugUnit::showNationUnits()
{
    if (!m_nationsList || !m_templatesList) return;
    // The caption is turned back into the table's key. A caption that matches no nation gives an
    // empty range and leaves the templates list empty.
    const std::string nation = WStringToString(m_nationsList->getSelectedCaption());
    m_templatesList->clear();
    const auto range = m_nationUnits.equal_range(nation);
    for (auto it = range.first; it != range.second; ++it) m_templatesList->addItem(StringToWString(it->second));
}

TLBaseUnit* TLDebugUnit::getCreatedUnit() const { return unitByNumber(m_createdUnit); }

void TLDebugUnit::removeCreatedUnit()
{
    // The squad is looked up by number because it may have been deleted elsewhere. Both numbers
    // are zeroed in any case, so a second call finds nothing to delete.
    TLUnitManager* units = unitManager();
    TLBaseSquad* squad = units && m_createdSquad ? units->getSquadById(m_createdSquad) : nullptr;
    // Deleted with its units, not only unlisted: nothing of a debugger's unit stays behind.
    if (squad) units->deleteSquad(squad);
    m_createdUnit = 0;
    m_createdSquad = 0;
}

void TLDebugUnit::createUnit()
{
    // The previous unit goes before the selection is checked. With no template selected, the call
    // therefore only removes.
    removeCreatedUnit();
    TLUnitManager* units = unitManager();
    if (!units || !m_templatesList) return;
    const std::string name = WStringToString(m_templatesList->getSelectedCaption());
    if (name.empty()) return;
    // Squad and unit are made from the same template name. If the unit cannot be made, the new
    // squad is deleted again so that no empty one remains.
    TLBaseSquad* squad = units->createSquad(name, -1, true);
    if (!squad) return;
    TLBaseUnit* unit = units->createUnit(name, -1);
    if (!unit) {
        units->deleteSquad(squad);
        return;
    }
    squad->addUnit(unit);
    // The unit joins before the squad is placed, so the placing includes it.
    squad->placeAt(m_creationPoint);
    m_createdUnit = unit->getUnikalNumber();
    m_createdSquad = squad->getUnikalNumber();
    m_shownUnit = m_createdUnit;
    m_shownSubUnit.clear();
}

// --- mode 1: the animations of the created unit ---------------------------------------------

void TLDebugUnit::fillAnimationsList()
{
    // Emptied before the unit is checked, so entries of an earlier unit cannot be played on a new
    // one or stay listed when there is none.
    if (m_animationsList) m_animationsList->clear();
    m_animations.clear();
    TLBaseUnit* unit = getCreatedUnit();
    if (!unit) return;
    const int states = GetEnumTable("UnitState").count;
    const int kinds = GetEnumTable("AnimationType").count;
    // Soldiers and cavalry are asked through their own skinned model, a gun through the models of
    // its sub-units. Other types leave the list empty.
    const bool figures = isUnitOfType(*unit, UnitType::soldier) || isUnitOfType(*unit, UnitType::cavalry);
    const bool gun = isUnitOfType(*unit, UnitType::ArtilleryUnit);
    if (!figures && !gun) return;
    auto* skinned = dynamic_cast<Scene::SkinnedContainerRO*>(unit->getRenderObject());
    SubUnitsFilter filter;
    PtrArray parts;
    if (gun) unit->findSubUnits(filter, &parts);
    for (int s = 0; s < states; ++s) {
        // The labels of one posture go into the list in byte order.
        std::map<std::string, AnimationEntry> labels;
        const std::string stateName = unitrow::enumName("UnitState", s);
        for (int t = 0; t < kinds; ++t) {
            const std::string prefix = stateName + " # " + unitrow::enumName("AnimationType", t) + " # ";
            if (figures && skinned) {
                // Stops at the first missing variant: a model with variants 0, 1 and 3 lists 0 and
                // 1.
                for (int v = 0; v < kMaxVariants && skinned->hasTrack(s, t, v); ++v) labels[prefix + std::to_string(v)] = {s, t, v};
            } else if (gun) {
                for (int i = 0; i < parts.getCount(); ++i) {
                    auto* model = dynamic_cast<Scene::MovableEncodedRO*>(parts.get<TLBaseUnit>(i)->getRenderObject());
                    if (model && model->hasTrack(s, t, 0)) {
                        // One sub-unit having the track is enough to list it for the whole gun,
                        // and the break saves asking the others. Guns are listed with variant 0
                        // alone.
                        labels[prefix + "0"] = {s, t, 0};
                        break;
                    }
                }
            }
        }
        // Postures keep their enum order and only the labels inside one are sorted. Byte order
        // puts variant 10 between 1 and 2. Caption and entry are added in the same pass, which
        // keeps line n equal to m_animations[n].
        for (const auto& label : labels) {
            if (m_animationsList) m_animationsList->addItem(StringToWString(label.first));
            m_animations.push_back(label.second);
        }
    }
}

void TLDebugUnit::playSelectedAnimation()
{
    TLBaseUnit* unit = getCreatedUnit();
    const int line = m_animationsList ? m_animationsList->getSelectedIndex() : -1;
    if (!unit || line < 0 || size_t(line) >= m_animations.size()) return;
    const AnimationEntry entry = m_animations[size_t(line)];
    // The animation played before runs looped, so it is cleared first or the new one would wait
    // behind it.
    unit->clearCommands(false);
    if (isUnitOfType(*unit, UnitType::soldier) || isUnitOfType(*unit, UnitType::cavalry)) {
        // An entry is a track for a posture, a kind and a variant, but the command carries just
        // the last two. The posture therefore has to be set on the unit itself before the command
        // is added.
        if (auto* skinned = dynamic_cast<TLSkinnedUnit*>(unit)) skinned->setUnitState(entry.state);
        unit->addCommand(new AICPlayAnimation(entry.type, true, entry.variant, false));
    } else if (isUnitOfType(*unit, UnitType::ArtilleryUnit)) {
        // The crew takes the posture: each part's queue emptied, each soldier set to it.
        for (TLBaseUnit* part : unit->getSubUnits()) {
            if (AbstractCmdQueue* queue = part->getMainQueue()) queue->clear(false, false);
            if (auto* soldier = dynamic_cast<TLSkinnedUnit*>(part)) soldier->setUnitState(entry.state);
        }
        unit->addCommand(new AICPlayAnimationKF(entry.type, true, true, -1, false));
    }
}

void TLDebugUnit::playAllAnimations()
{
    TLBaseUnit* unit = getCreatedUnit();
    AbstractCmdQueue* queue = unit ? unit->getMainQueue() : nullptr;
    if (!queue) return;
    // Whatever is playing is dropped so that the sequence can start. It runs through the entries
    // left by the last fillAnimationsList, in list order.
    queue->clear(false, false);
    queue->addCommand(new UnitDebuggerCommands::AICPlayAllAnimations(m_animations, 1));
}

// --- the GUI's handlers ------------------------------------------------------------------------

void TLDebugUnit::mouseClicked(gui_elements::MouseEvent& event)
{
    // Names are matched by substring, so an element whose name merely contains a list's name
    // counts as well. A single click on a template or an animation only selects it; two clicks
    // create or play.
    const std::string name = sourceName(event);
    if (name.empty()) return;
    const int clicks = event.parameter;
    if (name.find(kTemplatesList) != std::string::npos && clicks >= 2) {
        createUnit();
    } else if (name.find(kNationsList) != std::string::npos) {
        showNationUnits();
    } else if (name.find("AnimationsList") != std::string::npos && clicks >= 2) {
        playSelectedAnimation();
    } else if (m_mode == MODE_INFO) {
        // refreshInfo has to come first, as it turns the clicked line into m_shownUnit and
        // m_shownSubUnit, which getShownUnit reads. The indicator goes to the root unit, so
        // choosing a sub-unit still marks the whole.
        refreshInfo();
        TLBaseUnit* shown = getShownUnit();
        showUnitIndicator(shown ? shown->getRootUnit() : nullptr);
    }
}

void TLDebugUnit::actionPerformed(ActionEvent* event)
{
    if (!event || event->consumed) return;
    const std::string& command = event->command;
    if (command == "DebugUnitTest/PlayAllAnimations") {
        playAllAnimations();
    } else if (command == "DebugUnitTest/UnitCreatorMode") {
        m_mode = MODE_CREATOR;
        setEnabled(true);
    } else if (command == "DebugUnitTest/CreateUnit") {
        createUnit();
    } else if (command == "DebugUnitTest/UnitDebugMode") {
        m_mode = MODE_ANIMATIONS;
        setEnabled(true);
    } else if (command == "SetDebugCmd") {
        setDebugCommand();
    } else if (command == "SwitchInfoType") {
        m_infoType = m_infoType == INFO_QUEUE ? INFO_DEBUG_TEXT : INFO_QUEUE;
        refreshInfo();
    } else if (command == "SwitchQueue") {
        // Has a visible effect only while the queue dump is shown; the debug text does not depend
        // on it.
        m_secondQueue = !m_secondQueue;
        refreshInfo();
    } else if (command == "DebugUnitTest/PlayAnimation") {
        playSelectedAnimation();
    } else {
        // An unknown command is left unconsumed for other listeners. The known ones reach the end
        // and are marked as consumed, even if the worker found nothing to do.
        return;
    }
    event->consumed = true;
}
