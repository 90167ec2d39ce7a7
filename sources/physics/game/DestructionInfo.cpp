/** @file DestructionInfo.cpp Reading the destruction ports of a description file. */
#include "physics/game/DestructionInfo.h"

#include "core/attr/XmlValues.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"

#include <tinyxml.h>

#include <cmath>
#include <set>

namespace Physics {

namespace {

constexpr float kDegrees = 0.017453292f;

// One NaN or infinite component fails the whole vector, which lets load refuse a port with a
// single test for each vector.
bool finite3(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// File metres, z pointing the other way, to game units.
Vector3 toGameUnits(const Vector3& v) { return Vector3(v.x, v.y, -v.z) * (100.0f * 0.125f); }

/// A name from data must stay inside the data tree: no parent steps, no root, no drive.
bool safeRelativeName(const std::string& name)
{
    // An absent FileName is read as an empty string and passes, so a port is not refused for
    // lacking a model name.
    if (name.empty()) return true;
    if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    // Only a whole part equal to ".." refuses the name; one such as "wall..old" passes.
    for (const std::string& part : SplitString(name, "/\\"))
        if (part == "..") return false;
    return true;
}

void reportPort(const std::string& path, const std::string& owner, const std::string& port, const std::string& why)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "DestructionInfo::load: " << path;
    if (!owner.empty()) log << " (" << owner << ")";
    log << ": " << port << " " << why;
    OCC::LogStream::endl(log);
}

}  // namespace

// Works in two passes: the first turns each recognised object into a record, the second checks the
// hit points' lists against all the names gathered. Nothing is cleared beforehand, so a second
// call adds to the ports already held.
bool DestructionInfo::load(const TiXmlElement* all, const std::string& path, const std::string& owner)
{
    if (!all) return true;
    std::string dir, base;
    SplitPath(path, &dir, &base, nullptr);

    for (const TiXmlElement* object = all->FirstChildElement("Object"); object;
         object = object->NextSiblingElement("Object")) {
        const std::string name = LoadStringFromXml(object, "Name", "");
        // rfind with position 0 can match only at the start, so this is a prefix test. Objects
        // with other names are skipped without a message.
        const bool isD = name.rfind("DPort", 0) == 0;
        const bool isHE = !isD && name.rfind("HEPort", 0) == 0;
        const bool isHC = !isD && !isHE && name.rfind("HCPort", 0) == 0;
        if (!isD && !isHE && !isHC) continue;

        const Vector3 zero(0, 0, 0);
        const Vector3 rotate = LoadVectorFromXml(object, "Rotate", zero);
        const Vector3 translate = LoadVectorFromXml(object, "Translate", zero);
        // Tested before any record is built, since a NaN here would spread into every position and
        // rotation computed from the port.
        if (!finite3(rotate) || !finite3(translate)) {
            reportPort(path, owner, name, "has values that are not finite numbers; the port is left out");
            continue;
        }
        if (isD) {
            DPortInfo port;
            port.name = name;
            port.rotate = rotate * kDegrees;
            // One file metre is 12.5 game units: a Translate of (2, 0, 4) becomes (25, 0, -50).
            port.translate = toGameUnits(translate);
            const std::string file = LoadStringFromXml(object, "FileName", "");
            if (!safeRelativeName(file)) {
                reportPort(path, owner, name, "names a model outside the data folder; the port is left out");
                continue;
            }
            port.meshFile = dir + file + ".obj";
            port.physicBody = base + "\\" + LoadStringFromXml(object, "PhysicBody", "");
            dPorts.push_back(std::move(port));
        } else if (isHE) {
            HEPortInfo port;
            port.name = name;
            // The stored y has its sign changed, and DestructionState::destructParts changes it
            // again when it builds the matrix. Change one place only together with the other.
            port.rotate = Vector3(rotate.x, -rotate.y, rotate.z) * kDegrees;
            port.translate = toGameUnits(translate);
            port.fileName = LoadStringFromXml(object, "FileName", "");
            port.type = LoadStringFromXml(object, "Type", "");
            // emplace keeps the first effect of a name; a later one with the same name is dropped
            // without a message.
            hePorts.emplace(name, std::move(port));
        } else {
            HCPortInfo port;
            port.name = name;
            port.translate = toGameUnits(translate);
            port.destructNames.reserve(20);
            LoadStringListFromXml(object, "DestructName", port.destructNames);
            hcPorts.push_back(std::move(port));
        }
    }

    // A list entry naming no port of the description can never act; say so and drop it.
    std::set<std::string> known;
    // Collected only after all objects are read, so a list may name a port that stands later in
    // the file.
    for (const DPortInfo& p : dPorts) known.insert(p.name);
    for (const auto& [name, p] : hePorts) known.insert(name);
    for (const HCPortInfo& p : hcPorts) known.insert(p.name);
    for (HCPortInfo& p : hcPorts) {
        // The index advances only past a name that is kept; after an erase the next name has moved
        // into the same place.
        for (size_t i = 0; i < p.destructNames.size();) {
            if (known.count(p.destructNames[i])) {
                ++i;
                continue;
            }
            reportPort(path, owner, p.name, "names the unknown port \"" + p.destructNames[i] + "\"; the name is left out");
            p.destructNames.erase(p.destructNames.begin() + std::ptrdiff_t(i));
        }
    }
    return true;
}

// The pointer leads into dPorts, so it holds only until that vector changes, for instance through
// another load.
const DPortInfo* DestructionInfo::findCollisionBody() const
{
    for (const DPortInfo& p : dPorts)
        if (p.name == kCollisionBody) return &p;
    return nullptr;
}

}  // namespace Physics
