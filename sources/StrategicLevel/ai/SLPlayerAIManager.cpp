/** @file SLPlayerAIManager.cpp The players' AIs behind their face. */
#include "StrategicLevel/ai/SLPlayerAIManager.h"

#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLBuilderAI.h"
#include "StrategicLevel/ai/SLEconomistAI.h"
#include "StrategicLevel/ai/SLPersonSkillsAI.h"
#include "StrategicLevel/ai/SLForcesProviderAI.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/diag/Profiler.h"

// Routes calls that name a player by id to that player's own SLPlayerAI. The constructor builds
// the AIs and registers this object behind three faces; the methods then look the AI up with getAI
// and pass the call to it or to its war AI, builder, economist, skills or forces provider. An id
// without an AI makes a call do nothing, or return false, null, zero or an empty list. Person and
// city ids are resolved on the way. After a load, relinkTasks has to follow once the persons
// exist, and the destructor frees the persons from their tasks before the faces are withdrawn.
SLPlayerAIManager::SLPlayerAIManager(SLPlayersManager& players, const OIP::IAttribute* gameParams)
{
    // The index in m_ais is the player id, so an id without a player still takes a slot. With
    // players 0 and 2 and nobody at 1, the vector holds three entries and getAI(2) still finds the
    // right one.
    for (int id = 0; id < players.getPlayerCount(); ++id) {
        SLPlayer* player = players.getPlayer(id);
        m_ais.push_back(player ? std::make_unique<SLPlayerAI>(*player, gameParams) : nullptr);
    }
    SLPlayerAIFace::install(this);
    SLWarAIFace::install(this);
    if (!SLAIPartsFace::isInstalled()) SLAIPartsFace::install(this);
}

SLPlayerAIManager::~SLPlayerAIManager()
{
    // The persons may outlive their tasks: they let go of them while the war AIs still answer.
    for (auto& ai : m_ais)
        if (ai) ai->getWarAI().releasePersons();
    // A face is withdrawn only while it still points here. Another object may hold the parts face,
    // and clearing it blindly would cut that one off.
    if (&SLAIPartsFace::get() == this) SLAIPartsFace::install(nullptr);
    if (&SLWarAIFace::get() == this) SLWarAIFace::install(nullptr);
    if (&SLPlayerAIFace::get() == this) SLPlayerAIFace::install(nullptr);
}

SLPlayerAI* SLPlayerAIManager::getAI(int playerId) const
{
    // The sign is tested before the cast, since -1 as size_t would become a huge index. An empty
    // slot yields null too, so callers need one test for both cases.
    return playerId >= 0 && playerId < int(m_ais.size()) ? m_ais[size_t(playerId)].get() : nullptr;
}

void SLPlayerAIManager::relinkTasks()
{
    // A second call changes nothing, because each war AI empties its list of pending links when it
    // is done.
    for (auto& ai : m_ais)
        if (ai) ai->getWarAI().relinkTasks();
}

void SLPlayerAIManager::dailyUpdate(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->dailyUpdate();
}

void SLPlayerAIManager::developSkills(int playerId, int personId)
{
    if (!getAI(playerId)) return;
    PROFILE_SCOPE("SLPlayerAI::developPersonSkills");
    SLAIPartsFace::get().developPersonSkills(playerId, personId);
}

void SLPlayerAIManager::landingStep(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().updateAmericanLanding(false);
}

void SLPlayerAIManager::onForeignPerson(int playerId, int personId)
{
    // An unknown person id arrives as null, which onAlienInCity ignores.
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().onAlienInCity(slai::person(personId));
}

void SLPlayerAIManager::attackWeakFrontierEnemyCity(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().attackWeakFrontierEnemyCity();
}

void SLPlayerAIManager::constructBuildings(int playerId, int cityId)
{
    SLPlayerAI* ai = getAI(playerId);
    SLCity* city = slai::city(cityId);
    // The owner is compared because the city is looked up by id alone: a player's builder must not
    // build in a city that belongs to somebody else.
    if (ai && city && city->PlayerId == playerId) ai->getBuilder().constructBuildings(*city, nullptr);
}

void SLPlayerAIManager::updateAmericanLanding(int playerId, bool forced)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().updateAmericanLanding(forced);
}

// --- the persons' commands

bool SLPlayerAIManager::attackCity(int playerId, int personId, int cityId)
{
    SLPlayerAI* ai = getAI(playerId);
    SLPerson* person = slai::person(personId);
    // The war AI answers with a number here: zero and above count as success, a negative one as
    // refusal.
    return ai && person && ai->getWarAI().attackCity(person, cityId) >= 0;
}

SLTaskAI* SLPlayerAIManager::addTask(int playerId, const std::string& name, int type)
{
    SLPlayerAI* ai = getAI(playerId);
    // Null also comes back when the type is out of range or a task of this name and type already
    // exists. The war AI keeps ownership of the task it returns.
    return ai ? ai->getWarAI().addTask(name, type) : nullptr;
}

SLTaskAI* SLPlayerAIManager::findTask(int playerId, const std::string& name, int type) const
{
    const SLPlayerAI* ai = getAI(playerId);
    return ai ? ai->getWarAI().findTask(name, type) : nullptr;
}

void SLPlayerAIManager::removeTask(int playerId, SLTaskAI* task)
{
    // The task is destroyed by this call, so whoever carries it must drop the pointer.
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().removeTask(task);
}

bool SLPlayerAIManager::hasSuperiority(int playerId, const SLArmyRef& ours, const SLArmyRef& theirs, bool squadsInReach) const
{
    SLPlayerAI* ai = getAI(playerId);
    // squadsInReach applies to our side only; isStronger counts the enemy's squads in reach in
    // either case.
    return ai && ai->getWarAI().isStronger(ours, theirs, squadsInReach);
}

std::vector<int> SLPlayerAIManager::getCitiesByThreat(int playerId) const
{
    std::vector<int> out;
    // The map is walked in rising order, so the least threatened city comes first and the most
    // threatened last.
    if (SLPlayerAI* ai = getAI(playerId))
        for (const auto& [threat, city] : ai->getWarAI().getCitiesByThreat()) out.push_back(city);
    return out;
}

std::vector<int> SLPlayerAIManager::getPersonsForTask(int playerId, int type) const
{
    std::vector<int> out;
    // Persons without a task come first, then the others by rising priority of the task they would
    // have to give up.
    if (SLPlayerAI* ai = getAI(playerId))
        for (const auto& [key, person] : ai->getWarAI().collectAvailablePersons(type)) out.push_back(person->getId());
    return out;
}

int SLPlayerAIManager::getSpareSquads(int playerId, const SLArmyRef& army) const
{
    const SLArmy* found = getAI(playerId) ? slai::army(army, false) : nullptr;
    return found ? SLForcesProviderAI::getArmySurplus(*found) : 0;
}

void SLPlayerAIManager::giveSquads(int playerId, int personId, const SLArmyRef& to, int maxSquads)
{
    SLPlayerAI* ai = getAI(playerId);
    SLPerson* person = slai::person(personId);
    // The army is looked up only when both the AI and the person exist, so a failed call does not
    // touch it.
    SLArmy* target = ai && person ? slai::army(to, true) : nullptr;
    if (target) ai->getForcesProvider().giveSquads(*person, *target, maxSquads);
}

void SLPlayerAIManager::takeSquads(int playerId, const SLArmyRef& from, int personId, int maxSquads)
{
    SLPlayerAI* ai = getAI(playerId);
    SLPerson* person = slai::person(personId);
    SLArmy* source = ai && person ? slai::army(from, false) : nullptr;
    if (source) ai->getForcesProvider().takeSquads(*source, *person, maxSquads);
}

bool SLPlayerAIManager::usesBudgetItems(int playerId) const
{
    const SLPlayerAI* ai = getAI(playerId);
    return ai && ai->usesBudgetItems();
}

void SLPlayerAIManager::provideMainPerson(int playerId)
{
    // Takes the same way through the face as developSkills; ensureMainPerson below is where it
    // arrives when this object is installed.
    if (getAI(playerId)) SLAIPartsFace::get().ensureMainPerson(playerId);
}

void SLPlayerAIManager::store(int playerId, const AttrHolder& playerNode) const
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->store(playerNode);
}

bool SLPlayerAIManager::load(int playerId, const AttrHolder& playerNode)
{
    SLPlayerAI* ai = getAI(playerId);
    // False means either that the player has no AI or that the AI could not load its node.
    return ai && ai->load(playerNode);
}

void SLPlayerAIManager::leaveGarrison(int playerId, int cityId, int personId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().leaveGarrison(cityId, slai::person(personId));
}

void SLPlayerAIManager::putDownRebellion(int playerId, int cityId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getWarAI().putDownRebellion(cityId);
}

// --- the parts of the player AI's day

void SLPlayerAIManager::economistDay(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getEconomist().dailyUpdate();
}

void SLPlayerAIManager::economistWeeklyReview(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getEconomist().weeklyReview();
}

void SLPlayerAIManager::hirePerson(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->hirePerson();
}

void SLPlayerAIManager::chooseResearch(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->chooseResearch();
}

void SLPlayerAIManager::ensureMainPerson(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->ensureMainPerson();
}

void SLPlayerAIManager::developPersonSkills(int playerId, int personId)
{
    SLPlayerAI* ai = getAI(playerId);
    SLPerson* person = slai::person(personId);
    // The AI takes the person by reference, so an id that resolves to nobody has to stop here.
    if (ai && person) ai->developPersonSkills(*person);
}

void SLPlayerAIManager::builderWeek(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getBuilder().weeklyUpdate();
}

void SLPlayerAIManager::personSkillsUpdate(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->getPersonSkills().update();
}

void SLPlayerAIManager::agitateOurCities(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->agitateOurCities();
}

void SLPlayerAIManager::increaseIndustryProduction(int playerId)
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->increaseIndustryProduction();
}
