/** @file SLCityDay.cpp A city's day: income, population, the weekly block, rebel checks, epidemics. */
#include "StrategicLevel/cities/SLCity.h"

#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaText.h"

#include <algorithm>
#include <climits>

using ScriptMgr::LuaQuote;

namespace {

// The day's share of a weekly value (the single-precision 1/7).
constexpr float kDayShare = 0.14285715f;
constexpr int kCommunism = 1;
constexpr int kAnarchism = 5;
// Epidemic notices are game messages of this type.
constexpr int kEpidemicMessage = 8;

// Without a players manager the answer is false, so callers then treat the local player as a human
// one.
bool myPlayerAI(const SLCityWorld& world)
{
    const SLPlayersManager* players = world.players();
    return players && players->isMyPlayerAIEnabled();
}

float clampPopulation(float value) { return value < 0.0f ? 0.0f : value > 10000.0f ? 10000.0f : value; }

}  // namespace

// Runs one city's day in a fixed order: owner-change counter, construction, income, population,
// the weekly block, fortification, then the command queue. A city without an owner skips
// everything up to the fortification step, but its counter and its queue still run.
void SLCity::dailyUpdate(int day)
{
    SLPlayer* owner = getPlayer();
    SLCityPartsFace& parts = m_world.parts();
    // The owner-change counter: −value is the days since the last change.
    if (PlayerChangingDay > INT_MIN / 2) --PlayerChangingDay;
    if (owner) {
        parts.constructionDay(Id);
        updateResources();
        updatePopulation();
        // Day 1 counts as a weekly day for every owner, so politics and factors are worked out at
        // the very start of a campaign instead of waiting for the owner's first regular weekly
        // day.
        if (day == 1 || IsWeeklyDay(day, owner->getId())) {
            // Comes before updateRebellion, which reads the dissent state from this same object;
            // in the other order the check would use the state left by the previous weekly update.
            Politics->update();
            updateRebellion();
            updateFactors();
            if (owner->isMyPlayer() && IsAutoBuilding) parts.constructBuildings(owner->getId(), Id);
        }
        // An OldPlayerId of −1 means there is no former owner to hand over, so the call is
        // skipped.
        if (owner->isRebel() && OldPlayerId != -1) parts.putDownRebellion(OldPlayerId, Id);
    }
    parts.fortificationDay(Id);
    DailyQueue->dailyUpdate();
    owner = getPlayer();  // the queue's scripts may have changed it
    if (owner && owner->isRebel() && OldPlayerId != m_world.playersFace().getPlayerIdByName("Neutral"))
        parts.convertRebelToNeutral(Id);
}

// The bonus is the whole percentage of the base that is earned, not an extra on top: a bonus of 0
// yields nothing. With base 200, city bonus 30, player factor 15, leader bonus 5 and a maximum of
// 40, the sum 50 is capped to 40 and the week gives 200 * 40 * 0.01 = 80.
float SLCity::weekIncome(float base, float cityBonus, int factor, float bonusMax) const
{
    if (findTimer("NuclearBombConsequences", -1)) return 0.0f;
    const SLPlayer* owner = getPlayer();
    if (!owner) return 0.0f;
    float bonus = cityBonus + owner->getFactors().get(factor) + float(GetLeaderBonus(owner));
    bonus = std::min(bonus, bonusMax);
    // The floor comes after the cap, so penalties larger than the bonuses give zero income and not
    // a negative one.
    if (bonus < 0.0f) bonus = 0.0f;
    float result = base * bonus * 0.01f;
    if (!owner->isMyPlayer()) result *= slcvars::ai_slResProductionAIFactor->getFloat();
    return result < 0.0f ? 0.0f : result;
}

// The figure before any trade agreement: updateResources applies those to its daily share, while
// SLCityManager::getCitiesWeekTotals sums this value as it is.
float SLCity::getRealWeekIndustry() const
{
    return weekIncome(Factors.getWeekIndustry(), Factors.BonusIndustry, ftIndustry, slcvars::sl_IndustryBonusMax->getFloat());
}

float SLCity::getRealWeekEducation() const
{
    return weekIncome(Factors.getWeekEducation(), Factors.BonusEducation, ftEducation, slcvars::sl_EducationBonusMax->getFloat());
}

// Percentage points added to both industry and education under one political system, and only for
// levels above 5: level 8 gives 3, level 5 or lower gives 0. A missing person or profession also
// gives 0.
int SLCity::GetLeaderBonus(const SLPlayer* player) const
{
    if (!player || m_world.politicsFace().currentSystem(player->getId()) != kCommunism) return 0;
    const SLPersonManager* persons = m_world.persons();
    const SLPerson* leader = persons ? persons->getPerson(player->getMainPerson()) : nullptr;
    const SLProfession* profession = leader ? leader->getAbilities().getProfession("Leader") : nullptr;
    return profession && profession->level > 5 ? profession->level - 5 : 0;
}

// Pays out one seventh of the weekly income. Trade partners are served first from the full share,
// then the owner's part is cut by the negative agreements. With 70 industry a week the day's share
// is 10: a partner at +20 receives 12, and agreements of −30 and −10 leave the owner 6.
void SLCity::updateResources()
{
    float industry = getRealWeekIndustry() * kDayShare;
    float education = getRealWeekEducation() * kDayShare;
    SLPlayer* owner = getPlayer();
    const SLPlayersManager* players = m_world.players();
    if (!owner || !players) return;
    float loss = 0.0f;
    for (int m = 0; m < players->getPlayerCount(); ++m) {
        SLPlayer* partner = players->getPlayer(m);
        if (m == owner->getId() || partner->isNeutral() || partner->isRebel() || owner->isEnemy(m)) continue;
        const float t = m_world.diplomacy().tradeAgreementPercent(owner->getId(), m);
        // A percentage of practically zero means no agreement. Without this test it would reach
        // the positive branch, where k is 1, and the partner would receive a full share.
        if (t > -1e-6f && t < 1e-6f) continue;
        if (t < 0.0f) {
            loss += t;
            continue;
        }
        const float k = 1.0f + t * 0.01f;
        // What a partner receives is created on top of the owner's income; a positive agreement
        // takes nothing from the owner.
        partner->addResource(resIndustry, k * industry, biAll);
        partner->addResource(resScience, k * education, biAll);
    }
    // Losses beyond 100 % leave nothing, never a debt the owner pays every day.
    const float kept = std::max(0.0f, 1.0f + loss * 0.01f);
    industry *= kept;
    education *= kept;
    std::vector<SLPlayer*> recipients;
    // A rebel city's income does not go to the rebel player but is split evenly among the players
    // whose system is kAnarchism.
    if (owner->isRebel()) {
        for (int m = 0; m < players->getPlayerCount(); ++m)
            if (m_world.politicsFace().currentSystem(m) == kAnarchism) recipients.push_back(players->getPlayer(m));
    } else {
        recipients.push_back(owner);
    }
    // With no such player the day's income is lost; leaving here also keeps the divisions below
    // from dividing by zero.
    if (recipients.empty()) return;
    industry /= float(recipients.size());
    education /= float(recipients.size());
    for (SLPlayer* recipient : recipients) {
        // The budget windows record the same amounts as are added to the resources. The partners'
        // trade shares above are not recorded in them.
        SLBudget::pushWeeklyIncrease(recipient->getBudget().industryWindow(), industry);
        SLBudget::pushWeeklyIncrease(recipient->getBudget().scienceWindow(), education);
        recipient->addResource(resIndustry, industry, biAll);
        recipient->addResource(resScience, education, biAll);
    }
}

void SLCity::updatePopulation()
{
    const float change = calcDeltaPopulation();
    Factors.Population = clampPopulation(Factors.Population + change * kDayShare);
    // A city under the minimum gets a random top-up, which need not reach the minimum in one day;
    // the next day tries again. A minimum of 0 or less turns the top-up off and keeps nextBelow
    // from being given an empty range.
    const int minimum = slcvars::ai_slCityPopulationMin->getInt();
    if (minimum > 0 && float(minimum) > Factors.Population)
        Factors.Population = clampPopulation(Factors.Population + float(StrategicRandom::current().nextBelow(minimum)));
}

// Gives the change per week and also stores it in DPopulation, so a call is not free of side
// effects. A healthy city with population 1000, bonus 50 and life quality 80 grows by 50 * 0.4 *
// 80 * 0.0001 = 0.16, before the factor for other players.
float SLCity::calcDeltaPopulation()
{
    float bonus = std::min(Factors.BonusLifeQuality, slcvars::sl_PopulationBonusMax->getFloat());
    // The epidemic formula divides by bonus + 1, so the floor at 0 keeps that divisor at 1 or
    // more.
    if (bonus < 0.0f) bonus = 0.0f;
    float change;
    if (IsEpidemic)
        change = -(Factors.Population * 0.0004f * (100.0f / (bonus + 1.0f)) * (100.0f / (Factors.LifeQuality + 1.0f)) *
                   slcvars::ai_slCityEpidemicFactor->getFloat());
    else
        change = bonus * std::max(Factors.Population * 0.0004f, 0.05f) * Factors.LifeQuality * 0.01f * 0.01f;
    const SLPlayer* owner = getPlayer();
    // Only growth is scaled; the losses of an epidemic hit every owner's cities in full.
    if (change > 0.0f && !(owner && owner->isMyPlayer())) change *= slcvars::ai_slResProductionAIFactor->getFloat();
    Factors.DPopulation = change;
    return change;
}

void SLCity::updateFactors()
{
    const SLCityManager* cities = m_world.cities();
    std::vector<SLCity*> owned;
    // The test for a non-negative id matters: getCitiesOfPlayer takes −1 as every city, which
    // would give an ownerless city the count of the whole map.
    if (cities && PlayerId >= 0) cities->getCitiesOfPlayer(PlayerId, owned);
    // The value is simply the number of cities the owner holds, at most 92: an owner of 7 cities
    // gives 7 in each of them.
    Factors.StateSeparatism = float(std::min<size_t>(owned.size(), 92));
}

void SLCity::updateRebellion()
{
    const SLPlayer* owner = getPlayer();
    if (!owner || owner->isRebel() || GameState == 1) return;
    SLCityPartsFace& parts = m_world.parts();
    if (Politics->getDissentState() != dsRebelion) return;
    // The box appears only for the local player, with its AI off and the option on. In every other
    // case the rebellion starts at once.
    if (!owner->isMyPlayer() || myPlayerAI(m_world) || !m_world.isGameplayOptionChecked("OptionsGameplay_Rebellions_Check")) {
        parts.startRebellion(Id, true);
        return;
    }
    // Both buttons start the rebellion: the box only lets the player look first.
    const std::string rebellion = "sl_get_city(" + LuaQuote(Name) + "):start_rebellion(true)";
    parts.showCityBox(LocalizedName + L"\n" + GetString("IDS_StartRebellionMsg"),
                      "MsgBox/Yes|" + rebellion + getClickScript() + "|MsgBox/No|" + rebellion);
}

void SLCity::tellEpidemic(bool start)
{
    const SLPlayer* owner = getPlayer();
    const std::string ownerKey = owner ? owner->getNationKey() : std::string();
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#Common\tPlayer#" << ownerKey << "\t\tSLOperations#" << (start ? "startEpidemic" : "stopEpidemic")
        << "\tSLCity#" << Name;
    OCC::LogStream::endl(log);
    SLCityPartsFace& parts = m_world.parts();
    parts.postCityMessage(PlayerId, kEpidemicMessage, start ? "IDS_MSG_StartEpidemic" : "IDS_MSG_StopEpidemic", Id,
                          getClickScript() + getSelectScript());
    // The option silences only the box; the log entry and the game message above have already gone
    // out.
    if (!m_world.isGameplayOptionChecked("OptionsGameplay_Epidemies_Check")) return;
    if (((owner && owner->isMyPlayer()) || m_world.isDebugMode()) && !myPlayerAI(m_world))
        parts.showCityBox(LocalizedName + L"\n" + GetString(start ? "IDS_StartEpidemicMsg" : "IDS_StopEpidemicMsg"),
                          "MsgBox/Yes|" + getClickScript());
}

// Takes the penalties off the factors once. The early return for a city already ill keeps them
// from being subtracted twice, since stopEpidemic gives them back a single time: with a first
// factor of 10, an industry bonus of 40 drops to 30 and returns to 40.
void SLCity::startEpidemic(int day)
{
    if (IsEpidemic) return;
    EpidemicStartTime = day;
    IsEpidemic = true;
    const CVar* factors = slcvars::sl_EpidemicFactors;
    Factors.BonusIndustry -= factors->value.f[0];
    Factors.BonusEducation -= factors->value.f[1];
    Factors.ProductionSpeed -= factors->value.f[2];
    tellEpidemic(true);
}

// The mirror of startEpidemic: each factor subtracted there must be added back here, so a change
// to one needs the same change in the other.
void SLCity::stopEpidemic()
{
    if (!IsEpidemic) return;
    IsEpidemic = false;
    const CVar* factors = slcvars::sl_EpidemicFactors;
    Factors.BonusIndustry += factors->value.f[0];
    Factors.BonusEducation += factors->value.f[1];
    Factors.ProductionSpeed += factors->value.f[2];
    tellEpidemic(false);
}
