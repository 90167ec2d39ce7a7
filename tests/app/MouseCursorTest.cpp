/** @file MouseCursorTest.cpp The cursor table, choosing cursors by name and following the position. */

#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "core/attr/AttrXml.h"
#include "platform/Files.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Records what the factory asks of the interface.
class RecordingHost : public CursorOverlayHost {
public:
    // Each override appends one short text to calls, in call order, so a test can check both what
    // was asked and in which order by comparing a single string.
    void prepareCursorOverlay(const std::string& name, int z) override
    {
        calls.push_back("overlay " + name + " " + std::to_string(z));
    }
    void createCursorElement(const std::string& templ, const std::string& name) override
    {
        calls.push_back("element " + templ + " " + name);
    }
    void setCursorMaterial(const std::string& m) override { calls.push_back("material " + m); }
    // The casts drop the fraction, so 107.0f is recorded as "107" where std::to_string on the
    // float would give "107.000000".
    void setCursorPosition(float x, float y) override
    {
        calls.push_back("at " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    // Sizes are left unrecorded, so the expected strings hold no entry for width or height.
    void setCursorWidth(float) override {}
    void setCursorHeight(float) override {}
    void hideDeviceCursor() override { calls.push_back("hide"); }

    // Joins the calls since the last take with "; " and empties the list, so each check sees only
    // what happened after the previous one. No calls give "".
    std::string take()
    {
        std::string s;
        for (const auto& c : calls) {
            if (!s.empty()) s.append("; ");
            s.append(c);
        }
        calls.clear();
        return s;
    }
    std::vector<std::string> calls;
};

// Builds a GameParams tree with one object per pair under Cursors, named "10", "11" and so on. The
// names differ even when two pairs share a type, so duplicates reach the factory as separate
// entries. An empty type or material leaves that attribute out altogether.
AttrHolder gameParams(const std::vector<std::pair<std::string, std::string>>& entries)
{
    AttrHolder root = AttrHolder::createObject("GameParams");
    AttrHolder cursors = root.getObjectAttribute("Cursors", true);
    int i = 0;
    for (const auto& [type, material] : entries) {
        AttrHolder e = cursors.getObjectAttribute(std::to_string(10 + i++), true);
        if (!type.empty()) e.getStringAttribute("Type", true)->setValue(type);
        if (!material.empty()) e.getStringAttribute("Material", true)->setValue(material);
    }
    return root;
}

} // namespace

TEST(MouseCursorFactory, ReadsTheTableAndSetsUpTheCursorOverlay)
{
    RecordingHost host;
    CMouseCursorFactory factory(
        gameParams({{"default", "cur_a"}, {"move", ""}, {"", "cur_x"}, {"attack", "cur_b"}, {"default", "cur_c"}}),
        &host);
    EXPECT_EQ(host.take(), "overlay CursorLevelOverlay 999; element CursorPanelTemplate TovanCursor");
    // Five entries leave two: "move" has no material, "cur_x" has no type, and the later "default"
    // replaces cur_a with cur_c.
    const std::map<std::string, std::string> expected{{"default", "cur_c"}, {"attack", "cur_b"}};
    EXPECT_EQ(factory.getMaterials(), expected);
    EXPECT_EQ(factory.getCurrentCursor(), nullptr);

    // Parameters without a Cursors object and a null host still give a usable factory, which
    // refuses names.
    CMouseCursorFactory empty(AttrHolder::createObject("NoCursors"), nullptr);
    EXPECT_FALSE(empty.setCursor("default"));
}

TEST(MouseCursorFactory, ChoosesCursorsByNameAtTheStoredPosition)
{
    RecordingHost host;
    CMouseCursorFactory factory(gameParams({{"default", "cur_def"}, {"attack", "cur_att"}}), &host);
    // Drops the overlay and element calls of the constructor.
    host.take();
    int requests = 0;
    CMouseCursorFactory::setCursorRequestHook([&] { ++requests; });

    factory.setPosition(Vector3(40, 30, 7));  // before any cursor: only stored
    EXPECT_EQ(host.take(), "");
    EXPECT_TRUE(factory.setCursor("default"));
    EXPECT_EQ(host.take(), "hide; material cur_def; at 40,30");
    ASSERT_NE(factory.getCurrentCursor(), nullptr);
    EXPECT_EQ(factory.getCurrentCursor()->getCursorName(), "default");
    // rfind with position 0 tests only the prefix; whatever follows "DefaultCursor" in the name is
    // left open.
    EXPECT_EQ(factory.getCurrentCursor()->getName().rfind("DefaultCursor", 0), 0u);

    EXPECT_TRUE(factory.setCursor("default"));  // the same again: nothing made
    EXPECT_EQ(host.take(), "");
    EXPECT_FALSE(factory.setCursor("unknown"));
    EXPECT_FALSE(factory.setCursor(""));
    EXPECT_EQ(factory.getCurrentCursor()->getCursorName(), "default");

    factory.setPosition(Vector3(5, 6, 0));
    EXPECT_EQ(host.take(), "at 5,6");
    EXPECT_TRUE(factory.setCursor("attack"));
    EXPECT_EQ(factory.getLastCursorName(), "default");
    EXPECT_EQ(host.take(), "hide; material cur_att; at 5,6");
    // The hook runs for refused and repeated names too: default twice, unknown, the empty name and
    // attack make five.
    EXPECT_EQ(requests, 5);
    // The hook is set on the class, not on this factory, and holds a reference to the local
    // counter, so it must be cleared before the test returns.
    CMouseCursorFactory::setCursorRequestHook(nullptr);

    factory.releaseCursor();
    EXPECT_EQ(factory.getCurrentCursor(), nullptr);
    EXPECT_EQ(factory.getLastCursorName(), "attack");
}

// Neither object is handed to the other here; the poll in update reaches the factory by itself.
TEST(MouseCursorFactory, TheMousePollMovesTheCursor)
{
    RecordingHost host;
    CMouseCursorFactory factory(gameParams({{"default", "m"}}), &host);
    factory.setCursor("default");
    host.take();
    CDirectInput8 input;
    ASSERT_EQ(input.createDirectInput(nullptr), 0);
    ASSERT_EQ(input.createMouse(nullptr, 300, nullptr), 0);
    input.acquire();
    input.setMousePosition(Vector3(100, 100, 500), false);
    input.getInputSystem()->injectMouseMotion(7, -3, 0);
    input.update();
    // 100 + 7 and 100 - 3. The single entry also shows that setMousePosition alone sent the host
    // nothing.
    EXPECT_EQ(host.take(), "at 107,97");
    EXPECT_EQ(factory.getPosition().x, 107.0f);
}

TEST(MouseCursorFactory, TheShippedTableNamesEveryCursorKind)
{
    const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
    Attr::AttributePtr table = Attr::loadFromFile(data + "xmlFiles/Cursors.xml", "").asAttribute();
    ASSERT_TRUE(table);
    AttrHolder params = AttrHolder::createObject("GameParams");
    params.addAttribute(table);
    CMouseCursorFactory factory(params, nullptr);
    const char* kinds[] = {"default", "move", "attack", "attack_game", "rotate", "patrol", "go_to_house",
                           "go_to_trench", "artilerry_support", "air_b_support", "air_s_support"};
    // Together with the loop this rules out extra entries as well as missing ones.
    EXPECT_EQ(factory.getMaterials().size(), std::size(kinds));
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(factory.setCursor(kind));
        EXPECT_EQ(factory.getMaterials().at(kind), std::string("cursor_") + kind);
        EXPECT_TRUE(plat::fileExists(data + "Textures/Cursors/cursor_" + kind + ".tga"));
    }
}
