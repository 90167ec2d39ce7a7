/** @file SLPlayer.cpp Creation, day chain steps, timers and the save tree of a strategic player. */
#include "StrategicLevel/players/SLPlayer.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"

#include <cmath>
#include <cstdlib>

namespace {

// Saved player queues re-create their timers by this name.
const bool kPlayerTimerRegistered = ObjectFactory<AbstractCommand>::registerClass(
    &ObjectFactory<AbstractCommand>::createInstance<SLPlayerTimerCmd>, "SLPlayerTimerCmd");

// A number of the player's row; 0 when absent or not a number.
float rowNumber(const OIP::IAttribute* row, const char* key)
{
    const OIP::IAttribute* value = row ? row->findChild(key) : nullptr;
    if (!value || (value->type() != OIP::TYPE_INTEGER && value->type() != OIP::TYPE_FLOAT)) return 0.0f;
    const float number = std::strtof(value->valueText(), nullptr);
    return std::isfinite(number) ? number : 0.0f;
}

void playerLoadError(const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

void setPlayerInt(const AttrHolder& node, const char* key, int value)
{
    if (Attr::IntPtr v = node.getIntAttribute(key, true)) v->setValue(value);
}

void readPlayerInt(const AttrHolder& node, const char* key, int& field)
{
    if (const Attr::IntPtr v = node.getIntAttribute(key, false)) field = v->getValue();
}

}  // namespace

SLPlayer::SLPlayer(int id, const OIP::IAttribute* row)
    : m_id(id), m_row(row), m_dailyProcesses(std::make_unique<SLDailyProcessesQueue<SLPlayer, SLPlayerCommand>>(this))
{
    (void)kPlayerTimerRegistered;
    StrategicRandom& random = StrategicRandom::current();
    WeekRndShift = id;
    MonthRndShift = random.nextBelow(30);
    YearRndShift = random.nextBelow(365);
    m_budget.setPercentages(resIndustry, slcvars::ai_slPeaceBudgetPercentageIndustry->getString());
    m_budget.setPercentages(resScience, slcvars::ai_slPeaceBudgetPercentageEducation->getString());
    m_nation = row ? row->name().c_str() : "";
    m_budget.add(resIndustry, rowNumber(row, "Industry"), biAll);
    m_budget.add(resScience, rowNumber(row, "Science"), biAll);
    m_name = GetString("IDS_NATION_" + m_nation);
}

SLPlayer::~SLPlayer() = default;

bool SLPlayer::isMyPlayer() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && players->getMyPlayerId() == m_id;
}

bool SLPlayer::isAIControlled() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return !isMyPlayer() || (players && players->isMyPlayerAIEnabled());
}

SLPlayerTimerCmd* SLPlayer::getTimer(const std::string& name) const
{
    for (SLPlayerCommand* process : m_dailyProcesses->findProcesses("SLPlayerTimerCmd"))
        if (auto* timer = dynamic_cast<SLPlayerTimerCmd*>(process); timer && timer->Name == name) return timer;
    return nullptr;
}

void SLPlayer::addTimer(const std::string& name, int days, const std::string& function, const LuaPlus::LuaObject& params)
{
    m_dailyProcesses->addProcess(new SLPlayerTimerCmd(name, days, function, params));
}

int SLPlayer::removeTimer(const std::string& name)
{
    int removed = 0;
    while (SLPlayerTimerCmd* timer = getTimer(name)) {
        m_dailyProcesses->removeCommand(timer);
        ++removed;
    }
    return removed;
}

void SLPlayer::update()
{
    if (!IsAlive) return;
    // The global construction stack will serve its waiting queries here when CurrentDay is set.
    CurrentDay = 0;
}

void SLPlayer::dailyUpdate(int day)
{
    if (!IsAlive) return;
    PROFILE_SCOPE("SLPlayer::dailyUpdate");
    (void)day;
    // The chain: rating, diplomacy, AI, science, persons, then the day-process queue, armies, the
    // resource balance and the landing step. The queue is the step that exists so far.
    m_dailyProcesses->dailyUpdate();
}

void SLPlayer::prepare(bool skipBonus)
{
    (void)skipBonus;  // the political bonus hooks arrive with the political systems
    m_prepared = true;
}

void SLPlayer::makeDead()
{
    IsAlive = false;
    onDeath();
}

void SLPlayer::store(const AttrHolder& managerNode) const
{
    const AttrHolder node = managerNode.getObjectAttribute("Player_" + std::to_string(m_id), true);
    if (Attr::BoolPtr v = node.getBoolAttribute("IsAlive", true)) v->setValue(IsAlive);
    setPlayerInt(node, "CurrentDay", CurrentDay);
    setPlayerInt(node, "WeekRndShift", WeekRndShift);
    setPlayerInt(node, "MonthRndShift", MonthRndShift);
    setPlayerInt(node, "YearRndShift", YearRndShift);
    setPlayerInt(node, "ArmySquadsLimit", ArmySquadsLimit);
    m_factors.store(node, "PlayerFactors");
    m_budget.store(node);
    m_dailyProcesses->store(node);
}

bool SLPlayer::load(const AttrHolder& managerNode)
{
    const AttrHolder node = managerNode.getObjectAttribute("Player_" + std::to_string(m_id), false);
    if (!node) return false;
    if (const Attr::BoolPtr v = node.getBoolAttribute("IsAlive", false)) IsAlive = v->getValue();
    readPlayerInt(node, "CurrentDay", CurrentDay);
    readPlayerInt(node, "WeekRndShift", WeekRndShift);
    readPlayerInt(node, "MonthRndShift", MonthRndShift);
    readPlayerInt(node, "YearRndShift", YearRndShift);
    readPlayerInt(node, "ArmySquadsLimit", ArmySquadsLimit);
    m_factors.load(node, "PlayerFactors");
    if (!m_budget.load(node)) playerLoadError("SLPlayer::load() : SLBudget loading failed!!!");
    if (!m_dailyProcesses->load(node)) playerLoadError("SLPlayer::load() : SLDailyProcessesQueue loading failed!!!");
    return true;
}

void SLPlayerTimerCmd::save(const AttrHolder& attr)
{
    SLPlayerCommand::save(attr);
    SLTimerCmd::save(attr);
}

bool SLPlayerTimerCmd::load(const AttrHolder& attr) { return SLPlayerCommand::load(attr) && SLTimerCmd::load(attr); }
