/** @file ProfilesTest.cpp Player profiles on disk: the file, typed options, folders made from names, removal, levels. */
#include "frontend/profiles/ProfileManager.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

/// A working folder of the test's own, left again at the end.
class ProfileRoot : public ::testing::Test {
protected:
    // Gives each test an empty working folder, because the managers are opened on the relative
    // path "save". Process id and test name in the folder's name keep parallel runs apart.
    void SetUp() override
    {
        // Kept before the change of folder, since TearDown needs it to get back.
        previous = fs::current_path();
        root = previous / ("profiles_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that was cut short may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
    }
    void TearDown() override
    {
        // The working folder is left before it is deleted, so the process does not stay in a
        // folder that is gone.
        fs::current_path(previous);
        std::error_code ec;
        // One test takes write permission away from "save", and its contents could not be removed
        // without giving it back. The error code overload keeps a test that has no such folder
        // from throwing here.
        fs::permissions(root / "save", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    static std::string fileText(const fs::path& path)
    {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    fs::path previous, root;
};

}  // namespace

// Works with two managers one after the other on the same folder. The first makes and changes a
// profile, and the second knows only what reached the disk, so every value it finds was really
// stored.
TEST_F(ProfileRoot, ANewProfileIsWrittenMadeChosenRenamedAndRemovedOnDisk)
{
    {
        ProfileManager manager(".\\save");
        // The name mixes an accented letter with a character beyond the 16-bit range, which takes
        // two UTF-16 units, so a name handled one unit at a time is tested too.
        UserProfile* anna = manager.getProfile(L"Anna \u00e9\U0001F600", true);
        ASSERT_NE(anna, nullptr);
        ASSERT_TRUE(fs::exists(plat::nativePath(anna->getFolder() + "\\proData.xml")));
        const std::string text = fileText(plat::nativePath(anna->getFolder() + "\\proData.xml"));
        // A new profile's file must already contain these option keys, although the test has set
        // none of them yet.
        for (const char* key : {"SndFXVol", "SndFXEnable", "MusicVol", "MusicEnable", "VsyncEnabled", "WndMode", "PlayerLevel",
                                "DirPath", "standalone=\"yes\""})
            EXPECT_NE(text.find(key), std::string::npos) << key;
        EXPECT_FALSE(fs::exists(plat::nativePath(anna->getFolder() + "\\proData.xml.tmp"))) << "the temporary file is renamed";
        // The mark is set under the old name and the profile is renamed afterwards. The second
        // manager still has to find it, so the mark belongs to the profile and not to its name.
        manager.setLastSelected(L"Anna \u00e9\U0001F600");
        anna->setInt("Difficulty", 2);
        anna->setName(L"Anna B");  // renamed: the name changes, the folder stays
    }
    {
        ProfileManager manager(".\\save");
        ASSERT_EQ(manager.getProfiles().size(), 1u);
        UserProfile* anna = manager.getLastSelected();
        ASSERT_NE(anna, nullptr) << "the profile chosen last is found again";
        EXPECT_EQ(anna->getName(), L"Anna B");
        // The default of 1 differs from the stored 2, so a lost value would show.
        EXPECT_EQ(anna->getInt("Difficulty", 1), 2);
        EXPECT_EQ(manager.findProfile(L"Anna B"), 0);
        // Made current on purpose, so that the removal has a current profile to clear.
        manager.setCurrent(anna);
        EXPECT_TRUE(manager.removeProfile(L"Anna B"));
        EXPECT_EQ(manager.getCurrent(), nullptr) << "a removed profile is no longer current";
        EXPECT_TRUE(plat::listSubfolders("save").empty());
        anna->setInt("Difficulty", 0);  // the retired record is still safe to use and writes nothing
        EXPECT_TRUE(plat::listSubfolders("save").empty());
    }
}

TEST_F(ProfileRoot, HostileAndTakenNamesAreRefusedOrKeptInsideTheProfilesFolder)
{
    // The table pairs a name with the verdict of the check and, separately, with the folder name
    // made from it. In the folder names separators and the tab turn into underscores and leading
    // dots go, so "../x" becomes "_x"; when nothing usable is left, as with "..", the folder is
    // "Default".
    ProfileManager manager("save");
    manager.getProfile(L"Bob", true);
    const struct {
        const wchar_t* name;
        ProfileNameCheck check;
        const char* folder;
    } cases[] = {
        {L"", ProfileNameCheck::Empty, "Default"},
        {L"   ", ProfileNameCheck::Empty, "Default"},
        {L"A name that is much too long to keep", ProfileNameCheck::TooLong, nullptr},
        {L"../x", ProfileNameCheck::BadCharacters, "_x"},
        {L"/", ProfileNameCheck::BadCharacters, "_"},
        {L"a\\..\\..\\y", ProfileNameCheck::BadCharacters, "a_.._.._y"},
        {L"..", ProfileNameCheck::BadCharacters, "Default"},
        {L"tab\there", ProfileNameCheck::BadCharacters, "tab_here"},
        {L"Bob", ProfileNameCheck::Taken, nullptr},
        {L"Carla", ProfileNameCheck::Ok, "Carla"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.checkNewName(c.name), c.check) << plat::wideToUtf8(c.name);
        // A null folder means that only the verdict matters for this name.
        if (c.folder) {
            EXPECT_EQ(MakeProfileFolderName(c.name), c.folder) << plat::wideToUtf8(c.name);
        }
    }
    // Even made without the check (a script's create_profile), a hostile name stays one folder inside save.
    UserProfile* hostile = manager.getProfile(L"../outside", true);
    // getProfile accepts a name that checkNewName refuses, so the folder name alone has to keep
    // the profile inside "save".
    ASSERT_NE(hostile, nullptr);
    EXPECT_FALSE(fs::exists("outside"));
    EXPECT_TRUE(fs::exists("save/_outside/proData.xml"));
    // A folder name taken already (also by letter case) gets the counter's number.
    UserProfile* bob = manager.getProfile(L"bob", true);
    ASSERT_NE(bob, nullptr);
    // "bob" and "Bob" are two profiles by name, but their folders may not differ by letter case
    // alone, since some file systems would treat them as one.
    EXPECT_NE(bob->getFolder(), manager.getProfile(L"Bob", false)->getFolder());
    EXPECT_EQ(manager.getProfile(L"bob", true), bob) << "a second profile of one name is never made";
}

TEST_F(ProfileRoot, RemovingAProfileFollowsNoLinkAndAFolderThatCannotBeMadeEnds)
{
    // This folder stands beside "save" and plays the user's own data, which neither removal nor
    // loading may touch.
    fs::create_directories("outside");
    std::ofstream("outside/keep.txt") << "mine";
    {
        ProfileManager manager("save");
        UserProfile* eve = manager.getProfile(L"Eve", true);
        ASSERT_NE(eve, nullptr);
        // The target is given as an absolute path because a relative one would be resolved from
        // the place of the link, not from the working folder.
        fs::create_directory_symlink(root / "outside", fs::path(plat::nativePath(eve->getFolder())) / "link");
        EXPECT_TRUE(manager.removeProfile(L"Eve"));
    }
    EXPECT_TRUE(fs::exists("outside/keep.txt")) << "the link was removed, not followed";
    // A link in the profiles folder is no profile.
    fs::create_directory_symlink(root / "outside", "save/linked");
    {
        ProfileManager manager("save");
        // The constructor has scanned "save" by now. Had it taken the link for a profile folder,
        // the list would hold one entry and a proData.xml might have been written through the
        // link.
        EXPECT_TRUE(manager.getProfiles().empty());
    }
    EXPECT_FALSE(fs::exists("outside/proData.xml"));
    // A profiles folder that cannot be written: the numbered retry ends and no profile is made.
    if (::geteuid() != 0) {
        ProfileManager manager("save");
        // The folder can still be listed and entered, but nothing can be made in it. The manager
        // is built first, so only the making of the profile meets the restriction.
        fs::permissions("save", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(manager.getProfile(L"Frank", true), nullptr);
    }
}

TEST_F(ProfileRoot, ADamagedFileIsKeptAndTheProfileStartsAnew)
{
    fs::create_directories("save/Gus");
    // The markup breaks off inside a tag, so it cannot be parsed. The unnamed stream closes at the
    // end of this statement, which puts the text on disk before the manager reads it.
    std::ofstream("save/Gus/proData.xml") << "<root><object name=\"UserProfile\"";
    ProfileManager manager("save");
    ASSERT_EQ(manager.getProfiles().size(), 1u);
    EXPECT_TRUE(manager.getProfiles()[0]->wasDamaged());
    EXPECT_TRUE(fs::exists("save/Gus/proData.xml.damaged"));
    // The name lived in the damaged file, and it is not replaced by the folder's name "Gus".
    EXPECT_EQ(manager.getProfiles()[0]->getName(), L"");
}

// Three save records cover a file outside the profile's folder, one inside it and an empty path.
// Deleting a save always drops its record here, but the file goes only when it lies inside the
// profiles folder.
TEST_F(ProfileRoot, SavesOutsideTheProfilesFolderAreNeverDeleted)
{
    std::ofstream("victim.txt") << "mine";
    ProfileManager manager("save");
    UserProfile* hal = manager.getProfile(L"Hal", true);
    ASSERT_NE(hal, nullptr);
    std::ofstream(plat::nativePath(hal->getFolder() + "\\inside.sav")) << "save";
    const AttrHolder saves = hal->getRoot().getObjectAttribute("Saves", true);
    // Writes one save record; the order number is what listSaves sorts by.
    auto addSave = [&](const char* node, const wchar_t* name, const std::string& path, int order) {
        const AttrHolder s = saves.getObjectAttribute(node, true);
        s.getWideStringAttribute("Name", true)->setValue(name);
        s.getStringAttribute("Path", true)->setValue(path);
        s.getIntAttribute("TimeMini", true)->setValue(order);
    };
    addSave("a", L"outside", (root / "victim.txt").string(), 2);
    addSave("b", L"inside", hal->getFolder() + "\\inside.sav", 1);
    addSave("c", L"second", "", 1);
    std::vector<std::wstring> names{L"first"};
    EXPECT_EQ(hal->listSaves(names), 3);
    // The names are appended behind what the vector already held. They come in rising TimeMini:
    // "inside" and "second" share 1 and stay in the order they were added, and "outside" with 2
    // comes last.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"first", L"inside", L"second", L"outside"}));
    hal->deleteSave(L"outside", "save");
    hal->deleteSave(L"inside", "save");
    EXPECT_TRUE(fs::exists("victim.txt"));
    EXPECT_FALSE(fs::exists(plat::nativePath(hal->getFolder() + "\\inside.sav")));
    // Three records less two deletions leave "second". The record of the outside save is gone
    // although its file was kept.
    EXPECT_EQ(hal->getSaveCount(), 1);
}

TEST_F(ProfileRoot, LevelsVideoModesAndMissionsOfAProfile)
{
    AttrHolder params = AttrHolder::createObject("GameParams");
    const AttrHolder levels = params.getObjectAttribute("ParamLevelModificators", true);
    int n = 1;
    // Builds levels "1", "2" and "3" starting at 0, 100 and 300 points.
    for (int xp : {0, 100, 300}) levels.getObjectAttribute(std::to_string(n++), true).getIntAttribute("XPPoints", true)->setValue(xp);
    const struct {
        int xp, level;
    } table[] = {{-1, 0}, {0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {1000000, 3}};
    // The level is the number of thresholds reached: 99 reaches only the first and gives 1, 100
    // gives exactly 2, and a value below zero reaches none and gives 0. Above the last threshold
    // it stays at 3.
    for (const auto& row : table) EXPECT_EQ(GetLevelByExperience(params, row.xp), row.level) << row.xp;

    ProfileManager manager("save");
    UserProfile* ida = manager.getProfile(L"Ida", true);
    const struct {
        const wchar_t* text;
        bool ok;
        int w, h, r;
    } modes[] = {{L"1024 x 768 , 60 Hz", true, 1024, 768, 60}, {L"800 x 600", true, 800, 600, 0}, {L"", false, -1, -1, 7},
                 {L"junk", false, -1, -1, 7}};
    for (const auto& m : modes) {
        ida->setVideoMode("", m.text);
        // The refresh rate starts at 7 to show whether the parser wrote to it. A mode without a
        // rate sets it to 0, while unreadable text leaves the 7 and sets width and height to -1.
        int w = 0, h = 0, r = 7;
        EXPECT_EQ(ida->parseVideoMode(w, h, r), m.ok) << plat::wideToUtf8(m.text);
        EXPECT_EQ(w, m.w);
        EXPECT_EQ(h, m.h);
        EXPECT_EQ(r, m.r);
    }
    EXPECT_EQ(manager.getLastSelected(), nullptr) << "none is marked";
    // With a default of true, the false can only come from a stored key.
    EXPECT_FALSE(ida->getBool("LastSelected", true)) << "the unmarked profile got the key written false";
}
