// The progress slider, the city's three-share economy control driven by the mouse, the shares' arithmetic, and the skill icons bar's records.
#include <gtest/gtest.h>

#include "CampaignWorld.h"
#include "PanelsSupport.h"
#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/gui/panels/CSLProgressSlider.h"
#include "StrategicLevel/gui/panels/SLSkillIconsBar.h"
#include "gui/drawing/Material.h"

using namespace gui_elements;
using namespace slpanels;

namespace {

/// Three slider panels of 200 × 20 pixels at (100, 100), (100, 140), (100, 180), with a lock box and its value text each.
const char* kEconomyOverlay = R"(EconomyTest
{
    container Panel(econ_holder)
    {
        metrics_mode pixels
        left 0
        top 0
        width 800
        height 600
        container Panel(econ_life)
        {
            metrics_mode pixels
            left 100
            top 100
            width 200
            height 20
        }
        container Panel(econ_industry)
        {
            metrics_mode pixels
            left 100
            top 140
            width 200
            height 20
        }
        container Panel(econ_education)
        {
            metrics_mode pixels
            left 100
            top 180
            width 200
            height 20
        }
        container CheckBox(econ_lock_life) : CheckBoxTemplate
        {
            left 320
            top 100
        }
        container CheckBox(econ_lock_industry) : CheckBoxTemplate
        {
            left 320
            top 140
        }
        container CheckBox(econ_lock_education) : CheckBoxTemplate
        {
            left 320
            top 180
        }
        element TextArea(econ_lock_life_txtval)
        {
            metrics_mode pixels
            left 450
            top 100
            width 40
            height 16
        }
        element TextArea(econ_lock_industry_txtval)
        {
            metrics_mode pixels
            left 450
            top 140
            width 40
            height 16
        }
        element TextArea(econ_lock_education_txtval)
        {
            metrics_mode pixels
            left 450
            top 180
            width 40
            height 16
        }
    }
}
)";

class Economy : public PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        overlays->parseScript(kEconomyOverlay, "economy_test.overlay");
        showOverlay("EconomyTest");
        control = std::make_unique<CSLCityEconom3Slider>("econ_life", "econ_industry", "econ_education", "econ_lock_life",
                                                         "econ_lock_industry", "econ_lock_education");
    }
    void TearDown() override
    {
        control.reset();
        PanelsFixture::TearDown();
    }
    /// A press on slider i at the share (0 to 100) of its width.
    void pressAt(int i, float share)
    {
        GuiElement* panel = control->slider(i).getElement();
        mouseAt(panel, GE_MOUSE_PRESSED, panel->getDerivedLeft(true) + share * 2.0f, panel->getDerivedTop(true) + 10);
    }
    std::vector<float> values() const { return {control->slider(0).getValue(), control->slider(1).getValue(), control->slider(2).getValue()}; }
    static void expectShares(const std::vector<float>& got, const std::vector<float>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "share " << i;
    }
    std::unique_ptr<CSLCityEconom3Slider> control;
};

}  // namespace

TEST_F(Economy, ASliderHoldsItsValueAndCutsItsFillAndMaterial)
{
    CSLProgressSlider& s = control->slider(0);
    s.setValue(150);
    EXPECT_EQ(s.getValue(), 100.0f);
    s.setValue(-5);
    EXPECT_EQ(s.getValue(), 0.0f);
    s.setValue(50);
    EXPECT_FLOAT_EQ(s.getFill()->getWidth(), 100.0f);
    ASSERT_NE(s.getThumb(), nullptr);
    EXPECT_NEAR(s.getThumb()->getLeft() + s.getThumb()->getWidth() / 2, 100.0f, 0.5f);  // placed on whole pixels
    EXPECT_FLOAT_EQ(s.getThumb()->getWidth(), 15.0f);
    const Material* bar = MaterialManager::instance()->getMaterial(s.getBarMaterialName());
    ASSERT_TRUE(bar && bar->getFirstTextureUnit());
    EXPECT_FLOAT_EQ(bar->getFirstTextureUnit()->m_u1, 0.5f);  // the loaded 0..1 cut at half
}

TEST_F(Economy, AControlStartsAtFiftyThirtyFiveFifteen)
{
    expectShares(values(), {50, 35, 15});
    EXPECT_EQ(el("econ_lock_life_txtval")->getCaption(), L"50%");
    EXPECT_EQ(el("econ_lock_education_txtval")->getCaption(), L"15%");
}

TEST_F(Economy, MovingOneShareSharesTheRestLeastRoomFirst)
{
    pressAt(0, 60);
    expectShares(values(), {60, 30, 10});
    EXPECT_EQ(el("econ_lock_industry_txtval")->getCaption(), L"30%");
}

TEST_F(Economy, ALockedShareStaysAndTheMovedOneStopsWhenTheFreeOneIsGone)
{
    world.reset();  // the campaign brings its own players
    CampaignWorld campaign;
    control->setCity(&campaign.world.city("Alpha"));  // the locks work only with a city
    click(el("econ_lock_industry"));
    EXPECT_TRUE(checked("econ_lock_industry"));
    control->slider(0).setValue(50);
    control->slider(1).setValue(35);
    control->slider(2).setValue(15);
    pressAt(0, 60);
    expectShares(values(), {60, 35, 5});
    pressAt(0, 80);
    expectShares(values(), {65, 35, 0});
    const CCityFactors& f = campaign.world.city("Alpha").getFactors();
    EXPECT_NEAR(f.LifeQuality, 65, 1e-3);
    EXPECT_NEAR(f.Education, 0, 1e-3);
    control->setCity(nullptr);
}

TEST_F(Economy, OneLockAtATimeAndTheLockedTextGreys)
{
    world.reset();  // the campaign brings its own players
    CampaignWorld campaign;
    control->setCity(&campaign.world.city("Alpha"));
    click(el("econ_lock_life"));
    click(el("econ_lock_education"));
    EXPECT_FALSE(checked("econ_lock_life"));
    EXPECT_TRUE(checked("econ_lock_education"));
    EXPECT_NEAR(el("econ_lock_education_txtval")->getColour().r, 180.0f / 255, 1e-4);
    EXPECT_NEAR(el("econ_lock_life_txtval")->getColour().r, 254.0f / 255, 1e-4);
    control->setCity(nullptr);
}

TEST_F(Economy, ADisabledControlIgnoresTheMouse)
{
    control->setEnabled(false);
    pressAt(0, 90);
    GuiElement* panel = control->slider(1).getElement();
    mouseAt(panel, GE_MOUSE_DRAGGED, panel->getDerivedLeft(true) + 10, panel->getDerivedTop(true) + 10);
    expectShares(values(), {50, 35, 15});
}

TEST_F(Economy, CtrlShiftGivesTheSharesToEveryCityOfTheOwnerOrAllInDebugMode)
{
    world.reset();  // the campaign brings its own players
    CampaignWorld campaign;
    SLCity& alpha = campaign.world.city("Alpha");
    SLCity& gamma = campaign.world.city("Gamma");
    const float gammaLife = gamma.getFactors().LifeQuality;
    control->setCity(&alpha);
    shell.ctrlShift = true;
    pressAt(0, 70);
    EXPECT_NEAR(alpha.getFactors().LifeQuality, 70, 1e-3);
    EXPECT_FLOAT_EQ(gamma.getFactors().LifeQuality, gammaLife);
    shell.debugMode = true;
    pressAt(0, 20);
    EXPECT_NEAR(gamma.getFactors().LifeQuality, 20, 1e-3);
    control->setCity(nullptr);
}

TEST(SliderShares, DistributeToSumSharesTheDifferenceLeastRoomFirst)
{
    const struct {
        const char* what;
        std::vector<float> values;
        float target;
        std::vector<float> want;
    } cases[] = {
        {"down by 10 from 35 and 15", {35, 15}, 40, {30, 10}},
        {"down past the floor", {35, 5}, 20, {20, 0}},
        {"up, the fuller one first", {90, 10}, 120, {100, 20}},
        {"already there", {60, 40}, 100, {60, 40}},
        {"a value outside the bounds", {120, 10}, 100, {120, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> v = c.values;
        slgui::DistributeToSum(v, c.target, 0, 100);
        for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.want[i], 1e-4) << i;
    }
}

TEST(SliderShares, TheTextsAlwaysSumToAHundredSkippingLockedShares)
{
    EXPECT_EQ(slgui::ShareTexts({33.4f, 33.3f, 33.3f}, {false, false, false}), (std::vector<int>{34, 33, 33}));
    EXPECT_EQ(slgui::ShareTexts({33.4f, 33.3f, 33.3f}, {true, false, false}), (std::vector<int>{33, 34, 33}));
    EXPECT_EQ(slgui::ShareTexts({50.5f, 30.5f, 19.5f}, {false, false, false}), (std::vector<int>{50, 30, 20}));
    // Nothing can move: the texts stay as rounded.
    EXPECT_EQ(slgui::ShareTexts({33.4f, 33.3f, 33.3f}, {true, true, true}), (std::vector<int>{33, 33, 33}));
}

// --- the skill icons bar

TEST_F(PanelsFixture, SkillIconRecordsGrowOneIconAtATimeAndResetWhenSetAgain)
{
    SLSkillIconsBar bar("skills_test", "sl_person_info_icon_tmpl");
    for (int i = 0; i < 3; ++i) bar.setIcon(i, float(i) * 20, 18, "sl_fort_1", "IDS_HINT_Skill");
    EXPECT_EQ(bar.getRecordCount(), 3u);
    bar.setIcon(5, 100, 18, "sl_fort_1", "IDS_HINT_Skill");
    EXPECT_EQ(bar.getRecordCount(), 3u);
    EXPECT_FALSE(bar.isValidIndex(5));

    bar.setSkill(1, "Rally", 4);
    bar.addInfluence(1, "Bob", 3);
    bar.addInfluence(1, "Ann", 12);
    ASSERT_NE(bar.getInfluences(1), nullptr);
    EXPECT_EQ(*bar.getInfluences(1), (std::vector<std::string>{"Bob.3", "Ann.12"}));
    EXPECT_EQ(bar.getRecord(1)->skillKey, "Rally");
    EXPECT_EQ(bar.getRecord(1)->number, 4);

    bar.setIcon(1, 20, 18, "sl_fort_2", "IDS_HINT_Skill");
    EXPECT_EQ(bar.getRecord(1)->skillKey, "");
    EXPECT_EQ(bar.getRecord(1)->number, -1);
    EXPECT_TRUE(bar.getInfluences(1)->empty());

    EXPECT_EQ(bar.getInfluences(7), nullptr);
    EXPECT_EQ(bar.getRecord(-1), nullptr);
    bar.setSkill(9, "Nothing", 1);  // out of range: nothing
    bar.addInfluence(9, "Nobody", 1);
    EXPECT_EQ(bar.getRecordCount(), 3u);
    EXPECT_TRUE(bar.icon(2)->isVisible());
}
