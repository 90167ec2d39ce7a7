/** @file XmlValues.cpp XML value helpers and value texts. */
#include "core/attr/XmlValues.h"

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "core/config/ValueText.h"
#include "core/attr/XmlParsing.h"
#include "platform/CrtNumbers.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// Reads and writes single values kept in the attributes of TinyXML elements, and converts the same
// kinds of value to and from plain text. A read goes from the parent through childNamed to the
// first child with the tag, takes its attribute text from GetXmlAttribute and parses it; a missing
// parent or child ends in the caller's default. The Save functions turn a value into pairs of
// attribute name and text, and writeElement decides whether to refuse, change or add an element.
// The text conversions further down work on strings alone and share no state with the XML part.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CharToLower(a[i]) != CharToLower(b[i])) return false;
    return true;
}

// A null parent or an empty tag gives null here, so the Load functions need one test to cover
// these cases and a missing child alike.
const TiXmlElement* childNamed(const TiXmlNode* parent, const std::string& tag)
{
    if (!parent || tag.empty()) return nullptr;
    return parent->FirstChildElement(tag);
}

// "value", else "number"; empty when neither holds text.
std::string valueOrNumber(const TiXmlElement* e)
{
    // An empty "value" counts as missing: value="" number="5" gives "5". A null element gives the
    // empty string through GetXmlAttribute's default.
    std::string v = GetXmlAttribute(e, "value", "");
    if (v.empty()) v = GetXmlAttribute(e, "number", "");
    return v;
}

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

using Attributes = std::vector<std::pair<const char*, std::string>>;

// The steps every writer takes; `who` names the writer in its messages.
bool writeElement(TiXmlNode* parent, const std::string& tag, const Attributes& attributes, bool overwrite, bool log,
                  const char* who)
{
    // With no parent or no tag there is nothing to look up; existing stays null and the checks
    // below report the case with a message of its own.
    TiXmlElement* existing = parent && !tag.empty() ? parent->FirstChildElement(tag) : nullptr;
    if (!overwrite && existing) {
        if (log) logError(std::string(who) + " error. TagName= " + tag);
        return false;
    }
    if (tag.empty()) {
        if (log) logError(std::string(who) + " error. TagName.empty()");
        return false;
    }
    if (!parent) {
        if (log) logError(std::string(who) + " error. TagName= " + tag + " (no parent element)");
        return false;
    }
    if (existing) {
        // Overwriting touches just the listed attributes; other attributes and the children of the
        // element stay as they are.
        for (const auto& [name, text] : attributes) existing->SetAttribute(name, text);
        return true;
    }
    // LinkEndChild hands the new element to the parent, which deletes it with the rest of the
    // tree, so it must not be deleted here.
    auto* e = new TiXmlElement(tag);
    for (const auto& [name, text] : attributes) e->SetAttribute(name, text);
    parent->LinkEndChild(e);
    return true;
}

// Ten digits are more than a float carries, so a widened float shows its binary remainder: 0.1f is
// written as 0.1000000015.
std::string numberText(double v)
{
    return crt::gcvt(v, 10);
}

}  // namespace

// The default stands for an absent attribute. One that is present but empty returns its empty
// text, which callers that want a default for it must test themselves.
std::string GetXmlAttribute(const TiXmlElement* element, const std::string& name, const std::string& defaultText)
{
    if (!element) return defaultText;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (sameIgnoringCase(a->NameTStr(), name)) return a->ValueStr();
    return defaultText;
}

// Commas are replaced in a copy before parsing, so "1,5" and "1.5" both give 1.5.
double ParseXmlNumber(const std::string& text)
{
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    return core::textToDouble(t);
}

// Any other text is false, including "yes" and "2".
bool ParseXmlBool(const std::string& text)
{
    return text == "1" || sameIgnoringCase(text, "true");
}

// The default applies when both attributes are missing or empty. Text that is present goes to the
// parser, whatever it holds.
double ReadNumberFromXmlElement(const TiXmlElement* element, double defaultValue)
{
    const std::string v = valueOrNumber(element);
    return v.empty() ? defaultValue : ParseXmlNumber(v);
}

// The text goes to textToLong as it stands, without the comma replacement of ParseXmlNumber.
long ReadLongFromXmlElement(const TiXmlElement* element, long defaultValue)
{
    const std::string v = valueOrNumber(element);
    return v.empty() ? defaultValue : core::textToLong(v);
}

bool ReadBoolFromXmlElement(const TiXmlElement* element, bool defaultValue)
{
    const std::string v = valueOrNumber(element);
    return v.empty() ? defaultValue : ParseXmlBool(v);
}

// Missing components become 0 and are not taken from the default: with default (5, 5, 5), an
// element holding just x="1" gives (1, 0, 0). Component texts are parsed without the comma
// replacement of ParseXmlNumber.
Vector3 ReadVectorFromXmlElement(const TiXmlElement* element, const Vector3& defaultValue)
{
    if (!element) return defaultValue;
    Vector3 v(0, 0, 0);
    const std::pair<const char*, float*> parts[] = {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}};
    for (const auto& [name, slot] : parts) {
        const std::string t = GetXmlAttribute(element, name, "");
        if (!t.empty()) *slot = static_cast<float>(core::textToDouble(t));
    }
    return v;
}

// Alpha starts at 255 here, while StringToColour fills in 1, so the two forms use different
// defaults for an opaque colour. An element with only r="10" gives r 10, g 0, b 0, a 255.
Colour ReadColourFromXmlElement(const TiXmlElement* element, const Colour& defaultValue)
{
    if (!element) return defaultValue;
    Colour c(0, 0, 0, 255);
    const std::pair<const char*, float*> parts[] = {{"a", &c.a}, {"r", &c.r}, {"g", &c.g}, {"b", &c.b}};
    for (const auto& [name, slot] : parts) {
        const std::string t = GetXmlAttribute(element, name, "");
        if (!t.empty()) *slot = static_cast<float>(core::textToDouble(t));
    }
    return c;
}

// The default is used at two levels: when the child is missing, and inside the reader when the
// child has no text to parse.
double LoadNumberFromXml(const TiXmlNode* parent, const std::string& tag, double defaultValue)
{
    const TiXmlElement* e = childNamed(parent, tag);
    return e ? ReadNumberFromXmlElement(e, defaultValue) : defaultValue;
}

long LoadLongFromXml(const TiXmlNode* parent, const std::string& tag, long defaultValue)
{
    const TiXmlElement* e = childNamed(parent, tag);
    return e ? ReadLongFromXmlElement(e, defaultValue) : defaultValue;
}

bool LoadBoolFromXml(const TiXmlNode* parent, const std::string& tag, bool defaultValue)
{
    const TiXmlElement* e = childNamed(parent, tag);
    return e ? ReadBoolFromXmlElement(e, defaultValue) : defaultValue;
}

// Looks at "value" alone, without falling back to "number". A child with value="" gives the empty
// string, not the default.
std::string LoadStringFromXml(const TiXmlNode* parent, const std::string& tag, const std::string& defaultValue)
{
    const TiXmlElement* e = childNamed(parent, tag);
    return e ? GetXmlAttribute(e, "value", defaultValue) : defaultValue;
}

Vector3 LoadVectorFromXml(const TiXmlNode* parent, const std::string& tag, const Vector3& defaultValue)
{
    const TiXmlElement* e = childNamed(parent, tag);
    return e ? ReadVectorFromXmlElement(e, defaultValue) : defaultValue;
}

Colour LoadColourFromXml(const TiXmlNode* parent, const std::string& tag, const Colour& defaultValue)
{
    const TiXmlElement* e = childNamed(parent, tag);
    return e ? ReadColourFromXmlElement(e, defaultValue) : defaultValue;
}

// The list is cleared first, so a null parent or an unknown tag leaves it empty. Because empty
// values are dropped, positions in the list need not match those of the elements: "a", "", "b"
// gives two entries.
void LoadStringListFromXml(const TiXmlNode* parent, const std::string& tag, std::vector<std::string>& list)
{
    list.clear();
    for (const TiXmlElement* e = childNamed(parent, tag); e; e = e->NextSiblingElement(tag)) {
        std::string v = GetXmlAttribute(e, "value", "");
        if (!v.empty()) list.push_back(std::move(v));
    }
}

bool SaveNumberToXml(TiXmlNode* parent, const std::string& tag, double value, bool overwrite, bool log)
{
    return writeElement(parent, tag, {{"value", numberText(value)}}, overwrite, log, "SaveNumberToXml");
}

bool SaveLongToXml(TiXmlNode* parent, const std::string& tag, long value, bool overwrite, bool log)
{
    return writeElement(parent, tag, {{"value", std::to_string(value)}}, overwrite, log, "SaveLongToXml");
}

// The names are upper case while ReadVectorFromXmlElement asks for lower case; they meet because
// GetXmlAttribute ignores case.
bool SaveVectorToXml(TiXmlNode* parent, const std::string& tag, const Vector3& value, bool overwrite, bool log)
{
    return writeElement(parent, tag,
                        {{"X", numberText(value.x)}, {"Y", numberText(value.y)}, {"Z", numberText(value.z)}},
                        overwrite, log, "SaveVectorToXml");
}

bool SaveColourToXml(TiXmlNode* parent, const std::string& tag, const Colour& value, bool overwrite, bool log)
{
    return writeElement(parent, tag,
                        {{"a", numberText(value.a)},
                         {"r", numberText(value.r)},
                         {"g", numberText(value.g)},
                         {"b", numberText(value.b)}},
                        overwrite, log, "SaveColourToXml");
}

bool SaveStringToXml(TiXmlNode* parent, const std::string& tag, const std::string& value, bool overwrite, bool log)
{
    return writeElement(parent, tag, {{"value", value}}, overwrite, log, "SaveNumberToXml");
}

// "1" and "0" are read back by ParseXmlBool as true and false.
bool SaveBoolToXml(TiXmlNode* parent, const std::string& tag, bool value, bool overwrite, bool log)
{
    return writeElement(parent, tag, {{"value", value ? "1" : "0"}}, overwrite, log, "SaveNumberToXml");
}

// Unlike the Save functions, this does not look for an element of the same name, so repeated calls
// add siblings. The parent owns the result.
TiXmlElement* AddXmlElement(const std::string& name, TiXmlNode* parent)
{
    if (!parent) return nullptr;
    auto* e = new TiXmlElement(name);
    parent->LinkEndChild(e);
    return e;
}

// Nodes are appended in order, and XML wants the declaration ahead of the root, so this belongs on
// an empty document. The document owns the returned root.
TiXmlElement* CreateXmlDocumentRoot(TiXmlDocument& document)
{
    if (document.Error()) return nullptr;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("All");
    document.LinkEndChild(root);
    return root;
}

// The returned element belongs to the document and is valid only while the document lives and
// keeps it. An empty path gives null without a log entry, even when log is set.
TiXmlElement* LoadXmlDocument(const std::string& path, TiXmlDocument& document, bool log)
{
    if (path.empty()) return nullptr;
    std::string text, reason;
    // A file that cannot be read skips the parse and leaves reason empty, so the message then
    // carries no bracketed part.
    if (!plat::readFile(path, text) || !core::parseXml(document, text.c_str(), &reason)) {
        if (log) logError("Cannot load xml file: " + path + (reason.empty() ? std::string() : " (" + reason + ")"));
        return nullptr;
    }
    TiXmlElement* all = document.FirstChildElement("All");
    if (!all && log) logError("Cannot find <All> node In Xml file: " + path);
    return all;
}

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

// Case matters here, unlike in ParseXmlBool: "True" is false.
bool StringToBool(const std::string& text)
{
    return text == "true" || text == "1";
}

double StringToFloat(const std::string& text)
{
    return core::textToDouble(text);
}

long StringToLong(const std::string& text)
{
    return core::textToLong(text);
}

std::string Vector3ToString(const Vector3& v)
{
    return core::streamText(v.x) + " " + core::streamText(v.y) + " " + core::streamText(v.z);
}

// to_chars without a precision writes the shortest text that restores the float, independent of
// the locale: (0.1, 2, -3.5) gives "0.1 2 -3.5".
std::string Vector3ToExactString(const Vector3& v)
{
    std::string text;
    for (float value : {v.x, v.y, v.z}) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        if (!text.empty()) text += ' ';
        // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
        text.append(buf, r.ptr);
    }
    return text;
}

std::string ColourToString(const Colour& c)
{
    return core::streamText(c.r) + " " + core::streamText(c.g) + " " + core::streamText(c.b) + " " +
           core::streamText(c.a);
}

// The count is checked before any piece is indexed; "1 2" therefore gives (0, 0, 0), not a partly
// filled vector.
Vector3 StringToVector3(const std::string& text)
{
    const std::vector<std::string> p = SplitString(text, "\t\n ");
    if (p.size() != 3) return Vector3(0, 0, 0);
    return Vector3(static_cast<float>(core::textToDouble(p[0])), static_cast<float>(core::textToDouble(p[1])),
                   static_cast<float>(core::textToDouble(p[2])));
}

// Pieces come in the order ColourToString writes them, r g b a. The fourth is read only when it
// exists: "0.5 0.5 0.5" gets alpha 1.
Colour StringToColour(const std::string& text)
{
    const std::vector<std::string> p = SplitString(text, "\t\n ");
    if (p.size() != 3 && p.size() != 4) return Colour(0, 0, 0, 1);
    auto f = [&](size_t i) { return static_cast<float>(core::textToDouble(p[i])); };
    return Colour(f(0), f(1), f(2), p.size() == 4 ? f(3) : 1.0f);
}
