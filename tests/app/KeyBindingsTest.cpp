/** @file KeyBindingsTest.cpp The key-bindings file: bound keys as the game sees them, bad entries, writing and reading back. */

#include "InputTestSupport.h"

#include "platform/Files.h"
#include "platform/keycodes.h"
#include "support/LogCapture.h"

#include <filesystem>

using input_keys::KeyBindingTable;

namespace {

std::string document(const std::string& bindings)
{
    return "<?xml version=\"1.0\" ?>\n<root>\n<object name=\"KeyBinds\">\n" + bindings + "</object>\n</root>\n";
}

// A failed ASSERT in a void helper leaves just the helper, so the calling test records the failure
// and still runs on.
void writeText(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(plat::writeFile(path, text.data(), text.size()));
}

} // namespace

// A press must show up under the target's code and character and no longer under its own. Bindings
// are looked up once, not chained: with a to b and b to c, pressing A gives B, which is also what
// lets two keys swap. Names may be decimal scan codes, so 30 to 57 makes A act as Space.
TEST_F(InputFixture, ABoundKeyActsAsItsTargetEverywhere)
{
    const struct {
        const char* what;
        std::string bindings;
        uint8_t pressed;
        int keyCode;
        char16_t character;
    } cases[] = {
        {"q acts as w", "<string name=\"q\" value=\"w\"/>\n", DIK_Q, DIK_W, u'w'},
        {"q and w swap: q", "<string name=\"q\" value=\"w\"/>\n<string name=\"w\" value=\"q\"/>\n", DIK_Q, DIK_W, u'w'},
        {"q and w swap: w", "<string name=\"q\" value=\"w\"/>\n<string name=\"w\" value=\"q\"/>\n", DIK_W, DIK_Q, u'q'},
        {"a binding applies once", "<string name=\"a\" value=\"b\"/>\n<string name=\"b\" value=\"c\"/>\n", DIK_A,
         DIK_B, u'b'},
        {"decimal codes", "<integer name=\"30\" value=\"57\"/>\n", DIK_A, DIK_SPACE, u' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("KeyBinds.xml", document(c.bindings));
        // The input object is shared by all the cases, so the table and key states of the last one
        // are cleared before the next file is loaded.
        input.keyboard().bindings.clear();
        input.resetStates();
        input.loadKeyBindings("KeyBinds.xml");
        key(c.pressed, true);
        keys.clear();
        frame();
        EXPECT_TRUE(input.isKeyDown(c.keyCode));
        // A key bound to itself would rightly be down under its own code, so the check is limited
        // to differing codes.
        if (c.keyCode != c.pressed) {
            EXPECT_FALSE(input.isKeyDown(c.pressed));
        }
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].keyCode, c.keyCode);
        EXPECT_EQ(keys[0].character, c.character);
    }
    plat::deleteFile("KeyBinds.xml");
}

TEST(KeyBindingsFile, BadEntriesAreReportedWithTheirLineAndTheRestLoads)
{
    const std::string text = document(
        "<string name=\"q\" value=\"w\"/>\n"            // line 4: fine
        "<string name=\"nokey\" value=\"w\"/>\n"        // 5: unknown source
        "<string name=\"e\" value=\"nokey\"/>\n"        // 6: unknown target
        "<string name=\"300\" value=\"w\"/>\n"          // 7: source out of range
        "<string name=\"r\" value=\"-5\"/>\n"           // 8: target out of range
        "<string name=\"Q\" value=\"e\"/>\n"            // 9: same key as "q", sorts first, loses
        "<string name=\"t\" value=\"y\"/>\n"            // 10: fine
        "<string name=\"t\" value=\"u\"/>\n"            // 11: same name again: the first counts
        "<bogus name=\"y\" value=\"u\"/>\n"             // 12: not a binding
        "<string value=\"u\"/>\n");                     // 13: no name
    KeyBindingTable table;
    LogCapture log;
    EXPECT_TRUE(input_keys::parseKeyBindings(text, "KeyBinds.xml", table));
    EXPECT_EQ(table, (KeyBindingTable{{DIK_Q, DIK_W}, {DIK_T, DIK_Y}}));
    EXPECT_EQ(log.count("WARNING"), 8u) << log.text();
    EXPECT_EQ(log.count("ERROR"), 0u);
    for (int line : {5, 6, 7, 8, 11, 12, 13}) {
        EXPECT_TRUE(log.contains("\"KeyBinds.xml\" line " + std::to_string(line) + ":", "WARNING")) << line;
    }
    EXPECT_TRUE(log.contains("line 4: key 16 (\"q\") is bound again (first at line 9)")) << log.text();
}

TEST(KeyBindingsFile, AMissingFileIsSilentAndADamagedOneWarns)
{
    // Filled beforehand, so the comparison at the end proves that a failed load leaves the
    // caller's table untouched.
    KeyBindingTable table{{DIK_A, DIK_B}};
    {
        LogCapture log;
        EXPECT_FALSE(input_keys::loadKeyBindingsFile("NoSuchKeyBinds.xml", table));
        EXPECT_EQ(log.total(), 0u);
    }
    // The last text is well-formed XML but has no KeyBinds object around its entry, which counts
    // as damaged too.
    const char* damaged[] = {"", "<root><object name=\"x\">", "not xml at all", "<root><string name=\"q\" value=\"w\"/></root>"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        LogCapture log;
        writeText("Damaged.xml", text);
        EXPECT_FALSE(input_keys::loadKeyBindingsFile("Damaged.xml", table));
        EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
        EXPECT_TRUE(log.contains("Damaged.xml"));
    }
    EXPECT_EQ(table, (KeyBindingTable{{DIK_A, DIK_B}}));
    plat::deleteFile("Damaged.xml");
}

TEST(KeyBindingsFile, WrittenBindingsReadBackTheSame)
{
    const KeyBindingTable table{{DIK_Q, DIK_W}, {DIK_W, DIK_Q},       {DIK_1, DIK_ESCAPE}, {DIK_ESCAPE, DIK_1},
                                {DIK_0, DIK_NUMPADENTER}, {DIK_CAPITAL, DIK_LCONTROL}, {DIK_BACKSLASH, 255}};
    ASSERT_TRUE(input_keys::saveKeyBindingsFile("Saved.xml", table));
    KeyBindingTable back;
    // Created after the save, so the zero below speaks for the load alone.
    LogCapture log;
    ASSERT_TRUE(input_keys::loadKeyBindingsFile("Saved.xml", back));
    EXPECT_EQ(back, table);
    EXPECT_EQ(log.total(), 0u) << log.text();
    // Codes that are no keys are not written.
    EXPECT_EQ(input_keys::writeKeyBindings({{300, 1}, {1, -1}, {0, 5}}), input_keys::writeKeyBindings({}));
    plat::deleteFile("Saved.xml");
}

TEST(KeyBindingsFile, TheShippedFileLoadsWithoutComplaint)
{
    const std::string path = std::string(TARNVALE_SOURCE_DIR) + "/" + "data/xmlFiles/KeyBinds.xml";
    std::string text;
    ASSERT_TRUE(plat::readFile(path, text));
    KeyBindingTable table;
    LogCapture log;
    EXPECT_TRUE(input_keys::parseKeyBindings(text, path, table));
    EXPECT_EQ(log.total(), 0u) << log.text();
    // It ships empty: a binding left in it (Z acting as X) took the editor's Ctrl+Shift+Alt+Z from every player.
    EXPECT_TRUE(table.empty());
}

// The file is written in a different case from the default path, so a case-sensitive file system
// needs a lookup that ignores case. X reports itself because a binding works one way and an
// unbound key maps to itself.
TEST_F(InputFixture, TheGamesOwnPathFindsTheFileWhateverItsCase)
{
    ASSERT_TRUE(plat::createDirectory("data"));
    ASSERT_TRUE(plat::createDirectory("data/xmlFiles"));
    writeText("data/xmlFiles/keybinds.XML", document("<string name=\"z\" value=\"x\"/>\n"));
    input.loadKeyBindings();  // "Data\XmlFiles\KeyBinds.xml"
    EXPECT_EQ(input.getBoundKey(DIK_Z), DIK_X);
    EXPECT_EQ(input.getBoundKey(DIK_X), DIK_X);
    // With an error code remove_all reports a failure there instead of throwing, so cleanup cannot
    // end the test.
    std::error_code ignored;
    std::filesystem::remove_all("data", ignored);
}
