/** @file MessageLogTest.cpp The message log page against the game's messages and texts, and the small message box. */
#include <gtest/gtest.h>

#include "HudSupport.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/SLGameMsgLogGUI.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLMsgBox.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/overlays/Overlay.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <filesystem>

using namespace gui_elements;
using namespace slhud;

namespace {

/// The game's texts, its message manager and Lua, the middle panel with the real log page.
class MessageLog : public HudFixture {
protected:
    // The texts are loaded first, then come the script manager, the message manager and the shell,
    // and the panel last. The log and ht pointers are read after setPage, because the page is
    // created in that call.
    void SetUp() override
    {
        HudFixture::SetUp();
        // The text files are found by paths relative to the source directory. The working
        // directory belongs to the whole process, so it is put back for whatever runs next.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);
        loadGlobalStringTables();
        records = std::make_unique<ArgStringTable>("Data\\Texts\\argstrings.ast");
        std::filesystem::current_path(here);
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        messages = std::make_unique<SLMessageManager>();
        SLShellFace::install(&shell);
        panel = std::make_unique<SLMiddlePanel>();
        ASSERT_TRUE(panel->setPage(SLMiddlePanel::KindLog, std::make_unique<SLGameMsgLogGUI>()));
        log = SLGameMsgLogGUI::getInstance();
        ht = dynamic_cast<HyperTextGuiElement*>(el("sl_game_msg_log_ht"));
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // log and ht without null checks of their own.
        ASSERT_TRUE(log && ht);
    }
    // Undoes SetUp backwards: the panel and its page go before the shell, messages and scripts
    // they were set up on, and the base fixture goes last. The string tables and text records are
    // global and outlive the fixture, so they are reset here to keep texts from reaching the next
    // test.
    void TearDown() override
    {
        panel.reset();
        SLShellFace::install(nullptr);
        messages.reset();
        scripts.reset();
        records.reset();
        globalStrings().load(nullptr);
        globalSpecStrings().load(nullptr);
        globalTextRecords().clear();
        HudFixture::TearDown();
    }

    /// Messages named "m0", "m1", ... through the posting function every part uses.
    void post(int count)
    {
        // Numbering starts at m0 on each call, so two calls in one test produce equal names.
        for (int i = 0; i < count; ++i)
            PostGameMessage(8, "IDS_MSG_DischargePerson", {{"person", L"m" + std::to_wstring(i), ""}, {"nation", L"Alvenia", ""}});
    }
    /// The log's words in order without the blanks they carry (a link or a name filled in is one word).
    std::vector<std::wstring> words() const
    {
        std::vector<std::wstring> out;
        for (const ht_elem::HTBaseWidget* w : ht->getWidgets())
            if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w); t && !trimmed(t->text).empty()) out.push_back(trimmed(t->text));
        return out;
    }
    // Strips blanks and newlines from both ends; a text of nothing else gives an empty string. For
    // " ab\n" the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    static std::wstring trimmed(const std::wstring& text)
    {
        const size_t first = text.find_first_not_of(L" \n");
        return first == std::wstring::npos ? std::wstring() : text.substr(first, text.find_last_not_of(L" \n") - first + 1);
    }
    // Picks out the names made by post(): "m12" counts, "message" does not. The size check keeps
    // out a lone "m", since all_of is true for an empty range.
    std::vector<std::wstring> messageNames() const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& w : words())
            if (w.size() > 1 && w[0] == L'm' && std::all_of(w.begin() + 1, w.end(), ::iswdigit)) out.push_back(w);
        return out;
    }
    // Gives one entry per picture widget in text order. "?" means the widget has no element, while
    // an empty string means its element has no material name, so the two cases stay apart.
    std::vector<std::string> pictures() const
    {
        std::vector<std::string> out;
        for (const ht_elem::HTBaseWidget* w : ht->getWidgets())
            if (const auto* p = dynamic_cast<const ht_elem::HTPicWidget*>(w)) out.push_back(p->element ? p->element->getMaterialName() : "?");
        return out;
    }
    // Compares trimmed texts and returns the first match, or null if there is none. With repeated
    // words the later ones cannot be reached this way.
    const ht_elem::HTTextWidget* wordWidget(const std::wstring& text) const
    {
        for (const ht_elem::HTBaseWidget* w : ht->getWidgets())
            if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w); t && trimmed(t->text) == text) return t;
        return nullptr;
    }
    // Hands the event straight to the text element, so the source, not a mouse position, says
    // which word was hit. A failed ASSERT here leaves this helper only; the calling test goes on.
    void click(const std::wstring& word)
    {
        const ht_elem::HTTextWidget* w = wordWidget(word);
        ASSERT_TRUE(w && w->element);
        MouseEvent m(GE_MOUSE_CLICKED, 0);
        m.source = static_cast<MouseTarget*>(w->element);
        ht->mouseClicked(m);
    }
    // A global that is unset or not a number reads as 0.
    double luaNumber(const char* name) { return scripts->getGlobal(name).isNumber() ? scripts->getGlobal(name).getNumber() : 0; }

    // SetUp installs this by address, so it has to live until TearDown has uninstalled it.
    SLNullShell shell;
    std::unique_ptr<ArgStringTable> records;
    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    std::unique_ptr<SLMessageManager> messages;
    std::unique_ptr<SLMiddlePanel> panel;
    // Not owned: the page belongs to the panel, so this pointer dangles once the panel is reset.
    SLGameMsgLogGUI* log = nullptr;
    HyperTextGuiElement* ht = nullptr;
};

TEST_F(MessageLog, ShowsTheNewestMessagesOldestFirstUpToOneMoreThanTheLimit)
{
    // The page shows limit + 1 messages, so the first is posted - limit - 1, but not below 0. For
    // 150 posted and a limit of 100 that is 49, leaving 150 - 49 = 101 shown; 101 messages still
    // fit whole, and 102 drop the first.
    const struct {
        int posted;
        const char* limit;
        int first, shown;
    } cases[] = {{150, "100", 49, 101}, {10, "100", 0, 10}, {101, "100", 0, 101}, {102, "100", 1, 101}, {5, "2", 2, 3}, {0, "100", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.posted) + " messages, limit " + c.limit);
        CVarOverride limit{"ai_slMaxMessages", c.limit};
        // Reset comes first because a plain assignment would build the new manager while the old
        // one is still alive, and destroy the old one afterwards. PostGameMessage is not handed a
        // manager, so two must not overlap.
        messages.reset();
        messages = std::make_unique<SLMessageManager>();
        post(c.posted);
        // The last case posts nothing, so the flag is raised by hand; the page must rebuild to
        // lose the text of the pass before.
        messages->setChanged(true);
        panel->showPage(SLMiddlePanel::KindLogButton, false);
        log->Update();
        const std::vector<std::wstring> names = messageNames();
        ASSERT_EQ(names.size(), size_t(c.shown));
        // front() and back() below are undefined on an empty vector.
        if (c.shown == 0) continue;
        EXPECT_EQ(names.front(), L"m" + std::to_wstring(c.first));
        EXPECT_EQ(names.back(), L"m" + std::to_wstring(c.posted - 1));  // the newest last, where the view scrolls to
        // Compares the numbers, not the texts: as strings "m100" would sort before "m49".
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
            return std::stoi(a.substr(1)) < std::stoi(b.substr(1));
        }));
    }
    EXPECT_TRUE(ht->scrollToEnd);
    EXPECT_TRUE(ht->alwaysShowScrollBar);
}

TEST_F(MessageLog, TitlesShowTheTypeIconTheDateAndTheSourceInParentheses)
{
    // These messages get no arguments, so the names in their record stay unfilled. The first one
    // alone is given a source.
    SLMessage* withSource = messages->addMessage(3, "IDS_MSG_DischargePerson");
    withSource->setSource(L"Borovia");
    messages->addMessage(9, "IDS_MSG_DischargePerson");  // never given a type
    messages->addMessage(0, "IDS_MSG_DischargePerson");
    panel->showPage(SLMiddlePanel::KindLogButton, false);
    // Type 3 shows the atom icon and type 0 the peace icon. Type 9 still gets its picture widget,
    // but with an empty material name, so the list keeps three entries.
    EXPECT_EQ(pictures(), (std::vector<std::string>{"sl_game_msg_log_icon_atom", "", "sl_game_msg_log_icon_peace"}));
    const std::vector<std::wstring> w = words();
    EXPECT_EQ(std::count(w.begin(), w.end(), L"(Borovia)"), 1);
    EXPECT_EQ(std::count(w.begin(), w.end(), L"source"), 0);  // an empty source leaves the widget empty, not its name
    EXPECT_EQ(std::count(w.begin(), w.end(), L"date"), 0);
    // The message's own text stands indented under its title; its unfilled names read as the record wrote them.
    const ht_elem::HTTextWidget* body = wordWidget(L"discharged");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->indent, 20);
    // Every title gave up its names, so no later title can fill an earlier one.
    for (const char* name : {"type_pict", "date", "source"}) EXPECT_EQ(ht->findWidget(name), nullptr) << name;
}

TEST_F(MessageLog, RebuildsOnlyAfterTheListChangedAndOnlyWhileShown)
{
    post(2);
    // Showing the page rebuilds the text without a call to Update and takes back the changed flag.
    panel->showPage(SLMiddlePanel::KindLogButton, false);
    EXPECT_EQ(messageNames().size(), 2u);
    EXPECT_FALSE(messages->isChanged());
    // Empties the page's text but not the manager's list. If Update rebuilt without a change, the
    // two names would come back.
    log->clear();
    log->Update();  // nothing new: the text stays as it is
    EXPECT_TRUE(messageNames().empty());

    hud->selectedCity = 0;
    // The city page takes the log's place, so the next Update meets a hidden log.
    panel->showPage(SLMiddlePanel::KindCity, false);
    post(1);
    log->Update();  // hidden: no work, the change waits
    EXPECT_TRUE(messages->isChanged());
    panel->showPage(SLMiddlePanel::KindLogButton, false);
    // The second post() call started again at m0, so the last entry is a third message and not a
    // repeat of the first.
    EXPECT_EQ(messageNames(), (std::vector<std::wstring>{L"m0", L"m1", L"m0"}));
    EXPECT_FALSE(messages->isChanged());
}

TEST_F(MessageLog, EveryMessageTheGamePostsHasItsWordsWithEachOfItsNamesInTheLog)
{
    // The construction, science and politics messages had no record of their own: the log showed their dates over
    // empty entries.
    const struct {
        int type;
        std::string key;
        std::vector<std::string> names;
    } rows[] = {
        {0, "IDS_MSG_OnPeacePact_", {"nation1", "nation2"}},
        {1, "IDS_MSG_OnAlliancePact_", {"nation1", "nation2"}},
        {1, "IDS_MSG_OnBreakupAlliance_", {"nation1", "nation2"}},
        {2, "IDS_MSG_OnWarDeclaration_", {"nation1", "nation2"}},
        {3, "IDS_MSG_OnTechDevelopingDone", {"nation", "tech"}},
        {5, "IDS_MSG_OnSquadsDone", {"city"}},
        {5, "IDS_OnBuildingDone", {"city", "building"}},
        {5, "IDS_MSG_OnFortificationDone", {"city"}},
        {6, "IDS_MSG_OnPersonDeadInBattle", {"person"}},
        {6, "IDS_MSG_OnCityCapture", {"nation", "city"}},
        {6, "IDS_MSG_OnCityCaptureByRebel", {"nation", "city"}},
        {6, "IDS_MSG_StartRebellion", {"city"}},
        {6, "IDS_MSG_StopRebellion", {"city"}},
        {7, "IDS_MSG_OnQuestFulfilment", {"quest"}},
        {7, "IDS_MSG_OnQuestFailure", {"quest"}},
        {8, "IDS_PERSON_HIRE_MSG", {"person", "nation"}},
        {8, "IDS_MSG_SetMainPerson", {"nation", "person"}},
        {8, "IDS_MSG_DischargePerson", {"nation", "person"}},
        {8, "IDS_MSG_StartEpidemic", {"city"}},
        {8, "IDS_MSG_StopEpidemic", {"city"}},
        {8, "IDS_MSG_OnRebelToNeutralCityForLog", {"city"}},
        {8, "IDS_MSG_OnSetCapital", {"nation", "city"}},
        {8, "IDS_MSG_OnSetPoliticSystem", {"nation", "politic"}},
        {8, "IDS_MSG_DissentLevelMore", {"city", "value"}},
        {8, "IDS_MSG_OnTradeAgreement", {"nation1", "nation2"}},
        {8, "IDS_MSG_OnTradeAgreementBreakUp", {"nation1", "nation2"}},
    };
    /// The log's words with only this message in it.
    auto shown = [&](int type, const std::string& key, const std::vector<std::string>& names) {
        // Each call starts with a fresh manager, so the words returned belong to this one message
        // and its title.
        messages.reset();
        messages = std::make_unique<SLMessageManager>();
        std::vector<SLMessageArg> args;
        // The value is the argument's name with a "V" in front, such as "Vcity" for "city". A
        // filled-in value can thus be told from a placeholder left as it was. Copying char by char
        // to wide is enough for these ASCII names.
        for (const std::string& name : names) args.emplace_back(name, L"V" + std::wstring(name.begin(), name.end()), "");
        PostGameMessage(type, key, args);
        messages->setChanged(true);
        panel->showPage(SLMiddlePanel::KindLogButton, false);
        log->Update();
        return words();
    };
    // A key without a record yields the title's words alone, which serves as the baseline. An
    // entry must exceed the baseline plus its number of names: with two names, at least three
    // words beyond the title.
    const size_t title = shown(8, "IDS_NoSuchMessage", {}).size();
    for (const auto& row : rows) {
        // The pacts' keys end in the sizes of the two sides.
        std::vector<std::string> keys{row.key};
        // A pact key such as "IDS_MSG_OnPeacePact_" stands for four records, ending in 1_1, 1_2,
        // 2_1 and 2_2, and each is tested.
        if (row.key.back() == '_') keys = {row.key + "1_1", row.key + "1_2", row.key + "2_1", row.key + "2_2"};
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            const std::vector<std::wstring> w = shown(row.type, key, row.names);
            EXPECT_GT(w.size(), title + row.names.size()) << "the entry has words of its own";
            for (const std::string& name : row.names)
                EXPECT_EQ(std::count(w.begin(), w.end(), L"V" + std::wstring(name.begin(), name.end())), 1) << name;
        }
    }
}

TEST_F(MessageLog, AClickOnALinkRunsItsScriptOnceAndPlainNamesDoNothing)
{
    // doString returns 0 on success. The counter starts as nil, hence "clicks or 0"; it catches a
    // script that runs twice for one click, which the stored id alone would not show.
    ASSERT_EQ(scripts->doString("function sl_game_msg_log_on_person_name_click(id) clicks = (clicks or 0) + 1 clicked = id end"), 0);
    PostGameMessage(6, "IDS_MSG_DischargePerson",
                    {{"person", L"Halvard", "sl_game_msg_log_on_person_name_click(12)"}, {"nation", L"Alvenia", ""}});
    panel->showPage(SLMiddlePanel::KindLogButton, false);
    click(L"Halvard");
    EXPECT_EQ(luaNumber("clicks"), 1);
    EXPECT_EQ(luaNumber("clicked"), 12);
    // The nation was posted with an empty script, so its word is no link and the count stays at 1.
    click(L"Alvenia");
    EXPECT_EQ(luaNumber("clicks"), 1);

    // The hand cursor while the pointer rests on a link.
    MouseEvent enter(GE_MOUSE_ENTERED, 0);
    enter.source = static_cast<MouseTarget*>(wordWidget(L"Halvard")->element);
    ht->mouseEntered(enter);
    EXPECT_TRUE(log->isHandCursor());
    EXPECT_TRUE(hud->record.has("setCursor hand"));
    MouseEvent leave(GE_MOUSE_EXITED, 0);
    leave.source = enter.source;
    // Leaving the same word must take the hand cursor back.
    ht->mouseExited(leave);
    EXPECT_FALSE(log->isHandCursor());
}

// A save from anywhere whose message link holds a script: a click on it runs nothing of it. A click script the game
// writes itself comes back as the same link, and a click runs the game's own command built from its city.
TEST_F(MessageLog, AClickOnALinkOfASaveRunsOnlyTheGamesOwnCommandNeverTheSavesScript)
{
    ASSERT_EQ(scripts->doString("function sl_game_msg_log_on_city_name_click(name) clicked = name end"), 0);
    const AttrHolder root = AttrHolder::createObject("root");
    const AttrHolder list = root.getObjectAttribute("MessageManager", true);
    // The first link has exactly the form the game writes. The second puts a statement before the
    // call. The third is a single call whose argument holds an escaped quote, so the text after
    // that quote is still part of the name.
    const struct {
        const wchar_t* value;
        const char* script;
    } links[] = {
        {L"Harbour", "sl_game_msg_log_on_city_name_click(\"Harbour\")"},
        {L"Trap", "escaped = true sl_game_msg_log_on_city_name_click(\"Trap\")"},
        {L"Quote", "sl_game_msg_log_on_city_name_click(\"Q\\\") escaped = true --\")"},
    };
    // Builds the saved tree by hand: MessageManager, then Message_0 to Message_2, each with its
    // argument "0" under Arguments.
    for (size_t i = 0; i < std::size(links); ++i) {
        const AttrHolder message = list.getObjectAttribute("Message_" + std::to_string(i), true);
        message.getIntAttribute("Type", true)->setValue(6);
        message.getStringAttribute("Ids", true)->setValue("IDS_MSG_DischargePerson");
        const AttrHolder arg = message.getObjectAttribute("Arguments", true).getObjectAttribute("0", true);
        arg.getStringAttribute("Name", true)->setValue("person");
        arg.getWideStringAttribute("Value", true)->setValue(links[i].value);
        arg.getStringAttribute("Script", true)->setValue(links[i].script);
    }
    LogCapture warnings;
    ASSERT_TRUE(messages->load(root));
    // One warning for three messages: only the link with the extra statement is dropped, while its
    // message still loads and shows its word.
    EXPECT_EQ(warnings.count("WARNING"), 1u) << warnings.text();
    panel->showPage(SLMiddlePanel::KindLogButton, false);
    // The "Quote" row shows that the command takes its name from the script and not from the
    // displayed value: the whole text Q") escaped = true -- arrives as one string argument.
    const struct {
        const wchar_t* value;
        const char* clicked;  ///< the name the game's command passed, or nothing
    } clicks[] = {{L"Harbour", "Harbour"}, {L"Trap", nullptr}, {L"Quote", "Q\") escaped = true --"}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.value)));
        // Cleared on each pass so that the name from an earlier click cannot pass for this one.
        // "escaped" is not cleared, so a script that set it would fail the later passes as well.
        ASSERT_EQ(scripts->doString("clicked = nil"), 0);
        click(c.value);
        if (c.clicked)
            EXPECT_EQ(scripts->getGlobal("clicked").getString(), std::string(c.clicked));
        else
            EXPECT_TRUE(scripts->getGlobal("clicked").isNil()) << "a dropped link is plain text";
        EXPECT_TRUE(scripts->getGlobal("escaped").isNil());
    }
}

TEST_F(MessageLog, TheBackButtonShowsWithASelectionAndReturnsToThePreviousPage)
{
    panel->showPage(SLMiddlePanel::KindLog, false);
    EXPECT_FALSE(shown("sl_game_msg_log_back_btn"));

    const struct {
        int owner;
        bool foreign;
    } cases[] = {{0, false}, {1, true}};
    // Lives outside the loop, so both passes use the same cities and change just the owner.
    TwoCities cities;
    for (const auto& c : cases) {
        SCOPED_TRACE("city owner " + std::to_string(c.owner));
        cities.owner = c.owner;
        hud->selectedCity = 0;
        // The city page must be current before the log button is pressed, since that is the page,
        // with its foreign flag, the back button has to return to.
        panel->showPage(SLMiddlePanel::KindCity, c.foreign);
        act(*panel, "sl_middle_log_btn");
        log->Update();
        EXPECT_TRUE(shown("sl_game_msg_log_back_btn"));
        act(*log, "sl_game_msg_log_back_btn");
        EXPECT_EQ(panel->getCurrentKind(), uint32_t(SLMiddlePanel::KindCity));
        EXPECT_EQ(panel->isForeignView(), c.foreign);
        EXPECT_TRUE(shown("sl_middle_panel_city"));
    }
    // -1 means no city is selected, which hides the button again.
    hud->selectedCity = -1;
    panel->showPage(SLMiddlePanel::KindLogButton, false);
    EXPECT_FALSE(shown("sl_game_msg_log_back_btn"));
}

TEST_F(MessageLog, TheMessageBoxOpensModallyWithItsContentAndEitherButtonClosesIt)
{
    // The box is given its background by name, so the material has to exist before show() is
    // called.
    parseMaterials("material sl_test_background\n{\ntechnique\n{\npass\n{\ntexture_unit\n{\n}\n}\n}\n}\n");
    SLMsgBox box;
    Overlay* overlay = overlays->getOverlay("SLMsgBoxOverlay");
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(box.isShown());
    // The same box is opened twice, once per button, so the second pass also proves that it can be
    // shown again after closing.
    for (const char* button : {"sl_msg_box_close_btn_1", "sl_msg_box_close_btn_2"}) {
        SCOPED_TRACE(button);
        // The fourth argument carries settings for the body text: "city%text=[capital]" fills
        // {city}, which gives "The capital rejoices."
        box.show(L"A new age", L"1 May 1905", L"The {city} rejoices.", L"def%color=[1 1 1 1]\ncity%text=[capital]\n", "sl_test_background", true);
        EXPECT_TRUE(box.isShown());
        EXPECT_EQ(overlays->getModalOverlay(), overlay);
        EXPECT_EQ(el("sl_msg_box_caption_1")->getCaption(), L"A new age");
        EXPECT_EQ(el("sl_msg_box_caption_2")->getCaption(), L"1 May 1905");
        EXPECT_EQ(el("sl_msg_box_small_background")->getMaterialName(), "sl_test_background");
        std::wstring body;
        // The texts are joined untrimmed, because the widgets carry the blanks between the words
        // themselves.
        for (const ht_elem::HTBaseWidget* w : dynamic_cast<HyperTextGuiElement*>(el("sl_msg_box_text"))->getWidgets())
            if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w)) body += t->text;
        EXPECT_EQ(body, L"The capital rejoices.");  // each show replaces the last text
        act(box, button);
        EXPECT_FALSE(box.isShown());
        EXPECT_NE(overlays->getModalOverlay(), overlay);
    }
    const auto& calls = shell.record.lines();
    // Two openings give two sounds, so closing the box must not play this one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "playGuiSound MessageBox"), 2);
}

}  // namespace
