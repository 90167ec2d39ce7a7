/** @file SLPlayerAIManager.cpp The players' AIs behind their face. */
#include "StrategicLevel/ai/SLPlayerAIManager.h"

#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/diag/Profiler.h"

SLPlayerAIManager::SLPlayerAIManager(SLPlayersManager& players)
{
    for (int id = 0; id < players.getPlayerCount(); ++id) {
        SLPlayer* player = players.getPlayer(id);
        m_ais.push_back(player ? std::make_unique<SLPlayerAI>(*player) : nullptr);
    }
    SLPlayerAIFace::install(this);
}

SLPlayerAIManager::~SLPlayerAIManager()
{
    if (&SLPlayerAIFace::get() == this) SLPlayerAIFace::install(nullptr);
}

SLPlayerAI* SLPlayerAIManager::getAI(int playerId) const
{
    return playerId >= 0 && playerId < int(m_ais.size()) ? m_ais[size_t(playerId)].get() : nullptr;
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
    if (getAI(playerId)) SLAIPartsFace::get().landingStep(playerId);
}

void SLPlayerAIManager::onForeignPerson(int playerId, int personId)
{
    if (getAI(playerId)) SLAIPartsFace::get().onForeignPerson(playerId, personId);
}

bool SLPlayerAIManager::usesBudgetItems(int playerId) const
{
    const SLPlayerAI* ai = getAI(playerId);
    return ai && ai->usesBudgetItems();
}

void SLPlayerAIManager::provideMainPerson(int playerId)
{
    if (getAI(playerId)) SLAIPartsFace::get().ensureMainPerson(playerId);
}

void SLPlayerAIManager::store(int playerId, const AttrHolder& playerNode) const
{
    if (SLPlayerAI* ai = getAI(playerId)) ai->store(playerNode);
}

bool SLPlayerAIManager::load(int playerId, const AttrHolder& playerNode)
{
    SLPlayerAI* ai = getAI(playerId);
    return ai && ai->load(playerNode);
}
