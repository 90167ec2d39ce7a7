/** @file StrategicSessionAI.cpp The session's game messages and players' AIs: made, saved and removed with the campaign. */
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/events/SLCheckDayCounterCmd.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "core/diag/LogStream.h"

void StrategicSession::buildMessages()
{
    // Saved programs may hold the generic commands: their makers must be known before any load.
    (void)GenericCommandsRegistered();
    m_messages = std::make_unique<SLMessageManager>();
}

void StrategicSession::buildPlayerAIs()
{
    // The forces providers read their construction templates from the persons' parameter tree, the game's.
    m_playerAIs = std::make_unique<SLPlayerAIManager>(*m_players, SLPersonManager::gameParams());
    // The player AIs take the foreign policy decisions on their own monthly days.
    if (m_diplomacy) m_diplomacy->setRunsInitiatives(false);
}

void StrategicSession::teardownEventsAndAI()
{
    if (m_diplomacy) m_diplomacy->setRunsInitiatives(true);
    m_playerAIs.reset();
    m_messages.reset();
}

void StrategicSession::storeEventsAndAI(const AttrHolder& node) const
{
    if (m_messages) m_messages->store(node);
}

bool StrategicSession::loadEventsAndAI(const AttrHolder& node)
{
    // The persons are loaded now: the computer players' tasks go back to those who carried them.
    if (m_playerAIs) m_playerAIs->relinkTasks();
    if (!m_messages) return true;
    // The loaded game's messages replace those of the game that ran before.
    m_messages.reset();
    m_messages = std::make_unique<SLMessageManager>();
    bool whole = true;
    if (!node.getObjectAttribute("MessageManager", false))
        OCC::LogStream::writeLine("WARNING", "StrategicSession::load: the save has no \"MessageManager\"; no messages");
    else if (!m_messages->load(node))
        whole = false;
    // The log shown while nothing is selected is laid out only as it is shown: shown now, it still holds the
    // messages just replaced, and lays out the loaded ones.
    SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    if (middle && middle->getCurrentKind() == SLMiddlePanel::KindLog) middle->showPage(SLMiddlePanel::KindLog, middle->isForeignView());
    return whole;
}
