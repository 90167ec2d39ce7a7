/** @file XmlValues.h One value per XML element (readers with defaults, checked writers) and value texts. */
#pragma once

#include "core/maths/Colour.h"
#include "core/maths/Vector.h"

#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// Values are stored in an element's "value" attribute (vectors and colours in
// component attributes). Readers never fail: anything missing gives the
// caller's default. Writers return false, and log when asked, instead of
// replacing an element unless told to overwrite.

/// The first attribute whose name matches without regard to case, else the default.
std::string GetXmlAttribute(const TiXmlElement* element, const std::string& name, const std::string& defaultText);

/// A decimal comma reads as a point.
double ParseXmlNumber(const std::string& text);
/// "1", or "true" in any case.
bool ParseXmlBool(const std::string& text);

double ReadNumberFromXmlElement(const TiXmlElement* element, double defaultValue);  ///< "value", else "number"
long ReadLongFromXmlElement(const TiXmlElement* element, long defaultValue);
bool ReadBoolFromXmlElement(const TiXmlElement* element, bool defaultValue);
/// "x", "y", "z" from zero; the default only for a null element.
Vector3 ReadVectorFromXmlElement(const TiXmlElement* element, const Vector3& defaultValue);
/// "a", "r", "g", "b" from (0, 0, 0) with alpha 255; the default only for a null element.
Colour ReadColourFromXmlElement(const TiXmlElement* element, const Colour& defaultValue);

// The readers applied to the parent's first child element named tag.
double LoadNumberFromXml(const TiXmlNode* parent, const std::string& tag, double defaultValue);
long LoadLongFromXml(const TiXmlNode* parent, const std::string& tag, long defaultValue);
bool LoadBoolFromXml(const TiXmlNode* parent, const std::string& tag, bool defaultValue);
std::string LoadStringFromXml(const TiXmlNode* parent, const std::string& tag, const std::string& defaultValue);
Vector3 LoadVectorFromXml(const TiXmlNode* parent, const std::string& tag, const Vector3& defaultValue);
Colour LoadColourFromXml(const TiXmlNode* parent, const std::string& tag, const Colour& defaultValue);
/// Every non-empty "value" of the child elements named tag, in document order.
void LoadStringListFromXml(const TiXmlNode* parent, const std::string& tag, std::vector<std::string>& list);

// Writers: false for an empty tag, a missing parent, or an existing element
// without overwrite. Numbers are written as "%g" of the Windows runtime at
// 10 digits (1.0 gives "1.").
bool SaveNumberToXml(TiXmlNode* parent, const std::string& tag, double value, bool overwrite, bool log);
bool SaveLongToXml(TiXmlNode* parent, const std::string& tag, long value, bool overwrite, bool log);
bool SaveVectorToXml(TiXmlNode* parent, const std::string& tag, const Vector3& value, bool overwrite, bool log);
bool SaveColourToXml(TiXmlNode* parent, const std::string& tag, const Colour& value, bool overwrite, bool log);
bool SaveStringToXml(TiXmlNode* parent, const std::string& tag, const std::string& value, bool overwrite, bool log);
bool SaveBoolToXml(TiXmlNode* parent, const std::string& tag, bool value, bool overwrite, bool log);

/// A new element linked as the parent's last child; null without a parent.
TiXmlElement* AddXmlElement(const std::string& name, TiXmlNode* parent);
/// Adds a declaration (version "1.0") and the root "All"; null when the document holds a parse error.
TiXmlElement* CreateXmlDocumentRoot(TiXmlDocument& document);
/// Loads the file (a game path) and returns its "All" element, or null (logged when asked).
TiXmlElement* LoadXmlDocument(const std::string& path, TiXmlDocument& document, bool log);

// Value texts (no XML).
std::string BoolToString(bool value);           ///< "true" / "false"
bool StringToBool(const std::string& text);     ///< exactly "true" or "1"
double StringToFloat(const std::string& text);  ///< atof, locale-free
long StringToLong(const std::string& text);     ///< atol
std::string Vector3ToString(const Vector3& v);  ///< "x y z", six significant digits
/// "x y z" in the shortest text that reads back as the same floats: for saves, where six digits would move a walker.
std::string Vector3ToExactString(const Vector3& v);
std::string ColourToString(const Colour& c);    ///< "r g b a"
/// Three pieces split at blanks; anything else gives the zero vector.
Vector3 StringToVector3(const std::string& text);
/// Four pieces r g b a, or three with alpha 1; anything else gives (0, 0, 0, 1).
Colour StringToColour(const std::string& text);
