/** @file SLMessageManager.h The game messages: what the strategic layer tells the player, kept for the message log and saved. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <string>
#include <vector>

/** A named value of a message: the text widget of the message record that shows it, the text, and the Lua run on a click. */
class SLMessageArg {
public:
    SLMessageArg() = default;
    SLMessageArg(std::string name, std::wstring value, std::string script)
        : Name(std::move(name)), Value(std::move(value)), Script(std::move(script))
    {
    }

    /**
     * Storing packs the three fields into the binary attribute "SLMessageArg" of node; loading
     * reads it back, or, in a node without it, the attributes "Name", "Script" and "Value".
     */
    void serialize(const AttrHolder& node, bool loading);

    std::string Name;    ///< the widget ("person", "city", "nation", ...)
    std::wstring Value;  ///< the display text
    std::string Script;  ///< Lua run when the player clicks the value; empty for plain text
};

/**
 * One game message: its type (0 peace .. 8 page; the log page picks the icon by it), the key of its
 * text in the argument string table, the date it was posted, an optional source (as a rule the
 * name of the player it concerns) and its arguments in the order added.
 *
 * Owns: its arguments.
 */
class SLMessage {
public:
    /// A message for loading: type 9 (none), no key, no source, no arguments, the date year 0, 1 January.
    SLMessage();
    SLMessage(int type, std::string ids, const GameDate& date);

    void addArg(const std::string& name, const std::wstring& value, const std::string& script);
    void setSource(const std::wstring& text) { Source = text; }

    int getType() const { return Type; }
    const std::string& getIds() const { return Ids; }
    const GameDate& getDate() const { return Date; }
    const std::wstring& getSource() const { return Source; }
    size_t getArgCount() const { return Arguments.size(); }
    /// The argument at index, or null.
    const SLMessageArg* getArg(size_t index) const;

    /**
     * Steps a cursor over the arguments: the first call gives the first one; after the last the
     * call answers false and the cursor starts again. Empty slots of a damaged load are passed over.
     */
    bool nextArg(const SLMessageArg*& arg) const;

    /// Fields, "Date" and, with arguments, "Arguments" {"0", "1", ...} into node.
    void store(const AttrHolder& node) const;
    bool load(const AttrHolder& node);
    /// The type, key and source: binary attribute "SLMessage", or the attributes "Type", "Ids", "Source".
    void serialize(const AttrHolder& node, bool loading);

private:
    int Type = 9;
    std::string Ids;
    std::vector<std::unique_ptr<SLMessageArg>> Arguments;
    GameDate Date{0, 1, 1};
    std::wstring Source;
    mutable size_t m_cursor = 0;
};

/**
 * The game messages of the campaign, in posting order. Any part of the strategic layer that tells
 * the player about an event posts one:
 *
 *     SLMessage* m = SLMessageManager::getInstance()->addMessage(5, "IDS_MSG_OnSquadsDone");
 *     m->addArg("city", cityName, "sl_game_msg_log_on_city_name_click(\"" + key + "\")");
 *     m->setSource(player->getName());
 *
 * The list only grows (the log page lays out the newest ones); the changed flag tells the page to
 * rebuild. Saved whole under "MessageManager" {"Message_0", "Message_1", ...}.
 *
 * Lifecycle: made by the session with its managers, destroyed with it. Owns: the messages.
 * Main thread only.
 */
class SLMessageManager : public OCC::Singleton<SLMessageManager> {
public:
    SLMessageManager();
    ~SLMessageManager() override;

    /// A new message of that type and text key, dated today (the level's date; year 0 without a level), kept by the manager.
    SLMessage* addMessage(int type, const std::string& idsKey);
    /// The message at index, or null.
    SLMessage* getMessage(size_t index) const;
    size_t getMessageCount() const { return m_messages.size(); }

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    void store(const AttrHolder& parent) const;
    /// Appends the saved messages after those held; false (list unchanged) without "MessageManager".
    bool load(const AttrHolder& parent);

private:
    std::vector<std::unique_ptr<SLMessage>> m_messages;
    bool m_changed = false;
};

/**
 * Posts a message through the running manager: its arguments in order, then the source when not
 * empty. Null (nothing kept) while no manager runs, as in tests of the posting parts alone.
 */
SLMessage* PostGameMessage(int type, const std::string& idsKey, const std::vector<SLMessageArg>& args, const std::wstring& source = {});
