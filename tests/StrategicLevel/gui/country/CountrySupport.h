/** @file CountrySupport.h The my-country window's fixture: a small country of four cities with garrisons, persons to put in play and a waiting list. */
#pragma once

#include "../CampaignWorld.h"
#include "../PanelsSupport.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/gui/country/SLMyCountryFace.h"
#include "StrategicLevel/gui/country/SLMyCountryGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"

#include <memory>
#include <string>
#include <vector>

namespace slcountry {

/**
 * Player A (local) holds Ashby (8000 people, no garrison), Bexley (5000, one squad), Carrow (500, five)
 * and Dunmere (3000, two); B holds Elford. The persons of CampaignWorld (Ann, Bob, Cid, Dan, Eve) are
 * free until `hire` puts one in play for A.
 */
class CountryWorld {
public:
    CountryWorld()
        : world({{"Ashby", "A", 8000, 0, 0}, {"Bexley", "A", 5000, 300, 0}, {"Carrow", "A", 500, 600, 0},
                 {"Dunmere", "A", 3000, 900, 0}, {"Elford", "B", 2000, 1200, 0}},
                7, {{"A"}, {"B"}}, slpanels::CampaignWorld::tables()),
          maxProfessions("ai_slPersonMaxProfessions", "3"),
          maxLevel("ai_slPersonMaxLevel", "20"),
          armies(std::make_unique<SLArmiesManager>(world.params())),
          parts(std::make_unique<SLCityParts>(world.live, world.params())),
          persons(std::make_unique<SLPersonManager>(world.params()))
    {
        persons->createPersons();
        garrison("Bexley", 1);
        garrison("Carrow", 5);
        garrison("Dunmere", 2);
    }
    ~CountryWorld()
    {
        persons.reset();
        parts.reset();
        armies.reset();
    }
    int id(const std::string& city) const { return world.city(city).getId(); }
    SLArmy& garrison(const std::string& city, int squads)
    {
        SLArmy* army = armies->findArmy(SLArmyRef::garrison(id(city)), true);
        army->setPlayer(world.city(city).PlayerId);
        for (int i = 0; i < squads; ++i) army->createSquad("rifles_A");
        return *army;
    }
    SLPerson& hire(const std::string& key, int squads = -1)
    {
        SLPerson& p = *persons->getPersonByName(key);
        world.player(0).persons().push_back(p.getId());
        p.setPlayer(&world.player(0));
        if (squads >= 0) {
            SLArmy* army = armies->findArmy(SLArmyRef::person(p.getId()), true);
            army->setPlayer(0);
            for (int i = 0; i < squads; ++i) army->createSquad("rifles_A");
        }
        return p;
    }
    SLGlobalConstructionStack& queue() const { return world.player(0).getGlobalConstructionStack(); }
    /// A waiting order of the local player: its kind, city (empty: none), name, picture and costs.
    CSLBaseConstructionQuery* order(const std::string& type, const std::string& city, const std::wstring& name, const std::string& icon,
                                    float industry, float education)
    {
        CSLBaseConstructionQuery* q = queue().createQuery(nullptr, type, city.empty() ? -1 : id(city), industry, education);
        q->DisplayName = name;
        q->IconName = icon;
        return q;
    }

    CityWorld world;
    CVarOverride maxProfessions;
    CVarOverride maxLevel;
    std::unique_ptr<SLArmiesManager> armies;
    std::unique_ptr<SLCityParts> parts;
    std::unique_ptr<SLPersonManager> persons;
};

/** The panels' fixture with the window's overlay and pictures, the country above and recording faces. */
class CountryFixture : public slpanels::PanelsFixture {
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        world.reset();
        parseMaterials(readSourceFile("data/Interface/Materials/sl_country.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_my_country.overlay"), "sl_my_country.overlay");
        country = std::make_unique<CountryWorld>();
        SLMyCountryFace::install(&face);
        SLPersonPagesFace::install(&pages);
    }
    void TearDown() override
    {
        window.reset();
        SLPersonPagesFace::install(nullptr);
        SLMyCountryFace::install(nullptr);
        country.reset();
        PanelsFixture::TearDown();
    }
    SLMyCountryGUI& open()
    {
        if (!window) window = std::make_unique<SLMyCountryGUI>();
        if (!window->isOpen()) window->show();
        return *window;
    }
    void press(const std::string& name) { click(el(name)); }
    /// A left click at the centre of the element, through the element (the row listens to it).
    void clickAt(const std::string& name)
    {
        gui_elements::GuiElement* e = el(name);
        const auto [x, y] = centre(e);
        mouseAt(e, GE_MOUSE_CLICKED, x, y);
    }
    std::vector<std::wstring> captions(const std::string& prefix, const std::string& child, int rows)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < rows; ++i) {
            const std::string row = prefix + std::to_string(i);
            if (shown(row)) out.push_back(caption(row + child));
        }
        return out;
    }

    std::unique_ptr<CountryWorld> country;
    SLNullMyCountryFace face;
    SLNullPersonPagesFace pages;
    std::unique_ptr<SLMyCountryGUI> window;
};

}  // namespace slcountry
