// A campaign save is checked whole before the running campaign takes it: a save made by the game, then damaged
// the ways a bad disk or a hand-edited file damages it, is refused with the player's text while the campaign runs
// on in the state it had, and the whole save still loads.
#include "../ai/NorthmarkCampaign.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/AttrXml.h"
#include "core/io/DataChunk.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

/// A save file holding `text`, with the head the game writes for it (so the head, the length and the checksum agree).
std::vector<uint8_t> imageOf(const std::string& text)
{
    std::vector<uint8_t> file = {'T', 'V', 'S', 'S', 1, 0, 0, 0};
    const uint32_t length = uint32_t(text.size()), crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(length >> (8 * i)));
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(crc >> (8 * i)));
    file.insert(file.end(), text.begin(), text.end());
    return file;
}

/// The save with its tree changed by `change` (given the "StrategicSession" part), written back as the game writes it.
std::vector<uint8_t> damaged(const std::vector<uint8_t>& good, const std::function<void(const AttrHolder&)>& change)
{
    const std::string text(good.begin() + 16, good.end());
    const AttrHolder root = Attr::parseXmlText(text.c_str());
    EXPECT_TRUE(root);
    if (!root) return good;
    change(root.getObjectAttribute("StrategicSession", false));
    TiXmlDocument doc;
    auto* top = new TiXmlElement("root");
    doc.LinkEndChild(top);
    Attr::writeXmlElement(top, *root.asAttribute());
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    return imageOf(printer.Str());
}

/// Every child of the node goes, the node stays.
void empty(const AttrHolder& node)
{
    std::vector<std::string> names;
    for (const auto& child : node) names.push_back(child.first);
    for (const std::string& name : names) node.removeAttribute(name);
}

AttrHolder part(const AttrHolder& session, const char* name) { return session.getObjectAttribute(name, false); }

/// The bytes of the packed record `key` of node.
uint8_t* packed(const AttrHolder& node, const char* key)
{
    const Attr::BinaryPtr record = node ? node.getBinaryAttribute(key, false) : Attr::BinaryPtr();
    EXPECT_TRUE(record && record->getValue()) << key;
    return record && record->getValue() ? record->getValue()->data() : nullptr;
}

/// A float that is no number written over the 4 bytes at `at` of the packed record's data.
void writeNan(uint8_t* record, size_t at)
{
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    if (record) std::memcpy(record + 3 + at, nan, 4);  // past the record's head
}

/// Writes `value` over the 4 bytes at `at` of the packed record's data.
template <class T>
void writePacked(uint8_t* record, size_t at, T value)
{
    static_assert(sizeof(T) == 4);
    if (record) std::memcpy(record + 3 + at, &value, 4);  // past the record's head
}

/// The campaign run to `day` and saved to "good.sav": the file's bytes; `saved` takes the state it holds.
std::vector<uint8_t> goodSave(aitest::NorthmarkCampaign& campaign, int day, uint64_t* saved = nullptr)
{
    campaign.runTo(day);
    std::wstring error;
    EXPECT_TRUE(campaign.session->saveToFile("good.sav", error)) << plat::wideToUtf8(error);
    if (saved) *saved = campaign.session->stateHash();
    std::vector<uint8_t> good;
    EXPECT_TRUE(plat::readFile("good.sav", good));
    return good;
}

/// The first child of node.
AttrHolder first(const AttrHolder& node) { return node && node.begin() != node.end() ? AttrHolder::fromAttribute(node.begin()->second) : AttrHolder(); }

/// The id of the first person whose army the save holds with squads; -1 when there is none.
int personWithAnArmy(const AttrHolder& session)
{
    for (const char* list : {"SLPersonManager", "SLArmies"})
        for (const auto& [name, child] : part(session, list)) {
            const AttrHolder army = AttrHolder::fromAttribute(child).getObjectAttribute("Army", false);
            const AttrHolder squads = army ? army.getObjectAttribute("ArmySquads", false) : AttrHolder();
            if (name.rfind("Person_", 0) == 0 && squads && squads.getAttributeCount() > 0) return std::stoi(name.substr(7));
        }
    return -1;
}

/// The save in the earlier layout: every person's army and every city's garrison moved from its holder's node into
/// the armies' own, as "Person_<id>" and "Garrison_<id>".
void toEarlierLayout(const AttrHolder& session)
{
    const AttrHolder armies = session.getObjectAttribute("SLArmies", true);
    for (const auto& [list, prefix] : {std::pair<const char*, const char*>{"SLPersonManager", ""}, {"SLCityManager", "Garrison_"}}) {
        for (const auto& [name, child] : part(session, list)) {
            const AttrHolder holder = AttrHolder::fromAttribute(child);
            const Attr::AttributePtr held = holder ? holder.getAttribute("Army") : Attr::AttributePtr();
            if (!held) continue;
            armies.getObjectAttribute(prefix + name, true).addAttribute(held);
            holder.removeAttribute("Army");
        }
    }
}

/// The node holding the person's army: his own node, or the armies' entry of an earlier save.
AttrHolder armyHolder(const AttrHolder& session, int person)
{
    const std::string name = "Person_" + std::to_string(person);
    const AttrHolder own = part(part(session, "SLPersonManager"), name.c_str());
    return own && own.getObjectAttribute("Army", false) ? own : part(part(session, "SLArmies"), name.c_str());
}

/// The first garrison of the save, in a city's node or among the armies' own; none when no city keeps one.
AttrHolder firstGarrison(const AttrHolder& session)
{
    for (const auto& [name, child] : part(session, "SLCityManager"))
        if (const AttrHolder army = AttrHolder::fromAttribute(child).getObjectAttribute("Army", false)) return army;
    for (const auto& [name, child] : part(session, "SLArmies"))
        if (name.rfind("Garrison_", 0) == 0) return AttrHolder::fromAttribute(child).getObjectAttribute("Army", false);
    return AttrHolder();
}

/// The army given to another player than the one it names.
void otherOwner(const AttrHolder& army)
{
    const Attr::IntPtr owner = army ? army.getIntAttribute("PlayerId", false) : Attr::IntPtr();
    EXPECT_TRUE(owner) << "no garrison names its player";
    if (owner) owner->setValue(owner->getValue() == 0 ? 1 : 0);
}

/// The save waits to ask again about the person's attack on the first city, as one made while the question is open.
int askAboutAnAttack(const AttrHolder& session)
{
    const int attacker = personWithAnArmy(session);
    EXPECT_GE(attacker, 0) << "no person of the save leads an army";
    const AttrHolder question = part(session, "StrategicLevel").getObjectAttribute("Question", true);
    question.getIntAttribute("Attacker", true)->setValue(attacker);
    question.getIntAttribute("City", true)->setValue(0);
    question.getIntAttribute("Target", true)->setValue(-1);
    question.getBoolAttribute("FortificationAttacks", true)->setValue(false);
    return attacker;
}

}  // namespace

TEST(CampaignSaveChecks, ADamagedSaveIsRefusedWithTheCampaignInTheStateItHadAndTheWholeSaveStillLoads)
{
    aitest::NorthmarkCampaign campaign("campaign_save_checks");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    StrategicSession& session = *campaign.session;
    uint64_t saved = 0;
    const std::vector<uint8_t> good = goodSave(campaign, 3, &saved);
    ASSERT_FALSE(good.empty());
    std::wstring error;
    campaign.runTo(6);
    const uint64_t running = session.stateHash();
    const int day = campaign.level->getDayNumber();
    ASSERT_NE(running, saved);

    const int alvenia = SLPlayersManager::getInstance()->getPlayerIdByName("Alvenia");
    const std::string local = "Player_" + std::to_string(alvenia);
    std::string huge(size_t(17) << 20, 'x');
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* key;
        bool byImage = true;  // false: only the parts, as they load, tell (the campaign is then put back)
    } cases[] = {
        {"a local player it does not hold",
         damaged(good, [](const AttrHolder& s) { part(s, "SLPlayersManager").getIntAttribute("MyPlayerId", false)->setValue(9); }),
         "IDS_SL_SAVE_DAMAGED"},
        {"no local player", damaged(good, [](const AttrHolder& s) { part(s, "SLPlayersManager").getIntAttribute("MyPlayerId", false)->setValue(-1); }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a main person it does not hold",
         damaged(good, [&](const AttrHolder& s) { part(part(s, "SLPlayersManager"), local.c_str()).getIntAttribute("MainPersonId", false)->setValue(999); }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a player's person it does not hold",
         damaged(good, [&](const AttrHolder& s) { part(part(s, "SLPlayersManager"), local.c_str()).getStringAttribute("Persons", false)->setValue("1_777"); }),
         "IDS_SL_SAVE_DAMAGED"},
        // The cities' garrisons go with them: nothing else the save holds names a city, and only the running
        // campaign, at the load, tells that its cities are missing.
        {"the cities emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLCityManager")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the cities emptied, their garrisons left among the armies (the earlier layout)",
         damaged(good,
                 [](const AttrHolder& s) {
                     toEarlierLayout(s);
                     empty(part(s, "SLCityManager"));
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"the relations emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "CRelationsManager")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the persons emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLPersonManager")); }), "IDS_SL_SAVE_DAMAGED"},
        {"the players emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLPlayersManager")); }), "IDS_SL_SAVE_DAMAGED"},
        {"a player's record that does not load",
         damaged(good,
                 [](const AttrHolder& s) {
                     const AttrHolder players = part(s, "SLPlayersManager");
                     players.removeAttribute("Player_" + std::to_string(players.getIntAttribute("MyPlayerId", false)->getValue() == 0 ? 5 : 0));
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a quest of a kind no quest has",
         damaged(good,
                 [](const AttrHolder& s) {
                     part(part(part(s, "SLQuestManager"), "Quests"), "0").getStringAttribute("Type", false)->setValue("SLNoSuchQuest");
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"nan in a city's packed factors",
         damaged(good,
                 [](const AttrHolder& s) {
                     const Attr::DataChunkPtr bytes = part(part(s, "SLCityManager"), "0").getBinaryAttribute("CityFactors", false)->getValue();
                     const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
                     std::memcpy(bytes->data() + 3, nan, 4);  // the first factor, past the record's head
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a city's record gone, its garrison left",
         damaged(good,
                 [](const AttrHolder& s) {
                     const AttrHolder city = part(part(s, "SLCityManager"), "3");
                     EXPECT_TRUE(city.getObjectAttribute("Army", false)) << "the city keeps no garrison";
                     std::vector<std::string> names;
                     for (const auto& child : city)
                         if (child.first != "Army") names.push_back(child.first);
                     for (const std::string& name : names) city.removeAttribute(name);
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a city's record gone, its garrison left among the armies (the earlier layout)",
         damaged(good,
                 [](const AttrHolder& s) {
                     toEarlierLayout(s);
                     EXPECT_TRUE(part(part(s, "SLArmies"), "Garrison_3")) << "the city keeps no garrison";
                     part(s, "SLCityManager").removeAttribute("3");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a city's works' army left, the city gone",
         damaged(good,
                 [](const AttrHolder& s) {
                     part(s, "SLArmies").getObjectAttribute("Fortification_3", true).getObjectAttribute("Army", true);
                     part(s, "SLCityManager").removeAttribute("3");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"nan in a fortification's packed strength",
         damaged(good, [](const AttrHolder& s) { writeNan(packed(part(part(part(s, "SLCityManager"), "0"), "SLFortification"), "SLFortification"), 12); }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"nan in a technology's packed time",
         damaged(good,
                 [&](const AttrHolder& s) {
                     writeNan(packed(first(part(part(part(part(s, "SLPlayersManager"), local.c_str()), "Science"), "TechMap")), "TechDesc"), 0);
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a message's record that does not read",
         damaged(good,
                 [](const AttrHolder& s) {
                     if (uint8_t* record = packed(part(part(s, "MessageManager"), "Message_0"), "SLMessage")) record[2] = 0x7F;  // its length
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a message's value cut inside its text",
         damaged(good,
                 [](const AttrHolder& s) {
                     const AttrHolder argument = part(part(part(part(s, "MessageManager"), "Message_0"), "Arguments"), "0");
                     if (uint8_t* record = packed(argument, "SLMessageArg")) record[3] = 0xF0;  // the name's count
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a message's date that is no date",
         damaged(good, [](const AttrHolder& s) { part(part(s, "MessageManager"), "Message_0").getStringAttribute("Date", false)->setValue("May"); }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a person without his abilities",
         damaged(good, [](const AttrHolder& s) { part(part(s, "SLPersonManager"), "Person_1").removeAttribute("SLPersonAbilities"); }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a person's profession cut short",
         damaged(good,
                 [](const AttrHolder& s) {
                     const AttrHolder professions = part(part(part(part(s, "SLPersonManager"), "Person_1"), "SLPersonAbilities"), "Professions");
                     if (uint8_t* record = packed(part(professions, "0"), "SLProfession")) record[1] = 4, record[2] = 0;  // the level alone
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"the bonus events' list gone", damaged(good, [](const AttrHolder& s) { part(s, "SLBonusEventsManager").removeAttribute("Events"); }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"the chronicle's table gone", damaged(good, [](const AttrHolder& s) { part(s, "SLEventManager").removeAttribute("TableName"); }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"nan among a player's numbers",
         damaged(good,
                 [&](const AttrHolder& s) {
                     part(part(s, "SLPlayersManager"), local.c_str()).getStringAttribute("PlayerFactors", false)->setValue("0 nan 0 0 0 0 0 0 0 0 0 0 1 1 1");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"inf among a player's numbers",
         damaged(good,
                 [&](const AttrHolder& s) {
                     part(part(s, "SLPlayersManager"), local.c_str()).getStringAttribute("PlayerFactors", false)->setValue("0 0 0 0 0 0 0 0 0 0 0 0 -inf 1 1");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a number past a float's range",
         damaged(good,
                 [&](const AttrHolder& s) {
                     part(part(s, "SLPlayersManager"), local.c_str()).getStringAttribute("PlayerFactors", false)->setValue("0 0 0 1e39 0 0 0 0 0 0 0 0 1 1 1");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a battle waiting to be asked about again, its attacker's army gone",
         damaged(good,
                 [](const AttrHolder& s) {
                     part(part(s, "SLPersonManager"), ("Person_" + std::to_string(askAboutAnAttack(s))).c_str()).removeAttribute("Army");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a battle waiting to be asked about again, the armies emptied",
         damaged(good,
                 [](const AttrHolder& s) {
                     askAboutAnAttack(s);
                     empty(part(s, "SLArmies"));
                     for (const auto& [name, person] : part(s, "SLPersonManager")) AttrHolder::fromAttribute(person).removeAttribute("Army");
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"more children in a part than any campaign writes",
         damaged(good,
                 [](const AttrHolder& s) {
                     const AttrHolder armies = part(s, "SLArmies");
                     for (int i = 0; i < 20001; ++i) armies.getObjectAttribute("x" + std::to_string(i), true);
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"more parts in all than any campaign writes, each part under its own cap",
         damaged(good,
                 [](const AttrHolder& s) {
                     for (int p = 0; p < 6; ++p) {
                         const AttrHolder filler = s.getObjectAttribute("Filler" + std::to_string(p), true);
                         for (int i = 0; i < 19000; ++i) filler.getObjectAttribute("x" + std::to_string(i), true);
                     }
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a garrison of a city it does not hold",
         damaged(good,
                 [](const AttrHolder& s) {
                     part(s, "SLCityManager").getObjectAttribute("999", true).getObjectAttribute("Army", true).getIntAttribute("PlayerId", true)->setValue(0);
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a garrison of a city it does not hold, among the armies (the earlier layout)",
         damaged(good,
                 [](const AttrHolder& s) {
                     toEarlierLayout(s);
                     part(s, "SLArmies").getObjectAttribute("Garrison_999", true).getObjectAttribute("Army", true);
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"one person in two players' lists",
         damaged(good,
                 [&](const AttrHolder& s) {
                     const AttrHolder players = part(s, "SLPlayersManager");
                     const std::string mine = Attr::getStringValue(part(players, local.c_str()).getStringAttribute("Persons", false), "");
                     const std::string other = "Player_" + std::to_string(alvenia == 0 ? 1 : 0);
                     const Attr::StringPtr theirs = part(players, other.c_str()).getStringAttribute("Persons", true);
                     theirs->setValue(theirs->getValue().empty() ? mine.substr(0, mine.find('_')) : theirs->getValue() + "_" + mine.substr(0, mine.find('_')));
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"nan in a unit's packed state",
         damaged(good,
                 [](const AttrHolder& s) {
                     const AttrHolder squad = part(part(armyHolder(s, personWithAnArmy(s)), "Army"), "ArmySquads").getObjectAttribute("Squad0", false);
                     writeNan(packed(squad, "Unit0"), 4);  // its experience
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"nan in a unit's packed state, the army among the armies (the earlier layout)",
         damaged(good,
                 [](const AttrHolder& s) {
                     toEarlierLayout(s);
                     const AttrHolder squad = part(part(part(part(s, "SLArmies"), ("Person_" + std::to_string(personWithAnArmy(s))).c_str()), "Army"),
                                                   "ArmySquads")
                                                  .getObjectAttribute("Squad0", false);
                     writeNan(packed(squad, "Unit0"), 4);  // its experience
                 }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"a city owned by a player it does not hold",
         damaged(good, [](const AttrHolder& s) { writePacked(packed(part(part(s, "SLCityManager"), "0"), "SLCity"), 0, int32_t(99)); }),
         "IDS_SL_SAVE_DAMAGED"},
        {"a garrison of another player than its city's owner",
         damaged(good, [](const AttrHolder& s) { otherOwner(firstGarrison(s)); }), "IDS_SL_SAVE_DAMAGED"},
        {"a garrison of another player than its city's owner, among the armies (the earlier layout)",
         damaged(good,
                 [](const AttrHolder& s) {
                     toEarlierLayout(s);
                     otherOwner(firstGarrison(s));
                 }),
         "IDS_SL_SAVE_DAMAGED"},
        {"the campaign's day emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "StrategicLevel")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the quests emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLQuestManager")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the chronicle emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLEventManager")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the random numbers emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "StrategicRandom")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the bonus events emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLBonusEventsManager")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"the squads' templates emptied", damaged(good, [](const AttrHolder& s) { empty(part(s, "SLSquadParams")); }), "IDS_SL_SAVE_DAMAGED", false},
        {"a player's row of relations gone", damaged(good, [](const AttrHolder& s) { part(s, "CRelationsManager").removeAttribute("2"); }),
         "IDS_SL_SAVE_DAMAGED", false},
        {"larger than any campaign writes",
         damaged(good, [&](const AttrHolder& s) { s.getStringAttribute("Padding", true)->setValue(huge); }), "IDS_SL_SAVE_TOO_LARGE"},
        {"a difficulty the game does not have",
         damaged(good, [](const AttrHolder& s) { s.getStringAttribute("Difficulty", false)->setValue("OptionsDifficulty_Nightmare"); }),
         "IDS_SL_SAVE_UNKNOWN_DIFFICULTY"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(plat::writeFile("damaged.sav", row.bytes.data(), row.bytes.size()));
        LogCapture log;
        error.clear();
        EXPECT_FALSE(session.loadFromFile("damaged.sav", error));
        EXPECT_EQ(error, GetString(row.key));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(log.contains("the campaign runs on as it was", "WARNING")) << log.text();
        EXPECT_EQ(session.stateHash(), running);
        EXPECT_EQ(campaign.level->getDayNumber(), day);
        EXPECT_EQ(SLPlayersManager::getInstance()->getMyPlayerId(), alvenia);
        // What a list of saves shows of the file: the size and the difficulty are told from the head already.
        std::string named;
        std::wstring reason;
        EXPECT_TRUE(StrategicSession::readSaveHead("damaged.sav", named, reason));
        if (row.key == std::string("IDS_SL_SAVE_TOO_LARGE") || row.key == std::string("IDS_SL_SAVE_UNKNOWN_DIFFICULTY")) {
            EXPECT_EQ(reason, GetString(row.key));
        }
        // The campaign's own image, as the battle's save carries it, is refused the same way.
        StrategicSession::ImageHead head;
        EXPECT_EQ(StrategicSession::checkImage(row.bytes, head, reason), !row.byImage);
        if (row.byImage) {
            EXPECT_EQ(reason, GetString(row.key));
        }
    }
    // A battle waiting to be asked about again, its sides' armies there, is a whole save's.
    {
        StrategicSession::ImageHead head;
        std::wstring reason;
        EXPECT_TRUE(StrategicSession::checkImage(damaged(good, [](const AttrHolder& s) { askAboutAnAttack(s); }), head, reason))
            << plat::wideToUtf8(reason);
    }
    // The campaign went on untouched: the whole save loads, and so does the campaign's own image put through the same tree.
    LogCapture log;
    ASSERT_TRUE(session.loadFromFile("good.sav", error)) << plat::wideToUtf8(error);
    EXPECT_EQ(session.stateHash(), saved);
    const std::vector<uint8_t> rewritten = damaged(good, [](const AttrHolder&) {});
    ASSERT_TRUE(plat::writeFile("rewritten.sav", rewritten.data(), rewritten.size()));
    campaign.runTo(6);
    ASSERT_TRUE(session.loadFromFile("rewritten.sav", error)) << plat::wideToUtf8(error);
    EXPECT_EQ(session.stateHash(), saved);
    // The same save in the earlier layout passes the checks and loads the same campaign.
    const std::vector<uint8_t> earlier = damaged(good, toEarlierLayout);
    {
        StrategicSession::ImageHead head;
        std::wstring reason;
        EXPECT_TRUE(StrategicSession::checkImage(earlier, head, reason)) << plat::wideToUtf8(reason);
    }
    ASSERT_TRUE(plat::writeFile("earlier.sav", earlier.data(), earlier.size()));
    campaign.runTo(6);
    ASSERT_TRUE(session.loadFromFile("earlier.sav", error)) << plat::wideToUtf8(error);
    EXPECT_EQ(session.stateHash(), saved);
    EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
}

namespace {

/// Every float of the tree below the node set to `value`.
void everyFloat(const AttrHolder& node, double value)
{
    for (const auto& [name, child] : node) {
        if (!child) continue;
        if (child->getType() == Attr::TYPE_OBJECT)
            everyFloat(AttrHolder::fromAttribute(child), value);
        else if (child->getType() == Attr::TYPE_FLOAT)
            node.getFloatAttribute(name, false)->setValue(value);
    }
}

/// Every squad template's saved costs set to `cost`.
void everyCost(const AttrHolder& session, int cost)
{
    for (const auto& [name, child] : part(session, "SLSquadParams")) {
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        for (const char* key : {"IndustryCost", "ScienceCost", "PopulationCost"})
            if (entry && entry.getIntAttribute(key, false)) entry.getIntAttribute(key, false)->setValue(cost);
    }
}

}  // namespace

// Numbers no campaign holds, in packed records and in number nodes: a field whose range they leave fails its record,
// and the running campaign stays as it was; where the field has an end the game keeps it to, they are taken at that
// end; and the days after the load add and multiply them where nothing can overflow.
TEST(CampaignSaveChecks, SavedNumbersPastAnyCampaignsAreRefusedOrHeldAtTheirFieldsEnds)
{
    aitest::NorthmarkCampaign campaign("campaign_save_numbers");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    StrategicSession& session = *campaign.session;
    const std::vector<uint8_t> good = goodSave(campaign, 3);
    ASSERT_FALSE(good.empty());
    std::wstring error;
    campaign.runTo(5);
    const uint64_t running = session.stateHash();
    const int day = campaign.level->getDayNumber();
    const int general = personWithAnArmy(part(Attr::parseXmlText(std::string(good.begin() + 16, good.end()).c_str()), "StrategicSession"));
    ASSERT_GE(general, 0);

    // Refused: the part's record does not load, and the campaign is put back from its own image.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"a city's population of 3e38 in its packed factors",
         damaged(good, [](const AttrHolder& s) { writePacked(packed(part(part(s, "SLCityManager"), "0"), "CityFactors"), 0, 3e38f); })},
        {"a city's last factor of -3e38 in its packed factors",
         damaged(good,
                 [](const AttrHolder& s) {
                     writePacked(packed(part(part(s, "SLCityManager"), "1"), "CityFactors"), 4 * (CCityFactors::kSaved - 1), -3e38f);
                 })},
        {"nan in a city's population, the city later in the list",
         damaged(good, [](const AttrHolder& s) { writePacked(packed(part(part(s, "SLCityManager"), "5"), "CityFactors"), 0, std::nanf("")); })},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(plat::writeFile("numbers.sav", row.bytes.data(), row.bytes.size()));
        LogCapture log;
        error.clear();
        EXPECT_FALSE(session.loadFromFile("numbers.sav", error));
        EXPECT_EQ(error, GetString("IDS_SL_SAVE_DAMAGED"));
        EXPECT_TRUE(log.contains("CCityFactors::load", "WARNING")) << log.text();
        EXPECT_EQ(session.stateHash(), running);
        EXPECT_EQ(campaign.level->getDayNumber(), day);
    }

    // Loaded at the field's end: a squad limit below none is none; costs past any template's give totals at an int's end.
    {
        const std::vector<uint8_t> bytes = damaged(good, [&](const AttrHolder& s) {
            writePacked(packed(armyHolder(s, general).getObjectAttribute("Army", false), "SLArmy"), 4, INT32_MIN);
            everyCost(s, INT32_MAX);
        });
        ASSERT_TRUE(plat::writeFile("numbers.sav", bytes.data(), bytes.size()));
        LogCapture log;
        ASSERT_TRUE(session.loadFromFile("numbers.sav", error)) << plat::wideToUtf8(error);
        EXPECT_TRUE(log.contains("squad limit -2147483648", "WARNING")) << log.text();
        SLArmy* army = session.getArmies()->findArmy(SLArmyRef::person(general), false);
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->SquadsLimit, 0);
        std::vector<SLSquadParams*> templates;
        ASSERT_GT(session.getArmies()->getSquadManager().getAllTemplates(templates), 0);
        for (const SLSquadParams* params : templates) EXPECT_GE(params->totalIndustryCost, 0) << params->name;
        campaign.runTo(day + 1);
        // The ratings are made of those costs: they stay at their range's end, none wrapped below zero.
        for (int id = 0; id < SLPlayersManager::getInstance()->getPlayerCount(); ++id) {
            const int rating = SLPlayersManager::getInstance()->getPlayer(id)->getRating();
            EXPECT_GE(rating, 0) << id;
            EXPECT_LE(rating, SLPlayer::kMaxRating) << id;
        }
    }

    // Every float of the save at 1e38, a float still: whatever loads, the days after it work the sums out where
    // they cannot overflow, and the ratings come out at their range's ends, not cast past an int's.
    {
        const std::vector<uint8_t> bytes = damaged(good, [](const AttrHolder& s) { everyFloat(s, 1e38); });
        ASSERT_TRUE(plat::writeFile("numbers.sav", bytes.data(), bytes.size()));
        LogCapture log;
        const bool loaded = session.loadFromFile("numbers.sav", error);
        SCOPED_TRACE(loaded ? "loaded" : "refused");
        const int now = campaign.level->getDayNumber();
        campaign.runTo(now + 1);
        for (int id = 0; id < SLPlayersManager::getInstance()->getPlayerCount(); ++id) {
            const int rating = SLPlayersManager::getInstance()->getPlayer(id)->getRating();
            EXPECT_LE(std::abs(rating), SLPlayer::kMaxRating) << id;
        }
    }

    // The whole save still loads as it was written.
    ASSERT_TRUE(session.loadFromFile("good.sav", error)) << plat::wideToUtf8(error);
}
