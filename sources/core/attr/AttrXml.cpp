/** @file AttrXml.cpp Attribute trees as XML: writing, reading, includes kept inside the data, gzip and file finding. */
#include "core/attr/AttrXml.h"

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "core/attr/XmlParsing.h"
#include "platform/Files.h"

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace Attr {

namespace {

// Largest decompressed tree file we read: a gzip bomb must not take the memory.
constexpr size_t MAX_FILE_BYTES = size_t(256) << 20;

// Created on first use, so it can be set at any point of start-up. It stays empty until
// setResourceReader is called, and loadFromFile tests for that.
ResourceReader& resourceReader()
{
    static ResourceReader reader;
    return reader;
}

/// The files being read, innermost last: their folders resolve includes, and
/// a file met again is an include cycle.
struct LoadFrame {
    std::string name;    ///< as given (for messages)
    std::string folder;  ///< game-path folder of a disk file; empty for text and "res://"
    std::string key;     ///< what identifies the file for the cycle test
};

// One stack for the whole process, without a lock, so two loads must not run at the same time.
std::vector<LoadFrame>& loadStack()
{
    static std::vector<LoadFrame> stack;
    return stack;
}

// Ties the frame to a scope, so it is popped on an exception too. A frame left behind would make a
// later include of that file look like a cycle.
struct FrameGuard {
    explicit FrameGuard(LoadFrame f) { loadStack().push_back(std::move(f)); }
    ~FrameGuard() { loadStack().pop_back(); }
};

void logEntry(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

std::string currentFileName()
{
    return loadStack().empty() ? std::string("XML text") : "\"" + loadStack().back().name + "\"";
}

bool startsWith(const std::string& s, const char* prefix)
{
    // With position 0, rfind can match only at the start and does not search the rest of the
    // string.
    return s.rfind(prefix, 0) == 0;
}

// The path's steps, split at either separator, without empty steps.
std::vector<std::string> steps(const std::string& path)
{
    return SplitString(path, "/\\");
}

bool isAbsolute(const std::string& path)
{
    // The colon test catches drive letters, including drive-relative names such as "c:maps".
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

bool hasParentStep(const std::string& path)
{
    // Compares whole steps: "maps/../x" is caught, while a name such as "a..b" passes.
    for (const std::string& s : steps(path))
        if (s == "..") return true;
    return false;
}

// gzread hands back the bytes of a file without a gzip header unchanged, so this one path reads
// plain and compressed files. On failure out may hold a partial text, which the caller must not
// use.
bool gzipRead(const std::string& native, std::string& out)
{
    gzFile f = gzopen(native.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const int n = gzread(f, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        // Tested after each chunk, so out can pass the limit by at most one buffer before reading
        // stops.
        if (out.size() > MAX_FILE_BYTES) {
            ok = false;
            break;
        }
    }
    gzclose(f);
    return ok;
}

// Opens the first of the candidate names that is a file; false when none is.
bool openFirst(const std::string& name, const std::string& extensions, std::string& found, std::string& bytes,
               bool& damaged)
{
    std::vector<std::string> candidates = {name, name + ".gz"};
    std::string folder, base;
    SplitPath(name, &folder, &base, nullptr);
    // For "a/b.xml" and the extensions "bin,dat" the order is a/b.xml, a/b.xml.gz, a/b.bin,
    // a/b.dat.
    for (const std::string& ext : SplitString(extensions, " ,\t\n")) candidates.push_back(folder + base + "." + ext);
    for (const std::string& c : candidates) {
        if (!plat::fileExists(c)) continue;
        found = c;
        // The first existing file settles the search even when it is damaged; later candidates are
        // not tried, and the caller reports the damage under this name.
        damaged = !gzipRead(plat::nativePath(c), bytes);
        return true;
    }
    return false;
}

AttrHolder parseWithin(const std::string& bytes, LoadFrame frame)
{
    // The frame must be on the stack before parsing starts, because includes met during the parse
    // take their folder, cycle test and messages from it.
    FrameGuard guard(std::move(frame));
    // Passed as a C string, so parsing ends at the first zero byte, such as the one saveToXmlFile
    // puts after compressed text.
    return parseXmlText(bytes.c_str());
}

// Checks the name, lists the places it may stand for and loads the first that yields a tree. The
// recursion runs through loadFromFile, parseXmlText and readXmlElement back to here, with one
// stack frame for each open file.
AttributePtr readInclude(const TiXmlElement* element)
{
    const char* file = element->Attribute("file");
    const std::string where = currentFileName();
    if (!file || !*file) {
        logEntry("ERROR", "Attr::readXmlElement: " + where + ": <include> without a \"file\"");
        return nullAttribute;
    }
    const std::string name = file;
    // The top file is itself a frame. With a limit of 16, the file in frame 16 may still include
    // another, and the one in frame 17 may not.
    if (static_cast<int>(loadStack().size()) > MAX_INCLUDE_DEPTH) {
        logEntry("ERROR", "Attr::readXmlElement: " + where + ": include of \"" + name + "\" nested more than " +
                              std::to_string(MAX_INCLUDE_DEPTH) + " deep");
        return nullAttribute;
    }
    if (!startsWith(name, "res://") && (isAbsolute(name) || hasParentStep(name))) {
        logEntry("ERROR", "Attr::readXmlElement: " + where + ": include \"" + name +
                              "\" refused: includes stay inside the data folder (no absolute path, no \"..\")");
        return nullAttribute;
    }
    std::vector<std::string> candidates;
    if (startsWith(name, "res://")) {
        candidates.push_back(name);
    } else {
        const std::string folder = loadStack().empty() ? std::string() : loadStack().back().folder;
        if (!folder.empty()) candidates.push_back(folder + name);
        const std::vector<std::string> s = steps(name);
        std::string top;
        if (!s.empty()) StringToLowerCopy(s[0], top);
        // The first step is compared in lower case, so "Data/x.xml" counts as a game path too. It
        // is tried after the including file's own folder.
        if (top == "data") candidates.push_back(name);
    }
    for (const std::string& c : candidates) {
        const std::string key = startsWith(c, "res://") ? c : plat::nativePath(c);
        // Looks at every open file, not just the innermost, so a loop such as a, b, a is found. A
        // match ends the include at once, without trying the next candidate.
        for (const LoadFrame& f : loadStack())
            if (f.key == key) {
                logEntry("ERROR", "Attr::readXmlElement: " + where + ": include \"" + name +
                                      "\" refused: it includes itself through \"" + f.name + "\"");
                return nullAttribute;
            }
        // No extensions are passed, so only the name itself and the name with ".gz" are tried.
        AttrHolder root = loadFromFile(c, std::string());
        if (root) return root.asAttribute();
    }
    logEntry("WARNING", "Attr::readXmlElement: " + where + ": include \"" + name + "\" not found; nothing added");
    return nullAttribute;
}

}  // namespace

void setResourceReader(ResourceReader reader)
{
    resourceReader() = std::move(reader);
}

void writeXmlElement(TiXmlElement* parent, const AbstractAttribute& attribute)
{
    auto* e = new TiXmlElement(attribute.getTypeName());
    // The parent owns the element from here on, so it must not be deleted separately.
    parent->LinkEndChild(e);
    e->SetAttribute("name", attribute.getName().c_str());
    if (attribute.getType() == TYPE_OBJECT) {
        const auto& object = static_cast<const ObjectAttribute&>(attribute);
        const ObjectInterfacePtr children = object.getValue();
        // An object without a child container is still written, as an element with a name and no
        // content.
        if (!children) return;
        for (const auto& [name, child] : *children)
            if (child) writeXmlElement(e, *child);
        return;
    }
    e->SetAttribute("value", attribute.getText().c_str());
}

AttributePtr readXmlElement(const TiXmlElement* element)
{
    if (!element) return nullAttribute;
    // Must come before the "name" test: an include carries "file" instead and would otherwise be
    // dropped.
    if (element->ValueStr() == "include") return readInclude(element);
    const char* name = element->Attribute("name");
    if (!name) return nullAttribute;
    AttributePtr attribute = createAttributeByTypeName(element->ValueStr(), name);
    if (!attribute) return nullAttribute;
    if (attribute->getType() == TYPE_OBJECT) {
        const AttrHolder holder = AttrHolder::fromAttribute(attribute);
        for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
            // An unknown tag or failed include gives an empty child. It is skipped with everything
            // below it, and its siblings are still read.
            AttributePtr child = readXmlElement(c);
            if (child) holder.addAttribute(child);  // a repeated name keeps the first child
        }
        return attribute;
    }
    // Without a "value" the attribute keeps the state it was created with; an empty "value" is
    // still passed to setText.
    if (const char* value = element->Attribute("value")) attribute->setText(value);
    return attribute;
}

AttrHolder parseXmlText(const char* text)
{
    if (!text) return {};
    TiXmlDocument doc;
    std::string reason;
    if (!core::parseXml(doc, text, &reason)) {
        logEntry("ERROR", "Attr::parseXmlText: " + currentFileName() + ": " + reason);
        return {};
    }
    const TiXmlElement* object = core::findRootObject(doc, &reason);
    if (!object) {
        logEntry("ERROR", "Attr::parseXmlText: " + currentFileName() + ": " + reason);
        return {};
    }
    return AttrHolder::fromAttribute(readXmlElement(object));
}

AttrHolder loadFromFile(const std::string& name, const std::string& extensions)
{
    if (startsWith(name, "res://")) {
        const std::string rest = name.substr(6);
        std::string bytes;
        const ResourceReader& read = resourceReader();
        try {
            if (!read || !read(rest, bytes)) return {};
        } catch (...) {
            return {};  // a failing file system gives nothing, as a missing file does
        }
        return parseWithin(bytes, LoadFrame{name, std::string(), name});
    }
    std::string found, bytes;
    bool damaged = false;
    if (!openFirst(name, extensions, found, bytes, damaged)) return {};
    if (damaged) {
        logEntry("ERROR", "Attr::loadFromFile: \"" + found + "\": cannot be read or decompressed");
        return {};
    }
    std::string folder;
    SplitPath(found, &folder, nullptr, nullptr);
    // Uses the name that was opened, not the one asked for: if "a.xml" was found as "a.xml.gz",
    // messages and the cycle key refer to the latter.
    return parseWithin(bytes, LoadFrame{found, folder, plat::nativePath(found)});
}

AttrHolder loadFromFile(const char* name, const char* extensions)
{
    return name ? loadFromFile(std::string(name), std::string(extensions ? extensions : "")) : AttrHolder();
}

bool saveToXmlFile(const char* path, const AttrHolder& root, bool compressed, bool useTinyXmlWriter)
{
    if (!path || !root) return false;
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", "yes"));
    auto* top = new TiXmlElement("root");
    doc.LinkEndChild(top);
    writeXmlElement(top, *root.asAttribute());
    const std::string native = plat::nativePath(path);
    if (compressed) {
        std::ostringstream text;
        text << doc;
        const std::string s = text.str();
        gzFile f = gzopen(native.c_str(), "wb9");
        if (!f) return false;
        const int written = gzwrite(f, s.c_str(), static_cast<unsigned>(s.size() + 1));
        // gzclose writes out what is still buffered, so a full disk may show only here. Both
        // results are needed to report success.
        const int closed = gzclose(f);
        return written > 0 && closed == Z_OK;
    }
    if (useTinyXmlWriter) return doc.SaveFile(native);
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out << doc;
    // Closed before the state is tested, since the last buffered bytes are written by close and a
    // failure there sets the stream's error state.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace Attr
