/** @file BasicHouse.cpp House types, their description files and locators. */
#include "map/houses/BasicHouse.h"

#include "core/attr/Attr.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "map/MapUnitFace.h"
#include "map/objects/MapServices.h"

#include <tinyxml.h>

#include <cmath>
#include <set>

namespace {

// readParams copies this value into a type that gives no KillInsideUnitProb of its own, so
// changing it later does not reach types already read.
CVar* ai_tlHouseInKillProb = CVar_Register("ai_tlHouseInKillProb", CVAR_FLOAT, "0.01", CVAR_GROUP_AI,
                                           "default probability to kill soldier in house by bullet");

// Radians per degree: a file angle of 90 becomes about 1.5708.
constexpr float kDegrees = 0.017453292f;

std::string lowered(std::string text) { return StringToLower(text); }

bool finiteVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The text of a child of any type, else the fallback.
std::string attrString(const AttrHolder& entry, const std::string& key, const std::string& fallback)
{
    const Attr::AttributePtr& a = entry.getAttribute(key);
    return a ? a->getText() : fallback;
}

}  // namespace

// --- HouseLocator

HouseLocator::HouseLocator(const std::string& n, int t, const Vector3& p, const Vector3& r, const Vector3& s,
                           const std::string& d)
    : name(lowered(n)), data(d), position(p), rotation(r), scale(s), type(t)
{
}

// The angles go through a matrix because their X, Y, Z order is part of the result; the same three
// angles applied in another order would turn the locator differently.
Quaternion HouseLocator::getRotation() const
{
    Matrix3 m;
    m.fromEulerAnglesXYZ(rotation.x, rotation.y, rotation.z);
    Quaternion q;
    q.fromRotationMatrix(m);
    return q;
}

void HouseLocator::getPositionAndDirection(Vector3& p, Vector3& direction) const
{
    p = position;
    direction = getRotation().rotate(Vector3(0, 0, -1));
}

// Both vectors have length one, so the dot product is the cosine of the angle between them. A
// point 60 degrees off the forward direction gives 0.5 and passes; one 70 degrees off gives about
// 0.34 and fails. The limit lies near 66 degrees.
bool HouseLocator::facesPoint(const Vector3& point) const
{
    Vector3 p, forward;
    getPositionAndDirection(p, forward);
    Vector3 to = point - p;
    to.normalize();
    return to.dotProduct(forward) > 0.4f;
}

bool HouseLocator::faces(const MapUnitFace* unit, const HouseLocator* locator)
{
    if (!unit || !locator) return false;
    return locator->facesPoint(unit->getPosition());
}

// --- CBasicHouse

CBasicHouse::~CBasicHouse() { clearLocators(); }

// The map holds plain pointers, so the locators are deleted before the lists go. The map is left
// empty, which lets loadDescription fill it again.
void CBasicHouse::clearLocators()
{
    for (auto& [type, list] : locators)
        for (HouseLocator* l : list) delete l;
    locators.clear();
}

// Case is ignored. Any text not listed, including the empty text readParams passes for a missing
// "Type", gives Trench.
int CBasicHouse::parseKind(const std::string& text)
{
    const std::string t = lowered(text);
    if (t == "habitation") return Habitation;
    if (t == "village") return Village;
    if (t == "culture") return Culture;
    if (t == "industrial") return Industrial;
    if (t == "bridge") return Bridge;
    return Trench;
}

int CBasicHouse::parseRegion(const std::string& text)
{
    const std::string t = lowered(text);
    if (t == "east_europe") return EastEurope;
    if (t == "west_europe") return WestEurope;
    if (t == "africa") return Africa;
    return OtherRegion;
}

void CBasicHouse::readParams(const AttrHolder& entry, const std::string& entryName)
{
    name = entryName;
    region = parseRegion(attrString(entry, "Region", ""));
    kind = parseKind(attrString(entry, "Type", ""));
    modelFile = attrString(entry, "ObjFile", "NoInXml");
    SplitPath(modelFile, nullptr, &baseName, nullptr);
    killProbability = ai_tlHouseInKillProb->getFloat();
    // Presence is tested before the value is read, so an explicit 0 in the entry stays 0 and does
    // not fall back to the default.
    if (entry.getAttribute("KillInsideUnitProb"))
        killProbability = float(StringToFloat(attrString(entry, "KillInsideUnitProb", "0")));
}

std::string CBasicHouse::descriptionFileOf(const std::string& model)
{
    // "barn.obj" gives "barn.xml"; a name without a dot just gets the extension added.
    const size_t dot = model.rfind('.');
    return (dot == std::string::npos ? model : model.substr(0, dot)) + ".xml";
}

bool CBasicHouse::loadDescription(const std::string& model)
{
    // The document owns the parsed elements, so it has to live until the other overload has
    // finished with them. When the file cannot be read, the method returns before anything is
    // cleared and the type keeps what it had.
    TiXmlDocument document;
    const std::string path = descriptionFileOf(model);
    const TiXmlElement* all = map::loadXmlFile(path, document, false);
    if (!all) return false;
    return loadDescription(all, path);
}

bool CBasicHouse::loadDescription(const TiXmlElement* all, const std::string& path)
{
    if (!all) return false;
    clearLocators();
    // Starting from an empty description keeps ports of an earlier reading out of this one.
    objectDescription = Physics::DestructionInfo();
    const Vector3 zero(0, 0, 0);
    for (const TiXmlElement* object = all->FirstChildElement("Object"); object;
         object = object->NextSiblingElement("Object")) {
        const std::string objectName = LoadStringFromXml(object, "Name", "");
        // A search that may match just at position 0 is a prefix test, and it minds case:
        // "HPort_1" is taken, "hport_1" is skipped.
        if (objectName.rfind("HPort", 0) != 0) continue;
        const std::string typeText = lowered(LoadStringFromXml(object, "LocatorType", ""));
        // An unknown type text leaves LocatorNone; the locator is still kept, in the list under
        // key 0.
        int type = LocatorNone;
        if (typeText == "entry") type = LocatorEntry;
        else if (typeText == "fire") type = LocatorFire;
        else if (typeText == "info") type = LocatorInfo;
        else if (typeText == "bridge") type = LocatorBridge;

        const Vector3 r = LoadVectorFromXml(object, "Rotate", zero);
        const Vector3 t = LoadVectorFromXml(object, "Translate", zero);
        const Vector3 s = LoadVectorFromXml(object, "Scale", zero);
        if (!finiteVector(r) || !finiteVector(t) || !finiteVector(s)) {
            map::logError("CBasicHouse::loadDescription: " + path + " (" + name + "): locator " + objectName +
                          " has values that are not finite numbers; it is left out");
            continue;
        }
        // Degrees become radians and the Y angle changes sign, to go with the mirrored Z of the
        // position below.
        const Vector3 rotation(r.x * kDegrees, -r.y * kDegrees, r.z * kDegrees);
        // The two factors make 12.5 and Z is mirrored: (2, 1, 4) in the file becomes (25, 12.5,
        // -50).
        const Vector3 position(t.x * 100.0f * 0.125f, t.y * 100.0f * 0.125f, -t.z * 100.0f * 0.125f);
        std::string data;
        const std::string placement = LoadStringFromXml(object, "UnitPlacementType", "");
        if (type == LocatorBridge) data = lowered(LoadStringFromXml(object, "BridgeType", ""));
        if (type == LocatorFire) data = placement;
        // This comes last so that an art placement replaces whatever the type put into data. It
        // also reaches entries, whose data is empty otherwise.
        if (placement == "art_fire" || placement == "art_entry") data = placement;

        auto* locator = new HouseLocator(objectName, type, position, rotation, s, data);
        // Links are lower-cased because the locator's constructor lower-cases names, and the two
        // are compared below. "HPort_1*HPort_2" gives "hport_1" and "hport_2".
        if (type == LocatorBridge)
            for (const std::string& link : SplitString(lowered(LoadStringFromXml(object, "LinkToList", "")), "*"))
                locator->links.push_back(link);
        locators[type].push_back(locator);
    }

    // A link must name a joint of the same piece; one that names none can never be followed.
    auto bridges = locators.find(LocatorBridge);
    if (bridges != locators.end()) {
        // The names are collected before any link is tested, so a link may point to a joint that
        // comes later in the file.
        std::set<std::string> names;
        for (const HouseLocator* l : bridges->second) names.insert(l->name);
        for (HouseLocator* l : bridges->second)
            for (size_t i = 0; i < l->links.size();) {
                if (names.count(l->links[i])) {
                    ++i;
                    continue;
                }
                map::logError("CBasicHouse::loadDescription: " + path + " (" + name + "): locator " + l->name +
                              " links to the missing locator \"" + l->links[i] + "\"; the link is left out");
                // Erasing moves the next link into place i, so i stays put. With links a, x, b and
                // x missing, x goes at i = 1 and b is tested at i = 1 next.
                l->links.erase(l->links.begin() + std::ptrdiff_t(i));
            }
    }

    // A house without firing positions cannot be entered.
    auto fire = locators.find(LocatorFire);
    if (fire == locators.end() || fire->second.empty()) {
        auto entry = locators.find(LocatorEntry);
        if (entry != locators.end()) {
            for (HouseLocator* l : entry->second) delete l;
            locators.erase(entry);
        }
    }

    // When the ports fail to load, the type stays unloaded although its locators are filled. The
    // next getter then reads the file again and deletes these locators, so pointers to them must
    // not be kept across that call.
    loaded = objectDescription.load(all, path, name);
    return loaded;
}

// The public members locators and objectDescription can still be empty until a getter has passed
// through here; read them through the getters.
void CBasicHouse::ensureLoaded()
{
    if (!loaded) loadDescription(modelFile);
}

const std::vector<Physics::DPortInfo>& CBasicHouse::getCollisionPorts()
{
    ensureLoaded();
    return objectDescription.dPorts;
}

const std::map<std::string, Physics::HEPortInfo>& CBasicHouse::getEffectPorts()
{
    ensureLoaded();
    return objectDescription.hePorts;
}

const std::vector<Physics::HCPortInfo>& CBasicHouse::getDestructPorts()
{
    ensureLoaded();
    return objectDescription.hcPorts;
}

const HouseLocatorMap& CBasicHouse::getLocators()
{
    ensureLoaded();
    return locators;
}

// The reference leads into this type, so it is valid as long as the type lives; another reading
// replaces the contents in place.
const Physics::DestructionInfo& CBasicHouse::getDestructionInfo()
{
    ensureLoaded();
    return objectDescription;
}
