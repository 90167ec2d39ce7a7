/** @file XmlParsingTest.cpp Guarded XML parsing: broken text at the very end of readable memory; no parse bypasses it. */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/attr/XmlParsing.h"

namespace {

/** Text whose terminating zero is the last readable byte: the page behind it faults on any read. */
class TextAtPageEnd {
public:
    explicit TextAtPageEnd(const std::string& text)
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        map_ = static_cast<char*>(mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (map_ == MAP_FAILED || text.size() >= page_) { map_ = nullptr; return; }
        mprotect(map_ + page_, page_, PROT_NONE);
        text_ = map_ + page_ - (text.size() + 1);
        std::memcpy(text_, text.c_str(), text.size() + 1);
    }
    ~TextAtPageEnd()
    {
        if (map_) munmap(map_, 2 * page_);
    }
    TextAtPageEnd(const TextAtPageEnd&) = delete;
    TextAtPageEnd& operator=(const TextAtPageEnd&) = delete;
    const char* text() const { return text_; }

private:
    size_t page_ = 0;
    char* map_ = nullptr;
    char* text_ = nullptr;
};

const std::string kDecl = "<?xml version=\"1.0\"?>";
const std::string kBom = "\xEF\xBB\xBF";

}  // namespace

// Each text ends on the lead byte of a multi-byte character in text, an attribute value or
// an entity: the parser steps over the whole character, past the terminating zero.
TEST(XmlParsing, BrokenCharactersAtTheEndAreNotReadPast)
{
    const struct { const char* what; std::string text; } cases[] = {
        {"four-byte lead in text", kDecl + "<a>\xF0"},
        {"three-byte lead after text", kDecl + "<a>x\xE2"},
        {"two-byte lead in a value", kDecl + "<a b=\"\xC3"},
        {"cut sequence in a value, BOM", kBom + "<a b='\xF0\x80"},
        {"lead after an ampersand", kDecl + "<a>&\xF0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextAtPageEnd guarded(c.text);
        ASSERT_NE(guarded.text(), nullptr);
        TiXmlDocument doc;
        std::string error;
        EXPECT_FALSE(core::parseXml(doc, guarded.text(), &error));
        EXPECT_NE(error.find("XML error"), std::string::npos) << error;
    }
}

TEST(XmlParsing, PaddingDoesNotChangeWhatIsRead)
{
    TiXmlDocument doc;
    std::string error;
    ASSERT_TRUE(core::parseXml(doc, (kDecl + "<root><object name=\"a\" value=\"\xC3\xA9\"/></root>").c_str(), &error)) << error;
    const TiXmlElement* object = core::findRootObject(doc, &error);
    ASSERT_NE(object, nullptr) << error;
    EXPECT_EQ(*core::xmlAttribute(object, "value"), "\xC3\xA9");
}

namespace {

/// Every call of TinyXML's parsers ("Parse", "LoadFile") in a source tree's files that use TinyXML,
/// as "file:line", outside the one guarded function.
std::vector<std::string> unguardedXmlParses(const std::filesystem::path& tree)
{
    static const std::regex call(R"((\.|->)\s*(Parse|LoadFile)\s*\()");
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
        const std::string relative = std::filesystem::relative(entry.path(), tree.parent_path()).generic_string();
        if (relative == "sources/core/attr/XmlParsing.cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("TiXml") == std::string::npos || (text.find("Parse") == std::string::npos && text.find("LoadFile") == std::string::npos)) continue;
        size_t line = 1, from = 0;
        for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
            const size_t at = size_t(m->position());
            line += size_t(std::count(text.begin() + long(from), text.begin() + long(at), '\n'));
            from = at;
            found.push_back(relative + ":" + std::to_string(line));
        }
    }
    return found;
}

}  // namespace

// The guarded parse caps the nesting and pads the text: a reader that calls TinyXML itself gets
// neither, so a deep or unterminated file crashes it. The game's code, its tools and its fuzz
// targets parse only through core::parseXml.
TEST(XmlParsing, NoReaderOfTheGameCallsTinyXmlsParserItself)
{
    const std::filesystem::path root(TARNVALE_SOURCE_DIR);
    for (const char* tree : {"sources", "tools", "fuzz"}) {
        SCOPED_TRACE(tree);
        EXPECT_EQ(unguardedXmlParses(root / tree), std::vector<std::string>{});
    }
    // The scan itself finds such a call.
    const std::filesystem::path scratch = std::filesystem::current_path() / "xmlscan" / "sources";
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch / "Reader.cpp") << "// TiXmlDocument\nvoid f(TiXmlDocument& d)\n{\n    d.Parse(text);\n}\n";
    EXPECT_EQ(unguardedXmlParses(scratch), std::vector<std::string>{"sources/Reader.cpp:4"});
}
