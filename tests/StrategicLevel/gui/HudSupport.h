/** @file HudSupport.h The strategic HUD's fixture: the game's HUD overlay over the standard widgets, squads of our test templates, a recording HUD face. */
#pragma once

#include "../../gui/game/GameSupport.h"

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace slhud {

inline std::string unitRow(const std::string& name, const std::string& tableType, const std::string& icon, int size)
{
    return squadTemplate(name, "Alvenia", size, 1.0f, squadKinds(tableType, tableType) + (icon.empty() ? std::string() : textField("IconName", icon)));
}

/// Alvenia (local) and Borovia; rifles, machine guns, tanks, howitzers, planes, a template without a picture, and
/// Alvenia's rifles and tanks by type and nation.
inline std::string hudTables()
{
    return "<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/></object><object name=\"Relations\"/>"
           "<object name=\"Units\">" +
           unitRow("alv_rifles_1", "soldier", "tl_middle_mp_soldier_unit_icon", 4) + unitRow("alv_mg_1", "machinegun", "tl_middle_mp_soldier_unit_icon", 2) +
           unitRow("alv_tanks_1", "tank", "tl_middle_mp_tank_unit_icon", 2) + unitRow("alv_howitzer_1", "howitzer", "tl_middle_mp_gun_unit_icon", 2) +
           unitRow("alv_planes_1", "plane", "sl_fort_5", 1) + unitRow("plain", "soldier", "", 1) +
           // Squads the right panel's pages build by type and nation.
           unitRow("rifles_Alvenia", "soldier", "tl_middle_mp_soldier_unit_icon", 4) + unitRow("tanks_Alvenia", "tank", "tl_middle_mp_tank_unit_icon", 2) +
           "</object>";
}

/**
 * The HUD face of the tests: a selection, a queue per city and a fortification army they set; every
 * call also recorded by the null object's record.
 */
struct RecordingHud : SLNullHudFace {
    RecordingHud() { install(this); }
    ~RecordingHud() override { install(nullptr); }
    int getSelectedCity() const override { return SLNullHudFace::getSelectedCity(), selectedCity; }
    SLFortification* getSelectedFortification() const override { return SLNullHudFace::getSelectedFortification(), selectedFort; }
    int getFirstSelectedPerson() const override { return SLNullHudFace::getFirstSelectedPerson(), selectedPerson; }
    const SLFortification* getFortUnderCursor() const override { return SLNullHudFace::getFortUnderCursor(), hovered; }
    int getPersonUnderCursor() const override { return SLNullHudFace::getPersonUnderCursor(), personUnderCursor; }
    std::vector<SLSquad*> collectSquadsInReachOfPerson(int personId) const override
    {
        SLNullHudFace::collectSquadsInReachOfPerson(personId);
        return personReach;
    }
    bool isCtrlHeld() const override { return SLNullHudFace::isCtrlHeld(), ctrl; }
    bool isCitySelected(int cityId) const override { return SLNullHudFace::isCitySelected(cityId), cityId == selectedCity; }
    std::vector<SLHudQuery> getCityQueue(int cityId) const override
    {
        SLNullHudFace::getCityQueue(cityId);
        const auto found = queues.find(cityId);
        return found == queues.end() ? std::vector<SLHudQuery>() : found->second;
    }
    bool cancelCityQuery(int cityId, int index) override
    {
        SLNullHudFace::cancelCityQuery(cityId, index);
        auto& q = queues[cityId];
        if (index < 0 || size_t(index) >= q.size()) return false;
        q.erase(q.begin() + index);
        return true;
    }
    std::vector<SLSquad*> collectSquadsInReach(const SLFortification& f) const override
    {
        SLNullHudFace::collectSquadsInReach(f);
        const SLArmy* army = getFortificationArmy(f);
        return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>();
    }
    SLArmy* getFortificationArmy(const SLFortification& f) const override
    {
        const auto found = fortArmies.find(f.getCityId());
        return found == fortArmies.end() ? nullptr : found->second;
    }
    std::string getArmySizeIcon(const SLArmy* army, std::string& hint) const override
    {
        SLNullHudFace::getArmySizeIcon(army, hint);
        hint = "IDS_HINT_ArmySize";
        return sizeIcon;
    }

    int selectedCity = -1, selectedPerson = -1, personUnderCursor = -1;
    std::vector<SLSquad*> personReach;
    SLFortification* selectedFort = nullptr;
    const SLFortification* hovered = nullptr;
    bool ctrl = false;
    std::string sizeIcon;
    std::map<int, std::vector<SLHudQuery>> queues;
    std::map<int, SLArmy*> fortArmies;
};

/// Cities 0 and 1, both Alvenia's, named after their ids.
struct TwoCities : SLNullCities {
    TwoCities() { install(this); }
    ~TwoCities() override { install(nullptr); }
    int getCityCount() const override { return 2; }
    int getCityOwner(int cityId) const override { return cityId == 0 || cityId == 1 ? owner : -1; }
    std::string getCityName(int cityId) const override { return "city" + std::to_string(cityId); }
    int owner = 0;
};

/// Players, templates and armies of the HUD tests; squads made loose (owned here) or in armies.
struct HudWorld {
    /// `moreTables`: further tables of the game parameters (persons, professions).
    explicit HudWorld(const std::string& moreTables = "") : params(hudTables() + moreTables)
    {
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        players = std::make_unique<SLPlayersManager>("", params.root());
        players->setMyPlayerId(0);
        armies = std::make_unique<SLArmiesManager>(params.root());
    }
    ~HudWorld()
    {
        loose.clear();
        armies.reset();
        players.reset();
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    /// A squad of the template with its units, experience and morale, owned by the world.
    SLSquad* squad(const std::string& templ, float experience = 0.5f, float morale = 1.0f)
    {
        SLSquad* s = armies->getSquadManager().createSquad(templ);
        if (!s) return nullptr;
        s->createUnits();
        for (SLUnitState* u : s->units()) {
            u->Experience = experience;
            u->Moral = morale;
        }
        loose.emplace_back(s);
        return s;
    }
    std::vector<SLSquad*> squads(const std::vector<std::string>& templates)
    {
        std::vector<SLSquad*> out;
        for (const std::string& t : templates) out.push_back(squad(t));
        return out;
    }
    std::vector<SLSquad*> riflemen(int n)
    {
        return squads(std::vector<std::string>(size_t(n), "alv_rifles_1"));
    }

    StrategicRandom random{11};
    SLNullRelations relations;
    ParamsTree params;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLArmiesManager> armies;
    std::vector<std::unique_ptr<SLSquad>> loose;
};

/** The widget fixture with the game's templates, the HUD's overlay and pictures, over the world and face above. */
class HudFixture : public guitest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        parseMaterials(readSourceFile("data/Interface/Materials/sl_hud.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud.overlay"), "sl_hud.overlay");
        // The shared hint panel of the squad icons (the battle's overlay holds it in the game).
        overlays->parseScript("HintTest\n{\ncontainer Panel(sl_hyper_text_hint_panel)\n{\nmetrics_mode pixels\nwidth 302\nheight 302\n"
                              "container HyperTextPanel(sl_hyper_text_hint_ht)\n{\nmetrics_mode pixels\nwidth 300\nheight 300\n}\n}\n}\n",
                              "hint_test.overlay");
        world = std::make_unique<HudWorld>();
        hud = std::make_unique<RecordingHud>();
    }
    void TearDown() override
    {
        hud.reset();
        world.reset();
        GameFixture::TearDown();
    }
    gui_elements::GuiElement* el(const std::string& name) const { return registry->getElement(name); }
    bool shown(const std::string& name) const
    {
        const gui_elements::GuiElement* e = el(name);
        return e && e->isVisible();
    }
    void showOverlay(const std::string& name)
    {
        if (gui_elements::Overlay* o = overlays->getOverlay(name)) o->show();
    }
    /// A mouse event of that id at the pixel (x, y) of the 800 × 600 screen, sent to the element.
    static void mouseAt(gui_elements::GuiElement* e, int32_t id, float x, float y, uint32_t modifiers = 0)
    {
        gui_elements::MouseEvent m(id, 0);
        m.position[0] = x / 800.0f;
        m.position[1] = y / 600.0f;
        m.modifiers = modifiers;
        m.parameter = 1;
        e->processEvent(m);
    }
    /// The pixel centre of an element.
    static std::pair<float, float> centre(gui_elements::GuiElement* e)
    {
        return {e->getDerivedLeft(true) + e->getWidth() / 2, e->getDerivedTop(true) + e->getHeight() / 2};
    }
    static void act(gui_elements::ActionListener& listener, const std::string& command)
    {
        ActionEvent a;
        a.command = command;
        listener.actionPerformed(&a);
    }

    std::unique_ptr<HudWorld> world;
    std::unique_ptr<RecordingHud> hud;
};

}  // namespace slhud
