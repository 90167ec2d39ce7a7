/** @file PanelsSupport.h The fixture of the HUD's bars, side panels and dialogs: the HUD fixture with their overlay and pictures, a recording panels face and a script manager. */
#pragma once

#include "HudSupport.h"

#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/text/ArgStringTable.h"
#include "engine/script/ScriptManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace slpanels {

/// Cities 0 and 1 of Alvenia, "city0" and "city1", found by name as well.
struct NamedCities : slhud::TwoCities {
    int getCityIdByName(const std::string& name) const override { return name == "city0" ? 0 : name == "city1" ? 1 : -1; }
};

/// The political systems' face with shipyards in the cities listed, and the local player's system.
struct ShipyardPolitics : SLNullPolitics {
    ShipyardPolitics() { install(this); }
    ~ShipyardPolitics() override { install(nullptr); }
    bool cityHasBuilding(int cityId, const std::string& building) const override
    {
        return building == "Shipyard" && shipyards.count(cityId) > 0;
    }
    int currentSystem(int) const override { return system; }
    std::string factionName(int type) const override { return type == 7 ? "Democracy" : "NeutralFaction"; }
    std::set<int> shipyards;
    int system = 0;
};

/** The HUD fixture with the bars' and dialogs' overlay, its pictures, the panels' face and Lua. */
class PanelsFixture : public slhud::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        // The game's own argument strings (the dialogs' explanations and hints) and the scripts, from the source tree.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);
        records = std::make_unique<ArgStringTable>("Data\\Texts\\argstrings.ast");
        std::filesystem::current_path(here);
        parseMaterials(readSourceFile("data/Interface/Materials/sl_panels.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud_panels.overlay"), "sl_hud_panels.overlay");
        // The politics panel's element, which the left panel only shows and hides (sl_politics.overlay in the game).
        overlays->parseScript("PoliticsTest\n{\ncontainer Panel(sl_left_panel_politics)\n{\nmetrics_mode pixels\nwidth 100\nheight 100\n"
                              "visible false\n}\n}\n",
                              "politics_test.overlay");
        showOverlay("PoliticsTest");
        SLPanelsFace::install(&shell);
        politics.shipyards.clear();
    }
    void TearDown() override
    {
        SLPanelsFace::install(nullptr);
        HudFixture::TearDown();
        records.reset();
        scripts.reset();
    }
    SLPlayer* me() const { return world->players->getPlayer(0); }
    /// The local player's industry and education totals set to the values.
    void setTotals(float industry, float education)
    {
        SLPlayer* p = me();
        p->addResource(0, industry - p->getResource(0, 0), 0);
        p->addResource(1, education - p->getResource(1, 0), 0);
    }
    bool checked(const std::string& name) const
    {
        const auto* box = dynamic_cast<const gui_elements::CCheckBoxGuiElement*>(el(name));
        return box && box->getState();
    }
    bool enabled(const std::string& name) const { return el(name) && el(name)->isEnabled(); }
    std::wstring caption(const std::string& name) const { return el(name) ? el(name)->getCaption() : L"<none>"; }
    bool overlayShown(const std::string& name) const
    {
        const gui_elements::Overlay* o = overlays->getOverlay(name);
        return o && o->isVisible();
    }

    /// Runs `make` with the source tree as the working folder (the script files are read from disk).
    template <class F>
    void inSourceTree(F make)
    {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);
        make();
        std::filesystem::current_path(here);
    }

    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    std::unique_ptr<ArgStringTable> records;
    SLNullPanelsFace shell;
    NamedCities cities;
    ShipyardPolitics politics;
};

}  // namespace slpanels
