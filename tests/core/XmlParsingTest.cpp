/** @file XmlParsingTest.cpp Guarded XML parsing: broken text at the very end of readable memory. */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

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
