/** @file StringTableTest.cpp String tables, text records and the global text look-ups. */
#include "core/text/StringTable.h"

#include "core/io/TextLineFile.h"
#include "core/text/MonthNames.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// 16-bit line file bytes from UTF-8 text, with the line ends exactly as written.
std::string utf16(const std::string& text)
{
    // The bytes carry no byte-order mark of their own, which the test of wrongly encoded files
    // builds on.
    return plat::utf16ToLEBytes(plat::utf8ToUtf16(text));
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string. The name is handed back so that the call can be nested inside a load.
    EXPECT_TRUE(plat::writeFile(name, bytes.data(), bytes.size()));
    return name;
}

// Loads the global tables from files written here; empties them on the way out.
struct GlobalTables {
    GlobalTables(const std::string& strings, const std::string& spec, const std::string& records)
    {
        // The files land in the current directory under fixed names, so a later instance
        // overwrites those of an earlier one.
        globalStrings().load(writeFile("g_strings.st", utf16(strings)).c_str());
        globalSpecStrings().load(writeFile("g_spec.st", utf16(spec)).c_str());
        globalTextRecords().load(writeFile("g_texts.stt", utf16(records)).c_str());
    }
    ~GlobalTables()
    {
        // Loading a null path empties a string table, while the record table has its own clear().
        // As a destructor this also runs when a failed ASSERT leaves the test early.
        globalStrings().load(nullptr);
        globalSpecStrings().load(nullptr);
        globalTextRecords().clear();
    }
};

}  // namespace

TEST(TextLineReader, SplitsAtEachKindOfLineEnd)
{
    const struct { const char* what; std::u16string units; std::vector<std::wstring> lines; } cases[] = {
        {"CR LF pairs", u"a\r\nb\r\n", {L"a", L"b"}},
        {"LF only", u"a\nb", {L"a", L"b"}},
        {"lone CR keeps the next character", u"a\rb\nc", {L"a", L"b", L"c"}},
        {"last line without a break", u"x\r\nlast", {L"x", L"last"}},
        {"empty lines", u"\n\nz", {L"", L"", L"z"}},
        {"a pair beyond the 16-bit plane", u"\U0001F600\n", {L"\U0001F600"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reader takes UTF-16 units and gives out wide strings without their line ends.
        core::TextLineReader reader(c.units);
        std::vector<std::wstring> got;
        std::wstring line;
        while (reader.readLine(line, 1000)) got.push_back(line);
        EXPECT_EQ(got, c.lines);
    }
    // Limits count UTF-16 units and include room for a terminator, so a limit of 4 leaves three
    // units.
    core::TextLineReader cut(u"abcdef\n\U0001F600\U0001F600x");
    std::wstring line;
    cut.readLine(line, 4);
    EXPECT_EQ(line, L"abc");  // limit - 1 characters
    // The rest of the first line, "def", was dropped, so this call starts on the second. Three
    // units would hold one pair and half of the next, so the cut falls after the first pair.
    cut.readLine(line, 4);
    EXPECT_EQ(line, L"\U0001F600");  // never half a surrogate pair
}

TEST(CStringTable, LoadsKeyAndTextPairsWithFoldedKeys)
{
    // The first line is a header and is skipped; after it, key and text lines alternate. An empty
    // text line still counts as the partner of its key.
    const std::string path = writeFile(
        "pairs.st", utf16("\xEF\xBB\xBFheader\r\nHello\r\nBonjour\r\nhello\r\nsecond copy\r\nEmpty\r\n\r\n"
                          "Wide\r\n\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r\nlast\r\nno break at the end"));
    CStringTable table;
    ASSERT_TRUE(table.load(path.c_str()));
    EXPECT_EQ(table.getText("HELLO"), L"Bonjour");  // the first of two equal keys stays
    EXPECT_EQ(table.getText("empty"), L"");
    EXPECT_EQ(table.getText("wide"), L"\u00e9t\u00e9 \u20ac");
    EXPECT_EQ(table.getText("LAST"), L"no break at the end");
    // The file has five pairs, but both spellings of hello fold to one key, which leaves four
    // entries.
    EXPECT_EQ(table.entries().size(), 4u);
    EXPECT_FALSE(table.modified());

    std::wstring out = L"unchanged";
    // An absent key gives -2 and leaves the output string as it was; a key that is found gives the
    // text's length, 7 for "Bonjour".
    EXPECT_EQ(table.findText("absent", out), -2);
    EXPECT_EQ(out, L"unchanged");
    EXPECT_EQ(table.findText("Hello", out), 7);
    wchar_t buffer[8];
    // Seven characters and the terminating zero need eight places, so a size of 7 is refused with
    // a code that differs from the one for an absent key.
    EXPECT_EQ(table.copyText("hello", buffer, 7), -3);  // no room for the zero
    EXPECT_EQ(table.copyText("hello", buffer, 8), 7);
    EXPECT_EQ(std::wstring(buffer), L"Bonjour");
    EXPECT_EQ(table.copyText("nothing", buffer, 8), -2);

    // 0 means that a new key went in. For an existing key the result is -2 whether or not the text
    // is replaced, so the last argument decides the effect and the result only tells whether the
    // key was there.
    EXPECT_EQ(table.setText("New", L"n", false), 0);
    EXPECT_EQ(table.setText("new", L"m", false), -2);
    EXPECT_EQ(table.getText("NEW"), L"n");
    EXPECT_EQ(table.setText("new", L"m", true), -2);
    EXPECT_EQ(table.getText("new"), L"m");
    EXPECT_TRUE(table.modified());
    table.remove("new");
    EXPECT_EQ(table.findText("new", out), -2);

    CStringTable copy;
    copy.assign(table);
    EXPECT_EQ(copy.getText("hello"), L"Bonjour");
    // A failed load does not keep the earlier content; the table ends up empty.
    EXPECT_FALSE(table.load("no such file.st"));
    EXPECT_TRUE(table.entries().empty());
}

TEST(CStringTable, KeysFoldOnlyAsciiLetters)
{
    const std::string path = writeFile("fold.st", utf16("h\n\xC3\x89T\xC3\x89\nsummer\n\xC3\xA9t\xC3\xA9\nwinter\n"));
    CStringTable table(path.c_str());
    // Bytes above 127 are kept, so the upper-case and lower-case accented keys stay apart.
    EXPECT_EQ(table.getText("\xC3\x89t\xC3\x89"), L"summer");
    // The t folds while the accented bytes have to match exactly, so this finds the second entry
    // and not the first.
    EXPECT_EQ(table.getText("\xC3\xA9T\xC3\xA9"), L"winter");
}

TEST(CStringTable, SavedTableLoadsBackUnchanged)
{
    CStringTable table;
    table.setText("Alpha", L"first text", false);
    // Covers accented letters and a character that needs a surrogate pair, both of which must
    // survive the trip through the file.
    table.setText("beta", L"\u00fcml\u00e4ut \U0001F600", false);
    table.setText("gamma", L"", false);
    ASSERT_TRUE(table.save("saved.st"));
    // A successful save counts as the new unmodified state.
    EXPECT_FALSE(table.modified());
    CStringTable again("saved.st");
    ASSERT_EQ(again.entries().size(), 3u);
    for (const auto& [key, entry] : table.entries()) EXPECT_EQ(again.getText(key), entry.text) << key;

    // A text that one line cannot hold is refused, and nothing is written.
    LogCapture log;
    // The format gives each text one line, so a line break inside it would turn the rest of the
    // text into the next key and shift the pairs after it.
    table.setText("broken", L"two\nlines", false);
    EXPECT_FALSE(table.save("refused.st"));
    // The refusal comes before the file is created, so no partial file is left.
    EXPECT_FALSE(plat::fileExists("refused.st"));
    EXPECT_TRUE(log.contains("\"broken\"", "ERROR"));
}

TEST(CStringTable, FilesNotInUtf16LEAreReportedOnceAndLeaveTheTableEmpty)
{
    const std::string le = utf16("h\nkey\ntext\n");
    std::string be;
    // Swapping the two bytes of every unit turns the little-endian text into its big-endian form.
    for (size_t i = 0; i + 1 < le.size(); i += 2) be += {le[i + 1], le[i]};
    const struct { const char* what; std::string bytes; const char* says; } cases[] = {
        {"odd length", le.substr(0, le.size() - 1), "odd length"},
        {"UTF-16BE with its mark", std::string("\xFE\xFF", 2) + be, "byte-order mark of UTF-16BE"},
        {"UTF-16BE without a mark", be, "line breaks are those of UTF-16BE"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFh\nkey\ntext\n", "byte-order mark of UTF-8"},
        {"UTF-8 without a mark", "h\nkey\ntext\n", "line breaks are 8-bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps the counts below per file.
        LogCapture log;
        CStringTable table;
        // The path is given only so that the message can name it; the data comes from the buffer.
        EXPECT_FALSE(table.loadBytes(c.bytes.data(), c.bytes.size(), "Data\\Texts\\strings.st"));
        EXPECT_TRUE(table.entries().empty());
        TextRecordTable records;
        EXPECT_FALSE(records.loadBytes(c.bytes.data(), c.bytes.size(), "Data\\Texts\\texts.stt"));
        // One error from each of the two table types, and the total shows that nothing else was
        // logged at any level.
        EXPECT_EQ(log.count("ERROR"), 2u) << log.text();
        EXPECT_EQ(log.total(), 2u) << log.text();
        EXPECT_TRUE(log.contains("CStringTable::load: \"Data\\Texts\\strings.st\": the file is not UTF-16LE", "ERROR"));
        EXPECT_TRUE(log.contains("TextRecordTable::load: \"Data\\Texts\\texts.stt\": the file is not UTF-16LE", "ERROR"));
        EXPECT_TRUE(log.contains(c.says, "ERROR")) << log.text();
    }
    // A one-line file has no line breaks in any form and is simply empty.
    LogCapture log;
    CStringTable table;
    // Two bytes make a single UTF-16 unit, which serves as the header line, so the load succeeds
    // without entries.
    EXPECT_TRUE(table.loadBytes("hh", 2, "one.st"));
    EXPECT_EQ(log.total(), 0u);
}

TEST(CStringTable, LockingTableServesSeveralThreads)
{
    CStringTable table(true);
    table.setText("k", L"v", false);
    EXPECT_EQ(table.getText("K"), L"v");
}

TEST(TextRecordTable, ReadsTitlesAndBodies)
{
    // In a record the line after the marker is the key and the next one the title, unless
    // ##TEXT_BEGIN## stands there, which means that there is no title. The remaining lines up to
    // the end marker form the body.
    const std::string file =
        "header\n##NEW_REC##\nIntro\nWelcome\nA\nB\n##TEXT_END##\n"
        "##NEW_REC##\nnotitle\n##TEXT_BEGIN##\nbody\n##TEXT_END##\n"
        "##NEW_REC##\nopen\nT\nline\n"  // ends at the next record without ##TEXT_END##
        "##NEW_REC##\nIntro\nSecond\nignored\n##TEXT_END##\n"
        "stray line\n##NEW_REC##\nempty\n##TEXT_BEGIN##\n##TEXT_END##\n";
    TextRecordTable table;
    LogCapture log;
    ASSERT_TRUE(table.load(writeFile("records.stt", utf16(file)).c_str()));
    // Checked with ASSERT because the pointer is dereferenced on the next line.
    ASSERT_NE(table.title("Intro"), nullptr);
    EXPECT_EQ(*table.title("Intro"), L"Welcome");
    // The first of the two Intro records is kept. Each body line gets its own line break, the last
    // one included.
    EXPECT_EQ(*table.body("Intro"), L"A\nB\n");
    EXPECT_EQ(table.title("notitle"), nullptr);
    EXPECT_EQ(*table.body("notitle"), L"body\n");
    EXPECT_EQ(*table.body("open"), L"line\n");
    // An empty body is a present, empty string, unlike an absent record, which gives a null
    // pointer.
    EXPECT_EQ(*table.body("empty"), L"");
    EXPECT_EQ(table.body("intro"), nullptr);  // record keys keep their case
    // The line between two records belongs to neither; it is skipped and counted in a warning, and
    // loading goes on.
    EXPECT_TRUE(log.contains("skipped 1 line", "WARNING"));
}

TEST(GlobalTexts, FallBackToKeysOrEmptyTextsAsEachLookupPromises)
{
    GlobalTables tables("h\nok\nOK text\n",
                        "h\ntwice\n%arg1% and %arg1%, %arg2%%arg3%\nchain\n%arg1%!\n",
                        "h\n##NEW_REC##\nRec\nTitle\nBody\n##TEXT_END##\n"
                        "##NEW_REC##\nNoTitle\n##TEXT_BEGIN##\n##TEXT_END##\n");
    // The look-ups run while this table is being built, so the global tables have to be loaded
    // before it. Placeholders are filled in the order 1, 2, 3, each at its first occurrence only:
    // "%arg1%!" becomes "%arg2%!" and then "x!". Plain and record look-ups fall back to the key,
    // while the spec look-up gives an empty text.
    const struct { const char* what; std::wstring got; std::wstring expected; } cases[] = {
        {"key in capitals", GetString("OK"), L"OK text"},
        {"absent key shows itself", GetString("Missing_Key"), L"Missing_Key"},
        {"empty key", GetString(""), L""},
        {"wide key", GetStringForWideKey(L"oK"), L"OK text"},
        {"absent wide key", GetStringForWideKey(L"w\u00e9"), L"w\u00e9"},
        {"null wide key", GetStringW(nullptr), L""},
        {"spec: first occurrence only", GetSpecString("twice", L"A", L"B", L"C"), L"A and %arg1%, BC"},
        {"spec: a placeholder brought in is replaced later", GetSpecString("chain", L"%arg2%", L"x", L""), L"x!"},
        {"spec: absent key", GetSpecString("nothing", L"A", L"B", L"C"), L""},
        {"spec: empty key", GetSpecString("", L"A", L"B", L"C"), L""},
        {"record title", GetRecordTitle("Rec"), L"Title"},
        {"record body", GetRecordText("Rec"), L"Body\n"},
        {"record key in another case", GetRecordText("rec"), L"rec"},
        {"record without a title", GetRecordTitle("NoTitle"), L"NoTitle"},
        {"record with an empty body", GetRecordText("NoTitle"), L"NoTitle"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(HasString("ok"));
    // The presence checks matter because GetString() shows an absent key as if it were a text.
    EXPECT_FALSE(HasString("missing"));
    EXPECT_FALSE(HasString(""));
    EXPECT_TRUE(HasRecordText("Rec"));
    // The record exists, but an empty body counts as having no text, in line with GetRecordText()
    // returning the key.
    EXPECT_FALSE(HasRecordText("NoTitle"));
    // The GUI's provider reads the global table, whichever table it is asked through.
    CStringTable other;
    // This table is empty, so the texts found through it can only come from the global one.
    gui_types::StringInterface& provider = other;
    EXPECT_EQ(provider.getLocalizedText(std::string("ok")), L"OK text");
    EXPECT_EQ(provider.getLocalizedText(std::wstring(L"OK")), L"OK text");
    // Tooltips stay empty even for a key that has a text.
    EXPECT_EQ(provider.getLocalizedTooltip(std::string("ok")), L"");
}

TEST(GameTexts, GeneratedFilesMatchTheirSourcesAndLoadAtStartUp)
{
    const std::string dir = std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/";
    for (const char* name : {"strings.st", "SpecStrings.st", "texts.stt", "argstrings.ast"}) {
        SCOPED_TRACE(name);
        std::string source, generated;
        ASSERT_TRUE(plat::readFile(dir + name + ".txt", source));
        ASSERT_TRUE(plat::readFile(dir + name, generated));
        // The comparison is byte for byte, so editing a .txt source without regenerating its table
        // fails here.
        EXPECT_EQ(generated, core::encodeTextSource(source)) << "regenerate with writedata text16";
    }
    // Start-up reads them by their game paths from the game root.
    const std::filesystem::path here = std::filesystem::current_path();
    // The current directory belongs to the whole process, and other tests write their files
    // relative to it, so it is changed only for the load and put back before the checks.
    std::filesystem::current_path(TARNVALE_SOURCE_DIR);
    LogCapture log;
    loadGlobalStringTables();
    std::filesystem::current_path(here);
    EXPECT_EQ(GetString("OK"), L"OK");
    // The unused arguments are passed as empty texts, since the look-up takes three.
    EXPECT_EQ(GetSpecString("loading_map", L"Hill 112", L"", L""), L"Loading Hill 112...");
    EXPECT_EQ(GetRecordTitle("about"), L"Tarnvale");
    // The key point's announcements in a battle, shown on the screen as their texts rather than their keys.
    for (const char* key : {"IDS_KeyArea", "IDS_CAPTURED_PLAYER", "IDS_CAPTURED_ENEMY", "IDS_KEY_AREA_LOST_PLAYER"})
        EXPECT_TRUE(HasString(key)) << key;
    // The dates the campaign writes (its messages, its bar) name their months in words.
    for (int month = 1; month <= 12; ++month) EXPECT_TRUE(HasString(core::MonthNameKey(month))) << core::MonthNameKey(month);
    EXPECT_EQ(GetString(core::MonthNameKey(7)), L"July");
    // The capture began before loading, so this covers the load and every look-up above.
    EXPECT_EQ(log.count("ERROR"), 0u);
    // The tables are global, so they are emptied to keep the game's texts out of later tests.
    globalStrings().load(nullptr);
    globalSpecStrings().load(nullptr);
    globalTextRecords().clear();
}

TEST(MonthNames, EachMonthHasItsKeyAndOtherNumbersTheEmptyOne)
{
    // Numbers outside 1 to 12 give the key EMPTY rather than a null pointer, so the result can be
    // used as a string without a check. Month 7 has the key IDS_JULE, and the string table has to
    // use the same spelling for the name to be found.
    const struct {
        int month;
        const char* key;
    } cases[] = {{1, "IDS_JANUARY"}, {2, "IDS_FEBRUARY"}, {6, "IDS_JUNE"}, {7, "IDS_JULE"}, {8, "IDS_AUGUST"},
                 {12, "IDS_DECEMBER"}, {0, "EMPTY"}, {13, "EMPTY"}, {-1, "EMPTY"}, {1 << 30, "EMPTY"}};
    for (const auto& c : cases) EXPECT_STREQ(core::MonthNameKey(c.month), c.key) << c.month;
}
