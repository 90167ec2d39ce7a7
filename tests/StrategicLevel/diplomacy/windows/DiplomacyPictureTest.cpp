// The diplomacy windows drawn on the real device (offscreen) with the game's overlays, pictures and texts, each
// against its stored picture: the page beside the relations table, the statistics window, the statistics table.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "../DiplomacyFixture.h"
#include "DiplomacyWindowsSupport.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyRelationsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyStatsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

/// The campaign's four nations with the pseudo players, Alvenia the local one; Borovia at war with it, Carsland allied.
struct NorthmarkNations {
    NorthmarkNations()
        : params("<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/><object name=\"Carsland\"/>"
                 "<object name=\"Dravenna\"/><object name=\"Neutral\"/><object name=\"Rebel\"/></object>" +
                 diplomacyRelationTypes()),
          random(86), stack((StrategicRandom::setCurrent(&random), params.root()))
    {
        EXPECT_TRUE(stack.players->setMyPlayerId(0));
        stack.relations->setMutualRelationType(0, 1, SLRelationsFace::Opponents, 0);
        stack.relations->setMutualRelationType(0, 2, SLRelationsFace::Allies, 0);
        stack.diplomacy->getDiplomacy(0)->signTradeAgreement(3, true);
        stack.diplomacy->getDiplomacy(3)->signTradeAgreement(0, true);
        const int cities[] = {3, 2, 1, 2};
        for (int id = 0; id < 4; ++id)
            for (int c = 0; c < cities[id]; ++c) stack.players->getPlayer(id)->addCity("c" + std::to_string(id) + std::to_string(c));
        for (int id = 0; id < 4; ++id) {
            armies.strength[id] = 10.0f * float(id + 1);
            armies.squads[id] = 4 + 3 * id;
        }
        for (int id = 0; id < 6; ++id) stack.players->getPlayer(id)->updateRating();
        stack.world->recalculate();
    }
    ~NorthmarkNations() { StrategicRandom::setCurrent(nullptr); }

    ScriptMgr::ScriptManager scripts;
    ParamsTree params;
    StrategicRandom random;
    TestCities cities;
    TestWorld worldFace;
    TestArmies armies;
    RecordingGui gui;
    sldiplomacytest::TestHud hud;
    DiplomacyStack stack;
    SLDiplomacyPrompts prompts;
};

/// The interface's data mounted and read as the game reads it at start-up, on the real device.
class DiplomacyPicture : public InterfaceOnDevice {
protected:
    DiplomacyPicture() : InterfaceOnDevice(kWidth, kHeight, false) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        if (!hasDevice() || HasFatalFailure()) return;
        nations = std::make_unique<NorthmarkNations>();
    }
    void TearDown() override
    {
        stats.reset();
        page.reset();
        statistics.reset();
        nations.reset();
        InterfaceOnDevice::TearDown();
    }
    /// The interface painted and read back; written to `file` in the test's folder, then compared with the stored one.
    void expectPicture(const std::string& file, uint32_t checkX, uint32_t checkY, uint32_t wantRgb)
    {
        std::vector<uint8_t> got;
        drawFrame(got, file);
        ASSERT_FALSE(HasFatalFailure());
        // Whatever the stored file says: one picture of the window where it belongs, close to its colour.
        const uint8_t* p = &got[(size_t(checkY) * kWidth + checkX) * 4];
        const int rgb[3] = {p[2], p[1], p[0]};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgb[c], int((wantRgb >> (16 - 8 * c)) & 0xFF), 40) << "channel " << c << " at " << checkX << "," << checkY << "; see " << file;
        testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/diplomacy", file, 100, file);
    }

    std::unique_ptr<NorthmarkNations> nations;
    std::unique_ptr<SLStatisticsGUI> statistics;
    std::unique_ptr<SLDiplomacyGUI> page;
    std::unique_ptr<SLDiplomacyStatsGUI> stats;
};

}  // namespace

TEST_F(DiplomacyPicture, ThePageBesideTheRelationsTableMatchesItsStoredPicture)
{
    page = std::make_unique<SLDiplomacyGUI>();
    page->toggle();
    // Dravenna chosen by its flag in the table: neutral, with a trade agreement, so three actions.
    GuiElement* flag = registry->getElement("sl_diplomacy_relations_vflag_btn_Dravenna");
    ASSERT_NE(flag, nullptr);
    for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
        MouseEvent m(id, 0);
        m.parameter = 1;
        flag->processEvent(m);
    }
    ASSERT_EQ(page->getSelectedNation(), "Dravenna");
    ASSERT_EQ(page->getActions().size(), 3u);
    // Borovia's flag heading its row: panel 284, 34; flag 41, 107 + 52 − 5.
    expectPicture("diplomacy_page.png", 284 + 41 + 20, 34 + 154 + 15, 0xB82419);
}

TEST_F(DiplomacyPicture, TheStatisticsWindowMatchesItsStoredPicture)
{
    statistics = std::make_unique<SLStatisticsGUI>();
    statistics->show();
    GuiElement* cities = registry->getElement("sl_statistics_cities_btn");
    ASSERT_NE(cities, nullptr);
    for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
        MouseEvent m(id, 0);
        m.parameter = 1;
        cities->processEvent(m);
    }
    ASSERT_EQ(statistics->getCurrentGroup(), "sl_statistics_cities_btn");
    // Borovia's cities bar, two thirds of Alvenia's: panel at 140, 20; bar left 84, top 169 + 4.
    expectPicture("statistics_window.png", 140 + 84 + 100, 20 + 173 + 8, 0xB2804C);
}

TEST_F(DiplomacyPicture, TheDiplomacyStatisticsTableMatchesItsStoredPicture)
{
    stats = std::make_unique<SLDiplomacyStatsGUI>();
    stats->show();
    ASSERT_TRUE(stats->isShown());
    // Borovia's flag: panel 284, 34; flag 48, 107 + 52 − 5.
    expectPicture("diplomacy_stats.png", 284 + 48 + 20, 34 + 154 + 15, 0xB82419);
}
