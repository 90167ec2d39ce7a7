// The map's control states and selection driven by clicks over the shipped campaign, started headless.
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlInput.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLHintHelpers.h"
#include "StrategicLevel/control/SLInterfaceHelpers.h"
#include "StrategicLevel/control/SLLiveControlWorld.h"
#include "StrategicLevel/control/SLSelectionPanelsFace.h"
#include "StrategicLevel/control/SLSkillTargetStates.h"
#include "StrategicLevel/players/commands/SLSkillBonusCommands.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLSkill.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "world/decals/GroundPath.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "app/GameParams.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "render/objects/PolylineRenderObject.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"
#include "support/GameTexts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

/// The running game as the test sets it: debug mode, a modal window, Shift, the interface under the cursor.
class FakeInput : public SLControlInput {
public:
    FakeInput() { install(this); }
    ~FakeInput() override { install(nullptr); }
    bool isDebugMode() const override { return debug; }
    bool isModalOverlayActive() const override { return modal; }
    bool isShiftDown() const override { return shift; }
    bool isCursorOverElement() const override { return overElement; }
    bool setCursor(const std::string& name) override
    {
        cursor = name;
        return true;
    }
    std::string getCursorName() const override { return cursor; }

    bool debug = false, modal = false, shift = false, overElement = false;
    std::string cursor;
};

/// The message boxes the states open, recorded in place of the game's.
class Boxes : public SLNullDiplomacyGui {
public:
    Boxes() : m_before(&SLDiplomacyGuiFace::get()) { install(this); }
    ~Boxes() override { install(m_before); }

private:
    SLDiplomacyGuiFace* m_before;
};

class Panels : public SLNullSelectionPanels {
public:
    Panels() { install(this); }
    ~Panels() override { install(nullptr); }
};

/// The campaign as the states meet it, with the pauses the questions ask for kept here instead of reaching the application.
class PausedControls : public SLLiveControlWorld {
public:
    void setPause(bool on) const override { pauses.push_back(on); }

    mutable std::vector<bool> pauses;
};

/// The shipped campaign, headless, with the tokens' radii of the shipped configuration.
class ShippedCampaign : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadGameParams("data/xmlFiles/GameParams.xml");
        ASSERT_NE(GetGameParams(), nullptr);
        StrategicCVars_Register();
        std::string why;
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        ASSERT_NE(level, nullptr) << why;
        players = SLPlayersManager::getInstance();
        me = players->getPlayer(players->getMyPlayerId());
        for (SLPerson* person : SLPersonManager::getInstance()->getPersons()) {
            if (!person->isInGame()) continue;
            (person->getPlayer() == me ? mine : foreign).push_back(person);
        }
        ASSERT_GE(mine.size(), 2u);
        ASSERT_FALSE(foreign.empty());
        boxes = std::make_unique<Boxes>();
        panels = std::make_unique<Panels>();
    }
    void TearDown() override
    {
        if (level) level->setControlState(nullptr, false);
        panels.reset();
        boxes.reset();
        level.reset();
    }

    SLCity* city(const std::string& name) const { return SLCityManager::getInstance()->getCity(name); }

    /// Land of the local player near the city, clear of every token, with ground above the sea.
    Vector3 ownLandNear(const std::string& name) const
    {
        const CStrategicMap& map = *CStrategicMap::getInstance();
        const Vector3 centre = city(name)->getPos();
        for (float r = 150; r < 600; r += 50)
            for (int k = 0; k < 8; ++k) {
                const float a = float(k) * 0.785398f;
                const Vector3 p(centre.x + r * std::cos(a), 0, centre.z + r * std::sin(a));
                float h = -1;
                if (!map.getHeightAt(p, h) || h <= 0 || map.getPlayerOfTerritory(p) != me) continue;
                if (CSLSelectHelper::getCityAtPoint(p) || CSLSelectHelper::getPersonUnderCursor(&p, false)) continue;
                return p;
            }
        ADD_FAILURE() << "no free land near " << name;
        return centre;
    }

    /// One frame of the host, then a click at the point (the cursor there, or off the map).
    SLControlState* click(bool left, const Vector3& point, bool onMap = true)
    {
        CSLSelectHelper::setCursorMapPoint(point, onMap);
        IsCursorOverInterface(controls, true);
        CSLSelectHelper::refreshPicks();
        SLControlState* state = level->getControlState();
        if (onMap) {
            SLControlState* next = left ? state->onLeftClick(point) : state->onRightClick(point);
            if (next) level->setControlState(next, false);
        }
        return level->getControlState();
    }

    SLPerson* selectedPerson() const
    {
        const std::vector<SLPerson*> selected = CSLSelectHelper::getInstance()->getSelectedPersons();
        return selected.empty() ? nullptr : selected.front();
    }

    CheckoutGameRoot root{"control_game", CheckoutGameRoot::Start::Reuse};
    CVarOverride cityRadius{"ai_slCityFishRad", "60"};
    CVarOverride personRadius{"ai_slPersonFishBradius", "30"};
    CVarOverride scienceSlots{"ai_slScienceAgeTechAmount", "6"};
    FakeInput input;
    /// What the states the tests make reach: the campaign's managers and faces as installed.
    PausedControls controls;
    std::unique_ptr<CStrategicLevel> level;
    SLPlayersManager* players = nullptr;
    SLPlayer* me = nullptr;
    std::vector<SLPerson*> mine, foreign;
    std::unique_ptr<Boxes> boxes;
    std::unique_ptr<Panels> panels;
};

}  // namespace

TEST_F(ShippedCampaign, ClicksMoveTheStatesAsTheTableSays)
{
    SLPerson* own = mine[0];
    SLPerson* other = mine[1];
    other->placeAt(ownLandNear("Kelby"));
    const Vector3 ownCity = city("Stennford")->getPos();
    const Vector3 foreignCity = city("Ulmgrad")->getPos();
    const Vector3 land = ownLandNear("Harrowgate");
    const Vector3 sea(3000, 0, -4300);
    float depth = 1;
    ASSERT_TRUE(CStrategicMap::getInstance()->getHeightAt(sea, depth));
    ASSERT_LT(depth, 0.0f);
    const Vector3 offMap(-3000, 0, 3000);

    struct Row {
        const char* what;
        std::function<void()> setup;
        bool left;
        Vector3 point;
        bool onMap;
        const char* state;
        SLPerson* selected;
        const char* selectedCity;
    };
    // The own person stands at his own city: his token steps aside of the city's disc and is picked there, before the city.
    const Vector3 kelby = city("Kelby")->getPos();
    own->placeAt(kelby);
    const Vector3 ownToken = own->getFish()->getPosition();
    ASSERT_GT((ownToken - kelby).length(), SLFishManager::getInstance()->getFish(city("Kelby")->getTokenSlot())->getRadius());
    auto common = [&] { level->setControlState(new SLCommonControlState(controls), false); };
    auto personState = [&] { level->setControlState(new SLPersonSelectedState(controls, own), false); };
    const Row rows[] = {
        {"common, own person standing at his city, on his token", common, true, ownToken, true, "PersonSelected", own, ""},
        {"common, foreign person on its city", common, true, foreign[0]->getFish()->getPosition(), true, "Common", nullptr, ""},
        {"common, own city", common, true, ownCity, true, "Common", nullptr, "Stennford"},
        {"common, the centre of the city an own person stands at", common, true, kelby, true, "Common", nullptr, "Kelby"},
        {"common, foreign city", common, true, foreignCity, true, "Common", nullptr, ""},
        {"common, off the map", common, true, offMap, false, "Common", nullptr, ""},
        {"common, right click on a city", common, false, ownCity, true, "Common", nullptr, ""},
        {"common, own city under a modal window", [&] { common(); input.modal = true; }, true, ownCity, true, "Common", nullptr, ""},
        {"person, empty land", personState, true, land, true, "Common", nullptr, ""},
        {"person, another own person", personState, true, other->getFish()->getPosition(), true, "PersonSelected", other, ""},
        {"person, own city", personState, true, ownCity, true, "Common", nullptr, "Stennford"},
        {"person, off the map", personState, true, offMap, false, "PersonSelected", own, ""},
        {"person, right click on the sea", personState, false, sea, true, "PersonSelected", own, ""},
        {"person, right click on land", personState, false, land, true, "PersonSelected", own, ""},
        {"person, pending move, left click on land", [&] { personState(); level->getControlState()->mode = "move"; }, true, land, true,
         "PersonSelected", own, ""},
        {"person, pending attack, right click cancels", [&] { personState(); level->getControlState()->mode = "attack"; }, false, land,
         true, "PersonSelected", own, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        input.modal = false;
        CSLSelectHelper::getInstance()->clearSelection(false);
        own->getActions().clear(false, false);
        row.setup();
        SLControlState* after = click(row.left, row.point, row.onMap);
        input.modal = false;
        ASSERT_NE(after, nullptr);
        EXPECT_STREQ(after->getName(), row.state);
        EXPECT_EQ(selectedPerson(), row.selected);
        const SLCity* selected = CSLSelectHelper::getInstance()->getSelectedCity();
        EXPECT_EQ(selected ? selected->getKeyName() : std::string(), row.selectedCity);
        EXPECT_TRUE(after->mode.empty());  // an order clears a pending move; a right click cancels a pending attack
    }
}

TEST_F(ShippedCampaign, OrdersQueueWhatTheyShouldAndRefuseWithTheirMessage)
{
    SLPerson* own = mine[0];
    const Vector3 land = ownLandNear("Harrowgate");
    const Vector3 sea(3000, 0, -4300);
    level->setControlState(new SLPersonSelectedState(controls, own), false);
    auto& state = *static_cast<SLPersonSelectedState*>(level->getControlState());
    EXPECT_EQ(selectedPerson(), own);
    EXPECT_EQ(panels->rightState, 1);  // the person's buttons

    // A move by land: one walk queued with its label, the order flag back down.
    click(false, land);
    EXPECT_FALSE(own->getActions().isEmpty());
    EXPECT_FALSE(own->hasFlag(SLPerson::FlagOrder));
    // The sea is no place for a land order: nothing is queued for it.
    own->getActions().clear(false, false);
    click(false, sea);
    EXPECT_TRUE(own->getActions().isEmpty());
    EXPECT_STREQ(level->getControlState()->getName(), "PersonSelected");
    // A click on the person's own token changes nothing, not even the queue.
    click(false, land);
    ASSERT_FALSE(own->getActions().isEmpty());
    click(false, own->getFish()->getPosition());
    EXPECT_FALSE(own->getActions().isEmpty());

    const struct {
        const char* what;
        unsigned flag;
        const char* message;
    } refusals[] = {{"movement disabled", SLPerson::FlagMoveDisabled, "IDS_OnPersonMoveDisabled"},
                    {"building a fortification", SLPerson::FlagFortBuilding, "IDS_OnPersonMoveDuringFortMode"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        own->getActions().clear(false, false);
        boxes->record.clear();
        own->setFlag(r.flag, true);
        click(false, land);
        own->setFlag(r.flag, false);
        EXPECT_TRUE(own->getActions().isEmpty());
        // By the key's text: another test of this program may have loaded the string tables.
        EXPECT_TRUE(boxes->record.has("showMessageBox 0 " + WStringToString(GetString(r.message))))
            << (boxes->record.lines().empty() ? "" : boxes->record.lines().back());
    }

    // With Shift held the order flag is never raised.
    input.shift = true;
    state.setOrderFlag(true);
    EXPECT_FALSE(own->hasFlag(SLPerson::FlagOrder));
    input.shift = false;
    state.suppressOrderFlag = true;
    state.setOrderFlag(true);
    EXPECT_FALSE(own->hasFlag(SLPerson::FlagOrder));
    state.suppressOrderFlag = false;
    state.setOrderFlag(true);
    EXPECT_TRUE(own->hasFlag(SLPerson::FlagOrder));
    state.setOrderFlag(false);
}

TEST_F(ShippedCampaign, TheScriptsAndThePlayersSeeTheLocalPlayersFirstSelectedPerson)
{
    SLPerson* own = mine[0];
    EXPECT_EQ(SLPlayerGuiFace::get().selectedPerson(me->getId()), -1);
    level->setControlState(new SLPersonSelectedState(controls, own), false);
    ASSERT_EQ(selectedPerson(), own);
    EXPECT_EQ(SLPlayerGuiFace::get().selectedPerson(me->getId()), own->getId());
    EXPECT_EQ(SLPlayerGuiFace::get().selectedPerson(foreign[0]->getPlayer()->getId()), -1);  // only the local player selects
    // The others' paths show, the selected one's stays as it was.
    own->setShowPath(false);
    mine[1]->setShowPath(false);
    me->showUnselectedPaths(true);
    EXPECT_FALSE(own->isPathShown());
    EXPECT_TRUE(mine[1]->isPathShown());
    me->showUnselectedPaths(false);
}

TEST_F(ShippedCampaign, APersonGoneFromTheGameLeavesNoStalePointerInTheStateOrTheSelection)
{
    SLPerson* own = mine[0];
    const Vector3 at = own->getFish()->getPosition();
    level->setControlState(new SLPersonSelectedState(controls, own), false);
    click(true, at);  // its own token: it stays selected
    ASSERT_STREQ(level->getControlState()->getName(), "PersonSelected");
    CSLSelectHelper::setCursorMapPoint(at);
    CSLSelectHelper::refreshPicks();
    ASSERT_EQ(CSLSelectHelper::getPersonUnderCursor(nullptr, false), own);
    own->removeFromGame();
    // The stored pick, the selection and the state all answer "none" now.
    EXPECT_EQ(CSLSelectHelper::getPersonUnderCursor(nullptr, false), nullptr);
    EXPECT_EQ(selectedPerson(), nullptr);
    auto* state = static_cast<SLPersonSelectedState*>(level->getControlState());
    EXPECT_EQ(state->getPerson(), nullptr);
    EXPECT_STREQ(state->getCursorName(), "default");
    EXPECT_EQ(click(false, ownLandNear("Harrowgate"))->getName(), std::string("PersonSelected"));  // no order, no fall
    EXPECT_STREQ(click(true, ownLandNear("Harrowgate"))->getName(), "Common");
}

TEST_F(ShippedCampaign, TheCursorTellsWhatARightClickWouldDo)
{
    SLPerson* own = mine[0];
    level->setControlState(new SLPersonSelectedState(controls, own), false);
    SLControlState& state = *level->getControlState();
    const struct {
        const char* mode;
        Vector3 point;
        bool overInterface;
        const char* cursor;
    } rows[] = {
        {"move", city("Ulmgrad")->getPos(), false, "move"},
        {"attack", city("Stennford")->getPos(), false, "attack"},
        {"", city("Stennford")->getPos(), false, "default"},
        {"", ownLandNear("Harrowgate"), false, "default"},
        {"", city("Ulmgrad")->getPos(), true, "default"},
    };
    for (const auto& r : rows) {
        state.mode = r.mode;
        input.overElement = r.overInterface;
        CSLSelectHelper::setCursorMapPoint(r.point);
        IsCursorOverInterface(controls, true);
        CSLSelectHelper::refreshPicks();
        CSLSelectHelper::updateCursorFromState(&state);
        EXPECT_EQ(input.cursor, r.cursor) << r.mode << " " << r.point.x;
    }
    input.overElement = false;
    IsCursorOverInterface(controls, true);
    state.mode.clear();
}

TEST_F(ShippedCampaign, TheQuestionsCarryTheirScriptsAndTheWarVideoPlaysOnce)
{
    const SLCity* port = city("Veshka");
    ConfirmSeaMovement(controls, mine[0]->getId(), port->getId());
    EXPECT_EQ(controls.pauses, std::vector<bool>{true}) << "the game waits for the answer";
    ASSERT_FALSE(boxes->record.lines().empty());
    const std::string& line = boxes->record.lines().back();
    EXPECT_NE(line.find("showMessageBox 1 "), std::string::npos);
    // Both answers take the pause back; No also stops the person.
    EXPECT_NE(line.find("| MsgBox/Yes|set_pause(false)|MsgBox/No|SLPersMan:get_person(" + std::to_string(mine[0]->getId()) +
                        "):stop() set_pause(false)"),
              std::string::npos)
        << line;
    const size_t boxesBefore = boxes->record.total();
    ConfirmSeaMovement(controls, mine[0]->getId(), 9999);  // no such city: nothing
    EXPECT_EQ(boxes->record.total(), boxesBefore);
    EXPECT_EQ(controls.pauses.size(), 1u);

    EXPECT_EQ(sllua::attackCity(3, "Ash\"ford"), "SLPersMan:get_person(3):attack_city(\"Ash\\\"ford\")");
    EXPECT_EQ(sllua::attackFort(3, "Kelby"), "SLPersMan:get_person(3):attack_fort(\"Kelby\")");
    EXPECT_EQ(sllua::attackCity(3, "Kelby", true), "SLPersMan:get_person(3):attack_city(\"Kelby\", true)");
    EXPECT_EQ(sllua::attackFort(3, "Kelby", true), "SLPersMan:get_person(3):attack_fort(\"Kelby\", true)");
    EXPECT_EQ(sllua::attackPerson(3, 7), "SLPersMan:get_person(3):attack_person(7)");

    const struct {
        uint8_t flags;
        const char* videos;
        std::string first, second;
    } rows[] = {
        {CStrategicLevel::FLAG_FIRST_WAR_VIDEO, "true", "SL:play_video('InGameVideo.FirstWarStart')", ""},
        {CStrategicLevel::FLAG_FIRST_WAR_VIDEO, "false", "", ""},
        {0, "true", "", ""},
    };
    for (const auto& r : rows) {
        CVarOverride videos("d_playVideoOnWar", r.videos);
        level->setFlag(0xFF, false);
        level->setFlag(r.flags, true);
        EXPECT_EQ(GetWarStartVideoCommand(controls), r.first);
        EXPECT_EQ(GetWarStartVideoCommand(controls), r.second);  // each video at most once
        EXPECT_FALSE(level->hasFlag(CStrategicLevel::FLAG_FIRST_WAR_VIDEO));
    }
}

TEST_F(ShippedCampaign, TheOwnershipCheckFindsAPersonListedByAnotherPlayer)
{
    SLPerson* own = mine[0];
    EXPECT_TRUE(SLCheckers::checkPersonOwner(controls, own));
    SLPlayer* other = foreign[0]->getPlayer();
    other->persons().push_back(own->getId());
    LogCapture log;
    EXPECT_FALSE(SLCheckers::checkPersonOwner(controls, own));
    other->persons().pop_back();
    int errors = 0;
    for (const auto& e : log.entries())
        if (e.level == "ERROR" && e.text.find("SLCheckers::checkPersonOwnerFAILED") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(ShippedCampaign, SelectionStepsThroughThePlayersCitiesAndForeignCitiesAreRefused)
{
    CSLSelectHelper& selection = *CSLSelectHelper::getInstance();
    const std::vector<std::string>& names = me->getCityNames();
    ASSERT_GE(names.size(), 2u);
    panels->record.clear();
    EXPECT_FALSE(selection.selectCity(city("Ulmgrad"), false, false));
    EXPECT_FALSE(selection.isCitySelected());
    // Even a refused city moves the tutorial's lighting on: the old selection has gone.
    EXPECT_TRUE(panels->record.has("updateQuestLighting"));
    panels->record.clear();
    ASSERT_TRUE(selection.selectCity(city(names.back()), false, false));
    EXPECT_TRUE(panels->record.has("updateQuestLighting"));
    panels->record.clear();
    ASSERT_TRUE(selection.selectCity(city(names.back()), false, false));
    EXPECT_FALSE(panels->record.has("updateQuestLighting")) << "the city selected already changes nothing";
    EXPECT_EQ(panels->rightState, 2);
    EXPECT_EQ(selection.selectNeighbourCity(1), city(names.front()));
    EXPECT_EQ(selection.selectNeighbourCity(2), city(names.back()));
    EXPECT_EQ(selection.selectNeighbourCity(0), nullptr);
    // Selecting a person drops the city and shows the person's buttons.
    selection.selectPerson(mine[0], false);
    EXPECT_FALSE(selection.isCitySelected());
    EXPECT_EQ(panels->rightState, 1);
    selection.deselectPerson(mine[0]);
    EXPECT_EQ(panels->rightState, 0);
    EXPECT_EQ(input.cursor, "default");
    EXPECT_FALSE(selection.selectNext(1));  // nothing selected
}

TEST_F(ShippedCampaign, SkillStatesAdmitTheirTargetsOnlyAndTheSkillEndsWithThem)
{
    SLPerson* own = mine[0];
    SLPerson* target = foreign[0];
    const std::string targetNation = target->getPlayer()->getNationKey();
    {
        SLSelectPersonForSkillState admitted(controls, own, "Sabotage", "Neutral|" + targetNation, false);
        EXPECT_EQ(admitted.getTargetPlayers().size(), 2u);
        EXPECT_TRUE(admitted.isTargetPlayer(target->getPlayer()->getId()));
        EXPECT_FALSE(admitted.isTargetPlayer(me->getId()));
        SLSelectPersonForSkillState misspelt(controls, own, "Sabotage", "Nuetral", false);
        EXPECT_FALSE(misspelt.isTargetPlayer(target->getPlayer()->getId()));  // a name no player has admits nobody
        EXPECT_FALSE(misspelt.isTargetPlayer(-1));
        SLSelectPersonForSkillState anyone(controls, own, "Sabotage", "", false);
        EXPECT_TRUE(anyone.isTargetPlayer(me->getId()));
    }
    // The cursor says whether the thing under it may be chosen.
    const struct {
        const char* players;
        Vector3 point;
        const char* cursor;
    } rows[] = {{"", target->getFish()->getPosition(), "attack"},
                {"Neutral", target->getFish()->getPosition(), "skill"},
                {"", ownLandNear("Harrowgate"), "skill"}};
    for (const auto& r : rows) {
        SLSelectPersonForSkillState state(controls, own, "Sabotage", r.players, false);
        CSLSelectHelper::setCursorMapPoint(r.point);
        CSLSelectHelper::refreshPicks();
        EXPECT_STREQ(state.getCursorName(), r.cursor) << r.players;
    }
    // A valid click gives the person-selected state back; a right click the common state.
    level->setControlState(new SLSelectPersonForSkillState(controls, own, "Sabotage", "", false), false);
    EXPECT_STREQ(click(true, target->getFish()->getPosition())->getName(), "PersonSelected");
    level->setControlState(new SLSelectPersonForSkillState(controls, own, "Sabotage", "", false), false);
    EXPECT_STREQ(click(true, ownLandNear("Harrowgate"))->getName(), "SelectPersonForSkill");  // no target: it stays
    EXPECT_STREQ(click(false, ownLandNear("Harrowgate"))->getName(), "Common");
    // The city state: a foreign city only for a target player, and its right click back to the person.
    level->setControlState(new SLSelectCityForSkillState(controls, own, "Sabotage", targetNation, false, false), false);
    CSLSelectHelper::setCursorMapPoint(city("Stennford")->getPos());
    CSLSelectHelper::refreshPicks();
    EXPECT_STREQ(level->getControlState()->getCursorName(), "skill");  // the player's own city is no target
    EXPECT_STREQ(click(false, city("Stennford")->getPos())->getName(), "PersonSelected");
    level->setControlState(new SLSelectCityOrPersonForSkillState(controls, own, "Sabotage", "", false, false), false);
    EXPECT_STREQ(click(true, city("Stennford")->getPos())->getName(), "PersonSelected");

    // Leaving a state whose skill the person does not hold touches nothing else.
    level->setControlState(new SLSelectPersonForSkillState(controls, own, "NoSuchSkill", "", false), false);
    level->setControlState(new SLCommonControlState(controls), false);
    EXPECT_FALSE(own->getAbilities().hasSkill("NoSuchSkill"));
}

TEST(SLHintHelpers, ATotalIsSharedWithinTheBoundsLeastRoomFirst)
{
    const struct {
        std::vector<float> values;
        float total, low, high;
        std::vector<float> want;
    } rows[] = {
        {{0.2f, 0.3f, 0.5f}, 1.0f, 0, 1, {0.2f, 0.3f, 0.5f}},
        {{0.2f, 0.3f, 0.3f}, 1.0f, 0, 1, {0.2f + 0.2f / 3, 0.3f + 0.2f / 3, 0.3f + 0.2f / 3}},
        {{0.9f, 0.1f}, 1.4f, 0, 1, {1.0f, 0.4f}},
        {{0.5f, 0.5f}, 0.2f, 0.25f, 1, {0.25f, 0.25f}},     // taken down to the low bound; some is left over
        {{1.5f, 0.1f}, 1.0f, 0, 1, {1.5f, 0.1f}},           // a value out of bounds: nothing changes
        {{0.9f, 0.9f}, 3.0f, 0, 1, {1.0f, 1.0f}},           // every value at its bound
    };
    for (const auto& r : rows) {
        std::vector<float> values = r.values;
        DistributeWithinBounds(values, r.total, r.low, r.high);
        ASSERT_EQ(values.size(), r.want.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], r.want[i], 1e-5f) << i;
    }
    std::string icon = "unchanged", hint = "unchanged";
    GetArmySizeIcon(nullptr, icon, hint);
    EXPECT_EQ(icon, "unchanged");
    EXPECT_EQ(hint, "unchanged");
    std::wstring text;
    BuildResourceIncreaseHint(text, "IDS_Title", 10.01f, 10.0f, 50.0f);
    EXPECT_EQ(text.rfind(L"IDS_Title\n", 0), 0u);
    EXPECT_NE(text.find(L"IDS_HINT_ResIncreaseFactors"), std::wstring::npos);
}

TEST_F(ShippedCampaign, APersonUnderTheCursorIsLitUntilTheCursorLeavesItUnlessItIsSelected)
{
    SLPerson* own = mine[0];
    SLPerson* other = foreign[0];
    // The figures the running map gives them: outlines, plain at first.
    const std::vector<Vector3> outline = {{0, 14, -10}, {10, 14, 0}, {0, 14, 10}, {-10, 14, 0}};
    for (SLPerson* p : {own, other}) {
        auto* figure = new CPolyLineRenderObject(nullptr, &outline);
        figure->setOutlineColour(SLPerson::kPlainOutline);
        p->getFish()->attachModel(figure, nullptr);
    }
    auto outlineOf = [](SLPerson* p) { return static_cast<CPolyLineRenderObject*>(p->getFish()->getModel())->getOutlineColour(); };
    auto hoverAt = [&](const Vector3& point, bool overInterface = false) {
        input.overElement = overInterface;
        CSLSelectHelper::setCursorMapPoint(point);
        IsCursorOverInterface(controls, true);
        CSLSelectHelper::refreshPicks();
        updateMapHover(controls);
    };
    const Vector3 away = ownLandNear("Harrowgate");
    hoverAt(own->getFish()->getPosition());
    EXPECT_EQ(CSLSelectHelper::getInstance()->getHoveredPerson(), own);
    EXPECT_EQ(outlineOf(own), SLPerson::kHighlightOutline);
    hoverAt(other->getFish()->getPosition());
    EXPECT_EQ(outlineOf(own), SLPerson::kPlainOutline);
    EXPECT_EQ(outlineOf(other), SLPerson::kHighlightOutline);
    // Over the interface nothing changes; on bare land the last one goes dark.
    hoverAt(away, true);
    EXPECT_EQ(outlineOf(other), SLPerson::kHighlightOutline);
    hoverAt(away);
    EXPECT_EQ(outlineOf(other), SLPerson::kPlainOutline);
    EXPECT_EQ(CSLSelectHelper::getInstance()->getHoveredPerson(), nullptr);
    // A selected person stays lit when the cursor leaves it, and goes dark when it is let go.
    click(true, own->getFish()->getPosition());
    ASSERT_EQ(selectedPerson(), own);
    hoverAt(own->getFish()->getPosition());
    hoverAt(away);
    EXPECT_EQ(outlineOf(own), SLPerson::kHighlightOutline);
    click(true, away);
    ASSERT_EQ(selectedPerson(), nullptr);
    EXPECT_EQ(outlineOf(own), SLPerson::kPlainOutline);
    // While a cast effect plays the highlight is left alone.
    other->setFlag(SLPerson::FlagCastEffect, true);
    hoverAt(other->getFish()->getPosition());
    EXPECT_EQ(outlineOf(other), SLPerson::kPlainOutline);
    other->setFlag(SLPerson::FlagCastEffect, false);
}

TEST_F(ShippedCampaign, EveryNationsCitiesHaveASignOnTheMiniMapFromTheSameSheetAsThePersonsFlags)
{
    // The mini-map takes all its icons from one picture: the materials must cut the same sheet.
    std::vector<uint8_t> script;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Interface/Materials/minimap.mat", script));
    const std::string text(script.begin(), script.end());
    auto sheetOf = [&](const std::string& material) {
        const size_t at = text.find("material " + material + "\n");
        if (at == std::string::npos) return std::string();
        const size_t texture = text.find("texture ", at);
        return text.substr(texture + 8, text.find('\n', texture) - texture - 8);
    };
    EXPECT_EQ(sheetOf("icon_flag_green"), "minimap_marks.tga");
    EXPECT_EQ(sheetOf("icon_flag_red"), "minimap_marks.tga");
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        const SLPlayer* player = players->getPlayer(id);
        const std::string sign = slparams::getString(player->getParams(), "IconCityMiniMap");
        EXPECT_FALSE(sign.empty()) << player->getNationKey();
        EXPECT_EQ(sheetOf(sign), "minimap_marks.tga") << player->getNationKey() << " names " << sign;
    }
}

TEST_F(ShippedCampaign, APersonSelectedFromItsPortraitTakesTheNextRightClickAsItsOrder)
{
    // The HUD's portrait selects through the selection while the map's state stays the common one:
    // a right click then moved nobody.
    SLPerson* own = mine[0];
    CSLSelectHelper& selection = *CSLSelectHelper::getInstance();
    const Vector3 land = ownLandNear("Harrowgate");
    level->setControlState(new SLCommonControlState(controls), false);
    selection.selectPerson(own, false);
    EXPECT_STREQ(click(false, land)->getName(), "PersonSelected");
    EXPECT_EQ(selectedPerson(), own);
    EXPECT_TRUE(own->isMoving());
    ASSERT_FALSE(own->getPath().empty());
    EXPECT_NEAR(own->getPath().back().x, land.x, 40.0f);
    EXPECT_NEAR(own->getPath().back().z, land.z, 40.0f);

    // A foreign person shown from the panels takes no order; with nothing selected a right click is nothing.
    own->stop();
    level->setControlState(new SLCommonControlState(controls), false);
    selection.clearSelection(false);
    selection.selectPerson(foreign[0], true);
    EXPECT_STREQ(click(false, land)->getName(), "Common");
    EXPECT_FALSE(foreign[0]->isMoving());
    selection.clearSelection(false);
    EXPECT_STREQ(click(false, land)->getName(), "Common");
}

namespace {
/// The campaign with the shipped configuration's professions (the generals lead armies) and the scripts the question boxes run.
class ShippedCampaignWithArmies : public ShippedCampaign {
protected:
    ScriptMgr::ScriptManager lua;  // before the campaign, whose script classes it holds
    CVarOverride professions{"ai_slPersonMaxProfessions", "3"};
    CVarOverride maxLevel{"ai_slPersonMaxLevel", "10"};

    /// The first general of the player's with an army of three squads.
    SLPerson* armedGeneral()
    {
        SLPerson* general = nullptr;
        for (SLPerson* p : mine)
            if (!general && p->wantsArmy()) general = p;
        SLArmy* army = general ? SLArmiesManager::getInstance()->findArmy(SLArmyRef::person(general->getId()), true) : nullptr;
        if (!army) return nullptr;
        for (int i = 0; i < 3; ++i)
            if (!army->createSquad("rifleman_allies")) return nullptr;
        return general;
    }

    /// A point on the city's token away from any person standing on it (but `except`): the click names the city.
    static Vector3 cityClickPoint(const SLCity& target, std::initializer_list<const SLPerson*> except)
    {
        Vector3 onCity = target.getPos();
        for (SLPerson* p : SLPersonManager::getInstance()->getPersons()) {
            if (!p->isInGame() || !p->getFish() || std::find(except.begin(), except.end(), p) != except.end()) continue;
            const Vector3 at = p->getFish()->getPosition();
            if ((at - target.getPos()).length() < 40.0f) onCity = target.getPos() + Vector3(0, 0, (at.z > target.getPos().z ? -45.0f : 45.0f));
        }
        return onCity;
    }
};
}  // namespace

TEST_F(ShippedCampaignWithArmies, AMoveOverTheSeaShowsTheWalkAfterTheLandingAndTheSeaLayerViewOnlyShowsTheWay)
{
    // A general with squads, at war with everyone, so that every land is open to it.
    SLPerson* own = nullptr;
    for (SLPerson* p : mine)
        if (!own && p->wantsArmy()) own = p;
    ASSERT_NE(own, nullptr);
    SLArmy* army = SLArmiesManager::getInstance()->findArmy(SLArmyRef::person(own->getId()), true);
    ASSERT_NE(army, nullptr);
    ASSERT_NE(army->createSquad("rifleman_allies"), nullptr);
    CStrategicMap& map = *CStrategicMap::getInstance();
    // Showing a layer writes its file: the map's layers are read from copies in the test's own folder, so the
    // checkout's stay as they are.
    namespace fs = std::filesystem;
    for (const char* layer : {"Land.pas", "Sea.pas"})
        fs::copy_file(fs::path("data/StrategicMap/Northmark") / layer, layer, fs::copy_options::overwrite_existing);
    auto layers = std::make_unique<CStrategicPassabilityMap>();
    const CStrategicHeightMap& heights = map.getHeightMap();
    ASSERT_TRUE(layers->init(&heights, "Land.pas", "Sea.pas", heights.getMinCorner(), heights.getMaxCorner(), 0.0f));
    map.setPassabilityMap(std::move(layers));
    for (int p = 0; p < players->getPlayerCount(); ++p)
        if (p != me->getId()) CRelationsManager::getInstance()->setMutualRelationType(me->getId(), p, SLRelationsFace::Opponents, 0);
    // Land near a city that only a voyage reaches, clear of every token.
    Vector3 target;
    bool found = false;
    const SLCityManager& cities = *SLCityManager::getInstance();
    for (int id = 0; id < cities.getCityCount(); ++id) {
        const SLCity* c = cities.getCityById(id);
        if (found || own->checkPathTo(c->getPos(), 0) || own->getSeaTravel().findLandingPort(c->getPos()) < 0) continue;
        for (float r = 80; r < 400 && !found; r += 40)
            for (int k = 0; k < 8 && !found; ++k) {
                const float a = float(k) * 0.785398f;
                const Vector3 p(c->getPos().x + r * std::cos(a), 0, c->getPos().z + r * std::sin(a));
                float h = -1;
                if (!map.getHeightAt(p, h) || h <= 0 || own->checkPathTo(p, 0) || !own->canMoveOnTerritory(p, true)) continue;
                if (CSLSelectHelper::getCityAtPoint(p) || CSLSelectHelper::getPersonUnderCursor(&p, false)) continue;
                const int landing = own->getSeaTravel().findLandingPort(p);
                if (landing < 0 || map.getZoneMap().getCityId(p) != landing) continue;
                // The voyage must be one the person can sail: tried on a queue of its own and dropped.
                ObjectCmdQueue<SLPerson> trial(nullptr, own);
                const bool sails = own->moveToCityBySea(landing, &trial);
                trial.clear(false, false);
                own->getSeaTravel().leaveSeaMode();
                if (!sails) continue;
                target = p, found = true;
            }
    }
    ASSERT_TRUE(found) << "no land over the sea";
    level->setControlState(new SLPersonSelectedState(controls, own), false);

    // The sea layer's passability shown: the way at sea between the two zones' cities is shown (from a port of the
    // player's to the port over the water), nothing is ordered.
    const Vector3 home = own->getPos();
    int ownPort = -1;
    for (int id = 0; id < cities.getCityCount() && ownPort < 0; ++id)
        if (cities.isCityPort(id) && cities.getCityOwner(id) == me->getId()) ownPort = id;
    ASSERT_GE(ownPort, 0);
    own->placeAt(cities.getCityPos(ownPort));
    map.getPassabilityMap()->setShownLayer(1);
    click(false, target);
    map.getPassabilityMap()->setShownLayer(0);
    EXPECT_TRUE(own->getActions().isEmpty());
    EXPECT_FALSE(own->isSeaMode());
    EXPECT_GT(own->getSeaTravel().getSeaLine().pointCount(), 0u);
    EXPECT_TRUE(own->getSeaTravel().getSeaLine().isVisible());
    EXPECT_EQ(own->getSeaTravel().getLandLine().pointCount(), 0u);
    own->placeAt(home);

    // The order itself: the voyage is queued, and the walk from the landing port to the point is shown. Shift is
    // held, so the route may cross the neutral land on the way.
    input.shift = true;
    click(false, target);
    input.shift = false;
    EXPECT_FALSE(own->getActions().isEmpty());
    const int port = own->getSeaTravel().getLandingPort();
    ASSERT_GE(port, 0);
    ASSERT_GT(own->getSeaTravel().getLandLine().pointCount(), 0u);
    const Vector3 first = own->getSeaTravel().getLandLine().pointCentre(0);
    const Vector3 from = SLCityFace::get().getCityPos(port);
    EXPECT_LT(Vector3(first.x - from.x, 0, first.z - from.z).length(), 40.0f);
    EXPECT_TRUE(own->getSeaTravel().getLandLine().isVisible());
    own->getActions().clear(false, false);
}

TEST_F(ShippedCampaignWithArmies, ACastOnACityEndsAStillOpenChoiceOfASkillsTargetAtTheNextFrame)
{
    SLPerson* own = mine[0];
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(lua.doString("function cast_on_city_for_test(person, city) end"), 0);
    const int cityId = city("Stennford")->getId();
    const struct {
        bool choosing;       // a skill's target is being chosen when the cast lands
        const char* after;   // the state at the next frame
    } rows[] = {{true, "PersonSelected"}, {false, "Common"}};
    for (const auto& row : rows) {
        level->setControlState(new SLPersonSelectedState(controls, own), false);
        ASSERT_EQ(selectedPerson(), own);
        if (row.choosing) level->setControlState(new SLSelectCityForSkillState(controls, own, "Sabotage", "", false, false), false);
        else level->setControlState(new SLCommonControlState(controls), false);
        const std::string before = level->getControlState()->getName();
        own->getActions().addCommand(new SLApplySkillBonusToCityActionCmd(own, "Sabotage", "cast_on_city_for_test", cityId));
        own->getActions().update();
        EXPECT_EQ(level->getControlState()->getName(), before) << "the state stays for the rest of the frame";
        session->frameUpdate(0.0f);
        EXPECT_STREQ(level->getControlState()->getName(), row.after) << row.choosing;
        if (row.choosing) EXPECT_EQ(selectedPerson(), own);
    }
}

TEST_F(ShippedCampaignWithArmies, ARightClickOnAForeignCityOrArmyWithAGeneralSelectedIsAnAttack)
{
    // The general with an army of the player's, standing at home; a foreign city and a foreign general with an army.
    SLPerson* general = armedGeneral();
    ASSERT_NE(general, nullptr);
    SLArmiesManager& armies = *SLArmiesManager::getInstance();
    SLPerson* enemy = nullptr;
    for (SLPerson* p : foreign)
        if (!enemy && p->wantsArmy()) enemy = p;
    ASSERT_NE(enemy, nullptr);
    SLArmy* enemyArmy = armies.findArmy(SLArmyRef::person(enemy->getId()), true);
    ASSERT_NE(enemyArmy, nullptr);
    ASSERT_NE(enemyArmy->createSquad("rifleman_ussr"), nullptr);
    general->placeAt(ownLandNear("Stennford"));
    enemy->placeAt(ownLandNear("Kelby"));
    SLCity* target = city("Ulmgrad");
    ASSERT_NE(target->getPlayer(), me);
    const Vector3 onCity = cityClickPoint(*target, {general, enemy});
    ASSERT_EQ(CSLSelectHelper::getCityAtPoint(onCity), target);
    ASSERT_EQ(CSLSelectHelper::getPersonUnderCursor(&onCity, false), nullptr);

    // The attack waits in the queue itself, or (a city's) in the branch that follows the march there.
    auto queued = [&](const char* type) -> bool {
        const AbstractCmdQueue& queue = general->getActions();
        if (queue.findCommand(type)) return true;
        const auto* branch = static_cast<const CommandIF*>(queue.findCommand("CommandIF"));
        return branch && branch->onTrue && branch->onTrue->subQueue && branch->onTrue->subQueue->findCommand(type);
    };
    const struct {
        const char* what;
        Vector3 point;
        bool atWar;
        const char* command;
    } rows[] = {
        {"a foreign city at peace: asked first", onCity, false, "SLAttackCityActionCmd"},
        {"a foreign city at war: at once", onCity, true, "SLAttackCityActionCmd"},
        {"a foreign army at peace: asked first", enemy->getFish()->getPosition(), false, "SLAttackPersonActionCmd"},
        {"a foreign army at war: at once", enemy->getFish()->getPosition(), true, "SLAttackPersonActionCmd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        general->getActions().clear(false, false);
        boxes->record.clear();
        CRelationsManager* relations = CRelationsManager::getInstance();
        ASSERT_NE(relations, nullptr);
        const int owner = row.command == std::string("SLAttackCityActionCmd") ? target->getPlayer()->getId() : enemy->getPlayer()->getId();
        relations->setMutualRelationType(me->getId(), owner, row.atWar ? SLRelationsFace::Opponents : SLRelationsFace::Neutral, 0);
        ASSERT_EQ(me->isEnemy(owner), row.atWar);
        // The general chosen by a left click on his token, then the right click on the target.
        level->setControlState(new SLCommonControlState(controls), false);
        ASSERT_STREQ(click(true, general->getFish()->getPosition())->getName(), "PersonSelected");
        click(false, row.point);
        if (!row.atWar) {
            EXPECT_FALSE(queued(row.command)) << "no war without the player's word";
            ASSERT_FALSE(boxes->record.lines().empty());
            const std::string& box = boxes->record.lines().back();
            ASSERT_EQ(box.rfind("showMessageBox 1 ", 0), 0u) << box;
            const size_t yes = box.find("MsgBox/Yes|");
            ASSERT_NE(yes, std::string::npos) << box;
            // The box's Yes runs its script.
            ASSERT_EQ(ScriptMgr::ScriptManager::getInstance()->doString(box.substr(yes + 11)), 0) << box;
            EXPECT_TRUE(me->isEnemy(owner)) << "the attack declares the war";
        }
        EXPECT_TRUE(queued(row.command)) << (boxes->record.lines().empty() ? "" : boxes->record.lines().back());
        EXPECT_TRUE(general->isMoving()) << "the general marches on his target";
    }
}

TEST_F(ShippedCampaignWithArmies, AnAttackThatAsksForTheWarFirstMarchesOverTheLandsOfAnAttackAtWar)
{
    // A general sent against a city of a nation at peace was routed through the land of a third nation, as if Shift
    // had been held, and its border then asked for a war with that nation too.
    SLPerson* general = armedGeneral();
    ASSERT_NE(general, nullptr);
    const Vector3 home = ownLandNear("Stennford");
    SLCity* target = city("Ulmgrad");
    // The town on the short way between the two nations belongs to a third one.
    const SLPlayer* third = players->getPlayerByName("Carsland");
    ASSERT_NE(third, nullptr);
    SLCityParts::getInstance()->captureCity(*city("Midfield"), third->getId(), 6);
    ASSERT_EQ(city("Midfield")->getPlayer(), third);
    const int owner = target->getPlayer()->getId();
    const Vector3 onCity = cityClickPoint(*target, {general});
    ASSERT_EQ(CSLSelectHelper::getCityAtPoint(onCity), target);
    CRelationsManager* relations = CRelationsManager::getInstance();
    ASSERT_NE(relations, nullptr);
    const CStrategicMap& map = *CStrategicMap::getInstance();

    /// The right click on the city from home (Yes to the war's question), and the nations the planned route crosses.
    auto send = [&](bool atWar, bool shift) {
        general->stop();
        general->getActions().clear(false, false);
        general->placeAt(home);
        boxes->record.clear();
        for (int other = 0; other < players->getPlayerCount(); ++other)
            if (other != me->getId()) relations->setMutualRelationType(me->getId(), other, SLRelationsFace::Neutral, 0);
        if (atWar) relations->setMutualRelationType(me->getId(), owner, SLRelationsFace::Opponents, 0);
        level->setControlState(new SLCommonControlState(controls), false);
        EXPECT_STREQ(click(true, general->getFish()->getPosition())->getName(), "PersonSelected");
        input.shift = shift;
        click(false, onCity);
        input.shift = false;
        if (!atWar) {
            const std::string box = boxes->record.lines().empty() ? "" : boxes->record.lines().back();
            const size_t yes = box.find("MsgBox/Yes|");
            EXPECT_NE(yes, std::string::npos) << box;
            if (yes != std::string::npos) {
                EXPECT_EQ(ScriptMgr::ScriptManager::getInstance()->doString(box.substr(yes + 11)), 0) << box;
            }
        }
        EXPECT_TRUE(me->isEnemy(owner));
        // The lands under the route's legs, from home through its points, every few units.
        std::set<std::string> crossed;
        Vector3 from = home;
        for (const Vector3& to : general->getPath()) {
            const float length = (to - from).length();
            for (float along = 0; along <= length; along += 10.0f)
                if (const SLPlayer* land = map.getPlayerOfTerritory(from + (to - from) * (along / std::max(length, 1.0f))))
                    crossed.insert(land->getNationKey());
            from = to;
        }
        return std::make_pair(general->getPath(), crossed);
    };
    const std::set<std::string> ownAndEnemy{me->getNationKey(), target->getPlayer()->getNationKey()};

    const auto [atWar, atWarCrossed] = send(true, false);
    ASSERT_FALSE(atWar.empty()) << "the general marches";
    EXPECT_EQ(atWarCrossed, ownAndEnemy);
    // Shift lets the route cross the lands at peace: the way past the third nation is shorter.
    const auto [shifted, shiftedCrossed] = send(false, true);
    EXPECT_TRUE(shiftedCrossed.count(third->getNationKey())) << "the third nation lies on the short way";
    const auto [asked, askedCrossed] = send(false, false);
    EXPECT_EQ(askedCrossed, ownAndEnemy);
    ASSERT_EQ(asked.size(), atWar.size());
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_LT((asked[i] - atWar[i]).length(), 1.0f) << "point " << i;
    EXPECT_FALSE(general->hasFlag(SLPerson::FlagOrder)) << "the answer puts the flag down again";

    // A question stored before the answer carried the click's order still attacks, the way it always did.
    general->stop();
    general->getActions().clear(false, false);
    general->placeAt(home);
    ASSERT_EQ(ScriptMgr::ScriptManager::getInstance()->doString(sllua::attackCity(general->getId(), target->getKeyName())), 0);
    EXPECT_EQ(general->getPath().size(), shifted.size());
    EXPECT_FALSE(general->hasFlag(SLPerson::FlagOrder));
}

TEST_F(ShippedCampaignWithArmies, TheStatesMessagesShowTheirTextsNotTheirKeys)
{
    // The player saw "IDS_MSG_PersonHasNotLandSquadsForAttack" on the box when his general, without squads yet,
    // was sent against a foreign city.
    testsupport::GameTexts texts;
    ASSERT_TRUE(texts.loaded);
    SLPerson* general = nullptr;
    for (SLPerson* p : mine)
        if (!general && p->wantsArmy()) general = p;
    ASSERT_NE(general, nullptr);
    if (SLArmy* army = SLArmiesManager::getInstance()->findArmy(SLArmyRef::person(general->getId()), false)) army->removeAllSquads();
    level->setControlState(new SLPersonSelectedState(controls, general), false);
    boxes->record.clear();
    SLPersonSelectedState& state = *static_cast<SLPersonSelectedState*>(level->getControlState());
    state.attackCity(city("Ulmgrad"));
    EXPECT_TRUE(boxes->record.lines().empty()) << "no squads, no question";
    ASSERT_FALSE(state.checkLandSquadsForAttack(true));
    ASSERT_FALSE(boxes->record.lines().empty());
    EXPECT_EQ(boxes->record.lines().back().find("IDS_"), std::string::npos) << boxes->record.lines().back();
    for (const char* key : {"IDS_MSG_PersonHasNotLandSquadsForAttack", "IDS_MSG_OnAttackCivilPerson", "IDS_MSG_OnForcesExchangeWithCivilPerson",
                            "IDS_OnPersonMoveDisabled", "IDS_OnPersonMoveDuringFortMode", "IDS_MSG_OnAttackAlly", "IDS_MSG_OnAttackNeutral",
                            "IDS_MSG_OnGeneralSendingToPeaceZone", "IDS_OnForcesExchangeWithTempFort"})
        EXPECT_NE(WStringToString(GetString(key)), key);
}
