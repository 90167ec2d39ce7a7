/** @file MessageScriptFunctions.cpp The mission script functions that talk to the player: message areas, indicators, arrows, the blinking task button and the timer list. */
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/shell/ScreenMessage.h"
#include "core/config/CVar.h"
#include "core/memory/PtrArray.h"
#include "core/text/StringTable.h"
#include "engine/command/CallFunctionCommands.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "render/objects/IndicatorManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "tacticlevel/script/ScriptSteps.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/vehicles/TLTankUnit.h"
#include "world/decals/GroundRings.h"

namespace {

// ---- message areas ----

ScreenMessage* screenMessages() { return ScreenMessage::getInstance(); }

// Null for an unknown name as well as without the message system, so callers make a single check.
ScreenMessage::MessageArea* messageArea(const std::string& name)
{
    ScreenMessage* messages = screenMessages();
    return messages ? messages->findMessageArea(name) : nullptr;
}

// Scripts pass string table keys, not finished text; the text shown is whatever GetString gives
// for the key.
void addMsg(std::string key) { AddDefaultAreaLine(GetString(key)); }

void addMsgToArea(std::string key, std::string area)
{
    if (ScreenMessage* messages = screenMessages()) messages->addMessage(GetString(key), area);
}

// Joins the texts of several keys into one line. The last two parameters are unnamed and ignored;
// they are only there so that the function takes four arguments.
void addSystemMessage(std::string keys, std::string separators, std::string, float)
{
    // Without separators there is nothing to split at, so the whole string is taken as one key.
    if (separators.empty()) {
        AddDefaultAreaLine(GetString(keys));
        return;
    }
    std::wstring line;
    size_t start = 0;
    // With "hit;;tank" and ";" the pieces are 0 to 3, "hit"; 4 to 4, empty and skipped; 5 to 9,
    // "tank"; then start is 10, past the size of 9, and the loop ends. When no separator is left,
    // find_first_of gives npos and min turns it into the size. Any character of the separators
    // splits, and the texts are joined with no space between them.
    while (start <= keys.size()) {
        const size_t end = std::min(keys.find_first_of(separators, start), keys.size());
        if (end > start) line += GetString(keys.substr(start, end - start));
        start = end + 1;
    }
    AddDefaultAreaLine(line);
}

void addMsgArea(std::string name, float x, float y, float lifetime, int lines, std::string font, unsigned colour)
{
    ScreenMessage* messages = screenMessages();
    ScreenMessage::MessageArea* area = messages ? messages->addMessageArea(name, x, y) : nullptr;
    // The fields below are written straight into the area, so they are set only when one was
    // returned.
    if (!area) return;
    area->lifetime = lifetime;
    area->lineLimit = lines;
    area->colour = colour;
    // An empty font name leaves the area with the font it already has.
    if (!font.empty()) area->fontName = font;
}

// Sets the engine's default area, which is kept apart from the mission's own default chosen in
// setDefMsgArea. Clearing the mission's default does not touch this one.
void createDefArea()
{
    ScreenMessage* messages = screenMessages();
    ScreenMessage::MessageArea* area = messages ? messages->addMessageArea("default", 0.0f, 0.7f) : nullptr;
    if (!area) return;
    area->lifetime = 5.0f;
    area->lineLimit = 10;
    // A non-null area implies that the message system was there, so the pointer needs no second
    // check.
    messages->setEngineDefaultArea(area);
}

void setDefMsgArea(std::string name)
{
    // A name without an area clears the mission's default: lines go to the default area again.
    if (ScreenMessage* messages = screenMessages()) messages->setScriptDefaultArea(messages->findMessageArea(name));
}

// Empties the area but keeps it, so later lines can still go to it; removeMsgArea deletes the area
// itself.
void clearMsgArea(std::string name)
{
    if (ScreenMessage* messages = screenMessages()) messages->clearMessageArea(name);
}

void removeMsgArea(std::string name)
{
    // The message areas forget a default that pointed at the area they delete.
    if (ScreenMessage* messages = screenMessages()) messages->removeMessageArea(name);
}

void setExParamsForMsgArea(std::string name, bool shadow, int offset, unsigned shadowColour, bool blink, float period)
{
    ScreenMessage::MessageArea* area = messageArea(name);
    if (!area) return;
    area->setFlag(ScreenMessage::MessageArea::FLAG_SHADOW, shadow);
    area->shadowOffset = offset;
    // A colour of 0 selects 0xFF000000 instead, so a script can pass 0 for the usual shadow but
    // cannot ask for the value 0 itself.
    area->shadowColour = shadowColour ? shadowColour : 0xFF000000u;
    // Blinking is set either way, so a call that only means to change the shadow must repeat the
    // blink arguments or it turns the blinking off. The blink count is left as it was.
    area->setFlag(ScreenMessage::MessageArea::FLAG_BLINKING, blink);
    area->blinkPeriod = period;
}

void setMsgAreaRightAligned(std::string name, bool on)
{
    if (ScreenMessage::MessageArea* area = messageArea(name)) area->setFlag(ScreenMessage::MessageArea::FLAG_RIGHT_ALIGNED, on);
}

void setMsgAreaBlinkCount(std::string name, int count)
{
    ScreenMessage::MessageArea* area = messageArea(name);
    if (!area) return;
    area->blinkCount = count;
    // Giving a count also starts the blinking, with the period the area already has. Call this
    // after setExParamsForMsgArea, as a false blink argument there would switch it off again.
    area->setFlag(ScreenMessage::MessageArea::FLAG_BLINKING, true);
}

// ---- indicators ----

constexpr float kIndicatorAmplitude = 10.0f;
constexpr float kIndicatorHeight = 30.0f;
constexpr float kUnitIndicatorHeight = 60.0f;
// These two are separate bits of one flag word, so an indicator can carry both.
constexpr unsigned kIndicatorOnMiniMap = 1;
constexpr unsigned kIndicatorAsStar = 2;

// Read each time an indicator is added, so a changed variable affects later indicators and not
// those already shown.
int indicatorSize(const char* name, int fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getInt() : fallback;
}

// Mode 0 or less sets neither flag, 1 sets the mini-map flag, and 2 sets the mini-map and star
// flags. Any higher mode counts as 1, because the star needs exactly 2.
int addIndicatorAt(const Vector3& at, int mode)
{
    CIndicatorManager* indicators = CIndicatorManager::getInstance();
    if (!indicators) return -1;
    const int id = indicators->addIndicator(at, std::string(), indicatorSize("d_IndicatorWidth", 32),
                                            indicatorSize("d_IndicatorHeight", 64), kIndicatorAmplitude,
                                            CIndicatorManager::kDefaultPhaseStep, kIndicatorHeight);
    // Adding gives back only an id, so the indicator is fetched by it to set the flags. If it
    // cannot be found, the id is still returned.
    if (CIndicatorManager::CIndicator* indicator = indicators->getIndicator(id)) {
        indicator->setFlag(kIndicatorOnMiniMap, mode > 0);
        indicator->setFlag(kIndicatorAsStar, mode == 2);
    }
    return id;
}

int addIndicator(float x, float y, float z, int mode) { return addIndicatorAt(Vector3(x, y, z), mode); }

/// The zone of exactly that name in the level's mission entities.
bool missionZone(const std::string& name, Vector3& centre, float& radius)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level && level->getParts().entities && level->getParts().entities->findZone(name, centre, radius);
}

// The indicator stands at the zone's centre and the radius is not used. An unknown zone answers
// -1, like a missing indicator manager.
int addIndicatorToZone(std::string zone, int mode)
{
    Vector3 centre;
    float radius = 0.0f;
    return missionZone(zone, centre, radius) ? addIndicatorAt(centre, mode) : -1;
}

/// What an indicator follows of a unit: the unit is found again by number at every look, so a
/// unit deleted meanwhile reads as dead and its indicator goes.
class UnitIndicatorTarget : public IndicatorTarget {
public:
    // Keeps the number and not a pointer, so nothing here dangles when the unit is deleted.
    explicit UnitIndicatorTarget(uint32_t unit) : unit(unit) {}
    uint32_t indicatorFlags() const override
    {
        const TLBaseUnit* u = find();
        // A unit that cannot be found must report the dead flag: with no flags at all it would
        // pass for a living unit standing at the zero point.
        return u ? u->getFlags() : CIndicatorManager::UF_DEAD;
    }
    Vector3 indicatorPosition() const override
    {
        const TLBaseUnit* u = find();
        // The zero point is only a filler for a missing unit; indicatorFlags reports the same unit
        // as dead.
        return u ? u->getPosition() : Vector3::ZERO;
    }

private:
    const TLBaseUnit* find() const
    {
        TLUnitManager* manager = TLUnitManager::getInstance();
        return manager ? manager->getUnitById(unit) : nullptr;
    }
    uint32_t unit;
};

/// One follower per unit number for the process: indicators keep a pointer to it.
IndicatorTarget* unitIndicatorTarget(uint32_t unit)
{
    // The followers sit on the heap behind unique_ptr and are not erased, so a pointer handed out
    // stays valid while the map grows. Asking again for the same number returns the same follower.
    static std::map<uint32_t, std::unique_ptr<UnitIndicatorTarget>> targets;
    // The lookup inserts an empty entry for a new number, and the next line fills it. The
    // reference makes that one lookup enough.
    std::unique_ptr<UnitIndicatorTarget>& target = targets[unit];
    if (!target) target = std::make_unique<UnitIndicatorTarget>(unit);
    return target.get();
}

/// The living units of a mission group.
PtrArray livingUnitsOfGroup(int group)
{
    PtrArray units;
    FILTER_UNITS_SQUADS filter;
    filter.missionGroup = group;
    // Leaves out units that carry the dead flag, so an empty array means the group is dead,
    // unknown or has no manager to ask.
    filter.noFlags = UF_DEAD;
    if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->getUnits(filter, &units);
    return units;
}

// Marks the units alive at this moment; units that join the group later get no indicator. No ids
// are returned, so a script cannot take these away one by one with removeIndicator.
void addIndicatorToUnitGroup(int group)
{
    CIndicatorManager* indicators = CIndicatorManager::getInstance();
    if (!indicators) return;
    const PtrArray units = livingUnitsOfGroup(group);
    for (int i = 0; i < units.getCount(); ++i)
        indicators->addIndicatorToObject(unitIndicatorTarget(units.get<TLBaseUnit>(i)->getUnikalNumber()), std::string(),
                                         indicatorSize("d_IndicatorWidth", 32), indicatorSize("d_IndicatorHeight", 64),
                                         kIndicatorAmplitude, CIndicatorManager::kDefaultPhaseStep, kUnitIndicatorHeight);
}

void removeIndicator(int id)
{
    if (CIndicatorManager* indicators = CIndicatorManager::getInstance()) indicators->removeIndicator(id);
}

// ---- the arrow from the driven tank ----

constexpr const char* kArrowName = "strelochka1";
constexpr const char* kArrowTexture = "arrow_target.tga";

/// The arrow set of the tank the local player drives; null when none is driven.
UnitRadiusSet* directControlArrows()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    TLUnitManager* manager = TLUnitManager::getInstance();
    // Unit number 0 means that no unit is driven, so it is ruled out before the manager is asked.
    if (!level || !manager || level->getDirectControlUnit() == 0) return nullptr;
    auto* tank = dynamic_cast<TLTankUnit*>(manager->getUnitById(level->getDirectControlUnit()));
    // Null also when the driven unit is not a tank, so the arrow functions do nothing for other
    // vehicles.
    return tank ? tank->getDirectControlRing() : nullptr;
}

/// The arrow replaced by a fresh one with the library's look and length offset.
GroundArrow* freshArrow(UnitRadiusSet& arrows)
{
    // The old arrow goes first and takes its aim with it. Otherwise a target object set by
    // addArrowToUnitGroup could remain beside a point set by addArrowToPos.
    arrows.removeArrow(kArrowName);
    const CVar* size = CVar_Find("d_arrowSizeTrg");
    const CVar* delta = CVar_Find("d_arrowDelta1");
    // One variable holds both sizes as floats, cut to whole numbers: 63.9 becomes 63. Without it
    // the arrow is 63 by 41.
    GroundArrow* arrow = arrows.addArrow(kArrowName, kArrowTexture, size ? int(size->value.f[0]) : 63, size ? int(size->value.f[1]) : 41);
    if (arrow) arrow->offset = delta ? delta->getFloat() : 87.0f;
    return arrow;
}

/// What an arrow aims at in a mission group: its first living unit, found again at every look.
class GroupArrowTarget : public GroundMarkTarget {
public:
    explicit GroupArrowTarget(int group) : group(group) {}
    // When the first living unit dies, the next look finds another one, so the arrow moves on to
    // it by itself. Each look runs a fresh unit search.
    Vector3 position() const override
    {
        const PtrArray units = livingUnitsOfGroup(group);
        // An empty group gives the zero point, so isDead has to be asked to tell that apart from a
        // real position.
        return units.getCount() > 0 ? units.get<TLBaseUnit>(0)->getPosition() : Vector3::ZERO;
    }
    bool isDead() const override { return livingUnitsOfGroup(group).getCount() == 0; }

private:
    int group;
};

// The arrow keeps a raw pointer, so the targets live for the whole process, one per group number,
// and are shared by repeated calls for a group.
GroundMarkTarget* groupArrowTarget(int group)
{
    static std::map<int, std::unique_ptr<GroupArrowTarget>> targets;
    std::unique_ptr<GroupArrowTarget>& target = targets[group];
    if (!target) target = std::make_unique<GroupArrowTarget>(group);
    return target.get();
}

void addArrowToPos(float x, float y, float z)
{
    if (UnitRadiusSet* arrows = directControlArrows())
        if (GroundArrow* arrow = freshArrow(*arrows)) arrow->targetPoint = Vector3(x, y, z);
}

void addArrowToUnitGroup(int group)
{
    // Sets the target object and not a point, so the arrow follows the group as it moves.
    if (UnitRadiusSet* arrows = directControlArrows())
        if (GroundArrow* arrow = freshArrow(*arrows)) arrow->targetObject = groupArrowTarget(group);
}

void addArrowToZone(std::string zone)
{
    UnitRadiusSet* arrows = directControlArrows();
    Vector3 centre;
    float radius = 0.0f;
    // The zone is checked before the arrow is replaced, so an unknown name leaves the present
    // arrow as it is.
    if (!arrows || !missionZone(zone, centre, radius)) return;
    if (GroundArrow* arrow = freshArrow(*arrows)) arrow->targetPoint = centre;
}

void killArrow()
{
    if (UnitRadiusSet* arrows = directControlArrows()) arrows->removeArrow(kArrowName);
}

// ---- the blinking task button and the timer list ----

constexpr const char* kBlinkQueue = "__TasksBlink";
// Used both as the name of the button and as the name of its plain material, which is why
// switching off passes it as a material.
constexpr const char* kBlinkingTaskButton = "tl_left_question_btn";
// A cycle has two waits, so at the fallback of 0.5 seconds the blinking lasts 100 x 2 x 0.5 = 100
// seconds.
constexpr int kBlinkCycles = 100;
constexpr const char* kTimerListArea = "__script_timers";
constexpr const char* kTimerListQueue = "__script_timers_queue";

void setTaskButtonMaterial(const std::string& material)
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::getInstance();
    // The button is looked up at each change, so a step that runs while the GUI or the button is
    // missing does nothing.
    if (gui_elements::GuiElement* button = gui ? gui->getElement(kBlinkingTaskButton) : nullptr) button->setMaterialName(material);
}

// Done after a single call: it sets the material and answers true, unlike the timer list's step
// below, which answers false to run again.
class TaskButtonMaterialStep : public CallFuncLocalOuter {
public:
    // Only the pointer is kept, and it is read when the step runs, well after the queue was
    // filled. Pass string literals or text that lives as long.
    explicit TaskButtonMaterialStep(const char* material) : material(material) {}
    bool call() override
    {
        setTaskButtonMaterial(material);
        return true;
    }

private:
    const char* material;
};

void setTasksQuestionBlink(bool on)
{
    if (!on) {
        if (!ScriptSteps::running(kBlinkQueue)) return;
        setTaskButtonMaterial(kBlinkingTaskButton);
        ScriptSteps::remove(kBlinkQueue);
        return;
    }
    // Cycles already queued stay: these follow them.
    ScriptSteps steps(kBlinkQueue);
    if (!steps.valid()) return;
    // Read once per call, so all the cycles queued here keep the same pace even if the variable
    // changes later.
    const CVar* blink = CVar_Find("d_timeBlink");
    const float seconds = blink ? blink->getFloat() : 0.5f;
    for (int i = 0; i < kBlinkCycles; ++i)
        steps.once(new TaskButtonMaterialStep("tl_left_question_btn_hl"))
            .wait(seconds)
            .once(new TaskButtonMaterialStep("tl_left_question_btn_dn"))
            .wait(seconds);
}

/// The timer list refreshed: never done, so it runs every update until it is removed.
class TimerListStep : public CallFuncLocalOuter {
public:
    bool call() override
    {
        ScreenMessage* messages = screenMessages();
        ScriptTimerManager* timers = ScriptTimerManager::getInstance();
        // Without messages or timers the step still answers false, so it stays queued and tries
        // again at the next update.
        if (!messages || !timers) return false;
        // The list is rewritten in full each time; without clearing, every update would add all
        // the timers again below the old lines.
        messages->clearMessageArea(kTimerListArea);
        for (const auto& [code, timer] : timers->getTimers()) {
            std::ostringstream line;
            // The stream's default of 6 digits would show 12345.678 as 12345.7.
            line.precision(15);
            line << code << "   " << timer.remaining;
            messages->addMessage(line.str(), kTimerListArea);
        }
        return false;
    }
};

void showTimers(bool on)
{
    ScreenMessage* messages = screenMessages();
    if (!on) {
        // The area and the queue go together: a step left running would go on writing to an area
        // that is gone.
        if (messages) messages->removeMessageArea(kTimerListArea);
        ScriptSteps::remove(kTimerListQueue);
        return;
    }
    // A list already shown is left alone, so repeated calls do not queue a second refresh step.
    if (!messages || ScriptSteps::running(kTimerListQueue)) return;
    ScriptSteps steps(kTimerListQueue);
    if (!steps.valid()) return;
    // The area has to exist before the step is queued, as the step writes its lines to it by name.
    ScreenMessage::MessageArea* area = messages->addMessageArea(kTimerListArea, 0.1f, 0.9f);
    area->lineLimit = 1000;
    area->lifetime = 0.0f;
    steps.untilDone(new TimerListStep);
}

}  // namespace

// The first argument becomes the script's name for the function and also names the namespace of
// its registered flag, so it must be unique. The parameter types of the C++ function set what a
// script has to pass.
MISSION_SCRIPT_FUNCTION(add_msg, addMsg)
MISSION_SCRIPT_FUNCTION(add_msg_to_area, addMsgToArea)
MISSION_SCRIPT_FUNCTION(add_system_message, addSystemMessage)
MISSION_SCRIPT_FUNCTION(add_msg_area, addMsgArea)
MISSION_SCRIPT_FUNCTION(create_def_area, createDefArea)
MISSION_SCRIPT_FUNCTION(set_def_msg_area, setDefMsgArea)
MISSION_SCRIPT_FUNCTION(clear_msg_area, clearMsgArea)
MISSION_SCRIPT_FUNCTION(remove_msg_area, removeMsgArea)
MISSION_SCRIPT_FUNCTION(set_ex_params_for_msg_area, setExParamsForMsgArea)
MISSION_SCRIPT_FUNCTION(set_msg_area_right_aligned, setMsgAreaRightAligned)
MISSION_SCRIPT_FUNCTION(set_msg_area_blink_count, setMsgAreaBlinkCount)
MISSION_SCRIPT_FUNCTION(add_indicator, addIndicator)
MISSION_SCRIPT_FUNCTION(add_indicator_to_zone, addIndicatorToZone)
MISSION_SCRIPT_FUNCTION(add_indicator_to_unit_group, addIndicatorToUnitGroup)
MISSION_SCRIPT_FUNCTION(remove_indicator, removeIndicator)
MISSION_SCRIPT_FUNCTION(add_arrow_to_pos, addArrowToPos)
MISSION_SCRIPT_FUNCTION(add_arrow_to_unit_group, addArrowToUnitGroup)
MISSION_SCRIPT_FUNCTION(add_arrow_to_zone, addArrowToZone)
MISSION_SCRIPT_FUNCTION(kill_arrow, killArrow)
MISSION_SCRIPT_FUNCTION(set_tasks_question_blink, setTasksQuestionBlink)
MISSION_SCRIPT_FUNCTION(show_timers, showTimers)

bool MessageScriptFunctionsRegistered()
{
    // Takes one or more flags from each family above: messages, indicators, arrows, the blinking
    // button and the timer list. Reading them refers to this object file and so keeps its other
    // entries linked.
    return ScriptFuncNamespaceadd_msg::registered && ScriptFuncNamespaceadd_indicator::registered &&
           ScriptFuncNamespaceadd_arrow_to_pos::registered && ScriptFuncNamespaceset_tasks_question_blink::registered &&
           ScriptFuncNamespaceshow_timers::registered;
}
