/** @file Aircraft.cpp Writes the aircraft and the balloon: box-built models, two-tone textures, descriptions with ports, twins. */
#include "Aircraft.h"

#include "core/maths/Quaternion.h"
#include "platform/gfx/Image.h"
#include "render/model/Animation.h"
#include "render/model/AnimationFile.h"
#include "render/model/BoxFaces.h"
#include "render/model/MeshFile.h"
#include "render/model/SkinnedMeshFile.h"

#include <cmath>
#include <sstream>

namespace Aircraft {

namespace {

constexpr float kPi = 3.14159265358979323846f;
/// File units per metre, as every unit model (read at the mesh scale 0.125: 12.5 game units a metre).
constexpr float kScale = 100.0f;
const char* const kModels = "Objects/Units/Aircraft/";
const char* const kUnits = "Units/Aircraft/";

File text(const std::string& path, const std::string& s) { return {path, std::vector<uint8_t>(s.begin(), s.end())}; }

/// An 8 × 8 texture of two colours in broad diagonal bands (BGRA), as a TGA file.
std::vector<uint8_t> bands(uint32_t a, uint32_t b)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t c = ((x + y) / 3) % 2 ? a : b;
            px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF});
        }
    return gfx::encodeTga(px.data(), 8, 8, false, false, true);
}

MeshFile::Material material(const std::string& name, const std::string& texture)
{
    MeshFile::Material m;
    m.name = name;
    m.texture = texture;
    m.specular = false;
    return m;
}

/// A static model made of boxes (metres about the part's origin, +z ahead, y up).
class Model {
public:
    explicit Model(std::vector<MeshFile::Material> materials) { m_data.materials = std::move(materials); }
    Model& box(const Vector3& centre, const Vector3& half, uint32_t materialIndex = 0)
    {
        forEachBoxFace(centre * kScale, half * kScale, [&](const Vector3* c, const Vector3& n) {
            const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            uint16_t i[4];
            for (int k = 0; k < 4; ++k) i[k] = m_data.addVertex(c[k], n, uv[k][0], uv[k][1]);
            // The loader mirrors z, which turns the faces round: they are listed the other way here.
            m_data.addTriangle(i[0], i[2], i[1], materialIndex);
            m_data.addTriangle(i[0], i[3], i[2], materialIndex);
        });
        return *this;
    }
    std::vector<uint8_t> bytes()
    {
        m_data.fitMirroredBox();
        return MeshFile::write(m_data);
    }

private:
    MeshFile::Data m_data;
};

std::string num(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string vec(const Vector3& v) { return num(v.x) + ", " + num(v.y) + ", " + num(v.z); }

/// A parameter tree in the parameter files' XML form.
class Tree {
public:
    Tree& open(const std::string& name)
    {
        line("<object name=\"" + name + "\">");
        ++m_depth;
        return *this;
    }
    Tree& close()
    {
        --m_depth;
        line("</object>");
        return *this;
    }
    Tree& text(const std::string& key, const std::string& v)
    {
        line("<string name=\"" + key + "\" value=\"" + v + "\" />");
        return *this;
    }
    Tree& number(const std::string& key, float v)
    {
        line("<float name=\"" + key + "\" value=\"" + num(v) + "\" />");
        return *this;
    }
    Tree& integer(const std::string& key, int v)
    {
        line("<integer name=\"" + key + "\" value=\"" + std::to_string(v) + "\" />");
        return *this;
    }
    Tree& vector(const std::string& key, const Vector3& v)
    {
        line("<fvector name=\"" + key + "\" value=\"" + vec(v) + "\" />");
        return *this;
    }
    std::string str(const std::string& comment) const
    {
        return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<!-- " + comment +
               " Written by writefigures (tools/figurewriter); rerun it, do not edit. -->\n<root>\n" + m_text.str() + "</root>\n";
    }

private:
    void line(const std::string& s) { m_text << std::string(size_t(4 * m_depth), ' ') << s << "\n"; }
    std::ostringstream m_text;
    int m_depth = 1;
};

/// A ".phy" twin of one box body (metres; the size is the whole box).
std::string twin(const std::string& what, const std::string& body, const std::string& materialName, const Vector3& size,
                 const Vector3& centre, float mass)
{
    Tree t;
    t.open("Physics").open("Bodies").open(body).text("Material", materialName).integer("CollisionGroupID", 12);
    t.open("Shapes").open("0").text("Type", "Box").vector("Size", size);
    if (!(centre == Vector3::ZERO)) t.vector("Translate", centre);
    t.number("Mass", mass).close().close().close().close().close();
    return t.str("The body of " + what + ".");
}

// ---- the planes ----

/// A propeller: hub and two blades across the plane's nose, spinning about the part's own x axis.
std::vector<uint8_t> propeller(float radius)
{
    return Model({material("metal", "plane_metal.tga")})
        .box({0, 0, 0}, {0.15f, 0.15f, 0.15f})
        .box({0, radius * 0.5f, 0}, {0.04f, radius * 0.5f, 0.1f})
        .box({0, -radius * 0.5f, 0}, {0.04f, radius * 0.5f, 0.1f})
        .bytes();
}

/// A wing gun's barrel, pointing ahead.
std::vector<uint8_t> gunBarrel() { return Model({material("metal", "plane_metal.tga")}).box({0, 0, 0.25f}, {0.04f, 0.04f, 0.35f}).bytes(); }

std::vector<uint8_t> fighterModel()
{
    return Model({material("airframe", "plane_fighter.tga")})
        .box({0, 0, 0}, {0.5f, 0.55f, 3.6f})           // fuselage
        .box({0, 0, 3.75f}, {0.6f, 0.6f, 0.3f})        // engine cowl
        .box({0, 0.65f, 0.3f}, {0.35f, 0.2f, 0.6f})    // canopy
        .box({0, -0.25f, 0.8f}, {5.0f, 0.1f, 0.9f})    // wings
        .box({0, 0.1f, -3.3f}, {1.8f, 0.06f, 0.4f})    // tailplane
        .box({0, 0.8f, -3.3f}, {0.06f, 0.7f, 0.4f})    // fin
        .bytes();
}

std::vector<uint8_t> bomberModel()
{
    return Model({material("airframe", "plane_bomber.tga")})
        .box({0, 0, 0}, {0.9f, 1.0f, 6.4f})            // fuselage
        .box({0, 0.1f, 6.7f}, {0.7f, 0.7f, 0.4f})      // glazed nose
        .box({0, 1.15f, 2.0f}, {0.5f, 0.25f, 0.9f})    // cockpit
        .box({0, -0.2f, 1.0f}, {10.0f, 0.15f, 1.4f})   // wings
        .box({-3.5f, -0.1f, 2.4f}, {0.55f, 0.55f, 1.3f})  // engines
        .box({3.5f, -0.1f, 2.4f}, {0.55f, 0.55f, 1.3f})
        .box({0, 0.3f, -6.0f}, {3.2f, 0.08f, 0.7f})    // tailplane
        .box({0, 1.5f, -6.0f}, {0.08f, 1.3f, 0.7f})    // fin
        .bytes();
}

std::vector<uint8_t> scoutModel()
{
    return Model({material("airframe", "plane_scout.tga")})
        .box({0, 0, 0}, {0.45f, 0.5f, 3.3f})           // fuselage
        .box({0, 0, 3.45f}, {0.5f, 0.5f, 0.25f})       // engine cowl
        .box({0, 0.95f, 0.7f}, {5.5f, 0.08f, 0.8f})    // high wing
        .box({-1.2f, 0.45f, 0.7f}, {0.04f, 0.45f, 0.04f})  // struts
        .box({1.2f, 0.45f, 0.7f}, {0.04f, 0.45f, 0.04f})
        .box({0, 0.1f, -3.0f}, {1.6f, 0.06f, 0.35f})   // tailplane
        .box({0, 0.7f, -3.0f}, {0.06f, 0.6f, 0.35f})   // fin
        .box({-0.7f, -0.8f, 1.2f}, {0.08f, 0.3f, 0.08f})  // wheels
        .box({0.7f, -0.8f, 1.2f}, {0.08f, 0.3f, 0.08f})
        .bytes();
}

/// A propeller port: a rotating part at the point of the airframe, turned so that its spin axis is the nose's.
void propellerPort(Tree& t, const std::string& entry, const Vector3& at)
{
    t.open(entry).text("UnitType", "RotateUnit").text("RotateUnitType", "Propeller").text("Mesh", "plane_propeller.bin");
    t.vector("Translate", at).vector("Rotate", {0, 90, 0}).close();
}

struct PlaneSpec {
    std::string row, what, model, engineSound;
    std::vector<Vector3> propellers;  ///< metres on the airframe
    std::vector<Vector3> guns;        ///< the wing guns on the mount (none: no mount)
};

std::string planeDescription(const PlaneSpec& s)
{
    Tree t;
    t.open(s.row).text("Mesh", s.model).text("PhysicBody", s.row + "\\Plane").text("EngineSndFx", s.engineSound);
    t.text("DeadSndFx", "DeadPlane").text("DeadEffect", "GroundExplo");
    t.open("SubUnits");
    for (size_t i = 0; i < s.propellers.size(); ++i) propellerPort(t, "Propeller" + std::to_string(i + 1), s.propellers[i]);
    if (!s.guns.empty()) {
        // The mount holds the guns fixed along the nose; each gun fires from its port ahead of the barrel.
        t.open("Guns").text("UnitType", "Cannon").text("NameID", s.row + "_guns").vector("Translate", {0, -0.25f, 1.4f});
        t.open("SubUnits");
        for (size_t i = 0; i < s.guns.size(); ++i) {
            t.open("Gun" + std::to_string(i + 1)).text("UnitType", "CannonRecoil").text("NameID", s.row + "_mg");
            t.text("Mesh", "plane_gun.bin").vector("Translate", s.guns[i]);
            t.open("SubUnits").open("EPort_Fire").text("UnitType", "EffectUnit").vector("Translate", {0, 0, 0.65f}).close().close();
            t.close();
        }
        t.close().close();
    }
    t.close().close();
    return t.str("The unit description of \"" + s.row + "\": " + s.what + ".");
}

// ---- the balloon ----

enum BalloonBone { Root = 0, Observer, Arms, kBalloonBoneCount };

struct BalloonBoneDef {
    const char* name;
    int parent;
    Vector3 rest;  ///< the joint at rest, metres
};

const BalloonBoneDef kBalloonBones[kBalloonBoneCount] = {
    {"Geom_Root", -1, {0, 0, 0}},
    {"Geom_Observer", 0, {0, 1.2f, 0}},
    {"Geom_Arms", 1, {0, 1.75f, 0}},
};

Quaternion turn(float degrees, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(degrees * kPi / 180.0f, axis);
    return q;
}

std::vector<uint8_t> balloonFigure()
{
    SkinnedMeshFile::Data d;
    d.materials = {material("envelope", "balloon_envelope.tga"), material("basket", "balloon_basket.tga")};
    for (const BalloonBoneDef& b : kBalloonBones) d.bones.push_back({b.name, animationKeyMatrix(b.rest * kScale, Quaternion::IDENTITY, 1.0f)});
    auto box = [&d](const Vector3& c, const Vector3& h, int bone, uint32_t m) { d.addBox(c * kScale, h * kScale, bone, m); };
    // The envelope, an egg of stacked boxes above the basket, its ropes, and the basket.
    box({0, 6.2f, 0}, {1.8f, 0.8f, 1.8f}, Root, 0);
    box({0, 8.0f, 0}, {3.4f, 1.2f, 3.4f}, Root, 0);
    box({0, 10.5f, 0}, {4.0f, 1.5f, 4.0f}, Root, 0);
    box({0, 13.0f, 0}, {3.2f, 1.2f, 3.2f}, Root, 0);
    box({0, 14.8f, 0}, {1.8f, 0.7f, 1.8f}, Root, 0);
    for (float x : {-0.6f, 0.6f})
        for (float z : {-0.6f, 0.6f}) box({x, 3.3f, z}, {0.03f, 2.1f, 0.03f}, Root, 1);
    box({0, 0.55f, 0}, {0.7f, 0.55f, 0.7f}, Root, 1);
    // The observer standing in it, and his arms with the field glasses.
    box({0, 1.45f, 0}, {0.22f, 0.3f, 0.14f}, Observer, 1);
    box({0, 1.95f, 0}, {0.12f, 0.13f, 0.12f}, Observer, 1);
    box({0, 1.45f, 0.12f}, {0.26f, 0.3f, 0.05f}, Arms, 1);
    box({0, 1.2f, 0.2f}, {0.1f, 0.05f, 0.07f}, Arms, 1);
    // Into the scene's frame: z mirrored, so each triangle's corners swap to keep their facing.
    for (SkinnedMeshFile::Vertex& v : d.vertices) {
        v.position.z = -v.position.z;
        v.normal.z = -v.normal.z;
    }
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3) std::swap(d.indices[t + 1], d.indices[t + 2]);
    return SkinnedMeshFile::write(d);
}

/// A motion of the balloon: each bone's turn about its joint at the point t (0 to 1).
std::vector<uint8_t> balloonMotion(int frames, const std::function<void(float t, Quaternion* local)>& shape)
{
    AnimationFile::Data a;
    for (int f = 0; f < frames; ++f) {
        Quaternion local[kBalloonBoneCount];
        shape(float(f) / float(frames - 1), local);
        Quaternion global[kBalloonBoneCount];
        Vector3 position[kBalloonBoneCount];
        AnimationFile::Frame frame;
        for (int b = 0; b < kBalloonBoneCount; ++b) {
            const BalloonBoneDef& d = kBalloonBones[b];
            global[b] = d.parent < 0 ? local[b] : global[d.parent] * local[b];
            position[b] = d.parent < 0 ? d.rest : position[d.parent] + global[d.parent].rotate(d.rest - kBalloonBones[d.parent].rest);
            frame.keys.push_back({d.name, position[b] * kScale, global[b]});
        }
        a.frames.push_back(frame);
    }
    return AnimationFile::write(a);
}

std::string balloonDescription(const std::string& row)
{
    Tree t;
    t.open(row).text("PhysicBody", row + "\\Ballone").open("Graphics").open("body").text("Mesh", "balloon_observer.skin");
    t.text("MeshType", "main").open("AnimationsStates").open("STAND").open("Animations");
    t.open("stay").text("FileName1", "balloon_observer_stay.anim").close();
    t.open("binocular").text("FileName1", "balloon_observer_binocular.anim").close();
    t.close().close().close().close().close().close();
    return t.str("The unit description of \"" + row + "\": a tethered observation balloon with its observer.");
}

}  // namespace

std::vector<File> files()
{
    const std::string m = kModels, u = kUnits;
    std::vector<File> out = {
        {m + "plane_fighter.bin", fighterModel()},
        {m + "plane_bomber.bin", bomberModel()},
        {m + "plane_scout.bin", scoutModel()},
        {m + "plane_propeller.bin", propeller(1.3f)},
        {m + "plane_gun.bin", gunBarrel()},
        {m + "plane_fighter.tga", bands(0x556B3A, 0x3F5230)},
        {m + "plane_bomber.tga", bands(0x6E6A4A, 0x4C4A36)},
        {m + "plane_scout.tga", bands(0x8A9AA2, 0x6C7C84)},
        {m + "plane_metal.tga", bands(0x3A3A3C, 0x2A2A2C)},
        {m + "balloon_observer.skin", balloonFigure()},
        {m + "balloon_envelope.tga", bands(0xB8B49A, 0xA29E86)},
        {m + "balloon_basket.tga", bands(0x7A5A32, 0x5E4426)},
        // Slowly swaying on its tether; when raised the observer lifts his glasses and looks from side to side.
        {m + "balloon_observer_stay.anim", balloonMotion(60, [](float t, Quaternion* l) {
             l[Root] = turn(1.5f * std::sin(2.0f * kPi * t), {0, 0, 1});
         })},
        {m + "balloon_observer_binocular.anim", balloonMotion(90, [](float t, Quaternion* l) {
             l[Root] = turn(1.5f * std::sin(2.0f * kPi * t), {0, 0, 1});
             l[Observer] = turn(35.0f * std::sin(2.0f * kPi * t), {0, 1, 0});
             l[Arms] = turn(-75.0f, {1, 0, 0});
         })},
    };
    const PlaneSpec planes[] = {
        {"plane_fighter", "a single-seat fighter with two wing machine guns", "plane_fighter.bin", "EngineFighter",
         {{0, 0, 4.1f}}, {{-1.6f, 0, 0}, {1.6f, 0, 0}}},
        {"plane_bomber", "a twin-engined level bomber", "plane_bomber.bin", "EngineBomber",
         {{-3.5f, -0.1f, 3.75f}, {3.5f, -0.1f, 3.75f}}, {}},
        {"plane_scout", "an unarmed high-wing scout", "plane_scout.bin", "EngineScout", {{0, 0, 3.75f}}, {}},
    };
    for (const PlaneSpec& p : planes) {
        out.push_back(text(u + p.row + ".xml", planeDescription(p)));
        out.push_back(text(u + p.row + ".phy", twin("an aircraft (modelled along +y, wings along x)", "Plane", "Metal",
                                                    {10, 8, 1.6f}, Vector3::ZERO, 2500)));
    }
    out.push_back(text(u + "balloon_observer.xml", balloonDescription("balloon_observer")));
    out.push_back(text(u + "balloon_observer.phy", twin("the balloon's envelope", "Ballone", "Default", {8, 14, 8}, {0, 10, 0}, 400)));
    return out;
}

}  // namespace Aircraft
