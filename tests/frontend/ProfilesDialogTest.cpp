/** @file ProfilesDialogTest.cpp The profiles dialog of the main menu driven through the GUI's input: the list, each campaign's
 * experience, level and rank, new names, renaming, choosing and deleting. */
#include "FrontEndSupport.h"

#include "core/attr/Attr.h"
#include "frontend/menus/ProfilesDialog.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "platform/Files.h"

#include <fstream>
#include <iterator>

namespace {

// Each test acts by clicking, typing and running scripts, then reads the result back from named
// elements and from the profile records. Rows carry no fixed name of their own here, so they are
// reached by index through the list and clicked under whatever name the row element reports.
class ProfilesDialogs : public fetest::FrontEndScreens {
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        // Without a running front end there is no app to hand the parameters to, so set-up ends
        // here.
        if (!up) return;
        // The level thresholds behind the expected bars and texts come from this tree, so changing
        // that data changes the numbers the experience test must expect.
        app->SetGameParamsTree(Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", ""));
    }
    gui_elements::CListBoxGuiElement* list()
    {
        // The cast gives null when the element is absent or is not a list box.
        return dynamic_cast<gui_elements::CListBoxGuiElement*>(element("MainMenuProfileList"));
    }
    // Reads a progress bar's fill. The fallback of -1 lies outside the 0 to 1 that the tests
    // expect, so a missing or mistyped bar fails the comparison instead of crashing the run.
    float bar(const char* name)
    {
        auto* progress = dynamic_cast<gui_elements::ProgressBarGuiElement*>(element(name));
        return progress ? progress->getProgress() : -1.0f;
    }
    std::wstring text(const char* name) { return element(name)->getCaption(); }
    /// Opens the main menu with a profile current and its profiles dialog.
    void openDialog(const std::wstring& current)
    {
        // Selecting a name that does not exist yet also makes that profile. Tests rely on this to
        // set up their profiles, and the last name selected is the current one when the menu
        // opens.
        SelectProfileByName(current);
        app->ShowMainMenu(false);
        // A fatal assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_FALSE(MsgBoxOpen);
        click("MainMenuButProfiles");
        ASSERT_TRUE(shown("MainMenuProfiles"));
    }
    /// Clicks the list's row of the item.
    void clickRow(int item, int clicks = 1)
    {
        gui_elements::GuiElement* row = list()->getItemElement(item);
        ASSERT_NE(row, nullptr) << "row " << item;
        click(row->getName(), clicks);
    }
};

// Reads a whole file unchanged, in binary mode. A file that cannot be opened yields an empty
// string, so a search in the result then fails.
std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Feeds one profile rising experience and compares both bars, both texts and the rank. The
// experience bar covers only the span of the present level: 150 lies between 100 and 300, so it
// shows 50/200 = 0.25, and 999 between 600 and 1000 shows 399/400. The level bar counts steps
// above the first of five levels, so the second level is 1/4 and the fifth is full.
TEST_F(ProfilesDialogs, EachCampaignShowsTheExperienceTowardsTheNextLevelTheLevelAndTheRank)
{
    openDialog(L"Vet");
    const struct {
        int xp;
        float expBar;
        const wchar_t* expText;  ///< null: the text of IDS_MAXIMUM
        float levelBar;
        const wchar_t* levelText;
        const char* rank;
    } rows[] = {
        {0, 0.0f, L"0/100", 0.0f, L"0 %", "IDS_RANK_USSR_1"},
        {150, 0.25f, L"150/300", 0.25f, L"25 %", "IDS_RANK_USSR_2"},
        {300, 0.0f, L"300/600", 0.5f, L"50 %", "IDS_RANK_USSR_3"},  // exactly at a threshold: the new level, an empty bar
        {999, 399.0f / 400.0f, L"999/1000", 0.75f, L"75 %", "IDS_RANK_USSR_4"},
        {5000, 1.0f, nullptr, 1.0f, L"100 %", "IDS_RANK_USSR_5"},  // the highest level
    };
    for (const auto& row : rows) {
        CurrentProfile()->setInt("Exp_USSR", row.xp);
        // The value was changed behind the dialog's back, so the row is clicked to have the panel
        // show the profile again. Row 0 is the sole profile.
        clickRow(0);
        EXPECT_NEAR(bar("ExpUSSR"), row.expBar, 1e-4) << row.xp;
        // At the highest level there is no next threshold to print, hence the word for the maximum
        // instead of a fraction.
        EXPECT_EQ(text("ExpUSSRPercent"), row.expText ? std::wstring(row.expText) : GetString("IDS_MAXIMUM")) << row.xp;
        EXPECT_NEAR(bar("ProgressUSSR"), row.levelBar, 1e-4) << row.xp;
        EXPECT_EQ(text("ProgressUSSRPercent"), row.levelText) << row.xp;
        EXPECT_EQ(text("USSRRank"), GetString(row.rank)) << row.xp;
    }
    // The other campaign counts its own experience.
    EXPECT_EQ(text("ExpAlliesPercent"), L"0/100");
    EXPECT_EQ(text("AlliesRank"), GetString("IDS_RANK_ALLIES_1"));
    EXPECT_EQ(text("MainMenuProfileName"), L"Vet");
    // set_prof_xp stores the current profile's experience of the eastern campaign.
    EXPECT_EQ(scripts->doString("set_prof_xp(120)"), 0) << luaError();
    EXPECT_EQ(CurrentProfile()->getInt("Exp_USSR", 0), 120);
    // No row is clicked after the script call, so the call itself must refresh the panel. 120 has
    // passed 100, which makes 300 the next threshold.
    EXPECT_EQ(text("ExpUSSRPercent"), L"120/300");
    EXPECT_NE(scripts->doString("set_prof_xp('many')"), 0) << "a number is needed";
    EXPECT_EQ(ProfileManager::getInstance()->getProfiles().size(), 1u) << "showing experience made no profile";
}

TEST_F(ProfilesDialogs, ANewNameSkipsTakenNumbersAndDeletingAsksFirstAndNeedsTwoProfiles)
{
    const std::wstring stem = GetString("IDS_PLAYER");
    // With number 2 made here and number 1 made by openDialog, both are taken and the proposed
    // name must carry 3. Number 1 is selected last and so is the current profile.
    SelectProfileByName(stem + L"2");
    openDialog(stem + L"1");
    EXPECT_EQ(list()->getSelectedCaption(), stem + L"1") << "the current profile's row";
    EXPECT_TRUE(element("MainMenuProfileDelete")->isEnabled()) << "two profiles";
    click("MainMenuProfileNew");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(element("MsgBox/InputBox")->getCaption(), stem + L"3");
    click("MsgBox/InputBox");
    // The second argument is the length of the proposed text, so that this text is replaced.
    // Without it the typed name would be added to the proposal and the name would not be just
    // "Third".
    type(L"Third", int(element("MsgBox/InputBox")->getCaption().size()));
    click("MsgBox/Yes");
    ASSERT_TRUE(shown("MainMenuProfiles")) << "the dialog opens again with the new profile";
    ASSERT_EQ(list()->getItemCount(), 3);
    EXPECT_EQ(list()->getSelectedCaption(), L"Third");
    EXPECT_EQ(CurrentProfile()->getName(), L"Third");

    // Delete the selected one: a question first; No changes nothing, Yes removes the profile and its folder.
    clickRow(0);
    // Name and folder are noted before the deletion, because afterwards the record can no longer
    // be looked up by name. Reading the caption also avoids assuming which profile stands in row
    // 0.
    const std::wstring doomed = list()->getSelectedCaption();
    const std::string folder = ProfileManager::getInstance()->getProfile(doomed, false)->getFolder();
    click("MainMenuProfileDelete");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_ARE_YOU_SURE_TO_DELETE_PROFILE"));
    click("MsgBox/No");
    EXPECT_EQ(list()->getItemCount(), 3);
    EXPECT_EQ(luaError(), "") << "No runs a global that exists";
    click("MainMenuProfileDelete");
    click("MsgBox/Yes");
    ASSERT_EQ(list()->getItemCount(), 2);
    EXPECT_EQ(ProfileManager::getInstance()->findProfile(doomed), -1);
    EXPECT_FALSE(std::filesystem::exists(plat::nativePath(folder)));
    // No row is clicked before this second deletion, so the dialog must have selected one of the
    // remaining profiles by itself.
    click("MainMenuProfileDelete");
    click("MsgBox/Yes");
    ASSERT_EQ(list()->getItemCount(), 1);
    EXPECT_FALSE(element("MainMenuProfileDelete")->isEnabled()) << "the last profile cannot be deleted";
    EXPECT_EQ(luaError(), "");
}

TEST_F(ProfilesDialogs, RenamingChangesTheNameNotTheFolderAndRefusesEmptyTakenOrBadNames)
{
    // A second profile has to exist for the "taken" case below.
    SelectProfileByName(L"Other");
    openDialog(L"Ada");
    ASSERT_EQ(list()->getSelectedCaption(), L"Ada");
    const struct {
        const wchar_t* typed;
        const char* refusal;  ///< null: accepted
    } rows[] = {{L"", "IDS_PROFILE_NAME_EMPTY"},
                {L"Other", "IDS_PROFILE_NAME_TAKEN"},
                {L"a/b", "IDS_PROFILE_NAME_BAD"},
                {L"Ada Lovelace", nullptr}};
    // The refused names come first and the accepted one last, because each refusal is checked by
    // the field going back to "Ada". After the accepted row that check would no longer hold.
    for (const auto& row : rows) {
        click("MainMenuProfileName");
        // The caption length is read anew each time, since the number of characters to replace
        // depends on what the field holds at that moment.
        type(row.typed, int(element("MainMenuProfileName")->getCaption().size()));
        enter();
        if (row.refusal) {
            ASSERT_TRUE(MsgBoxOpen) << row.refusal;
            EXPECT_EQ(GetMsgBoxText(), GetString(row.refusal));
            click("MsgBox/OK");
            EXPECT_EQ(text("MainMenuProfileName"), L"Ada") << "the row keeps its name";
        } else {
            EXPECT_FALSE(MsgBoxOpen);
        }
    }
    EXPECT_EQ(list()->getSelectedCaption(), L"Ada Lovelace");
    EXPECT_EQ(CurrentProfile()->getName(), L"Ada Lovelace");
    EXPECT_EQ(element("MainMenuSelectedProfileName")->getCaption(), L"Ada Lovelace");
    EXPECT_TRUE(std::filesystem::exists("save/Ada/proData.xml")) << "the folder keeps its name";
    EXPECT_FALSE(std::filesystem::exists("save/Ada Lovelace"));
    // The file holds the name as Base64 of its UTF-16 code units; read back, the profile has it.
    DestroyFrontEndProfiles();
    // The records are rebuilt from disk, so the lookup below proves what was stored and not what
    // was still in memory. Profile pointers obtained earlier must not be used after this.
    CreateFrontEndProfiles(".\\save");
    // findProfile gives an index, or -1 when no profile has the name, so zero counts as found.
    EXPECT_GE(ProfileManager::getInstance()->findProfile(L"Ada Lovelace"), 0);
    EXPECT_NE(fileOf("save/Ada/proData.xml").find("LastSelected"), std::string::npos);
}

TEST_F(ProfilesDialogs, SelectOrADoubleClickChoosesTheProfileAndClosesTheDialog)
{
    // The order matters: the rows follow the order of making, so "First" is row 0 and "Second" is
    // row 1. openDialog then makes "First" current again, so that choosing "Second" is a visible
    // change.
    SelectProfileByName(L"First");
    SelectProfileByName(L"Second");
    openDialog(L"First");
    clickRow(1, 2);
    EXPECT_FALSE(shown("MainMenuProfiles"));
    EXPECT_EQ(CurrentProfile()->getName(), L"Second");
    EXPECT_EQ(element("MainMenuSelectedProfileName")->getCaption(), L"Second");
    click("MainMenuButProfiles");
    // A single click only selects the row; the button that follows makes the choice and closes the
    // dialog.
    clickRow(0);
    click("MainMenuProfileSelect");
    EXPECT_FALSE(shown("MainMenuProfiles"));
    EXPECT_EQ(CurrentProfile()->getName(), L"First");
    // Each default is the opposite of the expected value, so a missing key fails both checks.
    // Choosing one profile must therefore write true for it and false for the other.
    EXPECT_TRUE(ProfileManager::getInstance()->getProfile(L"First", false)->getBool("LastSelected", false));
    EXPECT_FALSE(ProfileManager::getInstance()->getProfile(L"Second", false)->getBool("LastSelected", true));
}
