/** @file FileChooserTest.cpp The file chooser: what it lists, which names it takes, and what it answers. */
#include "EditorTestSupport.h"

#include "editor/panels/FileChooser.h"

// The plain-name table is checked first without a chooser, since isPlainName is static. Then one
// chooser goes through refusal, choice, replacement, cancel and an unknown kind, and its answers
// pile up in a single list, so the order of the calls matters.
TEST(FileChooser, NamesOnlyPlainFilesOfTheMapsFolder)
{
    const struct {
        const char* name;
        bool plain;
    } names[] = {
        {"group", true},        {"my group 2.buf", true}, {"a-b_c", true},      {"", false},
        {"..", false},          {"../group", false},      {"maps\\group", false}, {"/etc/passwd", false},
        {".hidden", false},     {"a..b", false},          {"quote'd", false},   {" lead", false},
    };
    for (const auto& n : names) EXPECT_EQ(FileChooserPanel::isPlainName(n.name), n.plain) << n.name;

    leveltest::Scratch dir;
    // The maps folder is a relative path and the working directory belongs to the whole process,
    // so the old one is kept here and put back by hand before the test ends.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    {
        leveltest::VariableScope folder(tlvars::g_pathToMaps, "maps\\");
        std::filesystem::create_directory("maps");
        for (const char* f : {"b.buf", "a.BUF", "c.tga", "d.buf.txt"}) leveltest::writeText(std::string("maps/") + f, "x");
        // The extension is matched whatever its case and only at the end of the name, so d.buf.txt
        // stays out. The result comes sorted, although b.buf was written first.
        EXPECT_EQ(FileChooserPanel::listFiles("maps\\", ".buf"), (std::vector<std::string>{"a.BUF", "b.buf"}));

        FileChooserPanel chooser;
        std::vector<std::optional<std::string>> answers;
        chooser.ask("Buffers", [&](const std::optional<std::string>& path) { answers.push_back(path); });
        EXPECT_TRUE(chooser.isOpen());
        {
            LogCapture log;
            EXPECT_FALSE(chooser.choose(L"../outside"));
            EXPECT_EQ(log.count("WARNING"), 1u);
        }
        EXPECT_TRUE(chooser.isOpen()) << "a refused name leaves the chooser open";
        EXPECT_TRUE(chooser.choose(L"group"));
        // A new question while one is open answers the first with nothing; so does Cancel.
        chooser.ask("Tga", [&](const std::optional<std::string>& path) { answers.push_back(path); });
        chooser.ask("Tga", [&](const std::optional<std::string>& path) { answers.push_back(path); });
        chooser.cancel();
        // The three entries also show that the refused name gave no answer. The first is the
        // folder, the chosen name and the added ".buf"; the second comes from the replaced
        // question and the third from the cancel.
        EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::string("maps\\group.buf"), std::nullopt, std::nullopt}));
        EXPECT_FALSE(chooser.isOpen());
        // An unknown kind of file is answered with nothing at once.
        LogCapture log;
        chooser.ask("Executables", [&](const std::optional<std::string>& path) { answers.push_back(path); });
        EXPECT_EQ(answers.size(), 4u);
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    std::filesystem::current_path(previous);
}
