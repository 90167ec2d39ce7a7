// The skill-influence hint of a city plate's skill row: the city's own records and timers, like a person plate's.
#include <gtest/gtest.h>

#include "../HudSupport.h"
#include "../../cities/CitiesFixture.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityCommands.h"
#include "StrategicLevel/gui/city/SLCityInfoPanel.h"
#include "StrategicLevel/gui/person/SLPersonInfo.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "gui/GuiContainer.h"
#include "gui/GuiEvents.h"
#include "gui/GuiHost.h"
#include "gui/overlays/OverlayManager.h"

namespace {

class CityPlateHint : public slhud::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        parseMaterials(readSourceFile("data/Interface/Materials/sl_city.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_city.overlay"), "sl_city.overlay");
        world.reset();  // the cities' world brings its own players
        // The cities' tables know one skill, "Spy".
        cities = std::make_unique<CityWorld>(std::vector<CityRow>{{"Alpha", "A", 5000, 0, 0}, {"Beta", "B", 3000, 500, 0}});
        persons = std::make_unique<SLPersonManager>(cities->params());
    }
    void TearDown() override
    {
        persons.reset();
        cities.reset();
        HudFixture::TearDown();
    }
    /// Beta's plate, held by the manager, with the icon of a spy's work in the city on its skill row.
    SLCityInfoPanel* spiedPlate(SLFishInfoPanelManager& panels)
    {
        cities->city("Beta").addTimer(new SLCityTimerCmd("Spy", 0, 6, "", LuaPlus::LuaObject()));
        auto* plate = static_cast<SLCityInfoPanel*>(panels.addInfo(SLFishInfoPanel::KindCity, new SLCityInfoPanel(&cities->city("Beta"))));
        plate->update();
        return plate;
    }
    std::unique_ptr<CityWorld> cities;
    std::unique_ptr<SLPersonManager> persons;
};

}  // namespace

TEST_F(CityPlateHint, ACitysSkillIconShowsTheHintWhenItsPlateIsTheCitysOwn)
{
    showOverlay(SLCityInfoPanel::kOverlay);
    SLSkillInfluenceIconHint hint;
    SLFishInfoPanelManager panels;
    SLCityInfoPanel* plate = spiedPlate(panels);
    SLSkillIconsBar& bar = *plate->getSkillIcons();
    ASSERT_NE(bar.icon(0), nullptr);
    ASSERT_EQ(bar.icon(0)->getToolTipListener(), &hint);
    // The city's icon gives the shared hint, sized as every skill hint.
    EXPECT_EQ(hint.getToolTipElement(bar.icon(0)), el("sl_hyper_text_hint_panel"));
    EXPECT_FLOAT_EQ(el("sl_hyper_text_hint_panel")->getWidth(), 302.0f);
    EXPECT_FLOAT_EQ(el("sl_hyper_text_hint_ht")->getWidth(), 300.0f);

    // A plate the info-panel manager does not hold is no city's plate: its icons give no hint.
    SLCity& alpha = cities->city("Alpha");
    alpha.addTimer(new SLCityTimerCmd("Spy", 1, 4, "", LuaPlus::LuaObject()));
    SLCityInfoPanel loose(&alpha);
    loose.update();
    ASSERT_NE(loose.getSkillIcons()->icon(0), nullptr);
    EXPECT_EQ(hint.getToolTipElement(loose.getSkillIcons()->icon(0)), nullptr);
}

// The name was placed half to the left of its plate's dark bar: its left edge at minus half its width is measured from
// the bar's middle, as the name is centred, and the whole name stands on the bar.
TEST_F(CityPlateHint, ACitysNameStandsWholeOnItsPlatesBar)
{
    showOverlay(SLCityInfoPanel::kOverlay);
    const uint32_t bits = SLCityInfoPanel::getDisplayBits();
    SLCityInfoPanel::setDisplayBits(SLCityInfoPanel::ShowAll | SLCityInfoPanel::ShowName);
    SLFishInfoPanelManager panels;
    auto* plate = static_cast<SLCityInfoPanel*>(panels.addInfo(SLFishInfoPanel::KindCity, new SLCityInfoPanel(&cities->city("Beta"))));
    plate->update();
    auto* bar = dynamic_cast<gui_elements::GuiContainer*>(plate->getNameBar());
    ASSERT_TRUE(bar && bar->isVisible());
    gui_elements::GuiElement* name = nullptr;
    for (gui_elements::GuiElement* child : bar->getChildren())
        if (child->getName().rfind("info_city_name_", 0) == 0) name = child;
    ASSERT_NE(name, nullptr);
    const float left = name->getDerivedLeft(true), barLeft = bar->getDerivedLeft(true);
    EXPECT_GE(left, barLeft);
    EXPECT_LE(left + name->getWidth(), barLeft + bar->getWidth());
    EXPECT_NEAR(left + 0.5f * name->getWidth(), barLeft + 0.5f * bar->getWidth(), 1.0f) << "the name is centred on the bar";
    SLCityInfoPanel::setDisplayBits(bits);
}

// A right click on a city's name plate, which stands over the city's circle, never reached the map: the plate's bars
// took the mouse, so the city under them was not attacked. Only the plate's icons take it, for their tips.
TEST_F(CityPlateHint, APlateLetsTheMouseThroughToTheMapButItsIconsTakeItForTheirTips)
{
    showOverlay(SLCityInfoPanel::kOverlay);
    const uint32_t bits = SLCityInfoPanel::getDisplayBits();
    SLCityInfoPanel::setDisplayBits(SLCityInfoPanel::ShowAll | SLCityInfoPanel::ShowName | SLCityInfoPanel::ShowIcons |
                                    SLCityInfoPanel::ShowSkills);
    SLSkillInfluenceIconHint hint;
    SLFishInfoPanelManager panels;
    SLCityInfoPanel* plate = spiedPlate(panels);
    gui_elements::GuiElement* icon = plate->getSkillIcons()->icon(0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(plate->getNameBar()->isVisible() && icon->isVisible());
    const float w = float(GuiHost::current().getViewportWidth()), h = float(GuiHost::current().getViewportHeight());
    const auto centre = [&](gui_elements::GuiElement* e, float du = 0.5f) {
        return std::make_pair((e->getDerivedLeft(true) + e->getWidth() * du) / w, (e->getDerivedTop(true) + e->getHeight() / 2) / h);
    };
    const auto releaseAt = [&](std::pair<float, float> at) {
        gui_elements::MouseEvent press(GE_MOUSE_PRESSED, 1), release(GE_MOUSE_RELEASED, 1);
        for (gui_elements::MouseEvent* m : {&press, &release}) {
            m->position[0] = at.first;
            m->position[1] = at.second;
            overlays->processEvent(*m);
        }
        return release.consumed;
    };
    // The name, the bar beside it and the skill row beside its one icon, still on the plate.
    const auto besideIcon = std::make_pair((plate->getElement()->getDerivedLeft(true) + 100.0f) / w, centre(icon).second);
    ASSERT_GT(besideIcon.first * w, icon->getDerivedLeft(true) + icon->getWidth());
    for (const auto& at : {centre(plate->getNameBar()), centre(plate->getNameBar(), 0.05f), besideIcon}) {
        gui_elements::GuiElement* hit = overlays->pickElementAt(at.first, at.second, true);
        EXPECT_EQ(hit, nullptr) << (hit ? hit->getName() : std::string()) << " at " << at.first << " " << at.second;
        EXPECT_FALSE(releaseAt(at)) << "the map hears the click at " << at.first << " " << at.second;
    }
    const auto onIcon = centre(icon);
    EXPECT_EQ(overlays->pickElementAt(onIcon.first, onIcon.second, true), icon) << "the skill icon keeps its tip";
    SLCityInfoPanel::setDisplayBits(bits);
}
