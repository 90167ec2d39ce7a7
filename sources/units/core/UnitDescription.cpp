/** @file UnitDescription.cpp A unit read from its description, written to and read from maps and saves, and its debug text. */
#include "units/core/UnitPoint.h"
#include "units/core/UnitNumbers.h"
#include "units/core/TLBaseUnit.h"

#include "app/GameParams.h"
#include "core/attr/AttrVectors.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "engine/command/CommandSave.h"
#include "units/commands/AICommand.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/IndicatorManager.h"
#include "units/core/UnitRows.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

namespace {

constexpr float kDegrees = 0.017453292f;

const OIP::IAttribute* subUnitRow(const std::string& name)
{
    if (const OIP::IAttribute* row = GetGameParam("Units", name)) return row;
    return GetGameParam("SubUnits", name);
}

/// A number child of an attribute object (float or integer); null when absent.
bool readNumber(const AttrHolder& node, const char* name, float& out)
{
    if (const Attr::FloatPtr f = node.getFloatAttribute(name, false)) {
        out = float(f->getValue());
        return true;
    }
    if (const Attr::IntPtr i = node.getIntAttribute(name, false)) {
        out = float(i->getValue());
        return true;
    }
    return false;
}

void writeState(const AttrHolder& node, const char* name, float value) { node.getFloatAttribute(name, true)->setValue(double(value)); }

bool writeNumber(const AttrHolder& node, const char* name, float value)
{
    if (const Attr::FloatPtr f = node.getFloatAttribute(name, false)) {
        f->setValue(double(value));
        return true;
    }
    if (const Attr::IntPtr i = node.getIntAttribute(name, false)) {
        i->setValue(saturatingInt(value));
        return true;
    }
    return false;
}

}  // namespace

void TLBaseUnit::init(const OIP::IAttribute* description)
{
    if (!description) return;
    if (!m_params) setParams(GetGameParam("Units", description->name().c_str()));
    m_description = description;
    createGraphics(description);
    createPhysics(description);
    setFlag(UF_VISIBLE, true);
    setPosition(ReadVectorParam(description, "Translate", true, Vector3::ZERO));
    const Vector3 angles = ReadVectorParam(description, "Rotate", false, Vector3::ZERO) * kDegrees;
    setRotation(QuaternionFromRotationAngles(angles, true));
    setName(getName() + "_" + description->name().c_str());
    readKeyframeAnimations(description);
    readMarkers(description);
    if (const OIP::IAttribute* subUnits = description->findChild("SubUnits")) {
        const auto& registry = ObjectFactory<TLBaseUnit>::getRegistry();
        for (uint32_t i = 0; i < subUnits->childCount(); ++i) {
            const OIP::IAttribute* child = subUnits->childAt(i);
            const std::string key = unitrow::getStringOr(child, "UnitType");
            if (registry.find(key) == registry.end()) continue;
            TLBaseUnit* sub = ObjectFactory<TLBaseUnit>::createObject(key);
            if (!sub) continue;
            sub->setFlag(UF_SUB_UNIT, true);
            std::string row = unitrow::getStringOr(child, "NameID");
            if (row.empty() && (key == "Cannon" || key == "CannonRecoil")) {
                std::ostream& log = OCC::LogStream::beginEntry("ERROR");
                log << "C16_CannonRecoil";
                OCC::LogStream::endl(log);
                row = "C16_CannonRecoil";
            }
            if (!row.empty()) sub->setParams(subUnitRow(row));
            sub->init(child);
            addSubUnit(sub);
        }
    }
    updateSelectionMarker();
}

bool TLBaseUnit::save(const AttrHolder& parent, int bits)
{
    AttrHolder record = parent.getObjectAttribute("Unit" + getName(), true);
    record.getIntAttribute("Saved", true)->setValue(bits);
    if (bits & 1) {
        record.getStringAttribute("Named", true)->setValue(getName());
        record.getStringAttribute("Squad", true)->setValue(m_squad ? m_squad->getName() : std::string());
        record.getStringAttribute("NameId", true)->setValue(m_squad ? m_squad->getTemplateName() : std::string());
        record.getStringAttribute("Parent", true)->setValue(m_parent ? m_parent->getName() : std::string());
    }
    if (bits & 2) {
        Vector3 position = getPosition();
        // Inside the editor's exported part the position is written relative to its corner.
        if (const CLandscape* land = CLandscape::getInstance()) land->IsInsideBounds(false, position, true, 0.0f);
        record.removeAttribute("Pos");
        record.addAttribute(MakeVectorAttribute(position, "Pos"));
        record.removeAttribute("Rot");
        record.addAttribute(MakeQuaternionAttribute(getRotation(), "Rot"));
        if (m_missionGroupId != 0) record.getIntAttribute("MissionGroupID", true)->setValue(m_missionGroupId);
    }
    if (bits & 4) {
        AttrHolder subUnits = record.getObjectAttribute("SubUnits", true);
        for (TLBaseUnit* sub : m_subUnits) sub->save(subUnits, bits);
    }
    if (bits & kSaveState) {
        // What a saved game needs beyond a map: the unit's condition and the commands it is carrying out.
        AttrHolder state = record.getObjectAttribute("State", true);
        writeState(state, "Health", m_health);
        writeState(state, "MaxHealth", m_maxHealth);
        writeState(state, "Armour", m_armour);
        writeState(state, "Experience", m_experience);
        writeState(state, "Speed", m_speed);
        state.getBoolAttribute("Dead", true)->setValue(hasFlag(UF_DEAD));
        state.getBoolAttribute("Removed", true)->setValue(hasFlag(UF_REMOVED));
        // Commands name the units they aim at or follow by number; a loaded battle makes its units
        // again under new numbers, so the record tells which one this was.
        state.getIntAttribute("Number", true)->setValue(int(getUnikalNumber()));
        m_mainQueue->save(state.getObjectAttribute("MainQueue", true));
        m_secondQueue->save(state.getObjectAttribute("SecondQueue", true));
    }
    return true;
}

bool TLBaseUnit::load(const AttrHolder& record)
{
    const Attr::IntPtr saved = record.getIntAttribute("Saved", false);
    const int bits = saved ? saved->getValue() : 0;
    if (!bits) return false;
    if (bits & 1) {
        const std::string named = Attr::getStringValue(record.getStringAttribute("Named", false), "");
        if (!named.empty()) setName(named);
    }
    if (bits & 2) {
        Vector3 position = ReadVectorAttribute(record, "Pos", false, Vector3::ZERO);
        // A map places a unit on the ground with a height below 0; a game save holds where the unit was, whatever
        // its height (a wreck sunk below the ground stays there).
        if (position.y < 0.0f && !(bits & kSaveState)) {
            // A position without height: the unit stands on whatever is below.
            bool found = false;
            float h = 0.0f;
            if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance())
                h = physics->getHeightBelow(Vector3(position.x, 800.0f, position.z), 1 << Physics::kTerrainGroup, nullptr, &found);
            if (!found)
                if (const CLandscape* land = CLandscape::getInstance()) h = land->GetHeight(position), found = true;
            position.y = found ? h : 0.0f;
        }
        setPosition(position);
        setRotation(ReadQuaternionAttribute(record.getObjectAttribute("Rot", false), Quaternion::IDENTITY));
    }
    if (const Attr::IntPtr group = record.getIntAttribute("MissionGroupID", false)) m_missionGroupId = group->getValue();
    if (bits & kSaveState) {
        const AttrHolder state = record.getObjectAttribute("State", false);
        // As the save put it: a health of 0 below starts a unit type's death, which may turn it.
        const Quaternion lying = getRotation();
        readNumber(state, "MaxHealth", m_maxHealth);
        readNumber(state, "Armour", m_armour);
        readNumber(state, "Experience", m_experience);
        float health = m_health;
        readNumber(state, "Health", health);
        setHealth(health);
        // After the health: a wound's slower pace is in the saved speed already, and is not taken off twice.
        readNumber(state, "Speed", m_speed);
        if (const Attr::IntPtr number = state.getIntAttribute("Number", false))
            if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->noteSavedNumber(uint32_t(number->getValue()), this);
        // Dead or off the map as it was, lying as it lay; then its commands (a fall under way) come back.
        const Attr::BoolPtr dead = state.getBoolAttribute("Dead", false);
        const Attr::BoolPtr removed = state.getBoolAttribute("Removed", false);
        if (removed && removed->getValue()) {
            removeFromMap();
        } else if (dead && dead->getValue()) {
            // Dead at once, whatever a unit type's death would still play first.
            kill(true);
            setFlag(UF_DEAD, true);
            setRotation(lying);
        }
        // A damaged command tree is reported by the checked loader and leaves that queue empty.
        if (const AttrHolder main = state.getObjectAttribute("MainQueue", false)) LoadCommandTree(main, *m_mainQueue);
        if (const AttrHolder second = state.getObjectAttribute("SecondQueue", false)) LoadCommandTree(second, *m_secondQueue);
    }
    return true;
}

bool TLBaseUnit::saveToAttribute()
{
    if (!m_stateNode) return false;
    if (!writeNumber(m_stateNode, "Health", hasFlag(UF_DEAD) ? 0.0f : m_health)) return false;
    return writeNumber(m_stateNode, "Experience", m_experience);
}

bool TLBaseUnit::loadFromAttribute(const AttrHolder& node)
{
    if (node.get() != m_stateNode.get()) m_stateNode = node;
    if (!m_stateNode) return false;
    float health = 1.0f, experience = 1.0f;
    readNumber(m_stateNode, "Health", health);
    setHealth(health);
    if (hasFlag(UF_DEAD)) kill(true);
    readNumber(m_stateNode, "Experience", experience);
    m_experience = experience;
    return true;
}

void TLBaseUnit::getDebugInfo(std::string& text)
{
    // One marker per run shows what the first unit asked about aims at.
    static bool indicatorMade = false;
    if (!indicatorMade)
        if (CIndicatorManager* indicators = CIndicatorManager::getInstance()) {
            if (m_targetUnit) {
                indicators->addIndicator(m_targetUnit->getPosition(), "", 10, 15, 10.0f, 0.12f, 30.0f);
                indicatorMade = true;
            } else if (!isZeroPoint(m_targetPoint)) {
                indicators->addIndicator(m_targetPoint, "", 20, 30, 10.0f, 0.12f, 20.0f);
                indicatorMade = true;
            }
        }
    const struct {
        const char* name;
        unsigned bit;
    } lines[] = {{"UF_DEAD", UF_DEAD},           {"UF_IN_ATTACK", UF_IN_ATTACK},         {"UF_HOLD_POSITION", UF_HOLD_POSITION},
                 {"UF_AMBUSH", UF_AMBUSH},       {"UF_SENDED_AI", UF_SENDED_AI},         {"UF_USER_TARGET", UF_USER_TARGET},
                 {"UF_SELECTED", UF_SELECTED},   {"UF_NO_SELECTABLE", UF_NO_SELECTABLE}, {"UF_SUB_UNIT", UF_SUB_UNIT},
                 {"UF_NO_TASKS", UF_NO_TASKS}};
    for (const auto& line : lines) text += std::string(line.name) + ": " + (hasFlag(line.bit) ? "true" : "false") + "\n";
    text += "PlayerID:" + std::to_string(getPlayerId()) + "\n";
}
