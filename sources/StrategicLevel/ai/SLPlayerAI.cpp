/** @file SLPlayerAI.cpp The player AI's strategy, day and save. */
#include "StrategicLevel/ai/SLPlayerAI.h"

#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLBuilderAI.h"
#include "StrategicLevel/ai/SLEconomistAI.h"
#include "StrategicLevel/ai/SLPersonSkillsAI.h"
#include "StrategicLevel/ai/SLForcesProviderAI.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/attr/VariableValueProvider.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"

#include <algorithm>

// Steers one computer player through its day and carries the few values it must keep between
// sessions. The strategy is worked out first, since the weekly branch of the same day already
// reads it. Later steps go straight to the war AI and forces provider owned here, or by player id
// through SLAIPartsFace. Saving and loading share one binding routine for the own fields, then
// pass the same node on to the war AI and the builder.
std::string StrategyTypeName(int type)
{
    switch (type) {
        case stPeace: return "Peace";
        case stOffensive: return "Offensive";
        case stDefence: return "Defence";
        default: return std::string();
    }
}

// Members are built in the order the class declares them, so m_war exists before the forces
// provider, the builder and the skills AI receive its raw pointer. They are destroyed in reverse,
// so those parts go before the war AI they point to. Keep that order when adding a part.
SLPlayerAI::SLPlayerAI(SLPlayer& owner, const OIP::IAttribute* gameParams)
    : SLAbstractAI(&owner),
      m_params(gameParams),
      m_war(std::make_unique<SLWarAI>(&owner, this)),
      m_forces(std::make_unique<SLForcesProviderAI>(&owner, this, m_war.get(), gameParams)),
      m_builder(std::make_unique<SLBuilderAI>(&owner, this, m_war.get(), gameParams)),
      m_economist(std::make_unique<SLEconomistAI>(&owner, this, gameParams)),
      m_skills(std::make_unique<SLPersonSkillsAI>(&owner, this, m_war.get()))
{
    // These must stay the names StrategyTypeName gives for the three strategies.
    for (const char* strategy : {"Peace", "Offensive", "Defence"}) loadHiringProfile(strategy);
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them.
SLPlayerAI::~SLPlayerAI() = default;

int SLPlayerAI::getPlayerId() const { return player->getId(); }

void SLPlayerAI::dailyUpdate()
{
    if (!active || SLPlayerGuiFace::get().isTutorial()) return;
    PROFILE_SCOPE("SLPlayerAI::dailyUpdate");
    const int id = player->getId();
    const int day = GetAILogDay();
    SLAIPartsFace& parts = SLAIPartsFace::get();
    defineStrategyType();
    parts.economistDay(id);
    if (!player->findMainPerson()) parts.ensureMainPerson(id);
    // The shift moves the player's weekly day: with a WeekRndShift of 3, day 4 counts, as 4 + 3 is
    // divisible by 7.
    if (IsWeeklyDay(day, player->WeekRndShift)) {
        PROFILE_SCOPE("week");
        parts.economistWeeklyReview(id);
        parts.hirePerson(id);
        parts.builderWeek(id);
        parts.chooseResearch(id);
        if (StrategyType != stOffensive) m_war->makeFortification();
    }
    m_war->dailyUpdate();
    m_forces->dailyUpdate(0);
    parts.personSkillsUpdate(id);
    // A period of 0 or below would divide by zero: the strategic variables' rule keeps it positive.
    const int period = int(slcvars::PositiveValue(slcvars::sl_foreignPolicyUpdatePeriod, 30.0f));
    // The cast drops fractions, so a positive setting such as 0.5 still becomes 0; the first test
    // then skips the step before the modulo. With a period of 30 and a shift of 12, day 18 runs
    // it.
    if (period > 0 && (day + player->MonthRndShift) % period == 0) updateForeignPolicy();
    {
        PROFILE_SCOPE("SLPlayerAI::agitateOurCities");
        parts.agitateOurCities(id);
    }
    {
        PROFILE_SCOPE("SLPlayerAI::increaseIndustryProduction");
        parts.increaseIndustryProduction(id);
    }
}

void SLPlayerAI::defineStrategyType()
{
    PROFILE_SCOPE("SLPlayerAI::defineStrategyType");
    const int own = player->getRatingBalance();
    // Starts just below the own balance, so only an enemy that is really stronger can lead to
    // Defence. With 50 of its own, enemies at 30 and 70 give Defence, while 30 and 50 give
    // Offensive, because a tie is not weaker.
    int strongest = own - 1;
    bool atWar = false;
    if (const SLPlayersManager* players = SLPlayersManager::getInstance()) {
        for (int id = 0; id < players->getPlayerCount(); ++id) {
            const SLPlayer* other = players->getPlayer(id);
            // Rebels are passed over, so hostility with them alone leaves the strategy at Peace.
            if (!other || other == player || other->isRebel()) continue;
            if (other->isEnemy(player->getId())) {
                atWar = true;
                strongest = std::max(strongest, other->getRatingBalance());
            }
        }
    }
    const int type = !atWar ? stPeace : own < strongest ? stDefence : stOffensive;
    const bool changed = type != StrategyType;
    StrategyType = type;
    // The field starts as Peace, so a new AI without enemies logs nothing on its first day.
    if (changed) AILogLine("AI", player->getNationKey(), "", "changeStrategyType").plain(StrategyTypeName(type)).write();
}

void SLPlayerAI::updateForeignPolicy()
{
    if (player->isNeutral() || player->isRebel()) return;
    SLDiplomacyManager* manager = SLDiplomacyManager::getInstance();
    if (SLDiplomacy* diplomacy = manager ? manager->getDiplomacy(player->getId()) : nullptr) diplomacy->updateAI(otNoOffer);
}

// The loading flag sets the direction: true reads the node into the fields, false publishes the
// fields in the node. A value of the wrong type is reported and leaves its field as it was,
// without stopping the other one.
void SLPlayerAI::bindAttributes(const AttrHolder& node, bool loading)
{
    if (!node) return;
    if (!Attr::bindVariable(node, "StrategyType", &StrategyType, loading))
        OCC::LogStream::writeLine("WARNING", "SLPlayerAI::bindAttributes: \"StrategyType\" is not an integer; the strategy stays");
    if (!Attr::bindVariable(node, "TechForDevelopment", &TechForDevelopment, loading))
        OCC::LogStream::writeLine("WARNING", "SLPlayerAI::bindAttributes: \"TechForDevelopment\" is not a string; the research aim stays");
}

bool SLPlayerAI::store(const AttrHolder& playerNode)
{
    const AttrHolder node = playerNode.getObjectAttribute("PlayerAI", true);
    bindAttributes(node, false);
    // The save tree keeps copies: it may be written after this AI has gone.
    for (const char* key : {"StrategyType", "TechForDevelopment"})
        if (const Attr::AttributePtr& attr = node.getAttribute(key)) attr->makeValueLocal();
    m_war->store(node);
    m_builder->store(node);
    return true;
}

bool SLPlayerAI::load(const AttrHolder& playerNode)
{
    const AttrHolder node = playerNode ? playerNode.getObjectAttribute("PlayerAI", false) : AttrHolder();
    if (!node) return false;
    bindAttributes(node, true);
    // Cuts the node loose from the fields once they are read, so later changes of strategy or
    // research aim do not show through the loaded tree.
    for (const char* key : {"StrategyType", "TechForDevelopment"})
        if (const Attr::AttributePtr& attr = node.getAttribute(key)) attr->makeValueLocal();
    if (!m_war->load(node))
        OCC::LogStream::writeLine("ERROR", "SLPlayerAI::load() : SLWarAI loading failed!!!");
    m_builder->load(node);
    return true;
}
