/** @file AttrXmlTest.cpp Attribute trees as XML files: save and load, file finding, gzip, includes and their limits. */
#include "core/attr/AttrXml.h"

#include "platform/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// ASSERT_TRUE can only stand in a function that returns void, and on failure it leaves this helper
// alone: the calling test is marked as failed but runs on, with the path in the message.
void writeText(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(plat::writeFile(path, text.data(), text.size())) << path;
}

void writeGzip(const std::string& path, const std::string& text)
{
    // Binary mode at compression level 9. The path is used as given, so a test can put gzip
    // content behind any extension.
    gzFile f = gzopen(path.c_str(), "wb9");
    ASSERT_NE(f, nullptr);
    gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
    // Closing flushes the rest of the stream and writes the gzip trailer; before this call the
    // file is not a complete gzip file.
    gzclose(f);
}

// Wraps the body in a named object under the root element, which is the shape the reader accepts.
// Neither argument is escaped, so the body must already be valid markup: treeXml("part", "") gives
// one empty object called part.
std::string treeXml(const std::string& rootName, const std::string& body)
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?><root><object name=\"" + rootName + "\">" + body +
           "</object></root>";
}

// "name=text" of every child, in order, objects as name{...}.
std::string describe(const AttrHolder& holder)
{
    // Recurses into object children, so nesting shows as nested braces: a tree with a=1 and an
    // object c holding on=true gives "a=1,c{on=true}". An object without children gives "c{}", and
    // an empty holder gives the empty string.
    std::string out;
    for (const auto& [name, child] : holder) {
        // The text is empty only before the first child, because every child adds at least its "="
        // or its braces, so this puts commas between children only.
        if (!out.empty()) out += ",";
        if (child->getType() == Attr::TYPE_OBJECT)
            out += name + "{" + describe(AttrHolder::fromAttribute(child)) + "}";
        else
            out += name + "=" + child->getText();
    }
    return out;
}

}  // namespace

TEST(AttrXml, SavedTreeLoadsBackInNameOrderInEveryWriterForm)
{
    // The attributes are requested as b, a, c, d while the expected text runs a, b, c, d, so an
    // order that merely followed creation would fail. The string holds & and angle brackets, which
    // survive only if the writer escapes them and the reader undoes it.
    AttrHolder root = AttrHolder::createObject("Profile");
    root.getIntAttribute("b", true)->setValue(2);
    root.getStringAttribute("a", true)->setValue("first & <last>");
    root.getObjectAttribute("c", true).getBoolAttribute("on", true)->setValue(true);
    root.getFloatAttribute("d", true)->setValue(0.25);
    const std::string expected = "a=first & <last>,b=2,c{on=true},d=0.25";
    // Each form has its own file, so no load can pick up what an earlier form saved. The gzip form
    // also ends in .xml, so its name does not tell the reader that it is compressed.
    const struct { const char* path; bool compressed, tinyXml; } forms[] = {
        {"saved_tinyxml.xml", false, true}, {"saved_compact.xml", false, false}, {"saved_gzip.xml", true, false}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.path);
        ASSERT_TRUE(Attr::saveToXmlFile(f.path, root, f.compressed, f.tinyXml));
        AttrHolder back = Attr::loadFromFile(f.path, "");
        ASSERT_TRUE(back);
        EXPECT_EQ(back.asAttribute()->getName(), "Profile");
        EXPECT_EQ(describe(back), expected);
    }
    std::string text;
    ASSERT_TRUE(plat::readFile("saved_tinyxml.xml", text));
    EXPECT_NE(text.find("standalone=\"yes\""), std::string::npos);
    EXPECT_LT(text.find("name=\"a\""), text.find("name=\"b\""));  // written in name order
    // Saving does not create missing folders; it returns false.
    EXPECT_FALSE(Attr::saveToXmlFile("no_such_folder/x.xml", root, false, true));
}

// Every file has a different root name, so the name of the loaded root shows which file the search
// really opened.
TEST(AttrXml, FindsFilesByNameGzipAndListedExtensions)
{
    writeText("find_plain.xml", treeXml("plain", ""));
    writeGzip("find_zipped.gz", treeXml("zipped", ""));
    writeGzip("find_gzip_as_plain.xml", treeXml("gzipPlain", ""));
    writeText("find_ext.cfg", treeXml("byExt", ""));
    // A null root means that the load must fail. The two lists with several entries also cover the
    // separators: a comma with a space in "txt, xml" and a tab in "bin\tcfg". Their first entries
    // match no file, so the search has to go on to the second.
    const struct { const char* name; const char* extensions; const char* root; } cases[] = {
        {"find_plain.xml", "", "plain"},
        {"find_plain", "txt, xml", "plain"},      // found as name.xml through the list
        {"find_zipped", "", "zipped"},            // name.gz
        {"find_gzip_as_plain.xml", "", "gzipPlain"},
        {"find_ext.xml", "bin\tcfg", "byExt"},    // its own extension replaced by a listed one
        {"find_plain", "", nullptr},              // no list: only the name and name.gz
        {"find_missing", "xml", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttrHolder h = Attr::loadFromFile(c.name, c.extensions);
        if (c.root) {
            ASSERT_TRUE(h);
            EXPECT_EQ(h.asAttribute()->getName(), c.root);
        } else {
            EXPECT_FALSE(h);
        }
    }
}

TEST(AttrXml, ReaderSkipsUnknownTagsAndKeepsTheFirstOfTwoNames)
{
    // Only the first x is left of this body. The tag Integer is unknown because of its capital,
    // Object is skipped together with the integer inside it, the second x does not overwrite the
    // value 1, the integer without a name is dropped, and the include of a missing file adds
    // nothing without failing the parse.
    AttrHolder h = Attr::parseXmlText(
        treeXml("r", "<integer name=\"x\" value=\"1\"/><Integer name=\"y\" value=\"2\"/>"
                     "<Object name=\"skipped\"><integer name=\"inner\" value=\"3\"/></Object>"
                     "<integer name=\"x\" value=\"9\"/><integer value=\"4\"/>"
                     "<include file=\"data/none/missing.xml\"/>")
            .c_str());
    ASSERT_TRUE(h);
    EXPECT_EQ(describe(h), "x=1");
    // The capture starts after the tolerant parse, so the count below covers the two refused texts
    // only.
    LogCapture log;
    EXPECT_FALSE(Attr::parseXmlText("<root><object name=\"a\">"));
    // This text is well-formed XML, but its root holds an integer instead of an object, so there
    // is no tree to return.
    EXPECT_FALSE(Attr::parseXmlText("<root><integer name=\"a\" value=\"1\"/></root>"));
    EXPECT_EQ(log.count("ERROR"), 2u);
}

TEST(AttrXml, IncludesResolveInsideTheDataFolderOnly)
{
    // Parents are made first, one level per call.
    ASSERT_TRUE(plat::createDirectory("data"));
    ASSERT_TRUE(plat::createDirectory("data/inc"));
    ASSERT_TRUE(plat::createDirectory("data/inc/sub"));
    writeText("data/inc/part.xml", treeXml("part", "<integer name=\"p\" value=\"1\"/>"));
    // The path leads to data/inc/part.xml, which exists. The include is therefore refused for its
    // form and not because the file is missing.
    writeText("data/inc/sub/deep.xml", treeXml("deep", "<include file=\"../part.xml\"/>"));
    writeText("data/inc/shared.xml", treeXml("shared", "<integer name=\"s\" value=\"2\"/>"));
    writeText("data/inc/main.xml",
              treeXml("main", "<include file=\"part.xml\"/>"                  // beside the including file
                              "<include file=\"data\\inc\\shared.xml\"/>"     // a game path under data
                              "<include file=\"sub/deep.xml\"/>"              // its own ".." include is refused
                              "<include file=\"absent.xml\"/>"));
    // This file really exists two levels above escape.xml, so a loader that followed
    // "../../outside.xml" would show a child called outside.
    writeText("outside.xml", treeXml("outside", ""));
    writeText("data/inc/escape.xml",
              treeXml("escape", "<include file=\"../../outside.xml\"/><include file=\"/etc/passwd\"/>"
                                "<include file=\"C:\\boot.ini\"/><include/>"));
    writeText("data/inc/loop_a.xml", treeXml("a", "<include file=\"loop_b.xml\"/>"));
    writeText("data/inc/loop_b.xml", treeXml("b", "<include file=\"loop_a.xml\"/>"));

    // One capture spans all three loads, so the checks look for the text of each message and do
    // not count them.
    LogCapture log;
    AttrHolder main = Attr::loadFromFile("data/inc/main.xml", "");
    ASSERT_TRUE(main);
    // Included objects become children of the including object and are listed by name, not in the
    // order of the include tags. Object deep stays, though empty, because a refused include costs
    // only itself.
    EXPECT_EQ(describe(main), "deep{},part{p=1},shared{s=2}");
    EXPECT_TRUE(log.contains("include \"../part.xml\" refused", "ERROR"));
    // A file that is not there is only a warning, while a path that is not allowed is an error.
    EXPECT_TRUE(log.contains("include \"absent.xml\" not found", "WARNING"));

    AttrHolder escape = Attr::loadFromFile("data/inc/escape.xml", "");
    ASSERT_TRUE(escape);
    // All four includes fail, yet the file itself loads and gives an empty object.
    EXPECT_EQ(describe(escape), "");
    EXPECT_TRUE(log.contains("\"/etc/passwd\" refused", "ERROR"));
    EXPECT_TRUE(log.contains("\"C:\\boot.ini\" refused", "ERROR"));
    EXPECT_TRUE(log.contains("<include> without a \"file\"", "ERROR"));

    AttrHolder loop = Attr::loadFromFile("data/inc/loop_a.xml", "");
    ASSERT_TRUE(loop);
    EXPECT_EQ(describe(loop), "b{}");  // b's include of a is the cycle, refused
    EXPECT_TRUE(log.contains("includes itself", "ERROR"));
}

TEST(AttrXml, ResourceNamesGoThroughTheFileSystemReader)
{
    Attr::setResourceReader([](const std::string& name, std::string& bytes) {
        if (name == "params/unit.xml") {
            // The include carries the prefix as well, so it has to come back through this same
            // reader.
            bytes = treeXml("unit", "<integer name=\"hp\" value=\"5\"/><include file=\"res://params/part.xml\"/>");
            return true;
        }
        if (name == "params/part.xml") {
            bytes = treeXml("part", "");
            return true;
        }
        // An int is not a std::exception, so only a catch-all handler can turn this into a failed
        // load.
        if (name == "throws") throw 5;
        return false;
    });
    AttrHolder unit = Attr::loadFromFile("res://params/unit.xml", "");
    ASSERT_TRUE(unit);
    EXPECT_EQ(describe(unit), "hp=5,part{}");
    EXPECT_FALSE(Attr::loadFromFile("RES://params/unit.xml", ""));  // the prefix is case-sensitive: a disk name
    EXPECT_FALSE(Attr::loadFromFile("res://missing.xml", ""));
    EXPECT_FALSE(Attr::loadFromFile("res://throws", ""));
    // The reader is shared by the whole process. Removing it keeps later tests free of it and
    // shows that a resource name then fails to load.
    Attr::setResourceReader(nullptr);
    EXPECT_FALSE(Attr::loadFromFile("res://params/unit.xml", ""));
}

TEST(AttrXml, DamagedFilesAreReportedByName)
{
    // The integer element is never closed, so the closing root tag does not match.
    writeText("damaged.xml", "<root><object name=\"x\"><integer name=\"a\" value=\"1\"></root>");
    std::string gz;
    writeGzip("cut.xml", treeXml("cut", std::string(5000, ' ')));
    ASSERT_TRUE(plat::readFile("cut.xml", gz));
    // The whole file is read before its front half is written back under the same name. The gzip
    // header at the front survives, so the damage shows only when the stream ends too early.
    writeText("cut.xml", gz.substr(0, gz.size() / 2));
    LogCapture log;
    EXPECT_FALSE(Attr::loadFromFile("damaged.xml", ""));
    EXPECT_TRUE(log.contains("\"damaged.xml\"", "ERROR"));
    EXPECT_FALSE(Attr::loadFromFile("cut.xml", ""));
    EXPECT_TRUE(log.contains("\"cut.xml\"", "ERROR"));
}
