/** @file CopyBuffer.cpp The copy buffer's records and its file. */
#include "editor/level/CopyBuffer.h"

#include <tinyxml.h>

#include <cmath>

#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "core/diag/LogStream.h"
#include "editor/EditorLog.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeTypes.h"

namespace {

// Ties a group's tag to the one record tag accepted inside it. writeText needs only the group
// name, since the record's tag comes from the object's own save; readText checks both.
struct KindNames {
    const char* group;
    const char* record;
};
// Indexed by CopyBuffer::Kind, so the order here must follow KIND_TREE = 0, KIND_MISC = 1,
// KIND_HOUSE = 2. A new kind needs a row here and a larger count in writeText and readText.
constexpr KindNames kKindNames[3] = {{"Trees", "Tree"}, {"Miscs", "Misc"}, {"Houses", "House"}};

// NaN fails this test as well as infinity; readText relies on that by giving NaN as the default
// for a missing position.
bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

CopyBuffer::CopyBuffer() = default;
CopyBuffer::~CopyBuffer() = default;

Vector3 CopyBuffer::Record::offset() const { return LoadVectorFromXml(element.get(), "Pos", Vector3(0, 0, 0)); }

// The object writes itself under a temporary holder and the first element it wrote becomes the
// record. Another kind of object, or one that writes nothing, returns false with the buffer
// unchanged.
bool CopyBuffer::add(TLBaseObject& object, const Vector3& origin)
{
    Kind kind;
    if (dynamic_cast<CTacticTree*>(&object)) kind = KIND_TREE;
    else if (dynamic_cast<CTacticMapMisc*>(&object)) kind = KIND_MISC;
    else if (dynamic_cast<CHouse*>(&object)) kind = KIND_HOUSE;
    else return false;
    TiXmlElement holder("Holder");
    object.save(&holder);
    TiXmlElement* saved = holder.FirstChildElement();
    if (!saved) return false;
    // An object at x = 120 copied with the origin at x = 100 is stored with x = 20. The height
    // difference is thrown away on the next line.
    Vector3 relative = object.getPosition() - origin;
    relative.y = kBufferHeight;
    SaveVectorToXml(saved, "Pos", relative, true, false);
    // The clone is needed because the holder is a local that deletes its children when the method
    // returns.
    records.push_back({kind, std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(saved->Clone()))});
    return true;
}

std::string CopyBuffer::writeText(const std::string& mapName) const
{
    TiXmlDocument document;
    TiXmlElement* all = CreateXmlDocumentRoot(document);
    if (!all) return std::string();
    SaveStringToXml(all, "Map", mapName, false, false);
    TiXmlElement* groups[3] = {nullptr, nullptr, nullptr};
    for (const Record& record : records) {
        // A reference to the array slot, so a group made here is found again by later records.
        // House, tree, house gives "Houses" with two records, followed by "Trees" with one.
        TiXmlElement*& group = groups[record.kind];
        if (!group) group = AddXmlElement(kKindNames[record.kind].group, all);
        // TinyXML inserts a copy, so the record keeps its own element and the buffer can be
        // written again.
        group->InsertEndChild(*record.element);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

// Fills `why` only when it returns false. A missing "Type" reads as -1 and a missing "Name" as
// empty; a missing manager also makes the type unknown.
bool CopyBuffer::knownType(Kind kind, const TiXmlElement& element, std::string& why)
{
    switch (kind) {
    case KIND_TREE: {
        const long type = LoadLongFromXml(&element, "Type", -1);
        const CTreeManager* trees = CTreeManager::getInstance();
        if (trees && trees->findType(int(type))) return true;
        why = "the tree type " + std::to_string(type) + " is unknown";
        return false;
    }
    case KIND_MISC: {
        const long type = LoadLongFromXml(&element, "Type", -1);
        MiscsManager* miscs = MiscsManager::getInstance();
        // The range is tested before the lookup narrows the number to int: 70000 is refused here
        // without asking the manager.
        if (type >= 0 && type <= 0xFFFF && miscs && miscs->types().count(int(type))) return true;
        why = "the misc type " + std::to_string(type) + " is unknown";
        return false;
    }
    case KIND_HOUSE: {
        const std::string name = LoadStringFromXml(&element, "Name", "");
        const CHouseManager* houses = CHouseManager::getInstance();
        if (houses && !name.empty() && houses->findType(name)) return true;
        why = "the house type \"" + name + "\" is unknown";
        return false;
    }
    }
    return false;
}

// The old records go first, so each early return leaves the buffer empty. True means that the root
// was found; it is returned even when each record was skipped.
bool CopyBuffer::readText(const std::string& text, const std::string& source, const std::string& mapName)
{
    records.clear();
    TiXmlDocument document;
    std::string reason;
    if (!core::parseXml(document, text.c_str(), &reason)) {
        editorLog("ERROR", "CEditor::loadCopyBuffer: \"" + source + "\" is no XML file" + (reason.empty() ? "" : ": " + reason));
        return false;
    }
    const TiXmlElement* all = document.FirstChildElement("All");
    if (!all) {
        editorLog("ERROR", "CEditor::loadCopyBuffer: \"" + source + "\" has no root All: it is no copy buffer");
        return false;
    }
    const std::string from = LoadStringFromXml(all, "Map", "");
    // Compared only when both names are known, so a buffer without a map name loads without this
    // warning.
    if (!from.empty() && !mapName.empty() && from != mapName)
        editorLog("WARNING", "CEditor::loadCopyBuffer: \"" + source + "\" was copied on the map \"" + from + "\", not \"" + mapName +
                                 "\"; its objects are pasted all the same");
    for (const TiXmlElement* group = all->FirstChildElement(); group; group = group->NextSiblingElement()) {
        int kind = -1;
        for (int k = 0; k < 3; ++k)
            if (group->ValueStr() == kKindNames[k].group) kind = k;
        // "Map" stands beside the groups under the root, so it is passed over before the
        // unknown-group warning.
        if (group->ValueStr() == "Map") continue;
        if (kind < 0) {
            editorLog("WARNING", "CEditor::loadCopyBuffer: \"" + source + "\" holds the unknown group \"" + group->ValueStr() + "\"; it is skipped");
            continue;
        }
        for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
            std::string why;
            // The tests run from tag to position to type, and the first that fails supplies the
            // reason. knownType writes its own reason, so a refused type falls through to the
            // warning below.
            if (e->ValueStr() != kKindNames[kind].record) {
                why = "the group " + std::string(kKindNames[kind].group) + " holds no " + kKindNames[kind].record;
            } else if (!finite(LoadVectorFromXml(e, "Pos", Vector3(NAN, NAN, NAN)))) {
                why = "it has no position";
            } else if (knownType(Kind(kind), *e, why)) {
                records.push_back({Kind(kind), std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(e->Clone()))});
                continue;
            }
            editorLog("WARNING", "CEditor::loadCopyBuffer: \"" + source + "\": an element \"" + e->ValueStr() +
                                     "\" is skipped: " + why);
        }
    }
    return true;
}
