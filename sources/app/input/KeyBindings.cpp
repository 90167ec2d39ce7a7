/** @file KeyBindings.cpp Reading and writing the key-bindings file; the character table. */

#include "app/input/KeyBindings.h"

#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"
#include "core/attr/XmlParsing.h"
#include "platform/Files.h"
#include "platform/keycodes.h"


namespace input_keys {
namespace {

// Turns the key-bindings XML into a table of source and target key codes, writes such a table back
// as XML, and tells which character a key types. Loading goes from file to text, to an XML tree,
// to elements sorted by name, and then to key codes, so one bad element is skipped with a warning
// while the rest still bind. The caller's table is touched only in the last of these stages.
// Character lookups share one table, built on first use, with shifted characters stored
// kShiftedKey above the plain ones.
void warn(const std::string& fileName, int line, const std::string& what)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "KeyBindings::load: \"" << fileName << "\"";
    if (line > 0) log << " line " << line;
    log << ": " << what;
    OCC::LogStream::endl(log);
}

// One element still as text. It carries its row because key names are resolved only after the walk
// over the tree, and the warnings given then still have to point at a line.
struct BindingElement {
    std::string name;
    std::string value;
    int line = 0;
};

bool isKeyCode(int32_t code) { return code >= 0 && code < plat::kKeyCodeCount; }

// Code 0 is no key and has no text that reads back as 0.
bool isWritable(int32_t code) { return isKeyCode(code) && plat::keyCodeFromName(plat::keyTextOf(code)) == code; }

} // namespace

// Bindings are added to the table and it is not cleared first: an entry already there survives
// unless the document binds the same source key.
bool parseKeyBindings(std::string_view text, const std::string& fileName, KeyBindingTable& table)
{
    TiXmlDocument doc;
    std::string error;
    // The parser takes a C string, and a string_view does not promise a terminating zero.
    const std::string zeroTerminated(text);
    const TiXmlElement* root = nullptr;
    if (core::parseXml(doc, zeroTerminated.c_str(), &error)) root = core::findRootObject(doc, &error);
    if (!root) {
        warn(fileName, doc.Error() ? doc.ErrorRow() : 0, "not a key-bindings file (" + error + "); no key is bound");
        return false;
    }

    // The tree keeps one child per name, the first, and hands them out in byte order.
    std::map<std::string, BindingElement> byName;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const int line = e->Row();
        const std::string* name = core::xmlAttribute(e, "name");
        // The tag must name an attribute type, which is tested by creating an empty attribute of
        // it. "object" is refused separately, being a container and not a value.
        if (!Attr::createAttributeByTypeName(e->ValueStr(), "") ||
            e->ValueStr() == "object" || !name) {
            warn(fileName, line, "element <" + e->ValueStr() + "> is no binding; skipped");
            continue;
        }
        const std::string* value = core::xmlAttribute(e, "value");
        // An element without a value is still stored, with empty text, so it holds its name
        // against a later element that does have one.
        BindingElement b{*name, value ? *value : std::string(), line};
        const auto [it, added] = byName.emplace(*name, b);
        if (!added)
            warn(fileName, line,
                 "\"" + *name + "\" is bound again (first at line " + std::to_string(it->second.line) + "); ignored");
    }

    // Two different names can mean one key: "16" and "Q" both give code 16 (0x10). "16" sorts
    // first, so "Q" is applied second and wins. Only this document's bindings are recorded here,
    // so replacing an entry the table held before the call gives no warning.
    std::map<int32_t, int> boundAt;  // source code → line of the binding that set it
    for (const auto& [name, b] : byName) {
        const int32_t source = plat::keyCodeFromName(b.name);
        const int32_t target = plat::keyCodeFromName(b.value);
        // Key states exist for 0..255 only; anything else would reach past them.
        if (!isKeyCode(source)) {
            warn(fileName, b.line, "\"" + b.name + "\" names no key (0..255); skipped");
            continue;
        }
        if (!isKeyCode(target)) {
            warn(fileName, b.line, "\"" + b.value + "\" (bound to \"" + b.name + "\") names no key (0..255); skipped");
            continue;
        }
        const auto earlier = boundAt.find(source);
        if (earlier != boundAt.end())
            warn(fileName, b.line,
                 "key " + std::to_string(source) + " (\"" + b.name + "\") is bound again (first at line " +
                     std::to_string(earlier->second) + "); this binding wins");
        boundAt[source] = b.line;
        table[source] = target;
    }
    return true;
}

// The result alone does not tell a missing file from an unreadable or damaged one; only the log
// does.
bool loadKeyBindingsFile(const std::string& path, KeyBindingTable& table)
{
    if (!plat::fileExists(path)) return false;  // no file means no bindings, and no message
    std::string text;
    if (!plat::readFile(path, text)) {
        warn(path, 0, "cannot be read: " + plat::lastErrorText() + "; no key is bound");
        return false;
    }
    return parseKeyBindings(text, path, table);
}

// Nests the elements as the reader expects them: root, object, then one string element per pair.
// An empty table still gives a document, with no bindings in it.
std::string writeKeyBindings(const KeyBindingTable& table)
{
    TiXmlDocument doc;
    // LinkEndChild hands each node to its parent, so the document frees the whole tree and nothing
    // here is deleted by hand.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* top = new TiXmlElement("root");
    doc.LinkEndChild(top);
    auto* object = new TiXmlElement("object");
    object->SetAttribute("name", "KeyBinds");
    top->LinkEndChild(object);
    for (const auto& [source, target] : table) {
        // One code without a readable text drops the whole pair, since half a binding could not be
        // read back.
        if (!isWritable(source) || !isWritable(target)) continue;
        auto* e = new TiXmlElement("string");
        e->SetAttribute("name", plat::keyTextOf(source));
        e->SetAttribute("value", plat::keyTextOf(target));
        object->LinkEndChild(e);
    }
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return printer.Str();
}

bool saveKeyBindingsFile(const std::string& path, const KeyBindingTable& table)
{
    const std::string text = writeKeyBindings(table);
    if (plat::writeFile(path, text.data(), text.size())) return true;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "KeyBindings::save: \"" << path << "\" not written: " << plat::lastErrorText();
    OCC::LogStream::endl(log);
    return false;
}

namespace {

std::map<int32_t, char16_t> makeCharTable()
{
    std::map<int32_t, char16_t> t;
    // Consecutive characters get consecutive key codes: in the row from 0x10, "w" is at index 1,
    // so it lands on 0x11 and "W" on 0x10011. The loop stops at the end of the plain string, so a
    // shifted string must be at least as long.
    auto row = [&t](int32_t first, const char* plain, const char* shifted) {
        for (int i = 0; plain[i]; ++i) {
            t[first + i] = static_cast<char16_t>(plain[i]);
            if (shifted) t[kShiftedKey + first + i] = static_cast<char16_t>(shifted[i]);
        }
    };
    row(0x02, "1234567890-=", "!@#$%^&*()_+");
    row(0x10, "qwertyuiop[]", "QWERTYUIOP{}");
    row(0x1E, "asdfghjkl;'", "ASDFGHJKL:\"");
    row(0x29, "`", "~");
    row(0x2B, "\\", "|");
    row(0x2C, "zxcvbnm,./", "ZXCVBNM<>?");
    row(0x37, "*", "*");
    row(0x39, " ", " ");
    // The keypad types only without shift.
    row(0x47, "789-456+1230.", nullptr);
    row(0x8D, "=", nullptr);
    row(0x91, "@:_", nullptr);  // the at, colon and underline keys of national keyboards
    row(0xB3, ",", nullptr);    // keypad comma
    row(0xB5, "/", nullptr);
    return t;
}

} // namespace

const std::map<int32_t, char16_t>& keyCharTable()
{
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static const std::map<int32_t, char16_t> table = makeCharTable();
    return table;
}

char16_t getKeyChar(int32_t keyCode, bool shift)
{
    const std::map<int32_t, char16_t>& t = keyCharTable();
    // Shifted entries share the table; only a key code itself may look them up.
    if (keyCode < 0 || keyCode >= plat::kKeyCodeCount || t.find(keyCode) == t.end()) return 0xFFFF;
    // Key 0x1E with shift looks up 0x1001E and gives "A". Keypad key 0x4C gives "5" without shift,
    // but has no entry at 0x1004C and so gives 0 with it.
    const auto it = t.find(getCharTableKey(keyCode, shift));
    return it == t.end() ? 0 : it->second;
}

} // namespace input_keys
