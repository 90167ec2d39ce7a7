/** @file WindowsSupport.h The strategic windows' fixture: the game's overlay of the windows over the standard widgets, players and their sciences. */
#pragma once

#include "../../../gui/game/GameSupport.h"

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "support/CVarOverride.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace slwindows {

/// The shell's media configuration as a table of texts; every call is recorded.
struct MediaShell : SLNullShell {
    std::string mediaString(const std::string& path) const override
    {
        SLNullShell::mediaString(path);
        const auto found = media.find(path);
        return found == media.end() ? std::string() : found->second;
    }
    std::map<std::string, std::string> media;
};

inline std::string techRow(const std::string& name, int age, int order, int cost, int time, bool key, const std::string& icon)
{
    return "<object name=\"" + name + "\"><integer name=\"Age\" value=\"" + std::to_string(age) + "\"/><integer name=\"Order\" value=\"" +
           std::to_string(order) + "\"/><integer name=\"Cost\" value=\"" + std::to_string(cost) + "\"/><integer name=\"Time\" value=\"" +
           std::to_string(time) + "\"/><boolean name=\"IsKey\" value=\"" + (key ? "true" : "false") + "\"/>" +
           (icon.empty() ? std::string() : "<string name=\"Icon\" value=\"" + icon + "\"/>") + "</object>";
}

/// Two players, Alvenia (the local one) and Borovia, each with two ages of six technologies (the second age's key one is the atom bomb).
inline std::string windowTables()
{
    std::string science = "<object name=\"Science\">";
    const char* icons[] = {"gears", "flask", "book", "ship", "cannon"};
    for (int i = 0; i < 5; ++i)
        science += techRow("Tech_One" + std::to_string(i), 1, i, 100 + 10 * i, 14, false, icons[i]);
    science += techRow("Tech_OneKey", 1, 5, 300, 21, true, "engine");
    science += techRow("Tech_Two0", 2, 0, 200, 28, false, "plane") + techRow("Tech_Plain", 2, 1, 50, 7, false, "");
    science += techRow("Tech_AtomicBomb", 2, 5, 500, 35, true, "atom") + "</object>";
    return "<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/></object>" + science;
}

/**
 * A players manager of `tables` (Alvenia local, played by hand) with the players' sciences and a
 * recording shell, two ages of six slots laid out as the shipped configuration lays them out.
 */
struct WindowsWorld {
    explicit WindowsWorld(const std::string& tables) : params(tables)
    {
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        SLShellFace::install(&shell);
        players = std::make_unique<SLPlayersManager>("", params.root());
        players->setMyPlayerId(0);
        sciences = std::make_unique<SLSciences>(std::vector<SLPlayer*>{players->getPlayer(0), players->getPlayer(1)}, params.root());
    }
    ~WindowsWorld()
    {
        sciences.reset();
        players.reset();
        SLShellFace::install(nullptr);
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    SLPlayer& player(int id) const { return *players->getPlayer(id); }
    SLScience& science(int id) const { return *sciences->getScience(id); }

    CVarOverride slots{"ai_slScienceAgeTechAmount", "6"};
    CVarOverride ages{"ai_slScienceAgesAmount", "2"};
    CVarOverride places{"ai_slScienceGUIsizes", "16 120 52 64"};
    StrategicRandom random{5};
    SLNullRelations relations;
    MediaShell shell;
    ParamsTree params;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLSciences> sciences;
};

/** The widget fixture with the game's templates, the windows' overlay and the strategic materials, over the world above. */
class WindowsFixture : public guitest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        registry->destroyAll(false);
        flush();
        parseMaterials(readSourceFile("data/Interface/Materials/strategic.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_windows.overlay"), "sl_windows.overlay");
        world = std::make_unique<WindowsWorld>(windowTables());
    }
    void TearDown() override
    {
        world.reset();
        GameFixture::TearDown();
    }
    SLPlayer& player(int id) const { return world->player(id); }
    SLScience& science(int id) const { return world->science(id); }
    gui_elements::GuiElement* el(const std::string& name) const { return registry->getElement(name); }
    bool shown(const std::string& name) const
    {
        const gui_elements::GuiElement* e = el(name);
        return e && e->isVisible();
    }
    bool overlayShown(const std::string& name) const
    {
        const gui_elements::Overlay* o = overlays->getOverlay(name);
        return o && o->isVisible();
    }

    std::unique_ptr<WindowsWorld> world;
};

}  // namespace slwindows
