/** @file DestructionInfo.h How a house or misc object type breaks: its collision body, pieces, effects and hit points. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace Physics {

/** A body port: "DPort_CollisionBody" is the intact object's body, every other port a piece. */
struct DPortInfo {
    std::string name;
    Vector3 translate{0, 0, 0};  ///< game units, relative to the object
    Vector3 rotate{0, 0, 0};     ///< Euler angles, radians
    std::string meshFile;        ///< the piece's model ("folder\name.obj")
    std::string physicBody;      ///< "file\body" of the object's physics description
};

/** A particle effect started when the port of its name goes. */
struct HEPortInfo {
    std::string name;
    Vector3 translate{0, 0, 0};
    Vector3 rotate{0, 0, 0};  ///< radians, y negated on reading
    std::string fileName;     ///< the effect's script
    std::string type;         ///< kept as written ("pipesmoke" marks chimney smoke)
};

/** A hit point: when its health drops below zero the names of its list go. */
struct HCPortInfo {
    std::string name;
    Vector3 translate{0, 0, 0};
    std::vector<std::string> destructNames;
};

/**
 * The parsed destruction description of one house or misc type: the objects of the type's
 * description file whose names begin "DPort", "HEPort" or "HCPort". Flag bit 0 is set once the
 * piece models have been preloaded, so the other instances of the type skip that.
 *
 * Ports whose values cannot be used (not finite numbers, a model name reaching out of the data
 * folder, a list naming no port) are left out with an "ERROR" naming the file and the owner; the
 * rest of the description stays usable.
 *
 * Owns: its records. Copies whole (misc types are copied).
 */
class DestructionInfo : public OCC::FlagObject<unsigned char> {
public:
    static constexpr unsigned char FLAG_MESHES_PRELOADED = 1;
    static constexpr const char* kCollisionBody = "DPort_CollisionBody";

    /**
     * Appends the ports of the element "All" of a description file read from `path`. `owner`
     * names the house or misc type in messages. Always true (a file without ports is fine).
     */
    bool load(const TiXmlElement* all, const std::string& path, const std::string& owner = std::string());

    /// The collision-body port, or null.
    const DPortInfo* findCollisionBody() const;
    bool empty() const { return dPorts.empty() && hePorts.empty() && hcPorts.empty(); }

    std::vector<DPortInfo> dPorts;
    std::map<std::string, HEPortInfo> hePorts;
    std::vector<HCPortInfo> hcPorts;
};

}  // namespace Physics
