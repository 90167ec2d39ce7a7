/** @file Vehicles.cpp Writes the vehicles: part models, their textures, unit descriptions with their ports, physics twins. */
#include "Vehicles.h"

#include "Structures.h"
#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"

#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// An 8 × 8 camouflage of three colours (BGRA) as a TGA file.
std::vector<uint8_t> camouflage(uint32_t a, uint32_t b, uint32_t c)
{
    static const char* const kPattern[8] = {"aabbaacc", "abbbaacc", "aabaaacc", "ccaaabba",
                                            "ccaabbba", "caaaabaa", "aaccaaab", "bacccaab"};
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const char k = kPattern[y][x];
            const uint32_t colour = k == 'a' ? a : k == 'b' ? b : c;
            px.insert(px.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0xFF});
        }
    return gfx::encodeTga(px.data(), 8, 8, false, false, true);
}

/// A box of half sizes h about the centre into the model (file units: centimetres, +z ahead).
void vehicleBox(MeshFile::Data& d, const Vector3& centre, const Vector3& h)
{
    const Vector3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    const struct {
        Vector3 n, a, b;
    } faces[6] = {
        {{1, 0, 0}, Z * -1.0f, Y}, {{-1, 0, 0}, Z, Y}, {{0, 1, 0}, X, Z * -1.0f},
        {{0, -1, 0}, X, Z},        {{0, 0, 1}, X, Y},  {{0, 0, -1}, X * -1.0f, Y},
    };
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const auto& f : faces) {
        const Vector3 c = centre + Vector3(f.n.x * h.x, f.n.y * h.y, f.n.z * h.z);
        const Vector3 corners[4] = {c - f.a - f.b, c + f.a - f.b, c + f.a + f.b, c - f.a + f.b};
        uint16_t i[4];
        for (int k = 0; k < 4; ++k) i[k] = d.addVertex(corners[k], f.n, uv[k][0], uv[k][1]);
        d.addTriangle(i[0], i[2], i[1], 0);
        d.addTriangle(i[0], i[3], i[2], 0);
    }
}

/// One part of a vehicle: boxes (centre, half size; centimetres) about the part's own origin, its port.
struct Part {
    std::string file;
    std::vector<std::pair<Vector3, Vector3>> boxes;
};

std::string num(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string vec(const Vector3& v) { return num(v.x) + ", " + num(v.y) + ", " + num(v.z); }

/// The description tree in the parameter files' XML form.
class Tree {
public:
    void open(const std::string& name) { line("<object name=\"" + name + "\">"), ++m_depth; }
    void close()
    {
        --m_depth;
        line("</object>");
    }
    void text(const std::string& key, const std::string& v) { line("<string name=\"" + key + "\" value=\"" + v + "\" />"); }
    void flag(const std::string& key, bool v) { line("<boolean name=\"" + key + "\" value=\"" + (v ? "true" : "false") + "\" />"); }
    void number(const std::string& key, float v) { line("<float name=\"" + key + "\" value=\"" + num(v) + "\" />"); }
    void vector(const std::string& key, const Vector3& v) { line("<fvector name=\"" + key + "\" value=\"" + vec(v) + "\" />"); }
    std::string str(const std::string& comment) const
    {
        return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<!-- " + comment +
               " Written by writemesh vehicles (tools/meshwriter); rerun it, do not edit. -->\n<root>\n" + m_text.str() +
               "</root>\n";
    }

private:
    void line(const std::string& s) { m_text << std::string(size_t(4 * m_depth), ' ') << s << "\n"; }
    std::ostringstream m_text;
    int m_depth = 1;
};

/// A weapon entry: its row (also its weapon record), role, kind, mesh and port (metres on its mount).
struct Weapon {
    std::string entry, row, role;
    bool machineGun;
    std::string mesh;
    Vector3 port, muzzle;
};

/// A mount entry: its row, mesh, port on the hull, limits (none when both are 0) and weapons.
struct Mount {
    std::string entry, row, mesh;
    Vector3 port;
    float rotMin, rotMax;
    std::vector<Weapon> weapons;
};

struct VehicleSpec {
    std::string row, texture, engineSound, comment;
    uint32_t colours[3];
    std::vector<Part> parts;  ///< the hull first
    std::vector<Mount> mounts;
    Vector3 hullSize, hullCentre;  ///< metres: the body of the physics twin
    float mass;
};

void writeWeapon(Tree& t, const Weapon& w)
{
    t.open(w.entry);
    t.text("UnitType", "CannonRecoil");
    t.text("NameID", w.row);
    if (!w.mesh.empty()) t.text("Mesh", w.mesh);
    t.text("PlayerWeaponType", w.role);
    t.flag("MachineGun", w.machineGun);
    t.vector("Translate", w.port);
    t.open("SubUnits");
    t.open("EPort_Fire");
    t.text("UnitType", "EffectUnit");
    t.text("EffectID", w.machineGun ? "MGunShot3" : "MuzzleFlash");
    t.vector("Translate", w.muzzle);
    t.close();
    t.close();
    t.close();
}

bool writeVehicle(const fs::path& data, const VehicleSpec& v)
{
    const fs::path models = data / "Objects" / "Vehicles";
    bool ok = saveFile(models / v.texture, camouflage(v.colours[0], v.colours[1], v.colours[2]));
    for (const Part& p : v.parts) {
        MeshFile::Data d;
        MeshFile::Material m;
        m.name = "body";
        m.texture = v.texture;
        m.specular = false;
        d.materials.push_back(m);
        for (const auto& [centre, half] : p.boxes) vehicleBox(d, centre, half);
        d.fitMirroredBox();
        ok &= saveFile(models / p.file, MeshFile::write(d));
    }
    Tree t;
    t.open(v.row);
    t.text("Mesh", v.parts.front().file);
    t.text("PhysicBody", v.row + "\\Hull");
    t.text("EngineSndFx", v.engineSound);
    if (!v.mounts.empty()) {
        t.open("SubUnits");
        for (const Mount& m : v.mounts) {
            t.open(m.entry);
            t.text("UnitType", "Cannon");
            t.text("NameID", m.row);
            if (!m.mesh.empty()) t.text("Mesh", m.mesh);
            t.vector("Translate", m.port);
            t.vector("Rotate", Vector3(0, 0, 0));
            if (m.rotMin != 0.0f || m.rotMax != 0.0f) {
                t.number("RotYMin", m.rotMin);
                t.number("RotYMax", m.rotMax);
            }
            t.open("SubUnits");
            for (const Weapon& w : m.weapons) writeWeapon(t, w);
            t.close();
            t.close();
        }
        t.close();
    }
    t.close();
    const fs::path units = data / "Units" / "Vehicles";
    const std::string text = t.str("The unit description of \"" + v.row + "\": " + v.comment);
    ok &= saveFile(units / (v.row + ".xml"), std::vector<uint8_t>(text.begin(), text.end()));
    std::ostringstream phy;
    phy << "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<!-- The hull of \"" << v.row
        << "\": written by writemesh vehicles (tools/meshwriter); rerun it, do not edit. -->\n<root>\n"
        << "    <object name=\"Physics\">\n        <object name=\"Bodies\">\n            <object name=\"Hull\">\n"
        << "                <string name=\"Material\" value=\"Metal\" />\n"
        << "                <integer name=\"CollisionGroupID\" value=\"12\" />\n"
        << "                <object name=\"Shapes\">\n                    <object name=\"0\">\n"
        << "                        <string name=\"Type\" value=\"Box\" />\n"
        << "                        <fvector name=\"Size\" value=\"" << vec(v.hullSize) << "\" />\n"
        << "                        <fvector name=\"Translate\" value=\"" << vec(v.hullCentre) << "\" />\n"
        << "                        <float name=\"Mass\" value=\"" << num(v.mass) << "\" />\n"
        << "                    </object>\n                </object>\n            </object>\n        </object>\n"
        << "    </object>\n</root>\n";
    const std::string p = phy.str();
    ok &= saveFile(units / (v.row + ".phy"), std::vector<uint8_t>(p.begin(), p.end()));
    return ok;
}

std::vector<VehicleSpec> vehicles()
{
    std::vector<VehicleSpec> list;
    // A medium tank 5.6 m long: tracks and hull, a turret on its ring 1.6 m up, the gun in the mantlet, a
    // machine gun beside it and one in the hull front in a ball mount of ±30°.
    VehicleSpec tank{"tank_medium", "tank_medium.tga", "EngineTank", "a medium tank, its turret and hull machine gun.",
                     {0x4B5A32, 0x3A4527, 0x6B6A45}, {}, {}, {3.0f, 1.8f, 5.6f}, {0, 0.9f, 0}, 26000};
    tank.parts = {
        {"tank_medium_hull.bin",
         {{{0, 90, 0}, {120, 45, 270}}, {{-140, 45, 0}, {28, 45, 280}}, {{140, 45, 0}, {28, 45, 280}}, {{0, 140, 170}, {90, 8, 80}}}},
        {"tank_medium_turret.bin", {{{0, 35, -20}, {85, 35, 110}}, {{0, 25, 95}, {35, 25, 20}}}},
        {"tank_medium_barrel.bin", {{{0, 0, 160}, {7, 7, 160}}, {{0, 0, 305}, {10, 10, 15}}}},
        {"tank_medium_mg.bin", {{{0, 0, 35}, {3, 3, 35}}}},
        {"tank_medium_ball.bin", {{{0, 0, 0}, {18, 18, 12}}}},
    };
    tank.mounts = {
        {"Turret", "tank_medium_turret", "tank_medium_turret.bin", {0, 1.8f, -0.3f}, 0, 0,
         {{"MainGun", "tank_medium_gun", "MainGun", false, "tank_medium_barrel.bin", {0, 0.3f, 1.1f}, {0, 0, 3.2f}},
          {"CoaxMG", "tank_medium_coax_mg", "TurretMachineGun", true, "tank_medium_mg.bin", {0.3f, 0.3f, 1.0f}, {0, 0, 0.7f}}}},
        {"HullMGMount", "tank_medium_ball_mount", "tank_medium_ball.bin", {0.6f, 1.25f, 2.55f}, -30, 30,
         {{"HullMG", "tank_medium_hull_mg", "ArmorMachineGun", true, "tank_medium_mg.bin", {0, 0, 0.1f}, {0, 0, 0.7f}}}},
    };
    list.push_back(tank);
    // A supply truck on six wheels: chassis, cab, a covered cargo bed.
    VehicleSpec truck{"supply_truck", "supply_truck.tga", "EngineArmouredCar", "a supply truck.",
                      {0x56603C, 0x474F31, 0x6E6B52}, {}, {}, {2.4f, 2.6f, 6.2f}, {0, 1.3f, 0}, 6000};
    truck.parts = {{"supply_truck_body.bin",
                    {{{0, 80, 0}, {110, 15, 300}}, {{0, 150, 210}, {110, 60, 70}}, {{0, 175, -80}, {115, 80, 200}},
                     {{-115, 45, 220}, {15, 45, 45}}, {{115, 45, 220}, {15, 45, 45}}, {{-115, 45, -60}, {15, 45, 45}},
                     {{115, 45, -60}, {15, 45, 45}}, {{-115, 45, -200}, {15, 45, 45}}, {{115, 45, -200}, {15, 45, 45}}}}};
    list.push_back(truck);
    // An anti-aircraft truck: the chassis and cab of the truck, a flat bed and a turning mount with two guns.
    VehicleSpec aa{"aa_truck", "aa_truck.tga", "EngineArmouredCar", "an anti-aircraft gun truck, two guns on one mount.",
                   {0x5A5F40, 0x43492F, 0x76745A}, {}, {}, {2.4f, 2.2f, 6.2f}, {0, 1.1f, 0}, 7000};
    aa.parts = {
        {"aa_truck_body.bin",
         {{{0, 80, 0}, {110, 15, 300}}, {{0, 150, 210}, {110, 60, 70}}, {{0, 105, -80}, {115, 10, 200}},
          {{-115, 45, 220}, {15, 45, 45}}, {{115, 45, 220}, {15, 45, 45}}, {{-115, 45, -120}, {15, 45, 45}},
          {{115, 45, -120}, {15, 45, 45}}}},
        {"aa_truck_mount.bin", {{{0, 35, 0}, {45, 35, 45}}, {{0, 70, 40}, {60, 30, 4}}}},
        {"aa_truck_gun.bin", {{{0, 0, 120}, {5, 5, 120}}}},
    };
    aa.mounts = {{"Mount", "aa_truck_mount", "aa_truck_mount.bin", {0, 1.2f, -1.0f}, 0, 0,
                  {{"GunLeft", "aa_truck_gun", "MainGun", false, "aa_truck_gun.bin", {-0.25f, 0.9f, 0.3f}, {0, 0, 2.4f}},
                   {"GunRight", "aa_truck_gun", "MainGun", false, "aa_truck_gun.bin", {0.25f, 0.9f, 0.3f}, {0, 0, 2.4f}}}}};
    list.push_back(aa);
    return list;
}

}  // namespace

int writeVehicles(const fs::path& data)
{
    bool ok = true;
    for (const VehicleSpec& v : vehicles()) ok &= writeVehicle(data, v);
    return ok ? 0 : 1;
}
