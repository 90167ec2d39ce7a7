/** @file SLAILog.h The strategic AI's operations log: one line per decision, with the level's day number. */
#pragma once

#include <string>

/// The day number the AI log and the AI's periodic work use: the level's, 0 while no level runs.
int GetAILogDay();

/**
 * One line of the AI operations log, a "MESSAGE" entry of TAB-separated columns: "Level#SL",
 * "Day#" the day number, "SubType#" ("AI" for automatic decisions, "Common" for general events),
 * "Player#" the player's key (when there is one), "SLObjects#" the kind of object (when named),
 * "SLOperations#" the operation (when named), then the operation's own columns in the order given:
 * keyed ("SLCity#Ostwald") or plain ("Person", then the person's key).
 *
 *     AILogLine("AI", "Germany", "", "changeStrategyType").plain("Defence").write();
 *
 * Log readers split the text on TABs and "#", so the columns are a contract: every writer of the
 * strategic layer builds its lines here.
 */
class AILogLine {
public:
    AILogLine(const std::string& subType, const std::string& player, const std::string& object, const std::string& operation);

    AILogLine& key(const std::string& name, const std::string& value);
    AILogLine& key(const std::string& name, int value);
    AILogLine& plain(const std::string& value);
    AILogLine& plain(int value);

    const std::string& text() const { return m_text; }
    /// Writes the line as one "MESSAGE" entry.
    void write() const;

private:
    std::string m_text;
};
