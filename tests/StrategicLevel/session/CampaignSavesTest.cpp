// The shipped campaign run headless with its computer players: the same seed and orders reach the same state, a
// save file comes back whole while a damaged one changes nothing, a save loads only into a campaign played at its
// difficulty, and a save or a load meets a battle set up on the way as the player would expect.
#include "../ai/NorthmarkCampaign.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLTacticalBattleFace.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <tuple>

namespace {

/// What the local player orders in a replayed campaign: a research on day 1, a squad in the capital on day 3.
struct Orders {
    const char* tech;
    const char* squad;
};

/// The shipped campaign from its start to day 30 under the orders; the state's digest then.
uint64_t dayThirtyUnder(const Orders& orders, const std::string& folder)
{
    aitest::NorthmarkCampaign campaign(folder);
    EXPECT_NE(campaign.level, nullptr) << campaign.why;
    if (!campaign.level) return 0;
    const int alvenia = SLPlayersManager::getInstance()->getPlayerIdByName("Alvenia");
    EXPECT_EQ(campaign.session->getSciences()->getScience(alvenia)->addToResearch(orders.tech, 0, true, false), SLScience::kStarted);
    campaign.runTo(2);
    const int capital = SLCityManager::getInstance()->getCity("Alvmark")->getId();
    EXPECT_TRUE(SLCityParts::getInstance()->getConstructionStack(capital)->addSquadToConstruction(orders.squad, true)) << orders.squad;
    campaign.runTo(29);
    EXPECT_EQ(campaign.level->getDayNumber(), 30);
    return campaign.session->stateHash();
}

/// The save file with `from` in its text made `to`, its length and checksum made to match: a file the game
/// reads as whole.
std::vector<uint8_t> rewritten(std::vector<uint8_t> file, const std::string& from, const std::string& to)
{
    std::string text(file.begin() + 16, file.end());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    file.resize(16);
    file.insert(file.end(), text.begin(), text.end());
    const uint32_t length = uint32_t(text.size()), crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
    for (int i = 0; i < 4; ++i) file[size_t(8 + i)] = uint8_t(length >> (8 * i)), file[size_t(12 + i)] = uint8_t(crc >> (8 * i));
    return file;
}

/// A tactical level that takes every battle, which then waits there until the test ends it.
struct WaitingBattles : SLTacticalBattleFace {
    WaitingBattles() { install(this); }
    ~WaitingBattles() override { install(nullptr); }
    bool startBattle(const std::string&, const AttrHolder&) override { return true; }
};

/// The shipped campaign with one of the local player's generals ready to attack a neighbour's city.
struct CampaignAtWar : aitest::NorthmarkCampaign {
    CampaignAtWar() : NorthmarkCampaign("campaign_saves_battle")
    {
        if (!level) return;
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
        const SLCityFace& cities = SLCityFace::get();
        for (int id = 0; id < cities.getCityCount(); ++id)
            if (cities.getCityOwner(id) == borovia) targets.push_back(id);
        for (int id : players.getPlayer(alvenia)->getPersons())
            if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame()) general = p;
    }
    /// The general's army of tanks attacks the city, held by a rifle squad; the question waits for the player.
    void attack(int city)
    {
        SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
        army->removeAllSquads();
        for (int i = 0; i < 4; ++i) army->createSquad("tank_medium");
        SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(city), true);
        garrison->removeAllSquads();
        garrison->createSquad("rifleman_allies");
        SLBattlesFace::get().attackCity(city, general->getId(), false, false, false);
    }
    std::vector<int> targets;
    SLPerson* general = nullptr;
};

/// While it lives the campaigns started play at `key`, as the shell sets it from the game's difficulty; the one before comes back after.
struct PlayedAt {
    explicit PlayedAt(const std::string& key) : before(SLPersonManager::getDifficulty()) { SLPersonManager::setDifficulty(key); }
    ~PlayedAt() { SLPersonManager::setDifficulty(before); }
    PlayedAt(const PlayedAt&) = delete;
    PlayedAt& operator=(const PlayedAt&) = delete;
    std::string before;
};

}  // namespace

TEST(CampaignReplay, TheSameOrdersFromTheSameSeedReachTheSameStateOnDayThirtyAndAnotherOrderAnother)
{
    LogCapture log;
    const Orders given{"Tech_Metallurgy", "rifleman_allies"};
    const uint64_t first = dayThirtyUnder(given, "campaign_replay_first");
    EXPECT_EQ(dayThirtyUnder(given, "campaign_replay_again"), first);
    EXPECT_NE(dayThirtyUnder({"Tech_Metallurgy", "tank_medium"}, "campaign_replay_other_squad"), first);
    EXPECT_NE(dayThirtyUnder({"Tech_Chemistry", "rifleman_allies"}, "campaign_replay_other_research"), first);
    EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
}

TEST(CampaignSaveFile, ASaveComesBackWholeAndADamagedOneIsRefusedWithTheCampaignRunningOnAsItWas)
{
    aitest::NorthmarkCampaign campaign("campaign_saves_file");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    StrategicSession& session = *campaign.session;
    campaign.runTo(5);
    std::wstring error;
    ASSERT_TRUE(session.saveToFile("campaign.sav", error)) << plat::wideToUtf8(error);
    const uint64_t saved = session.stateHash();
    const int savedDay = campaign.level->getDayNumber();
    std::vector<uint8_t> good;
    ASSERT_TRUE(plat::readFile("campaign.sav", good));
    EXPECT_FALSE(plat::fileExists("campaign.sav.part"));
    campaign.runTo(10);
    const uint64_t running = session.stateHash();
    ASSERT_NE(running, saved) << "five days change the campaign";

    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    std::vector<uint8_t> otherVersion = good;
    otherVersion[4] = 2;
    std::vector<uint8_t> battleSave = good;
    battleSave[3] = 'G';
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;  // none: no file
        const char* key;
        size_t errors = 0;  // the XML reader's own, naming the fault
    } damaged[] = {
        {"no file", {}, "IDS_SL_SAVE_UNREADABLE"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), "IDS_SL_SAVE_DAMAGED"},
        {"a bit changed", flipped, "IDS_SL_SAVE_DAMAGED"},
        {"the head alone", std::vector<uint8_t>(good.begin(), good.begin() + 10), "IDS_SL_SAVE_FOREIGN"},
        {"a battle's head", battleSave, "IDS_SL_SAVE_FOREIGN"},
        {"another version", otherVersion, "IDS_SL_SAVE_OTHER_VERSION"},
        {"no tree", rewritten(good, "<root>", "<root"), "IDS_SL_SAVE_DAMAGED", 1},
        {"another campaign", rewritten(good, "value=\"Northmark\"", "value=\"Southmark\""), "IDS_SL_SAVE_OTHER_CAMPAIGN"},
        {"the armies missing", rewritten(good, "name=\"SLArmies\"", "name=\"SLArmiez\""), "IDS_SL_SAVE_DAMAGED"},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.what);
        plat::deleteFile("damaged.sav");
        if (!row.bytes.empty()) {
            ASSERT_TRUE(plat::writeFile("damaged.sav", row.bytes.data(), row.bytes.size()));
        }
        LogCapture log;
        error.clear();
        EXPECT_FALSE(session.loadFromFile("damaged.sav", error));
        EXPECT_EQ(error, GetString(row.key));
        EXPECT_TRUE(log.contains("the campaign runs on as it was", "WARNING")) << log.text();
        EXPECT_EQ(aitest::campaignErrors(log), row.errors) << log.text();
        EXPECT_EQ(session.stateHash(), running);
        EXPECT_EQ(campaign.level->getDayNumber(), 11);
    }

    // The whole save: the campaign as it was on its day, in this session and in a new one.
    LogCapture log;
    ASSERT_TRUE(session.loadFromFile("campaign.sav", error)) << plat::wideToUtf8(error);
    EXPECT_EQ(campaign.level->getDayNumber(), savedDay);
    EXPECT_EQ(session.stateHash(), saved);
    campaign.runTo(10);
    EXPECT_EQ(session.stateHash(), running) << "the loaded campaign goes the way it went";
    campaign.level.reset();
    aitest::NorthmarkCampaign fresh("campaign_saves_file_again");
    ASSERT_TRUE(fresh.session->loadFromFile("../campaign.sav", error)) << plat::wideToUtf8(error);
    EXPECT_EQ(fresh.session->stateHash(), saved);
    EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
}

// A person's army and a city's garrison travel in the person's and the city's own nodes, the armies' own holding only
// the fortifications'; a save of the earlier layout, which held them all among the armies', loads the same campaign.
// A person's army that cannot be raised (he is dead) is named and fails the load.
TEST(CampaignSaveFile, APersonsArmyAndAGarrisonTravelInTheirOwnNodesAndAnEarlierLayoutStillLoads)
{
    aitest::NorthmarkCampaign campaign("campaign_saves_held_armies");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    StrategicSession& session = *campaign.session;
    campaign.runTo(2);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPerson* general = nullptr;
    for (int id : players.getPlayer(players.getPlayerIdByName("Alvenia"))->getPersons())
        if (SLPerson* p = session.getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) general = p;
    ASSERT_NE(general, nullptr);
    const int capital = SLCityManager::getInstance()->getCity("Alvmark")->getId();
    SLArmy* army = session.getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    SLArmy* garrison = session.getArmies()->findArmy(SLArmyRef::garrison(capital), true);
    ASSERT_TRUE(army && garrison);
    army->removeAllSquads();
    garrison->removeAllSquads();
    for (int i = 0; i < 3; ++i) ASSERT_NE(army->createSquad("rifleman_allies"), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_NE(garrison->createSquad("tank_medium"), nullptr);

    const AttrHolder save = AttrHolder::createObject("root");
    session.store(save);
    const uint64_t saved = session.stateHash();
    const auto nodesOf = [&](const AttrHolder& root) {
        const AttrHolder top = root.getObjectAttribute("StrategicSession", false);
        return std::make_tuple(top.getObjectAttribute("SLPersonManager", false).getObjectAttribute("Person_" + std::to_string(general->getId()), false),
                               top.getObjectAttribute("SLCityManager", false).getObjectAttribute(std::to_string(capital), false),
                               top.getObjectAttribute("SLArmies", false));
    };
    {
        const auto [person, city, armies] = nodesOf(save);
        ASSERT_TRUE(person && city && armies);
        ASSERT_TRUE(person.getObjectAttribute("Army", false));
        EXPECT_EQ(person.getObjectAttribute("Army", false).getIntAttribute("CountSquads", false)->getValue(), 3);
        ASSERT_TRUE(city.getObjectAttribute("Army", false));
        EXPECT_EQ(city.getObjectAttribute("Army", false).getIntAttribute("CountSquads", false)->getValue(), 2);
        for (const auto& [name, child] : armies)
            EXPECT_EQ(name.rfind("Fortification_", 0), 0u) << name << " is saved twice";
    }

    // The earlier layout: every person's and city's "Army" among the armies' own.
    const AttrHolder older = AttrHolder::createObject("root");
    session.store(older);
    {
        const AttrHolder top = older.getObjectAttribute("StrategicSession", false);
        const AttrHolder armies = top.getObjectAttribute("SLArmies", false);
        int moved = 0;
        for (const auto& [list, prefix] : {std::pair<const char*, const char*>{"SLPersonManager", ""}, {"SLCityManager", "Garrison_"}}) {
            for (const auto& [name, child] : top.getObjectAttribute(list, false)) {
                const AttrHolder holder = AttrHolder::fromAttribute(child);
                const Attr::AttributePtr held = holder ? holder.getAttribute("Army") : Attr::AttributePtr();
                if (!held) continue;
                armies.getObjectAttribute(prefix + name, true).addAttribute(held);
                holder.removeAttribute("Army");
                ++moved;
            }
        }
        ASSERT_GE(moved, 2);
    }
    campaign.runTo(4);
    ASSERT_NE(session.stateHash(), saved);
    LogCapture log;
    for (const auto& [what, tree] : {std::pair<const char*, AttrHolder>{"the earlier layout", older}, {"this layout", save}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(session.load(tree));
        EXPECT_EQ(session.stateHash(), saved);
        EXPECT_EQ(SLForcesFace::get().getSquadCount(SLArmyRef::person(general->getId())), 3);
        EXPECT_EQ(SLForcesFace::get().getSquadCount(SLArmyRef::garrison(capital)), 2);
    }
    EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();

    // The general dead in the save, with an army all the same: the army is named and the load fails.
    {
        const auto [person, city, armies] = nodesOf(save);
        person.removeAttribute("SLPersonBinary");
        person.getBoolAttribute("IsDead", true)->setValue(true);
    }
    LogCapture damaged;
    EXPECT_FALSE(session.load(save));
    EXPECT_TRUE(damaged.contains("SLPerson::load() : SLArmy loading failed!!!", "ERROR")) << damaged.text();
}

// A save made while the pre-battle question waits holds the campaign as it stands before the battle; loading while
// the question waits drops it (its armies are made anew), and nothing is saved or loaded while the battle is fought
// on the tactical level. The campaign ends with a question open as it ends otherwise.
TEST(CampaignSaveFile, ABattleOnTheWayWaitsForItsAnswerAcrossASaveAndStopsSavesWhileItIsFought)
{
    LogCapture log;
    std::wstring error;
    {
        CampaignAtWar campaign;
        ASSERT_NE(campaign.level, nullptr) << campaign.why;
        ASSERT_NE(campaign.general, nullptr);
        ASSERT_GE(campaign.targets.size(), 2u);
        StrategicSession& session = *campaign.session;
        CBattleManager& battles = *session.getBattles();
        campaign.attack(campaign.targets[0]);
        ASSERT_TRUE(battles.isAwaitingAnswer());
        ASSERT_TRUE(session.saveToFile("pending.sav", error)) << plat::wideToUtf8(error);
        const uint64_t pending = session.stateHash();

        // Loaded while the question waits: the saved question is asked again, for the same general and city, the
        // campaign as it was saved and no second auto-save made for it.
        ASSERT_TRUE(session.loadFromFile("pending.sav", error)) << plat::wideToUtf8(error);
        ASSERT_TRUE(battles.isAwaitingAnswer()) << log.text();
        EXPECT_EQ(battles.getBattleCity(), campaign.targets[0]);
        EXPECT_EQ(session.stateHash(), pending);
        const int owner = SLCityFace::get().getCityOwner(campaign.targets[0]);
        battles.answer("sl_battle_auto_btn");
        EXPECT_EQ(battles.getState(), CBattleManager::Idle);
        EXPECT_NE(SLCityFace::get().getCityOwner(campaign.targets[0]), owner) << "four tanks take a city of one rifle squad";

        // Fought on the tactical level: the campaign is neither saved nor loaded until the battle comes back.
        WaitingBattles tactical;
        campaign.attack(campaign.targets[1]);
        battles.answer("sl_battle_start_btn");
        ASSERT_EQ(battles.getState(), CBattleManager::TacticalPrepared);
        const uint64_t fought = session.stateHash();
        EXPECT_FALSE(session.saveToFile("fought.sav", error));
        EXPECT_EQ(error, GetString("IDS_SL_SAVE_IN_BATTLE"));
        EXPECT_FALSE(plat::fileExists("fought.sav"));
        EXPECT_FALSE(session.loadFromFile("pending.sav", error));
        EXPECT_EQ(error, GetString("IDS_SL_SAVE_IN_BATTLE"));
        EXPECT_EQ(session.stateHash(), fought);
        EXPECT_EQ(battles.getState(), CBattleManager::TacticalPrepared);
        const AttrHolder attackers = battles.getInterModuleData().getObjectAttribute("Players", false).getObjectAttribute("Player0", false);
        ASSERT_TRUE(attackers);
        attackers.getObjectAttribute("Player", true).getBoolAttribute("IsWin", true)->setValue(true);
        battles.readResults();
        EXPECT_EQ(battles.getState(), CBattleManager::Idle);
        EXPECT_TRUE(session.saveToFile("after.sav", error)) << plat::wideToUtf8(error);

        // The campaign ends (the window closed) while a question waits.
        campaign.attack(campaign.targets[1]);
        ASSERT_TRUE(battles.isAwaitingAnswer());
    }
    // The save made while the question waited, in a new game: the campaign before the battle, its question asked.
    aitest::NorthmarkCampaign fresh("campaign_saves_battle_again");
    ASSERT_NE(fresh.level, nullptr) << fresh.why;
    ASSERT_TRUE(fresh.session->loadFromFile("../campaign_saves_battle/pending.sav", error)) << plat::wideToUtf8(error);
    EXPECT_TRUE(fresh.session->getBattles()->isAwaitingAnswer());
    fresh.session->getBattles()->answer("sl_battle_auto_btn");
    EXPECT_FALSE(fresh.session->getBattles()->isPending());
    fresh.runTo(3);
    EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
}

// The prices of science and of the persons are fixed by the difficulty as a campaign starts, so a save keeps its
// difficulty where a list of saves reads it and loads only into a campaign played at it; a save made before the
// difficulty was kept loads at the one the campaign plays at, and its next save says so.
TEST(CampaignSaveFile, ASaveKeepsItsDifficultyAndLoadsIntoACampaignAtItOnly)
{
    const std::string hard = "OptionsDifficulty_Hard", normal = "OptionsDifficulty_Normal";
    LogCapture log;
    std::wstring error;
    std::vector<uint8_t> good;
    uint64_t saved = 0;
    {
        PlayedAt playedAt(hard);
        aitest::NorthmarkCampaign campaign("campaign_saves_difficulty");
        ASSERT_NE(campaign.level, nullptr) << campaign.why;
        EXPECT_EQ(campaign.session->getDifficulty(), hard);
        campaign.runTo(3);
        ASSERT_TRUE(campaign.session->saveToFile("hard.sav", error)) << plat::wideToUtf8(error);
        saved = campaign.session->stateHash();
        ASSERT_TRUE(plat::readFile("hard.sav", good));
    }
    const auto headOf = [](const std::string& path) {
        std::string campaign, difficulty;
        std::wstring reason;
        EXPECT_TRUE(StrategicSession::readSaveHead(path, campaign, reason, nullptr, &difficulty)) << path;
        EXPECT_EQ(campaign, "Northmark") << path;
        EXPECT_TRUE(reason.empty()) << plat::wideToUtf8(reason);
        return difficulty;
    };
    EXPECT_EQ(headOf("campaign_saves_difficulty/hard.sav"), hard);
    const std::vector<uint8_t> older = rewritten(good, "<string name=\"Difficulty\" value=\"" + hard + "\" />", "");
    ASSERT_TRUE(plat::writeFile("campaign_saves_difficulty/older.sav", older.data(), older.size()));
    EXPECT_EQ(headOf("campaign_saves_difficulty/older.sav"), "") << "a save of before the field names none";

    const struct {
        const char* what;
        const char* file;
        std::string playedAt;  // the running campaign's
        const char* refusal;   // null: it loads
    } cases[] = {
        {"into a campaign at the save's difficulty", "hard.sav", hard, nullptr},
        {"into a campaign at another", "hard.sav", normal, "IDS_SL_SAVE_OTHER_DIFFICULTY"},
        {"a save older than the field, at another", "older.sav", normal, nullptr},
    };
    int run = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        PlayedAt playedAt(row.playedAt);
        aitest::NorthmarkCampaign campaign("campaign_saves_difficulty_" + std::to_string(++run));
        ASSERT_NE(campaign.level, nullptr) << campaign.why;
        StrategicSession& session = *campaign.session;
        campaign.runTo(1);
        const uint64_t running = session.stateHash();
        const int day = campaign.level->getDayNumber();
        LogCapture refusals;
        error.clear();
        const bool loaded = session.loadFromFile(std::string("../campaign_saves_difficulty/") + row.file, error);
        EXPECT_EQ(session.getDifficulty(), row.playedAt) << "a load does not change the prices the campaign plays at";
        if (row.refusal) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error, GetString(row.refusal));
            EXPECT_TRUE(refusals.contains("the campaign runs on as it was", "WARNING")) << refusals.text();
            EXPECT_EQ(session.stateHash(), running);
            EXPECT_EQ(campaign.level->getDayNumber(), day);
            continue;
        }
        ASSERT_TRUE(loaded) << plat::wideToUtf8(error);
        EXPECT_EQ(session.stateHash(), saved);
        ASSERT_TRUE(session.saveToFile("again.sav", error)) << plat::wideToUtf8(error);
        EXPECT_EQ(headOf("again.sav"), row.playedAt) << "saved again, it keeps the difficulty it plays at now";
    }
    EXPECT_EQ(aitest::campaignErrors(log), 0u) << log.text();
}
