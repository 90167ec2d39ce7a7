/** @file ArgStringTableTest.cpp Argument string records, their markup and attributes, and hyper-text filling. */
#include "core/text/ArgStringTable.h"

#include "core/text/StringTable.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

namespace {

// Follows argument strings from their file form to the calls that build a hyper-text element.
// writeAst stores a UTF-8 literal as UTF-16 little-endian and returns the file name, ready for the
// ArgStringTable constructor. fill skips the table: it parses markup and attributes directly, runs
// FillHyperTextFromRecord on a RecordingElement and returns the recorded calls, which the tests
// compare in order. The filling test also puts a key into the global string table and has to
// remove it again.
std::string writeAst(const std::string& name, const std::string& text)
{
    const std::string bytes = plat::utf16ToLEBytes(plat::utf8ToUtf16(text));
    EXPECT_TRUE(plat::writeFile(name, bytes.data(), bytes.size()));
    return name;
}

/// Records every call as one line of text.
class RecordingElement : public gui_elements::HyperTextTarget {
public:
    // No widget is built, so the add methods return null, except addPicture, whose result receives
    // the shift values.
    gui_elements::ht_elem::HTBaseWidget* addTab(int width) override
    {
        calls.push_back("tab " + std::to_string(width));
        return nullptr;
    }
    gui_elements::ht_elem::HTBaseWidget* addText(const std::string& name, const std::wstring& text, const std::string& font, const std::string&,
                 uint32_t colour, int indent, const std::string& shadow) override
    {
        std::ostringstream s;
        // The colour is written in hex to make its alpha, red, green and blue bytes readable;
        // std::dec must follow or the indent would come out in hex too.
        s << "text [" << name << "] '" << plat::wideToUtf8(text) << "' font=" << font << " colour=" << std::hex
          << colour << std::dec << " ind=" << indent << " shadow=" << shadow;
        calls.push_back(s.str());
        return nullptr;
    }
    gui_elements::ht_elem::HTPicShift* addPicture(const std::string& name, const std::string& picture,
                                                  const std::string&, int width, int height) override
    {
        calls.push_back("picture [" + name + "] " + picture + " " + std::to_string(width) + "x" +
                        std::to_string(height));
        // The returned pointer refers to an element of pictures, so the shifts written through it
        // can be read back after the fill.
        pictures.emplace_back();
        return &pictures.back();
    }
    gui_elements::ht_elem::HTBaseWidget* addLineBreak() override
    {
        calls.push_back("break");
        return nullptr;
    }

    std::vector<std::string> calls;
    // A deque keeps its elements in place when it grows at the end. In a vector, a second picture
    // could move the first and leave the pointer already handed out dangling.
    std::deque<gui_elements::ht_elem::HTPicShift> pictures;
};

std::vector<std::string> fill(const std::wstring& text, const std::wstring& attributes,
                              RecordingElement* keep = nullptr)
{
    RecordingElement e;
    FillHyperTextFromRecord(e, HyperTextMarkup(text), HyperTextAttributes(attributes), false, Colour(1, 1, 1, 1));
    // Copied only after the fill has ended, so the shifts are already in the copied pictures.
    if (keep) *keep = e;
    return e.calls;
}

}  // namespace

TEST(HyperTextMarkup, CutsTextIntoRunsSlotsAndLineBreaks)
{
    HyperTextMarkup m(L"Hello\n{name}!");
    // The line break turns into a token of its own, "nl", and is listed as a tag like the slots.
    // Each tag maps to the index of its token: "nl" to 1 and "name" to 2.
    EXPECT_EQ(m.tokens(), (std::vector<std::wstring>{L"Hello", L"nl", L"name", L"!"}));
    EXPECT_EQ(m.tags().at(L"nl"), 1u);
    EXPECT_EQ(m.tags().at(L"name"), 2u);
    EXPECT_EQ(m.text(), L"Hellonlname!");
    m.setTagText(L"name", L"Ann");
    // Setting a tag's text changes the token at its index, while the tag keeps its name and can
    // still be looked up by it.
    EXPECT_EQ(m.text(), L"HellonlAnn!");
    EXPECT_EQ(m.tagText(L"name"), L"Ann");
    // An unknown tag is ignored rather than added.
    m.setTagText(L"absent", L"x");
    EXPECT_EQ(m.text(), L"HellonlAnn!");

    HyperTextMarkup braces(L"{}a{}");  // empty braces name the token before them, if any
    EXPECT_EQ(braces.tokens(), (std::vector<std::wstring>{L"a"}));
    // The first pair of braces has no token before it; the second comes after "a", so the empty
    // name leads to token 0.
    EXPECT_EQ(braces.tagText(L""), L"a");
    HyperTextMarkup leading(L"{}");
    EXPECT_EQ(leading.tagText(L""), L"");
}

TEST(HyperTextAttributes, ReadsSectionKeyValueEntriesAcrossLines)
{
    // Both forms hold the same entries, split by spaces in one and by line breaks with indentation
    // in the other. The brackets delimit a value, so "a b, c" keeps its spaces and comma.
    HyperTextAttributes one(L"def%font=[Arial12] def%color=[1 0 0 1] slot%text=[a b, c]");
    HyperTextAttributes lines(L"def%font=[Arial12]\r\n  def%color=[1 0 0 1]\n\tslot%text=[a b, c]");
    for (const HyperTextAttributes* a : {&one, &lines}) {
        EXPECT_EQ(a->get(L"def", L"font"), L"Arial12");
        EXPECT_EQ(a->get(L"def", L"color"), L"1 0 0 1");
        EXPECT_EQ(a->get(L"slot", L"text"), L"a b, c");
        EXPECT_TRUE(a->hasSection(L"slot"));
        // get returns an empty text for a missing entry, so has and hasSection are the way to tell
        // missing from empty.
        EXPECT_FALSE(a->has(L"slot", L"font"));
        EXPECT_EQ(a->get(L"none", L"x"), L"");
    }
}

TEST(ArgStringTable, LoadsRecordsAndKeepsTheLaterOfTwoKeys)
{
    // Each record tries one case: two keys that differ only in case, a blank line before the
    // attributes, a line that is no tag, and a record that breaks off inside its text.
    const std::string file =
        "header\n\n"
        "##NEW_REC##\nGreeting\n##TEXT_BEGIN##\nA\nB\n##TEXT_END##\n##ATTRIBUTES_BEGIN##\n"
        "def%font=[F1]\ndef%tab=[5]\n##ATTRIBUTES_END##\n\n"
        "##NEW_REC##\ngreeting\n##TEXT_BEGIN##\nLater\n##TEXT_END##\n##ATTRIBUTES_BEGIN##\n##ATTRIBUTES_END##\n"
        "##NEW_REC##\nGap\n##TEXT_BEGIN##\nkept text\n##TEXT_END##\n\n##ATTRIBUTES_BEGIN##\n"
        "def%font=[F2]\n##ATTRIBUTES_END##\n"
        "##NEW_REC##\nStray\n##TEXT_BEGIN##\nT\n##TEXT_END##\nnot a tag\n##ATTRIBUTES_BEGIN##\n##ATTRIBUTES_END##\n"
        "##NEW_REC##\nUnfinished\n##TEXT_BEGIN##\nnever stored\n";
    LogCapture log;
    ArgStringTable table(writeAst("args.ast", file).c_str());
    // Constructing a table makes it the current instance.
    EXPECT_EQ(ArgStringTable::getInstance(), &table);
    // The two greetings count as one record and the unfinished one is not stored, which leaves
    // greeting, gap and stray.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.findRecord("GREETING").markup.text(), L"Later");
    // A blank line between the text and the attributes does not wipe the record.
    EXPECT_EQ(table.findRecord("gap").markup.text(), L"kept text");
    EXPECT_EQ(table.findRecord("gap").attributes.get(L"def", L"font"), L"F2");
    EXPECT_EQ(table.findRecord("stray").markup.text(), L"T");
    // Only "not a tag" counts as skipped; the header before the first record and the blank lines
    // do not.
    EXPECT_TRUE(log.contains("skipped 1 line", "WARNING"));
    // A failed lookup still gives a record that can be read, with no tokens in it.
    EXPECT_TRUE(table.findRecord("unfinished").markup.tokens().empty());
    EXPECT_TRUE(table.findRecord("absent").markup.tokens().empty());
    // A record added in code is found by its key in any case, and replaces the file's of that key.
    table.addRecord("Added_Key", L"added", L"");
    EXPECT_EQ(table.findRecord("Added_Key").markup.text(), L"added");
    table.addRecord("GAP", L"replaced", L"");
    EXPECT_EQ(table.findRecord("gap").markup.text(), L"replaced");
    // Added_Key is new, while GAP took the place of an existing record, so 3 becomes 4.
    EXPECT_EQ(table.size(), 4u);
}

TEST(ArgStringTable, FillsRunsSlotsPicturesAndBreaks)
{
    globalStrings().setText("known_key", L"From table", true);
    // The def section supplies defaults and a section named after a slot overrides them. Slot own
    // sets no indent, so it takes 4 from def.
    const std::wstring attributes =
        L"def%font=[Body] def%color=[0 0 1] def%ind=[4] def%shadow=[soft] def%tab=[12]"
        L" pic%picture=[icon.png] pic%picwidth=[16] pic%picheight=[8] pic%shift_x=[1.5] pic%shift_y=[]"
        L" own%text=[Own text] own%font=[Big] own%color=[1 0 0 0.5] own%shadow=[hard]"
        L" ids%ids_string=[known_key] gone%ids_string=[absent_key]";
    RecordingElement e;
    const std::vector<std::string> calls =
        fill(L"Hi {own}\n{ids}{gone}{bare}{pic}", attributes, &e);
    // A slot shows its own text, else the string found under its ids_string, else that key itself,
    // and without a section its bare name. Colours turn from red, green, blue, alpha into one
    // number with alpha first: 1 0 0 0.5 becomes 80ff0000, with 0.5 rounded up to 80 hex. The last
    // break closes the record.
    const std::vector<std::string> expected = {
        "tab 12",
        "text [] 'Hi ' font=Body colour=ff0000ff ind=4 shadow=soft",
        "text [own] 'Own text' font=Big colour=80ff0000 ind=4 shadow=hard",
        "break",
        "text [ids] 'From table' font=Body colour=ff0000ff ind=4 shadow=",  // the def shadow is not for slots
        "text [gone] 'absent_key' font=Body colour=ff0000ff ind=4 shadow=",
        "text [bare] 'bare' font=Body colour=ff0000ff ind=4 shadow=",
        "picture [pic] icon.png 16x8",
        "break",
    };
    EXPECT_EQ(calls, expected);
    // Stops the test here if no picture was added, as the next lines index the list.
    ASSERT_EQ(e.pictures.size(), 1u);
    EXPECT_FLOAT_EQ(e.pictures[0].shiftX, 1.5f);
    EXPECT_FLOAT_EQ(e.pictures[0].shiftY, 0.0f);
    // The global table outlives this test, so a key left behind could be seen by others.
    globalStrings().remove("known_key");
}

TEST(ArgStringTable, DefaultsAddBlackTextAndNothingForAnEmptyRecord)
{
    // Of the two breaks, the first comes from the line feed and the second closes the record.
    EXPECT_EQ(fill(L"A\nB", L""), (std::vector<std::string>{"text [] 'A' font= colour=ff000000 ind=0 shadow=", "break",
                                                             "text [] 'B' font= colour=ff000000 ind=0 shadow=",
                                                             "break"}));
    EXPECT_TRUE(fill(L"", L"def%tab=[9]").empty());  // not even the final break
    // A tab of 0 adds no tab call, so the first call is already the text; rfind with position 0
    // tests how the string begins.
    EXPECT_EQ(fill(L"x", L"def%tab=[0]").front().rfind("text", 0), 0u);
    RecordingElement e;
    // A file that cannot be read leaves an empty table, and filling from an unknown key adds no
    // calls.
    ArgStringTable table("no such file.ast");
    table.fillHyperText(e, "anything");
    EXPECT_TRUE(e.calls.empty());
}
