/** @file SLMessageManager.h The game messages: what the strategic layer tells the player, kept for the message log and saved. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <string>
#include <vector>

/**
 * Where a message's value leads when the player clicks it: a kind and its argument, data from
 * which the game builds the Lua it runs. A save keeps this data, never code, so no save can make
 * a click run anything but the game's own commands with a name or a number quoted into them.
 */
struct SLMessageLink {
    enum Kind { None, City, CitySelect, Select, Person };
    Kind kind = None;
    std::string target;  ///< the city's name key, or the person's id in decimal

    /**
     * The link of one of the click scripts the game writes (a city's, a city's with its select
     * script after it or alone, a person's): sl_game_msg_log_on_city_name_click("<city>"), the same
     * followed by SL:get_my_player():select_city("<city>",false) (with or without a TAB between),
     * that select script alone, or sl_game_msg_log_on_person_name_click(<id>). Any other text is
     * no link (kind None), and `refused` tells a text that was not empty (a script the game
     * does not write) from an empty one (plain text).
     */
    static SLMessageLink fromScript(const std::string& script, bool& refused);
    /// The Lua the game runs for the link; empty for None.
    std::string command() const;
    /// The saved kind: "", "city", "city_select", "select", "person"; and back (None for an unknown name).
    const char* kindName() const;
    static Kind kindFromName(const std::string& name);
};

/** A named value of a message: the text widget of the message record that shows it, the text, and where a click leads. */
class SLMessageArg {
public:
    SLMessageArg() = default;
    /// `script` is one of the click scripts the game writes (SLMessageLink::fromScript); any other is dropped with a WARNING.
    SLMessageArg(std::string name, std::wstring value, const std::string& script);

    /**
     * Storing packs the fields into the binary attribute "SLMessageArg" of node: the name, an empty
     * script (what an older game reads in its place runs nothing), the value, then the link's kind
     * and argument. Loading reads it back, or, in a node without it, the attributes "Name",
     * "Script" and "Value". A script an older save holds in place of the link becomes the same
     * link when it is one the game writes; any other is dropped with a WARNING and the value shows
     * as plain text. A load answers false when the record is damaged (it then keeps what it read whole).
     */
    bool serialize(const AttrHolder& node, bool loading);

    /// The Lua run when the player clicks the value, built from the link; empty for plain text.
    std::string script() const { return Link.command(); }

    std::string Name;    ///< the widget ("person", "city", "nation", ...)
    std::wstring Value;  ///< the display text
    SLMessageLink Link;  ///< where a click leads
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

    /// `script`: one of the click scripts the game writes, or empty (SLMessageArg).
    void addArg(const std::string& name, const std::wstring& value, const std::string& script);
    void addArg(const SLMessageArg& arg);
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
    /// False when a record, an argument's or the date is damaged; the rest is loaded all the same.
    bool load(const AttrHolder& node);
    /// The type, key and source: binary attribute "SLMessage", or the attributes "Type", "Ids", "Source".
    /// A load answers false when the record is damaged.
    bool serialize(const AttrHolder& node, bool loading);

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
    /// Appends the saved messages after those held; false without "MessageManager" (list unchanged) or when a
    /// message is damaged (the messages are appended all the same).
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
