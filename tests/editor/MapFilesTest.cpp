/** @file MapFilesTest.cpp New maps, the save that writes a map whole or not at all, loading back, and the editor's map as a battle. */
#include "EditorTestSupport.h"

#include <tuple>

#include "editor/panels/ToolPanels.h"
#include "map/houses/House.h"
#include "map/roads/SplineObject.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/Image.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

using edtest::EditorWorld;
using edtest::Ground;

namespace {

using Placed = std::tuple<std::string, int, int>;  ///< a kind or type, and x and z rounded to a tenth

// Whole tenths make two positions comparable with == and sortable: x = 12.34 gives lround(123.4) =
// 123. The height y is left out, so a thing standing at a wrong height is not noticed by this
// comparison.
Placed placed(const std::string& what, const Vector3& p) { return {what, int(std::lround(p.x * 10)), int(std::lround(p.z * 10))}; }

/** Everything of a map the editor edits, in an order that does not depend on how it was made or read. */
struct MapContent {
    // Not compared with == as the lists below are: the tests hand it to edtest::differences, which
    // must return 0 and fills a text they print on failure.
    Ground ground;
    std::vector<Placed> things;
    // Flat text, so that a failed comparison prints readable lines: "slot nation" for a player,
    // name, war type, shape, place and dimensions for an area, the run of points for a road.
    std::vector<std::string> players, areas, roads;
    int transparency = 0;

    // Reads the map that is loaded now, from the managers' single instances as well as from the
    // world's editor. world.editor must therefore be alive, and a snapshot to compare with must be
    // taken before the map is renewed or replaced.
    static MapContent of(const EditorWorld& world)
    {
        MapContent m;
        m.ground = Ground::of(world);
        std::vector<CTacticTree*> trees;
        CTreeContainer::getInstance()->collectTrees(3, trees);
        for (const CTacticTree* t : trees) m.things.push_back(placed("tree " + std::to_string(t->getTypeId()), t->getPosition()));
        for (const CTacticMapMisc* misc : MiscsManager::getInstance()->getMiscs())
            m.things.push_back(placed("misc " + std::to_string(misc->getTypeId()), misc->getPosition()));
        for (const CHouse* h : CHouseManager::getInstance()->getHouses()) m.things.push_back(placed("house " + h->getTypeName(), h->getPosition()));
        TLUnitManager& units = *TLUnitManager::getInstance();
        // One entry is made for each unit, not for each squad, and the owner's id is part of its
        // text, so a man lost or given to another player shows as a difference. Null squads are
        // passed over, and squads of the crow template are left out, so a map with only crows
        // counts as empty.
        for (int i = 0; i < units.getSquadCount(); ++i)
            if (const TLBaseSquad* s = units.getSquad(i); s && s->getTemplateName() != "IDS_ANIMAL_CROW")
                for (int k = 0; k < s->getUnitCount(); ++k)
                    m.things.push_back(placed(s->getTemplateName() + " of " + std::to_string(s->getPlayerId()), s->getUnit(k)->getPosition()));
        // Sorting takes away the order in which the managers hold things, which may differ after a
        // load. Equal entries stay, so two trees at one place do not compare equal to one.
        std::sort(m.things.begin(), m.things.end());
        CEditor& editor = *world.editor;
        // The slot number goes into the text, so a player who comes back from a file in another
        // slot is a difference. Empty slots and animal players are passed over, but they do not
        // shift the numbers of those after them.
        for (int slot = 0; slot < editor.getPlayerCount(); ++slot)
            if (const TLPlayer* p = editor.getTLPlayer(slot); p && !p->isAnimal())
                m.players.push_back(std::to_string(slot) + " " + p->getNation());  // names are "Player_" + slot once loaded
        for (const TLArrangeArea* a : TLArrangeAreaManager::getInstance()->getContainer().getAreas("")) {
            // snprintf never writes past these 160 bytes; a longer text is cut to 159 characters
            // and its end would not take part in the comparison. Two decimals keep the rounding of
            // a saved number from counting as a change.
            char text[160];
            std::snprintf(text, sizeof text, "%s %s %d %.2f %.2f %.2f %.2f", a->getName().c_str(), a->getWarType().c_str(), a->getShape(),
                          double(a->getX()), double(a->getY()), double(a->getDimension(0)), double(a->getDimension(1)));
            m.areas.push_back(text);
        }
        std::sort(m.areas.begin(), m.areas.end());
        // Unlike things and areas, roads are not sorted: the manager's order of the roads and the
        // order of points along each are part of what is compared.
        if (CSplineObjectManager* roads = editor.getRoads())
            for (const CSplineObject* road : roads->getSplines()) {
                std::string points;
                for (uint16_t i = 0; i < road->getNumPoints(); ++i) {
                    // A road's points are relative to its position, so the sum is the place on the
                    // map. A road read back with another origin but the same course still compares
                    // equal. A point at 8.4, 12.6 becomes " 8,13".
                    const Vector3 p = road->getPoint(i) + road->getPosition();
                    points += " " + std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.z)));
                }
                m.roads.push_back(points);
            }
        m.transparency = world.land().transparency();
        return m;
    }
};


/// A map of every kind of thing the editor makes, on the editor's new map: ground, objects, players, units, a road, areas, water.
void editEverything(EditorWorld& world)
{
    // The order of the steps matters: the ground is raised before a tree is put on it, and the
    // players are added before their squads, which need the slots that addPlayer returns. The area
    // and road counts the tests expect come from the clicks below.
    CEditor& editor = *world.editor;
    editor.openHeightsPanel();
    editor.getPanels().heights->scrollToHeight(130);
    // Press, drag and release on one tile make a whole stroke of the heights tool. The same tile,
    // 12 by 40, gets a tree further down.
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(12, 40));
    world.mouse(input_events::MOUSE_DRAGGED, 0, world.tileCentre(12, 40));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(12, 40));
    editor.openLandscapePanel();
    editor.getPanels().landTextures->chooseTexture(2);
    world.click(0, world.tileCentre(40, 12));
    world.click(0, world.tileCentre(44, 12));
    // The colour is applied only after the paint mode has moved on from the texture painting
    // above, so the next click lays colour and not texture.
    editor.getPanels().landTextures->nextPaintMode();
    editor.getPanels().landTextures->applyColour(L"200", L"40", L"40");
    world.click(0, world.tileCentre(40, 20));
    while (editor.getPanels().landTextures->getPaintMode() != 3) editor.getPanels().landTextures->nextPaintMode();
    // The mask is static and not part of this world, so it is set just for the one click and put
    // back to 0 at once. Left at 1 it would still hold for the steps and tests that follow.
    PathLayerMask::set(1);
    world.click(0, world.tileCentre(50, 50));
    PathLayerMask::set(0);

    editor.openObjectsPanel();
    editor.getPanels().objects->chooseKind(0);
    world.click(0, world.tileCentre(20, 20));
    world.click(0, world.tileCentre(12, 40));  // on the raised ground
    editor.getPanels().objects->chooseKind(1);
    world.click(0, world.tileCentre(22, 24));
    editor.openHousesPanel();
    world.click(0, world.tileCentre(30, 44));

    editor.openSettingsPanel();
    // addPlayer returns the slot of the new player, or -1 when it refuses. The slots are kept
    // because placeSquad needs them.
    const int reds = editor.getPanels().settings->addPlayer("USSR", L"Reds");
    const int blues = editor.getPanels().settings->addPlayer("Allies", L"Blues");
    editor.openUnitsPanel();
    world.placeSquad(reds, "rifleman_ussr", 16, 32);
    world.placeSquad(blues, "rifleman_allies", 46, 32);

    editor.openRoadsPanel();
    // Three clicks with button 0 lay the points of one road, and the click with button 1 ends it.
    // The tests count on exactly one road coming out of this.
    for (int x : {8, 20, 32}) world.click(0, world.tileCentre(x, 8));
    world.click(1, world.tileCentre(32, 8));

    editor.openArrangePanel();
    EditorArrangeListener& arrange = *editor.getPanels().arrange;
    // The place of an area comes from the drag, so the mouse must be pressed and released before
    // ok makes the area from the fields. This drag runs four tiles along x and none along z; the
    // next one runs four along both.
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(16, 32));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(20, 32));
    EXPECT_TRUE(arrange.ok({0, "defend", "", false}));
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(46, 32));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(50, 36));
    EXPECT_TRUE(arrange.ok({1, "attack", "", false}));
    editor.closeToolPanels();

    editor.openWaterPanel();
    CEditorWaterListener::Fields water;
    // The fields hold text as it would be typed, so the numbers are given as strings and go
    // through the panel's own reading in apply.
    for (auto& c : water.deep) c = L"20";
    for (auto& c : water.shallow) c = L"90";
    // This value differs from what a test would get by leaving the water alone only if apply
    // works, and MapContent carries the land's transparency through the save and the load.
    water.transparency = L"77";
    water.deepTransparency = L"9";
    editor.getPanels().water->apply(water);
}

// The result of readFile is not looked at, so a file that cannot be read is not told apart from an
// empty one here. Callers that need the file to exist check that its bytes are not empty.
std::string readAll(const std::string& path)
{
    std::string text;
    plat::readFile(path, text);
    return text;
}

/// Every file of a map in the maps' folder, by its name, with its bytes.
std::map<std::string, std::string> mapFiles(const std::string& base)
{
    // A map is spread over seven files. For the base "Field" the keys run from "Field.mpa" to
    // "Field_mm.tga", and comparing two of these maps with == compares the bytes of all seven.
    std::map<std::string, std::string> out;
    for (const char* ending : {".mpa", ".xml", ".units", ".camera", ".arr", ".mse", "_mm.tga"})
        out[base + ending] = readAll("maps/" + base + ending);
    return out;
}

}  // namespace

/// The Lua text a confirmation box runs on "Yes" (what follows the button's prefix).
std::string yesScript(const std::string& script) { return script.substr(script.find('|') + 1); }

/// Every file below the folder (the game's data left out), by path.
std::set<std::string> filesBelow(const std::filesystem::path& root)
{
    // Folders are listed as well as files, since nothing asks which an entry is. A stray folder
    // made by a refused name would therefore show up too.
    std::set<std::string> out;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == "data") {
            // Stops the walk from going down into the folder, and the continue after it leaves the
            // folder's own name out. Only the exact spelling "data" is matched.
            it.disable_recursion_pending();
            continue;
        }
        out.insert(std::filesystem::relative(it->path(), root).string());
    }
    return out;
}

// The round trip goes: make, edit, take a snapshot, save through the panel, wipe, load through the
// panel, take a second snapshot and compare. Going through the panels also covers the Lua text of
// the box and the closing of the panel.
TEST(MapFiles, ANewMapEditedSavedAndLoadedBackIsTheMapThatWasEdited)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openNewMapPanel();
    // The reference belongs to the open panel, so it is used only until closeToolPanels below.
    CCreateNewMapListener& made = *editor.getPanels().newMap;
    ASSERT_EQ(made.getSets().count("Meadow"), 1u);
    ASSERT_TRUE(made.create("Meadow", L"64", L"56", L"Field"));
    // The sides are unequal on purpose of the check: with 64 by 56 a swap of width and height
    // anywhere on the way would be seen.
    EXPECT_EQ(world.land().playWidth(), 64);
    EXPECT_EQ(world.land().playHeight(), 56);
    editor.closeToolPanels();
    editEverything(world);
    const MapContent before = MapContent::of(world);
    // These counts keep the comparison at the end from passing on two empty maps. Three object
    // clicks, one house and two squads give at least six things even with one man to a squad.
    EXPECT_EQ(before.players.size(), 2u);
    EXPECT_EQ(before.areas.size(), 2u);
    EXPECT_EQ(before.roads.size(), 1u);
    EXPECT_GE(before.things.size(), 6u);
    EXPECT_FALSE(before.ground.tiles.empty());

    // Saved as the save panel does it: its box asks, and "Yes" runs the box's Lua text.
    editor.openSaveLoadPanel(1);
    editor.getPanels().saveLoad->setName(L"Field");
    ASSERT_TRUE(editor.getPanels().saveLoad->askToSave());
    ASSERT_FALSE(world.shell.boxes.empty());
    // The box's script carries a prefix up to the first '|', which yesScript cuts off; the rest is
    // what a press on "Yes" would run.
    const std::string script = yesScript(world.shell.boxes.back().script);
    EXPECT_EQ(script, "EDITOR:save_map_editor('Field.mpa') EDITOR:remove_editor_listeners()");
    {
        LogCapture log;
        // Runs both calls of the text: the first writes the map, the second removes the editor's
        // listeners, which is why saveLoad is expected to be null afterwards.
        world.scripts->doString(script.c_str());
        EXPECT_EQ(log.count("ERROR"), 0);
    }
    for (const auto& [name, bytes] : mapFiles("Field")) EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_FALSE(editor.getPanels().saveLoad);
    EXPECT_EQ(editor.getBaseName(), "Field");

    // The load panel lists it and loads it back over a fresh map, which has nothing of it.
    world.renewMap();
    // Shows that the renewed map really is bare. Without this, a load that did nothing could still
    // pass because the edited map was left standing.
    const MapContent fresh = MapContent::of(world);
    EXPECT_TRUE(fresh.things.empty());
    EXPECT_TRUE(fresh.areas.empty());
    EXPECT_TRUE(fresh.roads.empty());
    EXPECT_TRUE(fresh.players.empty());
    EXPECT_TRUE(fresh.ground.tiles.empty());
    editor.openSaveLoadPanel(0);
    CSaveLoadMapListener& load = *editor.getPanels().saveLoad;
    // The list holds base names without an ending, so the entry is "Field" and not "Field.mpa".
    EXPECT_NE(std::find(load.getFiles().begin(), load.getFiles().end(), L"Field"), load.getFiles().end());
    load.setName(L"Field");
    {
        LogCapture log;
        ASSERT_TRUE(load.loadNamed());
        // An error line is accepted only if headlessBattleReport knows it as one that a run
        // without a display brings; any other error fails the test and is printed.
        for (const LogCapture::Entry& e : log.entries())
            EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
    }
    const MapContent after = MapContent::of(world);
    std::string first;
    EXPECT_EQ(edtest::differences(after.ground, before.ground, first), 0) << first;
    EXPECT_EQ(after.things, before.things);
    EXPECT_EQ(after.players, before.players);
    EXPECT_EQ(after.areas, before.areas);
    EXPECT_EQ(after.roads, before.roads);
    EXPECT_EQ(after.transparency, before.transparency);

    // A new area of the map loaded takes the first number no area has.
    editor.openArrangePanel();
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(30, 30));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(31, 30));
    TLArrangeArea* area = editor.getPanels().arrange->ok({0, "defend", "", false});
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getName(), "defend1");
}

// Two obstacles are tried, one at the writing of a temporary file and one at the moving aside of
// an old file. After each, all seven files must have their old bytes, and once both are gone the
// same save must succeed.
TEST(MapFiles, ASaveThatCannotBeWrittenWholeLeavesEveryOldFileAndSaysSo)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openSettingsPanel();
    editor.getPanels().settings->addPlayer("USSR", L"Reds");
    editor.closeToolPanels();
    ASSERT_TRUE(editor.saveMap("Field"));
    // Taken before the map is changed. The tree and the new player name below make the next save
    // differ from these bytes, so a file replaced by mistake can be told from an old one.
    const auto old = mapFiles("Field");
    // A tree in the play area, which the mini-map shows.
    const int middle = world.land().cellColumns() / 2;
    ASSERT_TRUE(editor.plantTree(world.treeTypeOfKind(0), world.tileCentre(middle, middle)));
    editor.getTLPlayer(editor.getMyPlayerId())->setName(L"Renamed");

    // A file that cannot be written (a folder stands where its temporary file goes) ...
    std::filesystem::create_directory("maps/Field.arr.tmp");
    const size_t messages = world.shell.messages.size();
    {
        LogCapture log;
        EXPECT_FALSE(editor.saveMap("Field"));
        // Exactly one error is wanted: the failure is neither silent nor reported once for every
        // file of the map.
        EXPECT_EQ(log.count("ERROR"), 1);
    }
    EXPECT_EQ(mapFiles("Field"), old);
    ASSERT_EQ(world.shell.messages.size(), messages + 1);
    EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_SAVE_FAILED"));
    // The first obstacle has to go before the second is set up, or the next save would fail for
    // the same reason again and never reach the moving of old files.
    std::filesystem::remove("maps/Field.arr.tmp");
    // ... and an old file that cannot be moved aside: the files put in place are taken back out.
    std::filesystem::create_directories("maps/Field.units.old/full");
    // The folder in the way has a folder inside it, so a plain remove or a rename onto it cannot
    // clear it, and the old .units file has nowhere to go.
    EXPECT_FALSE(editor.saveMap("Field"));
    EXPECT_EQ(mapFiles("Field"), old);
    std::filesystem::remove_all("maps/Field.units.old");
    // The size check comes first because size() - 4 is unsigned: for a name of one letter it would
    // wrap to a huge number and substr would throw.
    for (const std::string& f : filesBelow("maps"))
        EXPECT_TRUE(f.size() < 4 || (f.substr(f.size() - 4) != ".tmp" && f.substr(f.size() - 4) != ".old")) << f;

    EXPECT_TRUE(editor.saveMap("Field"));
    // mapFiles reads the disk anew at each call, so these lines compare what the last save wrote
    // with the bytes kept from before the change.
    EXPECT_NE(mapFiles("Field")["Field.mpa"], old.at("Field.mpa"));
    EXPECT_NE(mapFiles("Field")["Field.units"], old.at("Field.units"));
    EXPECT_NE(mapFiles("Field")["Field_mm.tga"], old.at("Field_mm.tga")) << "the new tree shows on the mini-map";
}

// Each name is tried at four entrances: saveMap itself, the save panel, the load panel and the new
// map panel. The whole folder tree is compared at the end, since a bad name could put a file
// outside the maps' folder.
TEST(MapFiles, NamesThatCouldLeaveTheMapsFolderOrBreakTheLuaTextAreRefused)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const std::set<std::string> files = filesBelow(world.dir.path);
    // Among them are ways up or into another folder, quotes, an empty name, a leading space or
    // dot, a drive and a letter outside ASCII. Put between the quotes of save_map_editor('...'),
    // "x') os.exit() --" would end the string early and turn the rest into a second call.
    for (const char* name : {"../Field", "..", "a/b", "a\\b", "it's", "x') os.exit() --", "say \"hi\"", "", " lead", ".hidden",
                             "C:\\Field", "Fie\xC3\xA9ld"}) {
        SCOPED_TRACE(name);
        const std::wstring wide = plat::utf8ToWide(name);
        EXPECT_FALSE(editor.saveMap(name));
        editor.openSaveLoadPanel(1);
        editor.getPanels().saveLoad->setName(wide);
        // Counted before the question, because a refused name must not even bring up a box: the
        // box's script would already contain the name.
        const size_t boxes = world.shell.boxes.size();
        EXPECT_FALSE(editor.getPanels().saveLoad->askToSave());
        EXPECT_EQ(world.shell.boxes.size(), boxes) << "no Lua text is made of the name";
        EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_BAD_MAP_NAME"));
        editor.openSaveLoadPanel(0);
        editor.getPanels().saveLoad->setName(wide);
        EXPECT_FALSE(editor.getPanels().saveLoad->loadNamed());
        editor.openNewMapPanel();
        // The set exists and 40 by 40 is a size within the limits, so the name is the only thing
        // left to refuse.
        EXPECT_FALSE(editor.getPanels().newMap->create("Meadow", L"40", L"40", wide));
        EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_BAD_MAP_NAME"));
        editor.closeToolPanels();
    }
    EXPECT_EQ(filesBelow(world.dir.path), files) << "nothing was written anywhere";
    // The world starts 64 wide. A create that got through in spite of its name would have left 40
    // here.
    EXPECT_EQ(world.land().playWidth(), 64) << "the map stays";
}

// The cases stand on both sides of each limit: 7 is refused and 8 taken, 449 is refused and 448
// taken. Text that is no number, a negative number and one too long for an int are refused with
// the same message.
TEST(MapFiles, ANewMapOfASizeOutsideTheLimitsIsRefusedWithAMessage)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openNewMapPanel();
    // The same panel serves every case, so it must stay usable both after a refusal and after a
    // map has been made.
    CCreateNewMapListener& panel = *editor.getPanels().newMap;
    const struct {
        const wchar_t *width, *height;
        bool made;
    } cases[] = {
        {L"0", L"0", false},           {L"100000", L"100000", false}, {L"-5", L"20", false}, {L"abc", L"20", false},
        {L"7", L"40", false},          {L"40", L"449", false},        {L"99999999999999", L"40", false},
        {L"8", L"448", true},          {L"40", L"24", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::wideToUtf8(c.width) + " x " + plat::wideToUtf8(c.height));
        // Read again in every round, since a successful case changes the map. A refused one must
        // leave exactly this width behind.
        const int width = world.land().playWidth();
        EXPECT_EQ(panel.create("Meadow", c.width, c.height, L"Sized"), c.made);
        if (c.made) {
            EXPECT_EQ(world.land().playWidth(), EditorPanel::intOf(c.width));
            EXPECT_EQ(world.land().playHeight(), EditorPanel::intOf(c.height));
        } else {
            EXPECT_EQ(world.land().playWidth(), width);
            EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_BAD_MAP_SIZE"));
        }
    }
    // The map made is painted with the set's first texture all over, and bears its own name.
    for (const LandCell& cell : world.land().cells()->cells())
        for (int corner = 0; corner < 4; ++corner) ASSERT_NEAR(cell.cornerSum(corner), 1.0f, 1e-4f);
    EXPECT_EQ(editor.currentMapName(), "Sized");
    // The map made keeps no player but its animals, and nothing of the map before.
    EXPECT_TRUE(CTreeContainer::getInstance()->getTreeCount(-1) == 0);
    // Slots may be empty, so null is passed over; whoever is left must be an animal player.
    for (int slot = 0; slot < editor.getPlayerCount(); ++slot)
        if (const TLPlayer* p = editor.getTLPlayer(slot)) {
            EXPECT_TRUE(p->isAnimal()) << slot;
        }
    EXPECT_EQ(editor.getMyPlayerId(), -1) << "a new map has no local player";
    // Calls the editor directly, past the panel, to show that the limits are checked there as well
    // and not only where the text is read.
    EXPECT_FALSE(editor.createNewMap(0, 0, "x.mpa", CEditor::kDefaultTextureSet));
}

TEST(MapFiles, ASetOutsideTheGamesFoldersIsNoChoice)
{
    // Read from the disk as they stand (no file system mounted), so the catalogue's paths are taken as written.
    ASSERT_EQ(VFS::VFSManager::getInstance(), nullptr);
    leveltest::Scratch dir;
    // The current folder belongs to the whole process. It is kept here and put back at the end, or
    // the tests after this one would look for their files in the scratch folder.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directories("Data/LandTextures");
    leveltest::writeText("Data/LandTextures/Meadow.xml", "<TextureSet><SetName value=\"Meadow\"/></TextureSet>");
    // Marsh exists and is a readable set, so when its row is refused below, the cause is the way
    // the row writes the path and not a missing file.
    leveltest::writeText("Data/LandTextures/Marsh.xml", "<TextureSet><SetName value=\"Marsh\"/></TextureSet>");
    // The sets are there, but a map keeping such a path would be refused by its loader.
    leveltest::writeText("outside.xml", "<Sets><Set value=\"Meadow.xml\"/><Set value=\"..\\LandTextures\\Marsh.xml\"/>"
                                        "<Set value=\"..\\..\\Data\\LandTextures\\Meadow.xml\"/></Sets>");
    {
        LogCapture log;
        // Each entry maps the name inside the set's file to the path written in the catalogue.
        // Only the plain "Meadow.xml" passes; the two rows that climb with ".." are dropped,
        // though both lead to files that exist, with one warning for each.
        EXPECT_EQ(CCreateNewMapListener::readSets("outside.xml"), (std::map<std::string, std::string>{{"Meadow", "Meadow.xml"}}))
            << log.text();
        EXPECT_EQ(log.count("WARNING"), 2) << log.text();
        EXPECT_TRUE(log.contains("names the set \"..\\LandTextures\\Marsh.xml\" outside the game's folders", "WARNING")) << log.text();
    }
    std::filesystem::current_path(saved);
}

TEST(MapFiles, TheSetsCatalogueNamesEachReadableSetOnce)
{
    EditorWorld world;
    EXPECT_EQ(CCreateNewMapListener::readSets(CCreateNewMapListener::kSetsFile), (std::map<std::string, std::string>{{"Meadow", "Meadow.xml"}}));
    // Five rows of which one choice remains: a good set, a file that is not there, a file that
    // holds something else, a row without a value, and the good set once more.
    leveltest::writeText(world.dir / "sets.xml",
                         "<Sets><Set value=\"Meadow.xml\"/><Set value=\"Missing.xml\"/><Set value=\"Brushes.xml\"/><Set/>"
                         "<Set value=\"Meadow.xml\"/></Sets>");
    EXPECT_EQ(CCreateNewMapListener::readSets("sets.xml"), (std::map<std::string, std::string>{{"Meadow", "Meadow.xml"}}))
        << "a missing set, a file that is no set and an empty row are no choices; the same name counts once";
    leveltest::writeText(world.dir / "empty.xml", "<Sets/>");
    EXPECT_TRUE(CCreateNewMapListener::readSets("empty.xml").empty());
    {
        LogCapture log;
        EXPECT_TRUE(CCreateNewMapListener::readSets("no such catalogue.xml").empty());
        leveltest::writeText(world.dir / "broken.xml", "<Sets><Set value=");
        EXPECT_TRUE(CCreateNewMapListener::readSets("broken.xml").empty());
        // A catalogue that is absent and one that breaks off in the middle each give an empty
        // result and one error, whereas the well-formed empty one above is read outside this log's
        // scope.
        EXPECT_EQ(log.count("ERROR"), 2);
    }
    // The change of set keeps the map; a set that is not there changes nothing.
    world.editor->openNewMapPanel(true);
    CCreateNewMapListener& panel = *world.editor->getPanels().newMap;
    EXPECT_TRUE(panel.isChangeSetMode());
    // In this mode the size and the name are left empty and are no reason to refuse, as the
    // successful call with "Meadow" shows. Here only the unknown set can make it fail.
    EXPECT_FALSE(panel.create("Nowhere", L"", L"", L""));
    EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_SET_NOT_LOADED"));
    EXPECT_TRUE(panel.create("Meadow", L"", L"", L""));
    EXPECT_EQ(world.land().playWidth(), 64);
}

// Removing a player leaves a hole in the slots but not in the panel's rows, so row number and slot
// drift apart. With a, b and c added and b removed, row 1 holds slot c.
TEST(MapFiles, PlayersAreRemovedByTheirSlotNotByTheirRow)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openSettingsPanel();
    CEditorSettingsListener& panel = *editor.getPanels().settings;
    const int a = panel.addPlayer("USSR", L"A");
    const int b = panel.addPlayer("Allies", L"B");
    const int c = panel.addPlayer("USSR", L"C");
    ASSERT_TRUE(a >= 0 && b > a && c > b);
    EXPECT_EQ(editor.getMyPlayerId(), a) << "the first player of the map maker's own is the local one";
    // An empty nation or an empty name is refused with -1, and no slot is used up: the rows
    // counted below are just those of a and c.
    EXPECT_EQ(panel.addPlayer("", L"D"), -1);
    EXPECT_EQ(panel.addPlayer("USSR", L""), -1);
    ASSERT_TRUE(panel.removePlayer(b));
    ASSERT_EQ(panel.getRows().size(), 2u);
    EXPECT_EQ(panel.getRows()[1].second, c) << "the second row holds the third slot";
    EXPECT_FALSE(panel.removePlayer(b)) << "the empty slot has nobody to remove";
    // The second member of a row is its slot, and that is what removePlayer takes. Passing the
    // row's index 1 instead would name a different slot.
    ASSERT_TRUE(panel.removePlayer(panel.getRows()[1].second));
    EXPECT_TRUE(editor.getTLPlayer(a));
    EXPECT_FALSE(editor.getTLPlayer(c));
    ASSERT_TRUE(panel.removePlayer(a));
    // With the last of these players gone nobody is local, which is shown as -1.
    EXPECT_EQ(editor.getMyPlayerId(), -1);
}

TEST(MapFiles, AHeightsPictureOfTheGridsSizeGivesItsGreysAsHeightsAndAnyOtherIsRefused)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const LandHeightGrid& grid = world.land().heights();
    const int w = grid.width(), h = grid.height();
    // Planted before any picture is loaded, so that the end of the test can show that objects
    // already standing follow the new ground.
    CTacticTree* tree = editor.plantTree(world.treeType(), world.tileCentre(30, 30));
    ASSERT_TRUE(tree);
    // Writes a picture that is black in the first column and white in the last, the same in every
    // row. Four bytes go to each pixel; the fourth keeps the 255 it was filled with.
    auto picture = [](int width, int height, const std::string& file) {
        std::vector<uint8_t> px(size_t(width) * height * 4, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &px[(size_t(y) * width + x) * 4];
                // The grey is cut down to a whole number, and the expected heights below repeat
                // the same division. max(1, ...) keeps a picture one pixel wide from dividing by
                // zero.
                p[0] = p[1] = p[2] = uint8_t(x * 255 / std::max(1, width - 1));
            }
        const std::vector<uint8_t> tga = gfx::encodeTga(px.data(), uint32_t(width), uint32_t(height), false, false, false);
        plat::writeFile(file, tga.data(), tga.size());
    };
    const Ground before = Ground::of(world);
    // One column short of the grid, to show that a near miss is refused rather than stretched or
    // filled up.
    picture(w - 1, h, "maps/small.tga");
    // The length 22 must be given: the data begins with a zero byte, and a string made from the
    // bare literal would end there and be empty.
    leveltest::writeText(std::filesystem::path(world.dir.path) / "maps" / "grey.tga", std::string("\0\0\3\0\0\0\0\0\0\0\0\0\2\0\2\0\x08\0\1\2\3\4", 22));
    for (const char* bad : {"maps\\small.tga", "maps\\grey.tga", "maps\\missing.tga"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(editor.loadHeightsPicture(bad));
        EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_BAD_HEIGHTS_PICTURE"));
        std::string first;
        EXPECT_EQ(edtest::differences(Ground::of(world), before, first), 0) << first;
    }
    picture(w, h, "maps/ramp.tga");
    editor.openHeightsPanel();
    ASSERT_TRUE(editor.loadHeightsPicture("maps\\ramp.tga"));
    // Black is the panel's lowest height, white its highest (the tool's limits, 0 and 500).
    for (int col : {0, w / 2, w - 1}) {
        // Integer division on purpose of matching the picture. On a grid 65 wide, column 32 gives
        // 32 * 255 / 64 = 127, and so a height of 500 * 127 / 255, about 249.02.
        const float grey = float(col * 255 / (w - 1));
        EXPECT_NEAR(grid.pos(col, h / 2).y, 500.0f * grey / 255.0f, 0.01f) << col;
    }
    EXPECT_NEAR(tree->getPosition().y, world.land().GetHeight(tree->getPosition()), 0.01f) << "the tree stands on the new ground";
}

TEST(MapFiles, AMapMadeInTheEditorStartsAsABattle)
{
    EditorWorld world;
    editEverything(world);
    ASSERT_TRUE(world.editor->saveMap("Field"));
    // The editor goes before the level is created, because both work on the same single managers
    // of units, trees and areas.
    world.editor.reset();
    world.shell.type = 2;
    world.shell.gameplay = true;
    // Opened before the level is made, so the check of the errors further down covers the loading
    // as well as the running battle.
    LogCapture log;
    auto level = std::make_unique<CTacticLevel>("Field");
    ASSERT_TRUE(level->loadMap("Field.mpa"));
    level->afterLoad();
    EXPECT_EQ(level->getBaseName(), "Field");
    EXPECT_FALSE(level->isEditor());
    LevelUnitsPart& units = *level->getParts().units;
    // The slots are local to editEverything, so they are found again by nation. -1 marks a side
    // not found, and the two asserts stop the test before it is used as a slot.
    int reds = -1, blues = -1;
    for (int slot = 0; slot < level->getPlayerCount(); ++slot)
        if (const TLPlayer* p = level->getTLPlayer(slot)) {
            if (p->getNation() == "USSR") reds = slot;
            if (p->getNation() == "Allies") blues = slot;
        }
    ASSERT_GE(reds, 0);
    ASSERT_GE(blues, 0);
    EXPECT_EQ(units.squadCount(reds), 1);
    EXPECT_EQ(units.squadCount(blues), 1);
    EXPECT_EQ(TLArrangeAreaManager::getInstance()->getContainer().getAreas("").size(), 2u);
    // A level may come up in arrange mode; it is ended first so that the updates below run the
    // battle itself.
    if (level->isArrangeMode()) level->setArrangeMode(false);
    // Fifty steps of 0.1 make five seconds of game time, with the queues updated after each step.
    for (int i = 0; i < 50; ++i) {
        level->update(0.1f);
        world.queues->update();
    }
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
    EXPECT_FALSE(level->isResultDecided());
    // The battle's rules hold on it: one side gone, the other wins.
    units.removePlayer(blues);
    // Asked directly rather than waited for. The result must now be decided, and it counts as won
    // only if the local player is the side that is left.
    level->checkForWin();
    EXPECT_TRUE(level->isResultDecided());
    EXPECT_EQ(level->isWon(), level->getMyPlayerId() == reds);
}

TEST(MapFiles, ANewMapMadeOverAMapOfTheGameLeavesNothingOfItAndEveryUnitGoesWithItsBody)
{
    EditorWorld world("Ashford");
    CEditor& editor = *world.editor;
    // Makes sure the map has squads and areas to begin with, otherwise finding none after the new
    // map would prove nothing.
    ASSERT_GT(TLUnitManager::getInstance()->getSquadCount(), 0);
    ASSERT_FALSE(TLArrangeAreaManager::getInstance()->getContainer().empty());
    editor.openNewMapPanel();
    ASSERT_TRUE(editor.getPanels().newMap->create("Meadow", L"48", L"48", L"Field"));
    const MapContent fresh = MapContent::of(world);
    EXPECT_TRUE(fresh.things.empty());
    EXPECT_TRUE(fresh.areas.empty());
    EXPECT_TRUE(fresh.players.empty());
    EXPECT_EQ(editor.currentMapName(), "Field");
}

TEST(MapFiles, TheNameTypedInTheMapsPanelIsTheNewMapsUnlessAMapBearsItAlready)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const struct {
        const wchar_t* typed;
        const wchar_t* offered;
    } cases[] = {{L"Meadowfield", L"Meadowfield"}, {L"Ashford", L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::wideToUtf8(c.typed));
        editor.openSaveLoadPanel(0);
        editor.getPanels().saveLoad->setName(c.typed);
        // Stands for a press of the panel's button: the command text alone is set, and the event
        // need only live for the call.
        ActionEvent pressed;
        pressed.command = "EditorSLNew";
        editor.getPanels().saveLoad->actionPerformed(&pressed);
        // An assert, because the pointer is used two lines below. The press must have opened this
        // panel and closed the one it came from.
        ASSERT_TRUE(editor.getPanels().newMap);
        EXPECT_FALSE(editor.getPanels().saveLoad);
        EXPECT_EQ(editor.getPanels().newMap->mapName(), c.offered);
    }
}

TEST(MapFiles, TheLogNamesTheMapsFolderAsTheSystemWritesIt)
{
    EditorWorld world;
    LogCapture log;
    ASSERT_TRUE(world.editor->saveMap("Field"));
    EXPECT_TRUE(log.contains("the map \"Field.mpa\" is saved to \"maps/\"", "MESSAGE"));
    // A backslash in any captured line fails the test, not just one in the line about the saved
    // map.
    for (const LogCapture::Entry& e : log.entries()) EXPECT_EQ(e.text.find('\\'), std::string::npos) << e.text;
}

TEST(MapFiles, AMapWhoseManHasNoNumberOpensWithoutHisSquadAndTellsTheMapMaker)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openSettingsPanel();
    const int reds = editor.getPanels().settings->addPlayer("USSR", L"Reds");
    const int blues = editor.getPanels().settings->addPlayer("Allies", L"Blues");
    world.placeSquad(reds, "rifleman_ussr", 16, 32);
    world.placeSquad(blues, "rifleman_allies", 46, 32);
    editor.closeToolPanels();
    ASSERT_TRUE(editor.saveMap("Field"));
    const std::string written = readAll("maps/Field.units");
    // The first man's record, edited where its numbers are: a float past its range is infinite once read.
    const auto edited = [&](const std::string& from, const std::string& to) {
        // Every case starts from the text as saved, so it carries one change only. Just the first
        // match is replaced, which spoils one man and leaves the other squad whole.
        std::string text = written;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const size_t rotation = written.find("<object name=\"Rot\">");
    ASSERT_NE(rotation, std::string::npos) << written;
    // The search starts at the rotation, so that a W belonging to some earlier record is not
    // taken.
    const size_t w = written.find("name=\"W\" value=\"", rotation);
    ASSERT_NE(w, std::string::npos) << written;
    // 16 is the length of the searched text, so w + 16 is the first character of the value and the
    // find gives its closing quote. The piece cut out includes that quote. For Pos, whose name is
    // two letters longer, the number is 18.
    const std::string wValue = written.substr(w, written.find('"', w + 16) + 1 - w);
    const size_t pos = written.find("name=\"Pos\" value=\"");
    ASSERT_NE(pos, std::string::npos) << written;
    const std::string posValue = written.substr(pos, written.find('"', pos + 18) + 1 - pos);
    // The case without a logged text is the control: the file as saved must give both squads and
    // no warning. In the others, logged is the reason the warning has to name.
    const struct {
        const char* what;
        std::string units;
        const char* logged;
    } cases[] = {
        {"as saved", written, nullptr},
        {"a place past a float", edited(posValue, "name=\"Pos\" value=\"1e39 ,-1 ,-30\""), "at a position that is not a number"},
        {"a direction past a float", edited(wValue, "name=\"W\" value=\"1e300\""), "facing a direction that is not a number"},
        {"a state past a float", edited("<object name=\"Rot\">", "<object name=\"State\"><float name=\"Health\" value=\"-1e300\"/></object><object name=\"Rot\">"),
         "in a state that is not a number"},
        {"a walk about a place past a float", edited("<object name=\"Rot\">", "<string name=\"WalkingCenter\" value=\"0 ,1e39 ,0\"/><object name=\"Rot\">"),
         "walking about a place that is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leveltest::writeText(world.dir / "maps/Field.units", c.units);
        world.renewMap();
        // Emptied in every round, since the control case expects no message at all and would
        // otherwise see those of earlier rounds.
        world.shell.messages.clear();
        editor.openSaveLoadPanel(0);
        editor.getPanels().saveLoad->setName(L"Field");
        LogCapture log;
        ASSERT_TRUE(editor.getPanels().saveLoad->loadNamed());
        TLUnitManager& units = *TLUnitManager::getInstance();
        int squads = 0;
        for (int i = 0; i < units.getSquadCount(); ++i) {
            const TLBaseSquad* s = units.getSquad(i);
            if (!s || s->getTemplateName() == "IDS_ANIMAL_CROW") continue;
            ++squads;
            for (int k = 0; k < s->getUnitCount(); ++k) {
                const TLBaseUnit& man = *s->getUnit(k);
                const Vector3 p = man.getPosition();
                const Quaternion q = man.getRotation();
                // Covers the men who were let in: not one of their numbers may be infinite or NaN,
                // whichever field the case has changed.
                for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, man.getHealth()}) EXPECT_TRUE(std::isfinite(v)) << s->getTemplateName();
            }
        }
        if (c.logged) {
            // Two squads were placed and one man spoiled, so his whole squad stays out and one is
            // left.
            EXPECT_EQ(squads, 1);
            EXPECT_TRUE(log.contains(c.logged, "WARNING")) << log.text();
            EXPECT_TRUE(log.contains("CEditor::load: \"Field.mpa\" opens without 1 of its squads", "WARNING")) << log.text();
            EXPECT_NE(std::find(world.shell.messages.begin(), world.shell.messages.end(), GetString("IDS_EDITOR_SQUADS_LEFT_OUT")),
                      world.shell.messages.end());
        } else {
            EXPECT_EQ(squads, 2);
            EXPECT_FALSE(log.contains("left out", "WARNING")) << log.text();
            EXPECT_FALSE(log.contains("CEditor::load", "WARNING")) << log.text();
            EXPECT_TRUE(world.shell.messages.empty());
        }
    }
}
