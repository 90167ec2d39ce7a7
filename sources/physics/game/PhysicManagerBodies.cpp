// Physics description files: loading them once and building physic objects from their bodies.
#include "physics/game/PhysicManager.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/attr/OIPLoader.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"
#include "physics/dynamics/Body.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/ParamReading.h"
#include "physics/game/PhysicObject.h"
#include "physics/game/PhysicsCVars.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Mesh.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Transform.h"

#include <cmath>

namespace Physics {

namespace {

// Names that failed once are not looked up again while the process runs.
std::set<std::string>& failedFiles()
{
    static std::set<std::string> names;
    return names;
}

// Nothing is put between what and the file key, so callers end what with their own separator, as
// in "Wrong body inertia: ".
void logBodyError(const std::string& what, const std::string& fileKey, const std::string& model,
                  const std::string& spec)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << what << fileKey << ":" << model << ":" << spec << "!!!";
    OCC::LogStream::endl(log);
}

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

// The comparison is exact, so 1e-10 is not zero, but -0.0 is. That matters because makeShape()
// negates z and turns a zero offset into -0.0.
bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

void PhysicManager::forgetFailedFiles() { failedFiles().clear(); }

// The key must match the cached spelling, including case. The pointer stays valid until
// unloadPhysicFiles().
const OIP::IAttribute* PhysicManager::getDescription(const std::string& key) const
{
    auto it = descriptions.find(key);
    return it == descriptions.end() ? nullptr : it->second;
}

// The trees are destroyed before the pool they were loaded with is cleared.
void PhysicManager::unloadPhysicFiles()
{
    for (auto& d : descriptions) OIP::destroyTree(d.second);
    descriptions.clear();
    attributePool.clear();
}

bool PhysicManager::loadPhysicBytes(const std::string& key, const void* data, size_t size)
{
    // The first tree under a key wins: later bytes are not even parsed, and the call still
    // succeeds.
    if (descriptions.count(key)) return true;
    // The loader takes a 32-bit size; without this test a length of 4294967301 would be cut to 5.
    if (size > 0xFFFFFFFFu) return false;
    // Marked before loading, so that a tree without children can be destroyed and its pool space
    // handed back.
    const OIP::BlockPool::Mark mark = attributePool.mark();
    OIP::CompoundAttribute* root =
        OIP::loadNamedAttributeTree(key, data, static_cast<uint32_t>(size), attributePool);
    if (!root) return false;
    if (root->childCount() == 0) {
        OIP::destroyTree(root);
        attributePool.rollback(mark);
        return false;
    }
    descriptions[key] = root;
    return true;
}

// Folders are dropped and the tree is cached under the base name, so files of the same name in
// different folders share one tree. The cache key keeps the caller's case, while the lookup and
// the failed set use lower case.
bool PhysicManager::loadPhysicFile(const std::string& fileName)
{
    std::string base, extension;
    SplitPath(fileName, nullptr, &base, &extension);
    // Tested before the failed names, so a tree supplied through loadPhysicBytes() is found even
    // if its file could not be loaded earlier.
    if (descriptions.count(base)) return true;
    std::string lookup = base + extension;
    StringToLower(lookup);
    if (failedFiles().count(lookup)) return false;

    // Only the bare file name is looked up, so a name from data can never reach outside the data tree.
    bool found = false;
    std::vector<uint8_t> bytes;
    if (!lookup.empty() && lookup != "." && lookup != "..") {
        if (VFS::VFSManager* vfs = VFS::VFSManager::getInstance()) {
            const VFS::FileHandle& file = vfs->getFile(lookup, VFS::VFSManager::ByName);
            if (file) {
                const uint32_t n = file->getSize();
                const uint8_t* p = n ? file->getData(0, 0) : nullptr;
                // The bytes are copied out before the file is closed, as p points at the file's
                // own data.
                if (p) bytes.assign(p, p + n);
                file->close();
                found = true;
            }
        } else {
            found = VFS::readGameFile(lookup, bytes);
        }
    }
    if (cvars::d_usedPHYLogName && !cvars::d_usedPHYLogName->getString().empty())
        VFS::LogResourceLookup(lookup, cvars::d_usedPHYLogName->getString(), found);
    if (found && loadPhysicBytes(base, bytes.data(), bytes.size())) return true;
    // A missing file and one that does not parse into a usable tree both end here and are not
    // tried again until forgetFailedFiles().
    failedFiles().insert(lookup);
    return false;
}

// Splits at the last separator: "houses\wall01" gives file key "houses" and body "wall01". The
// file is not loaded here, so loadPhysicFile() must have cached it before. A spec without a
// separator or an uncached file gives null silently; only a missing body is logged.
const OIP::IAttribute* PhysicManager::findBody(const std::string& spec, std::string& fileKey) const
{
    const size_t cut = spec.find_last_of("\\/");
    if (cut == std::string::npos) return nullptr;
    fileKey = spec.substr(0, cut);
    std::string bodyName;
    SplitPath(spec.substr(cut + 1), nullptr, &bodyName, nullptr);
    auto it = descriptions.find(fileKey);
    if (it == descriptions.end()) return nullptr;
    const OIP::IAttribute* bodies = it->second->findChild("Bodies");
    const OIP::IAttribute* body = bodies ? bodies->findChild(bodyName.c_str()) : nullptr;
    if (!body) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "PhysicManager::createPhysicObject: \"" << fileKey << "\" has no body \"" << bodyName << "\"";
        OCC::LogStream::endl(log);
    }
    return body;
}

// Builds one shape from its description entry and hands back the offset, rotation, density and
// mass that the caller needs to sum up the body. Null means that this entry is skipped; the
// outputs are already written by then, so they must not be used. Static shapes carry their offset
// themselves, while moving boxes and spheres with an offset or a turn are wrapped in a transform.
Phisics::Shape* PhysicManager::makeShape(const OIP::IAttribute* entry, bool isStatic, const std::string& fileKey,
                                         const std::string& model, const std::string& spec,
                                         const std::string& bodyName, Vector3& position, Matrix3& rotation,
                                         float& density, float& mass)
{
    Phisics::Space* space = world->getSpace();
    const std::string type = readString(entry, "Type");
    const Vector3 t = readVector(entry, "Translate", Vector3(0.0f, 0.0f, 0.0f));
    const Vector3 angles = readVector(entry, "Rotate", Vector3(0.0f, 0.0f, 0.0f));
    const Vector3 size = readVector(entry, "Size", Vector3(1.0f, 1.0f, 1.0f)) * lengthScale;
    // A cubic metre is 1000000 cubic physics units, so density 1 becomes 0.0001 and that cube
    // weighs 100, which is 1 times massScale.
    density = readFloat(entry, "Density", 1.0f) * massScale / (lengthScale * lengthScale * lengthScale);
    mass = readFloat(entry, "Mass", 0.0f) * massScale;
    // Translate (1, 2, 3) becomes (100, 200, -300).
    position = Vector3(t.x * lengthScale, t.y * lengthScale, -t.z * lengthScale);
    rotation.fromEulerAnglesZYX(angles.z * kDegToRad, angles.y * kDegToRad, angles.x * kDegToRad);
    for (int j = 0; j < 3; ++j) rotation.m[2][j] = -rotation.m[2][j];  // the game's z axis is mirrored

    auto where = [&]() { return "\"" + fileKey + "\" body \"" + bodyName + "\""; };
    // Tested after scaling, so a finite 1e37 that overflows to infinity is caught too. No shape
    // exists yet, so returning needs no cleanup.
    if (!isFinite(position) || !isFinite(angles) || !isFinite(size) || !std::isfinite(density) || !std::isfinite(mass)) {
        logError("PhysicManager::createPhysicObject: " + where() + " has a shape with a non-finite number; skipped");
        return nullptr;
    }
    // Even with zero angles the rotation still holds the z mirror. A centred box or sphere looks
    // the same mirrored, so it needs no transform.
    const bool plain = isZero(angles) && isZero(position);

    if (type == "Mesh") {
        std::vector<float> vertices = readFloats(entry, "Vertices");
        const std::vector<int> triangles = readInts(entry, "Triangles");
        if (vertices.empty() || triangles.empty()) return nullptr;
        // Whole triples are needed by the loop below, which reads k + 2: with 7 indices it would
        // reach for element 8. The index check comes before the mesh is created from them.
        if (vertices.size() % 3 != 0 || triangles.size() % 3 != 0 || Phisics::Mesh::firstBadIndex(vertices, triangles) >= 0) {
            logError("PhysicManager::createPhysicObject: " + where() + " has a mesh of " +
                     std::to_string(vertices.size()) + " coordinates whose " + std::to_string(triangles.size()) +
                     " triangle indices name missing vertices; mesh skipped");
            return nullptr;
        }
        // Vertices are scaled directly; the entry's Size plays no part in a mesh.
        for (float& v : vertices) v *= lengthScale;
        std::vector<int> indices(triangles.size());
        for (size_t k = 0; k < triangles.size(); k += 3) {
            // The mirrored z axis turns the winding: (a, b, c) becomes (c, b, a).
            indices[k] = triangles[k + 2];
            indices[k + 1] = triangles[k + 1];
            indices[k + 2] = triangles[k];
        }
        Phisics::Mesh* mesh = space->createMesh(vertices, indices);
        if (mesh && isStatic) {
            mesh->setPosition(position);
            mesh->setRotation(rotation);
        }
        return mesh;
    }
    // An entry without a Type also ends here. Past this test only three types remain, so the last
    // branch can assume a sphere.
    if (type != "Box" && type != "Ray" && type != "Sphere") {
        logError("PhysicManager::createPhysicObject: " + where() + " has a shape of unknown type \"" + type +
                 "\"; skipped");
        return nullptr;
    }
    // This only logs; the shape is still made.
    if (size.x * size.x + size.y * size.y + size.z * size.z < 1e-7f) logBodyError("wrong size = 0 : ", fileKey, model, spec);

    if (type == "Box") {
        if (isStatic || plain) {
            Phisics::Box* box = space->createBox(size.x, size.y, size.z);
            if (isStatic) {
                box->setPosition(position);
                box->setRotation(rotation);
            }
            return box;
        }
        return space->createTransform(new Phisics::Box(size.x, size.y, size.z), position, rotation);
    }
    if (type == "Ray") {
        // A ray runs along the turned x axis with length size.x, so Size x = 2 without a turn
        // gives (200, 0, 0). Its origin and direction already hold the placement, so no transform
        // is needed.
        const Vector3 direction = rotation * Vector3(size.x, 0.0f, 0.0f);
        return space->createRay(position, direction);
    }
    // Static spheres are spheres too: a box of the sphere's Size would be a different shape altogether.
    if (isStatic || plain) {
        Phisics::Sphere* sphere = space->createSphere(size.x);
        if (isStatic) {
            sphere->setPosition(position);
            sphere->setRotation(rotation);
        }
        return sphere;
    }
    return space->createTransform(new Phisics::Sphere(size.x), position, rotation);
}

// Builds the shapes, sums their masses, moves the origin to the common centre of mass and places
// the result at P and M. The object joins the list only at the very end, so a failed creation
// never leaves an entry behind. The manager owns the returned object; give it up through
// releasePhysicObject().
PhysicObject* PhysicManager::createPhysicObject(const std::string& spec, const std::string& modelName,
                                                const Vector3& P, const Matrix3& M, int groupOverride)
{
    std::string fileKey;
    const OIP::IAttribute* body = findBody(spec, fileKey);
    if (!body) return nullptr;
    const size_t cut = spec.find_last_of("\\/");
    const std::string bodyName = spec.substr(cut + 1);

    const bool isStatic = readBool(body, "Static", false);
    const std::string struckEffect = readString(body, "StruckEffect");
    const std::string tailEffect = readString(body, "TailEffect");
    const std::string materialName = readString(body, "Material");
    const int groupId = readInt(body, "CollisionGroupID", -1);
    const float struckFactor = readFloat(body, "StruckFactor", 100.0f);
    const OIP::IAttribute* list = body->findChild("Shapes");
    if (!list) {
        logError("PhysicManager::createPhysicObject: \"" + fileKey + "\" body \"" + bodyName + "\" has no \"Shapes\"");
        return nullptr;
    }

    Phisics::Mass total;
    total.setZero();
    std::vector<Phisics::Shape*> shapes;
    for (uint32_t i = 0; i < list->childCount(); ++i) {
        Vector3 position(0.0f, 0.0f, 0.0f);
        Matrix3 rotation = Matrix3::identity();
        float density = 0.0f, mass = 0.0f;
        Phisics::Shape* shape = makeShape(list->childAt(i), isStatic, fileKey, modelName, spec, bodyName, position,
                                          rotation, density, mass);
        // A bad entry costs only its own shape; the body is made from the rest.
        if (!shape) continue;
        shapes.push_back(shape);
        Phisics::Mass part;
        part.setZero();
        shape->computeMass(density, mass, part);
        // Turned about the origin first and then moved; the other way round, the offset would be
        // turned as well.
        part.rotate(rotation);
        part.translate(position);
        total.add(part);
    }
    if (shapes.empty()) {
        logError("PhysicManager::createPhysicObject: \"" + fileKey + "\" body \"" + bodyName +
                 "\" has no usable shape; no object made");
        return nullptr;
    }

    PhysicObject* object = new PhysicObject();
    object->shapes = shapes;
    for (Phisics::Shape* s : shapes) s->setOwner(object);
    // Kept as a copy, because the next line shifts the summed mass to the origin and the old
    // centre is still needed for placing.
    const Vector3 c = total.centre;
    total.translate(-c);

    Phisics::Body* rigid = nullptr;
    // If the world has no body left, rigid stays null and the object takes the static path below,
    // where groupOverride is not used.
    if (!isStatic) {
        rigid = world->createBody();
        if (!rigid) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "PhysicManager::createPhysicObject: no free body for \"" << spec
                << "\"; the object is made static";
            OCC::LogStream::endl(log);
        }
    }
    Phisics::Space* space = world->getSpace();
    Vector3 centre = c;
    if (rigid) {
        Quaternion q;
        q.fromRotationMatrix(M);
        rigid->setOrientation(q);
        rigid->setMass(total);
        const float det = total.inertia.determinant();
        // Written as a negated test so that a NaN determinant is refused as well as a zero or
        // negative one.
        if (!(det > 0.0f) || !std::isfinite(total.mass)) {
            for (Phisics::Shape* s : shapes) space->removeLater(s);
            object->shapes.clear();
            delete object;
            world->destroyBody(rigid);
            logBodyError("Wrong body inertia: ", fileKey, modelName, spec);
            return nullptr;
        }
        // Up to 200 in scaled mass counts as light: 1.5 in the file is 150 and gives group 2, 3 is
        // 300 and gives group 1. This applies only when neither the override nor the file names a
        // group.
        const int byMass = total.mass <= 2.0f * massScale ? 2 : 1;
        for (Phisics::Shape* s : shapes) {
            s->setPosition(s->client.position - c);
            s->setCollisionGroup(groupOverride != 0 ? groupOverride : (groupId != -1 ? groupId : byMass));
            world->attachShape(rigid, s);
        }
        // The shapes were moved by -c, so the body is placed at the turned centre to make up for
        // it. With no turn, a shape at x = 100 and c = 40 sits at 60 on a body at 40, which is 100
        // again. The 8 is the inverse of physicsToGameScale, and the two must agree.
        rigid->setPosition(M * c + P * 8.0f);
    } else {
        for (Phisics::Shape* s : shapes) {
            // Without a body there is no shift to the centre of mass; the shapes go straight to
            // world coordinates.
            s->setPosition(M * s->client.position + P * 8.0f);
            s->setRotation(M * s->client.rotation);
            s->setCollisionGroup(groupId != -1 ? groupId : 0);
            world->attachShape(nullptr, s);
        }
        centre = Vector3(0.0f, 0.0f, 0.0f);
    }

    // The model gets the centre of mass in game units, since a moving object's origin lies there;
    // for a static one the offset is zero.
    object->createRenderObject(scene, modelName, centre * physicsToGameScale);
    object->body = rigid;
    object->struckEffect = struckEffect;
    object->struckFactor = struckFactor;
    // Read once per object, so a later change of the CVar reaches only objects made afterwards.
    object->lifetimeMode = cvars::w_physicsParams2->value.f[2];
    if (rigid) {
        object->syncFromBody();
        // From here onBodySynced() can find the object through its body.
        rigid->setUserData(object);
    } else {
        Quaternion q;
        q.fromRotationMatrix(M);
        object->setOrientation(q);
        object->setPosition(P);
    }
    if (!materialName.empty()) {
        object->setMaterial(materialName);
        const MaterialManager* materials = MaterialManager::getInstance();
        // The unknown name is reported only when a material manager exists; the object is kept
        // either way.
        if (materials && object->material == 0)
            logError("PhysicManager::createPhysicObject: \"" + fileKey + "\" body \"" + bodyName +
                     "\" names the unknown material \"" + materialName + "\"");
    }
    // Static objects draw no random number. For even draws between 0 and 1, one moving body in ten
    // gets this far. Without a TailEffect of its own, it then gets the first trail in 30% of
    // cases, the second and third in 20% each, and none in the remaining 30%.
    if (rigid && RandomTable::nextFloat() < 0.1f) {
        // All shapes were given the same group above, so the first one speaks for the object.
        const int group = shapes.front()->getCollisionGroup();
        if (group != 11 && group != 12) {
            const float r = RandomTable::nextFloat();
            std::string trail = tailEffect;
            if (trail.empty()) {
                if (r < 0.3f) trail = "LuaScripts\\AirSmokeFragment\\AirSmokeFragment1.lua";
                else if (r < 0.5f) trail = "LuaScripts\\AirSmokeFragment\\AirSmokeFragment2.lua";
                else if (r < 0.7f) trail = "LuaScripts\\AirSmokeFragment\\AirSmokeFragment3.lua";
            }
            if (!trail.empty()) object->setTailEffect(trail);
        }
    }
    objects.push_back(object);
    return object;
}

// Tests whether the mesh is convex with its triangles facing outwards: no vertex may lie more than
// 0.01 in front of a triangle's plane. Every triangle is tested against every vertex, so the cost
// grows with their product, and a triangle is logged once for each vertex that breaks the rule.
bool PhysicManager::validateMesh(const std::vector<float>& vertices, const std::vector<int>& triangles)
{
    const int count = static_cast<int>(vertices.size() / 3);
    auto vertex = [&](int i) { return Vector3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]); };
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        const int a = triangles[k], b = triangles[k + 1], c = triangles[k + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        const Vector3 v0 = vertex(a);
        // The c edge comes first, which sets the front side. For a = (0, 0, 0), b = (1, 0, 0), c =
        // (0, 1, 0) the normal is (0, 0, -1), so a vertex at z = -1 is reported and one at z = 1
        // is not.
        const Vector3 n = Phisics::cross(vertex(c) - v0, vertex(b) - v0);
        const float len = Phisics::length(n);
        // A triangle without area has no plane, and dividing by its zero length would make the
        // distance meaningless.
        if (len <= 0.0f) continue;
        for (int i = 0; i < count; ++i) {
            if (Phisics::dot(vertex(i) - v0, n) / len > 0.01f) {
                std::ostream& log = OCC::LogStream::beginEntry("ERROR");
                log << "Physic mesh is wrong! Bad triangle: " << k / 3;
                OCC::LogStream::endl(log);
            }
        }
    }
    return true;
}

}  // namespace Physics
