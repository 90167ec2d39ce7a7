// The game messages: posting, the packed records, the save and its damaged forms.
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"
#include "engine/script/LuaText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/// The three messages of a short campaign: a pact with two nations, a hired person with a click script, a bare one.
void postThree(SLMessageManager& messages)
{
    // Each message exercises a different part of the save: this one has two arguments without
    // scripts and a source, the second has scripted and unscripted arguments but no source, and
    // the third has neither arguments nor source.
    SLMessage* pact = messages.addMessage(0, "IDS_MSG_OnPeacePact_1_2");
    pact->addArg("nation1", L"Alvenia", "");
    pact->addArg("nation2", L"Боровия", "");
    pact->setSource(L"Alvenia");
    SLMessage* hired = messages.addMessage(8, "IDS_PERSON_HIRE_MSG");
    // The name holds a letter outside ASCII and a character beyond the 16-bit range, so a save
    // that narrowed wide texts or cut them to one unit per character would fail the comparison
    // after loading. The script has the form the link reader accepts for a person, here number 7.
    hired->addArg("person", L"Jan Kühn \U0001F451", "sl_game_msg_log_on_person_name_click(7)");
    hired->addArg("nation", L"Alvenia", "");
    messages.addMessage(3, "IDS_MSG_OnTechDevelopingDone");
}

// Gives the names in the node's own order of iteration, so the tests that compare the list check
// the order of the children as well as their names.
std::vector<std::string> childNames(const AttrHolder& node)
{
    std::vector<std::string> names;
    for (auto it = node.begin(); it != node.end(); ++it) names.push_back(it->first);
    return names;
}

// The count is asserted first because the loop indexes both messages by the first one's count. A
// failed ASSERT leaves only this helper, and the calling test carries on with its next check.
void expectSameArgs(const SLMessage& a, const SLMessage& b)
{
    ASSERT_EQ(a.getArgCount(), b.getArgCount()) << a.getIds();
    for (size_t i = 0; i < a.getArgCount(); ++i) {
        EXPECT_EQ(a.getArg(i)->Name, b.getArg(i)->Name);
        EXPECT_EQ(a.getArg(i)->Value, b.getArg(i)->Value);
        EXPECT_EQ(a.getArg(i)->script(), b.getArg(i)->script());
    }
}

/// A binary record (by default "SLMessage") holding exactly `data` as its bytes in use.
void putRecord(const AttrHolder& node, const std::vector<uint8_t>& data, const char* name = "SLMessage")
{
    // The copy does not tell the chunk how much of it is in use, so the length is set by hand
    // before the chunk is measured and stored. The data has to fit the chunk's own buffer and a
    // 16-bit length; the callers pass a few hundred bytes at most.
    NetDataChunk chunk;
    std::memcpy(chunk.begin(), data.data(), data.size());
    chunk.length = uint16_t(data.size());
    auto* bytes = new OCC::DataChunk(int(chunk.getStoredSize()));
    chunk.store(bytes->data());
    node.getBinaryAttribute(name, true)->setValue(Attr::DataChunkPtr(bytes));
}

/// The bytes of a text part of a record: its 16-bit count, then the bytes (a wide text: one unit per ASCII character).
void appendText(std::vector<uint8_t>& data, const std::string& text, bool wide = false)
{
    // The count goes low byte first and counts characters, not bytes: "Ostwald" written wide is 7,
    // 0 and then 14 bytes, while written narrow it is 7, 0 and then 7 bytes.
    data.push_back(uint8_t(text.size() & 0xFF));
    data.push_back(uint8_t(text.size() >> 8));
    for (char c : text) {
        data.push_back(uint8_t(c));
        // The zero is the high byte of a 16-bit unit, which is right only for ASCII characters;
        // other wide texts can't be built with this helper.
        if (wide) data.push_back(0);
    }
}

/// An argument's record as a save holds it: name, script, value and, in a save of this game, the link's kind and argument.
std::vector<uint8_t> argRecord(const std::string& script, const std::vector<std::string>& link = {})
{
    // With no link given, the record ends after the value, which is the layout of an older save. A
    // link adds two more texts, its kind and its argument. The name "city" takes 2 + 4 = 6 bytes,
    // so the script's count starts at byte 6, a place the link test reads directly.
    std::vector<uint8_t> data;
    appendText(data, "city");
    appendText(data, script);
    appendText(data, "Ostwald", true);
    for (const std::string& part : link) appendText(data, part);
    return data;
}

}  // namespace

TEST(SLMessageManager, PostedMessagesCarryTheDateTheirArgumentsAndSource)
{
    // addMessage() is given no date: a message takes the level's, so the level must exist and have
    // its date set before anything is posted.
    CStrategicLevel level;
    ASSERT_TRUE(level.setDate(GameDate(1910, 5, 3)));
    SLMessageManager messages;
    EXPECT_EQ(SLMessageManager::getInstance(), &messages);
    EXPECT_FALSE(messages.isChanged());
    postThree(messages);
    EXPECT_TRUE(messages.isChanged());
    ASSERT_EQ(messages.getMessageCount(), 3u);
    // Three messages have the indices 0 to 2; an index past the last gives null, which callers can
    // test for.
    EXPECT_EQ(messages.getMessage(3), nullptr);
    const SLMessage& pact = *messages.getMessage(0);
    EXPECT_EQ(pact.getType(), 0);
    EXPECT_EQ(pact.getSource(), L"Alvenia");
    // The text holds year, month, day and weekday, with Tuesday as 2, followed by four parts that
    // are zero for a date set without a time.
    EXPECT_EQ(pact.getDate().toSaveText(), "1910 5 3 2 0 0 0 0");  // a Tuesday
    // The cursor goes over the arguments in order, answers false after the last, then starts again.
    std::vector<std::string> seen;
    // Null stands for the place before the first argument. The call that answers false leaves the
    // cursor ready for a new round, so the same variable is used again below without being reset.
    const SLMessageArg* arg = nullptr;
    while (pact.nextArg(arg)) seen.push_back(arg->Name);
    EXPECT_EQ(seen, (std::vector<std::string>{"nation1", "nation2"}));
    ASSERT_TRUE(pact.nextArg(arg));
    EXPECT_EQ(arg->Name, "nation1");
    EXPECT_EQ(messages.getMessage(2)->getSource(), L"");
}

// Stores three messages, checks the shape of the tree, then loads it into a second manager while
// the first is still alive, so that the two can be compared field by field.
TEST(SLMessageManager, ASaveGivesBackEveryMessageWithItsWideTextsAndDate)
{
    CStrategicLevel level;
    ASSERT_TRUE(level.setDate(GameDate(1911, 2, 28)));
    SLMessageManager original;
    postThree(original);
    const AttrHolder root = AttrHolder::createObject("root");
    original.store(root);
    const AttrHolder node = root.getObjectAttribute("MessageManager", false);
    ASSERT_TRUE(node);
    // The children are named by the message's index in the list, and the arguments below them are
    // numbered from 0 in the same way.
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"Message_0", "Message_1", "Message_2"}));
    EXPECT_TRUE(node.getObjectAttribute("Message_1", false).getObjectAttribute("Arguments", false));
    EXPECT_FALSE(node.getObjectAttribute("Message_2", false).getObjectAttribute("Arguments", false)) << "no arguments, no node";
    EXPECT_EQ(childNames(node.getObjectAttribute("Message_1", false).getObjectAttribute("Arguments", false)),
              (std::vector<std::string>{"0", "1"}));
    {
        SLMessageManager loaded;
        ASSERT_TRUE(loaded.load(root));
        // Loading messages marks the manager as changed, just as posting does, although nothing
        // new was posted.
        EXPECT_TRUE(loaded.isChanged());
        ASSERT_EQ(loaded.getMessageCount(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const SLMessage& a = *original.getMessage(i);
            const SLMessage& b = *loaded.getMessage(i);
            EXPECT_EQ(a.getType(), b.getType());
            EXPECT_EQ(a.getIds(), b.getIds());
            EXPECT_EQ(a.getSource(), b.getSource());
            EXPECT_EQ(a.getDate().toSaveText(), b.getDate().toSaveText());
            expectSameArgs(a, b);
        }
        // A second load appends after what the manager holds.
        ASSERT_TRUE(loaded.load(root));
        // The three messages already there stay and the three from the save follow them, 3 + 3 =
        // 6, so index 3 is the pact again. Whoever wants only the saved messages has to load into
        // an empty manager.
        EXPECT_EQ(loaded.getMessageCount(), 6u);
        EXPECT_EQ(loaded.getMessage(3)->getIds(), "IDS_MSG_OnPeacePact_1_2");
    }
}

TEST(SLMessageManager, AGapInTheSavedMessagesLosesNoMessageAfterIt)
{
    const AttrHolder root = AttrHolder::createObject("root");
    {
        SLMessageManager messages;
        postThree(messages);
        messages.store(root);
    }
    // This leaves Message_0 and Message_2. A loader that counted up and stopped at the first
    // missing name would bring back the first alone. The list closes the gap, so the former
    // Message_2 is found at index 1.
    root.getObjectAttribute("MessageManager", false).removeAttribute("Message_1");
    SLMessageManager loaded;
    ASSERT_TRUE(loaded.load(root));
    ASSERT_EQ(loaded.getMessageCount(), 2u);
    EXPECT_EQ(loaded.getMessage(0)->getIds(), "IDS_MSG_OnPeacePact_1_2");
    EXPECT_EQ(loaded.getMessage(1)->getIds(), "IDS_MSG_OnTechDevelopingDone");
}

TEST(SLMessageManager, ASaveWithoutMessagesLeavesTheListAsItWas)
{
    SLMessageManager messages;
    messages.addMessage(4, "IDS_A");
    // Posting has set the flag, so it is cleared here; otherwise the last check could not tell
    // whether the failed load had touched it.
    messages.setChanged(false);
    EXPECT_FALSE(messages.load(AttrHolder::createObject("root")));
    EXPECT_EQ(messages.getMessageCount(), 1u);
    EXPECT_FALSE(messages.isChanged());
}

// Fills a node with one attribute for each field, loads it, stores the result as a packed record
// and loads that again. Both messages must then agree with the values written by hand, which shows
// that the two forms carry the same fields.
TEST(SLMessage, NamedAttributesLoadTheSameMessageAsThePackedRecord)
{
    const AttrHolder node = AttrHolder::createObject("Message_0");
    node.getIntAttribute("Type", true)->setValue(6);
    node.getStringAttribute("Ids", true)->setValue("IDS_MSG_OnCityCapture");
    node.getWideStringAttribute("Source", true)->setValue(L"Borovia");
    node.getStringAttribute("Date", true)->setValue("1910 6 1 3 0 0 0 0");
    const AttrHolder arg = node.getObjectAttribute("Arguments", true).getObjectAttribute("0", true);
    arg.getStringAttribute("Name", true)->setValue("city");
    arg.getWideStringAttribute("Value", true)->setValue(L"Ostwald");
    arg.getStringAttribute("Script", true)->setValue("sl_game_msg_log_on_city_name_click(\"Ostwald\")");

    SLMessage named;
    ASSERT_TRUE(named.load(node));
    const AttrHolder packed = AttrHolder::createObject("Message_0");
    named.store(packed);
    // store() writes the packed form even for a message that was read from named attributes, so an
    // old node is converted the next time it is saved.
    EXPECT_TRUE(packed.getAttribute("SLMessage"));
    SLMessage fromPacked;
    ASSERT_TRUE(fromPacked.load(packed));
    for (const SLMessage* m : {&named, &fromPacked}) {
        EXPECT_EQ(m->getType(), 6);
        EXPECT_EQ(m->getIds(), "IDS_MSG_OnCityCapture");
        EXPECT_EQ(m->getSource(), L"Borovia");
        EXPECT_EQ(m->getDate().toSaveText(), "1910 6 1 3 0 0 0 0");
        ASSERT_EQ(m->getArgCount(), 1u);
        EXPECT_EQ(m->getArg(0)->Value, L"Ostwald");
        EXPECT_EQ(m->getArg(0)->script(), "sl_game_msg_log_on_city_name_click(\"Ostwald\")");
    }
    // A message made for loading that finds nothing keeps type 9, year 0.
    SLMessage empty;
    // load() answers true even when the node holds nothing for it, so its result alone does not
    // show that a message was found; the fields simply keep their starting values.
    ASSERT_TRUE(empty.load(AttrHolder::createObject("x")));
    EXPECT_EQ(empty.getType(), 9);
    EXPECT_EQ(empty.getDate().toSaveText(), "0 1 1 0 0 0 0 0");
}

TEST(SLMessage, ArgumentsGoToThePlacesTheirNamesGiveAndStrayNamesArePassedOver)
{
    const AttrHolder node = AttrHolder::createObject("Message_0");
    const AttrHolder args = node.getObjectAttribute("Arguments", true);
    // "1" is created before "0" to show that the name, not the order of arrival, decides the
    // place. "7" has no neighbours 2 to 6 and "x" is no number, so neither becomes an argument and
    // the count stays 2.
    for (const char* name : {"1", "0", "7", "x"}) {
        const AttrHolder arg = args.getObjectAttribute(name, true);
        arg.getStringAttribute("Name", true)->setValue(std::string("arg") + name);
    }
    SLMessage message;
    ASSERT_TRUE(message.load(node));
    ASSERT_EQ(message.getArgCount(), 2u);
    EXPECT_EQ(message.getArg(0)->Name, "arg0");
    EXPECT_EQ(message.getArg(1)->Name, "arg1");
}

TEST(SLMessage, APartPastTheRecordLimitIsNotWrittenAndTheFieldKeepsItsValue)
{
    // Type (4 bytes) and the key (2 + 9990 bytes) fill the record; the source no longer fits whole.
    SLMessage big(5, std::string(9990, 'k'), GameDate(1910, 1, 1));
    // The type and key come to 4 + 2 + 9990 = 9996 bytes. This source would need 2 for its count
    // and 7 × 2 for its wide characters, 16 more. It is left out whole, not cut to fit.
    big.setSource(L"Alvenia");
    const AttrHolder node = AttrHolder::createObject("Message_0");
    big.store(node);
    SLMessage loaded(1, "IDS_OLD", GameDate(1910, 1, 1));
    // A source unlike the default shows the difference between a field left alone and one that was
    // emptied. The same trick is used in the tests of short and damaged records.
    loaded.setSource(L"kept");
    loaded.serialize(node, true);
    EXPECT_EQ(loaded.getType(), 5);
    EXPECT_EQ(loaded.getIds().size(), 9990u);
    EXPECT_EQ(loaded.getSource(), L"kept");
}

// Parts are read in order and each one stands by itself: those before the damage are taken over,
// and those from the damage on leave the message's fields as they were.
TEST(SLMessage, APartThatRunsPastTheStoredBytesIsNotRead)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int type;
        const char* ids;
    };
    // The first four bytes are the type, low byte first, and the next two the key's count. In the
    // first case the count says 50 but only 2 bytes follow, so type 6 is taken and the key stays.
    // In the last the key is whole, but no bytes are left for a source.
    const Case cases[] = {
        {"the key's count names more bytes than the record holds", {6, 0, 0, 0, 50, 0, 'a', 'b'}, 6, "IDS_OLD"},
        {"the key's count is cut", {6, 0, 0, 0, 3}, 6, "IDS_OLD"},
        {"the type is cut", {6, 0}, 1, "IDS_OLD"},
        {"a whole key", {7, 0, 0, 0, 2, 0, 'a', 'b'}, 7, "ab"},
    };
    for (const Case& c : cases) {
        const AttrHolder node = AttrHolder::createObject("Message_0");
        putRecord(node, c.data);
        SLMessage message(1, "IDS_OLD", GameDate(1910, 1, 1));
        message.setSource(L"kept");
        message.serialize(node, true);
        EXPECT_EQ(message.getType(), c.type) << c.what;
        EXPECT_EQ(message.getIds(), c.ids) << c.what;
        EXPECT_EQ(message.getSource(), L"kept") << c.what;
    }
}

// Unlike a record whose contents are cut short, one without a complete head yields no part at all:
// the type stays 2 and a single ERROR is logged.
TEST(SLMessage, ADamagedRecordIsReportedAndChangesNothing)
{
    const AttrHolder node = AttrHolder::createObject("Message_0");
    auto* bytes = new OCC::DataChunk(2);  // shorter than a record's head
    node.getBinaryAttribute("SLMessage", true)->setValue(Attr::DataChunkPtr(bytes));
    LogCapture log;
    SLMessage message(2, "IDS_OLD", GameDate(1910, 1, 1));
    message.serialize(node, true);
    EXPECT_EQ(message.getType(), 2);
    EXPECT_EQ(log.count("ERROR"), 1u);
}

// A save keeps a link as data: its kind and its argument, and no script an older game would run. The game's click
// scripts an older save holds become the same link; anything else is dropped with a WARNING and shows as plain text.
TEST(SLMessageArg, ASavedLinkIsDataAndAnOlderSavesScriptBecomesTheSameLinkOrIsDropped)
{
    // This is the name as plain text, after the backslash of the Lua literal has been taken away.
    // Because it contains a quote, the expected command needs LuaQuote() to escape it again, so
    // that it stays one string argument.
    const std::string quoteBreaker = "a\") os.exit() --";
    const struct {
        const char* what;
        std::vector<uint8_t> record;
        std::string command;  ///< the Lua a click runs; empty: no link
    } cases[] = {
        {"a city's click", argRecord("sl_game_msg_log_on_city_name_click(\"Ostwald\")"), "sl_game_msg_log_on_city_name_click(\"Ostwald\")"},
        {"a city's click and select",
         argRecord("sl_game_msg_log_on_city_name_click(\"Ostwald\")\tSL:get_my_player():select_city(\"Ostwald\",false)"),
         "sl_game_msg_log_on_city_name_click(\"Ostwald\")\tSL:get_my_player():select_city(\"Ostwald\",false)"},
        {"the same without the TAB", argRecord("sl_game_msg_log_on_city_name_click(\"Ostwald\")SL:get_my_player():select_city(\"Ostwald\",false)"),
         "sl_game_msg_log_on_city_name_click(\"Ostwald\")\tSL:get_my_player():select_city(\"Ostwald\",false)"},
        {"a city's select alone", argRecord("\tSL:get_my_player():select_city(\"Ostwald\",false)"),
         "SL:get_my_player():select_city(\"Ostwald\",false)"},
        {"a person's click", argRecord("sl_game_msg_log_on_person_name_click(7)"), "sl_game_msg_log_on_person_name_click(7)"},
        {"a name that closes its quote", argRecord("sl_game_msg_log_on_city_name_click(\"a\\\") os.exit() --\")"),
         "sl_game_msg_log_on_city_name_click(" + ScriptMgr::LuaQuote(quoteBreaker) + ")"},
        {"this game's link", argRecord("", {"city_select", "Ostwald"}),
         "sl_game_msg_log_on_city_name_click(\"Ostwald\")\tSL:get_my_player():select_city(\"Ostwald\",false)"},
        {"this game's person link", argRecord("", {"person", "12"}), "sl_game_msg_log_on_person_name_click(12)"},
        {"plain text", argRecord(""), ""},
        {"a program", argRecord("os.execute('touch /tmp/escaped')"), "!"},
        {"code after a city's click", argRecord("sl_game_msg_log_on_city_name_click(\"Ostwald\") os.exit()"), "!"},
        {"a select of another city", argRecord("sl_game_msg_log_on_city_name_click(\"Ostwald\")SL:get_my_player():select_city(\"Borsk\",false)"), "!"},
        {"a person that is code", argRecord("sl_game_msg_log_on_person_name_click(os.exit())"), "!"},
        {"a link of no kind", argRecord("", {"program", "rm -rf /"}), "!"},
        {"a person link that is no number", argRecord("", {"person", "1) os.exit("}), "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AttrHolder node = AttrHolder::createObject("0");
        putRecord(node, c.record, "SLMessageArg");
        SLMessageArg arg;
        // Made anew for each case, so a warning from an earlier case can't satisfy the check of a
        // later one.
        LogCapture log;
        arg.serialize(node, true);
        EXPECT_EQ(arg.Name, "city");
        EXPECT_EQ(arg.Value, L"Ostwald");
        // The "!" in the table is a mark, not a command: the link must be refused, leaving an
        // empty script and a warning. The plain text case also ends with an empty script but must
        // log no warning, since it never had a link.
        const bool dropped = c.command == "!";
        EXPECT_EQ(arg.script(), dropped ? std::string() : c.command);
        EXPECT_EQ(log.contains("is no link the game makes", "WARNING"), dropped) << log.text();
        // Saved again, the record holds the kind and the argument, and no script.
        const AttrHolder again = AttrHolder::createObject("0");
        arg.serialize(again, false);
        const Attr::DataChunkPtr bytes = again.getBinaryAttribute("SLMessageArg", false)->getValue();
        NetDataChunk chunk;
        ASSERT_TRUE(chunk.load(bytes->data(), bytes->data() + bytes->size()));
        ASSERT_GE(chunk.length, 6);
        // The name in front is still "city", 2 + 4 bytes, so bytes 6 and 7 are the script's count,
        // low byte first. Zero means the script's place is kept in the layout but left empty.
        EXPECT_EQ(chunk.begin()[6] | chunk.begin()[7] << 8, 0) << "the script's count";
        SLMessageArg reloaded;
        reloaded.serialize(again, true);
        // The second record has no script to fall back on, so an equal command here must have been
        // rebuilt from the stored kind and argument. For a refused link both sides are empty.
        EXPECT_EQ(reloaded.script(), arg.script());
        EXPECT_EQ(reloaded.Link.kind, arg.Link.kind);
    }
}

// A named-attribute save's script goes through the same door.
TEST(SLMessageArg, ANamedAttributeScriptThatIsNoLinkIsDropped)
{
    const AttrHolder node = AttrHolder::createObject("0");
    node.getStringAttribute("Name", true)->setValue("city");
    node.getStringAttribute("Script", true)->setValue("io.open('/tmp/escaped', 'w'):write('x')");
    node.getWideStringAttribute("Value", true)->setValue(L"Ostwald");
    SLMessageArg arg;
    LogCapture log;
    arg.serialize(node, true);
    // Only the script is refused; the name and value read beside it stay, so the message still
    // shows its text.
    EXPECT_EQ(arg.Value, L"Ostwald");
    EXPECT_EQ(arg.script(), "");
    // The warning quotes the argument's name, which tells the reader of the log which part of the
    // message lost its link.
    EXPECT_TRUE(log.contains("\"city\" is no link the game makes", "WARNING")) << log.text();
}
