/** @file SLAILog.cpp The AI operations log line. */
#include "StrategicLevel/map/shell/SLAILog.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "core/diag/LogStream.h"

// Gathers one log line in a string and writes it in one go. The constructor lays down the fixed
// columns, then key and plain append theirs in call order and return the line itself, so calls
// chain. The day is read at construction, and nothing is logged before write.
int GetAILogDay()
{
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    return level ? level->getDayNumber() : 0;
}

AILogLine::AILogLine(const std::string& subType, const std::string& player, const std::string& object, const std::string& operation)
{
    m_text = "Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#" + subType;
    // An empty argument drops its whole column, so the columns after it have no fixed index.
    if (!player.empty()) key("Player", player);
    if (!object.empty()) key("SLObjects", object);
    if (!operation.empty()) key("SLOperations", operation);
}

AILogLine& AILogLine::key(const std::string& name, const std::string& value)
{
    m_text += '\t';
    m_text += name;
    m_text += '#';
    m_text += value;
    return *this;
}

AILogLine& AILogLine::key(const std::string& name, int value) { return key(name, std::to_string(value)); }

AILogLine& AILogLine::plain(const std::string& value)
{
    m_text += '\t';
    m_text += value;
    return *this;
}

AILogLine& AILogLine::plain(int value) { return plain(std::to_string(value)); }

void AILogLine::write() const { OCC::LogStream::writeLine("MESSAGE", m_text); }
