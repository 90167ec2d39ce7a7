/** @file Structures.cpp Writes the map structures: house models, their pieces, description files and physics twins. */
#include "Structures.h"

#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool saveBytes(const fs::path& path, const std::vector<uint8_t>& bytes) { return saveFile(path, bytes); }

bool saveText(const fs::path& path, const std::string& text)
{
    return saveBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/// An 8 × 8 texture of two colours in stripes or a checker (BGRA), as a TGA file.
std::vector<uint8_t> pattern(uint32_t a, uint32_t b, bool stripes)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool first = stripes ? (y / 2) % 2 == 0 : ((x / 2 + y / 2) & 1) != 0;
            const uint32_t c = first ? a : b;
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

/// A quad of four corners listed counter-clockwise seen from outside.
void quad(MeshFile::Data& d, const Vector3 (&c)[4], const Vector3& n, uint32_t materialIndex)
{
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint16_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = d.addVertex(c[k], n, uv[k][0], uv[k][1]);
    d.addTriangle(i[0], i[2], i[1], materialIndex);
    d.addTriangle(i[0], i[3], i[2], materialIndex);
}

/// A box of half sizes h about the centre (file units, centimetres).
void box(MeshFile::Data& d, const Vector3& centre, const Vector3& h, uint32_t materialIndex)
{
    const Vector3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    struct Face {
        Vector3 n, a, b;
    } faces[6] = {
        {{1, 0, 0}, Z * -1.0f, Y}, {{-1, 0, 0}, Z, Y}, {{0, 1, 0}, X, Z * -1.0f},
        {{0, -1, 0}, X, Z},        {{0, 0, 1}, X, Y},  {{0, 0, -1}, X * -1.0f, Y},
    };
    for (const Face& f : faces) {
        const Vector3 c = centre + Vector3(f.n.x * h.x, f.n.y * h.y, f.n.z * h.z);
        const Vector3 corners[4] = {c - f.a - f.b, c + f.a - f.b, c + f.a + f.b, c - f.a + f.b};
        quad(d, corners, f.n, materialIndex);
    }
}

std::string num(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

/// The description-file objects, written with the value helpers' forms.
class Description {
public:
    void begin(const std::string& name) { m_text << "    <Object>\n" << value("Name", name); }
    void text(const std::string& key, const std::string& v) { m_text << value(key, v); }
    void vec(const std::string& key, const Vector3& v)
    {
        m_text << "        <" << key << " x=\"" << num(v.x) << "\" y=\"" << num(v.y) << "\" z=\"" << num(v.z) << "\" />\n";
    }
    void end() { m_text << "    </Object>\n"; }
    std::string str(const std::string& comment) const
    {
        return "<?xml version=\"1.0\" ?>\n<!-- " + comment + " Written by tools/meshwriter (writemesh structures). -->\n<All>\n" +
               m_text.str() + "</All>\n";
    }

private:
    static std::string value(const std::string& key, const std::string& v)
    {
        return "        <" + key + " value=\"" + v + "\" />\n";
    }
    std::ostringstream m_text;
};

/// A ".phy" twin: named bodies of boxes (metres).
class Physics {
public:
    void body(const std::string& name, bool isStatic, const std::string& materialName, int group)
    {
        close();
        m_text << "            <object name=\"" << name << "\">\n";
        if (isStatic) m_text << "                <boolean name=\"Static\" value=\"true\" />\n";
        m_text << "                <string name=\"Material\" value=\"" << materialName << "\" />\n"
               << "                <integer name=\"CollisionGroupID\" value=\"" << group << "\" />\n"
               << "                <object name=\"Shapes\">\n";
        m_shapes = 0;
        m_open = true;
    }
    void boxShape(const Vector3& size, const Vector3& translate, float density)
    {
        m_text << "                    <object name=\"" << m_shapes++ << "\">\n"
               << "                        <string name=\"Type\" value=\"Box\" />\n"
               << "                        <fvector name=\"Size\" value=\"" << num(size.x) << ", " << num(size.y) << ", "
               << num(size.z) << "\" />\n"
               << "                        <fvector name=\"Translate\" value=\"" << num(translate.x) << ", "
               << num(translate.y) << ", " << num(translate.z) << "\" />\n";
        if (density > 0) m_text << "                        <float name=\"Density\" value=\"" << num(density) << "\" />\n";
        m_text << "                    </object>\n";
    }
    std::string str()
    {
        close();
        return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<root>\n    <object name=\"Physics\">\n        <object "
               "name=\"Bodies\">\n" +
               m_text.str() + "        </object>\n    </object>\n</root>\n";
    }

private:
    void close()
    {
        if (!m_open) return;
        m_text << "                </object>\n            </object>\n";
        m_open = false;
    }
    std::ostringstream m_text;
    int m_shapes = 0;
    bool m_open = false;
};

/// A window or door on a wall: its centre (metres) and the outward side.
struct Opening {
    Vector3 centre;
    int side;  ///< 0 +z, 1 −z, 2 +x, 3 −x
};

/// One house type: sizes in metres, the openings, and the rows of its pieces.
struct HouseSpec {
    std::string name;
    float width, depth, wall, roof;
    uint32_t wallA, wallB, roofA, roofB;
    std::vector<Opening> windows;
    Opening door;
    Vector3 chimney;
};

float sideRotation(int side) { return side == 0 ? 0.0f : side == 1 ? 180.0f : side == 2 ? 90.0f : -90.0f; }

Vector3 sideNormal(int side)
{
    return side == 0 ? Vector3(0, 0, 1) : side == 1 ? Vector3(0, 0, -1) : side == 2 ? Vector3(1, 0, 0) : Vector3(-1, 0, 0);
}

/// A dark window pane just outside the wall (centimetres).
void windowPane(MeshFile::Data& d, const Opening& o, float w, float h, uint32_t materialIndex)
{
    const Vector3 n = sideNormal(o.side);
    const Vector3 c = o.centre * 100.0f + n * 2.0f;
    const Vector3 u = (o.side < 2) ? Vector3(n.z > 0 ? 1.0f : -1.0f, 0, 0) * (w * 50.0f)
                                   : Vector3(0, 0, n.x > 0 ? -1.0f : 1.0f) * (w * 50.0f);
    const Vector3 v(0, h * 50.0f, 0);
    const Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    quad(d, corners, n, materialIndex);
}

bool writeHouse(const fs::path& folder, const HouseSpec& s)
{
    const float x = s.width * 0.5f, z = s.depth * 0.5f, t = 0.3f;
    // The intact model: walls, gabled roof, window panes and the door.
    MeshFile::Data model = MeshFile::makeHouse(s.width * 100, s.depth * 100, s.wall * 100, s.roof * 100,
                                               s.name + "_walls.tga", s.name + "_roof.tga");
    model.materials.push_back(material("windows", "house_windows.tga"));
    for (const Opening& o : s.windows) windowPane(model, o, 0.8f, 0.9f, 2);
    windowPane(model, s.door, 1.0f, 2.0f, 2);
    model.fitMirroredBox();
    bool ok = saveBytes(folder / (s.name + ".bin"), MeshFile::write(model));
    ok &= saveBytes(folder / (s.name + "_walls.tga"), pattern(s.wallA, s.wallB, false));
    ok &= saveBytes(folder / (s.name + "_roof.tga"), pattern(s.roofA, s.roofB, true));

    // The pieces it breaks into: four walls and the roof, each a box in the house's frame.
    struct Piece {
        std::string name;
        Vector3 centre, size;  // metres
        bool roof;
    };
    const std::vector<Piece> pieces = {
        {"WallFront", {0, s.wall * 0.5f, z - t * 0.5f}, {s.width, s.wall, t}, false},
        {"WallBack", {0, s.wall * 0.5f, -z + t * 0.5f}, {s.width, s.wall, t}, false},
        {"WallLeft", {-x + t * 0.5f, s.wall * 0.5f, 0}, {t, s.wall, s.depth - 2 * t}, false},
        {"WallRight", {x - t * 0.5f, s.wall * 0.5f, 0}, {t, s.wall, s.depth - 2 * t}, false},
        {"Roof", {0, s.wall + s.roof * 0.35f, 0}, {s.width * 0.9f, s.roof * 0.7f, s.depth}, true},
    };
    Physics phy;
    phy.body("Body", true, "Stone", 15);
    phy.boxShape({s.width, s.wall, s.depth}, {0, s.wall * 0.5f, 0}, 0);
    phy.boxShape({s.width * 0.9f, s.roof * 0.7f, s.depth}, {0, s.wall + s.roof * 0.35f, 0}, 0);
    Description desc;
    desc.begin("DPort_CollisionBody");
    desc.text("PhysicBody", "Body");
    desc.end();
    for (const Piece& p : pieces) {
        MeshFile::Data d;
        d.materials.push_back(material(p.roof ? "roof" : "walls", s.name + (p.roof ? "_roof.tga" : "_walls.tga")));
        box(d, p.centre * 100.0f, p.size * 50.0f, 0);
        d.fitMirroredBox();
        ok &= saveBytes(folder / (s.name + "_" + p.name + ".bin"), MeshFile::write(d));
        phy.body(p.name, false, p.roof ? "Wood" : "Stone", 1);
        phy.boxShape(p.size, p.centre, p.roof ? 600.0f : 1800.0f);
        desc.begin("DPort_" + p.name);
        desc.text("FileName", s.name + "_" + p.name);
        desc.text("PhysicBody", p.name);
        desc.end();
    }
    // Dust where the walls go, smoke from the chimney.
    desc.begin("HEPort_Dust");
    desc.text("FileName", "LuaScripts\\Smoke\\Smoke.lua");
    desc.text("Type", "dust");
    desc.vec("Translate", {0, s.wall * 0.5f, 0});
    desc.end();
    desc.begin("HEPort_Chimney");
    desc.text("FileName", "LuaScripts\\ChimneySmoke\\ChimneySmoke.lua");
    desc.text("Type", "pipesmoke");
    desc.vec("Translate", s.chimney);
    desc.end();
    // Two hit points: the front half takes the front and left walls, the back half the rest and the roof.
    desc.begin("HCPort_Front");
    desc.vec("Translate", {0, 1.5f, z * 0.5f});
    for (const char* n : {"DPort_WallFront", "DPort_WallLeft", "HEPort_Dust"}) desc.text("DestructName", n);
    desc.end();
    desc.begin("HCPort_Back");
    desc.vec("Translate", {0, 1.5f, -z * 0.5f});
    for (const char* n : {"DPort_WallBack", "DPort_WallRight", "DPort_Roof"}) desc.text("DestructName", n);
    desc.end();
    // Locators: a firing position at every window, facing out; the door; the bar's point over the ridge.
    int k = 0;
    for (const Opening& o : s.windows) {
        desc.begin("HPort_Fire" + std::to_string(k++));
        desc.text("LocatorType", "fire");
        desc.text("UnitPlacementType", "behind_wall");
        desc.vec("Translate", o.centre - sideNormal(o.side) * 0.4f);
        desc.vec("Rotate", {0, sideRotation(o.side), 0});
        desc.vec("Scale", {1, 1, 1});
        desc.end();
    }
    desc.begin("HPort_Entry");
    desc.text("LocatorType", "entry");
    desc.vec("Translate", {s.door.centre.x, 0, s.door.centre.z + 1.0f});
    desc.vec("Rotate", {0, 180, 0});
    desc.vec("Scale", {1, 1, 1});
    desc.end();
    desc.begin("HPort_Info");
    desc.text("LocatorType", "info");
    desc.vec("Translate", {0, s.wall + s.roof + 1.5f, 0});
    desc.vec("Scale", {1, 1, 1});
    desc.end();
    ok &= saveText(folder / (s.name + ".xml"), desc.str("The house \"" + s.name + "\": pieces, effects, hit points and locators."));
    ok &= saveText(folder / (s.name + ".phy"), phy.str());
    return ok;
}

}  // namespace

bool saveFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "writemesh: cannot write \"%s\"\n", path.string().c_str());
    return bool(out);
}

int writeStructures(const fs::path& data)
{
    const fs::path houses = data / "Objects" / "Houses";
    const HouseSpec cottage{"cottage", 8, 6, 3, 2, 0xD8CCB0, 0xC4B898, 0x9A3A2A, 0x7E2E22,
                            {{{-2, 1.6f, 3}, 0}, {{2, 1.6f, 3}, 0}, {{-2, 1.6f, -3}, 1}, {{2, 1.6f, -3}, 1},
                             {{4, 1.6f, 0}, 2}, {{-4, 1.6f, 0}, 3}},
                            {{0, 1.0f, 3}, 0},
                            {2.5f, 5.2f, 0}};
    const HouseSpec barn{"barn", 10, 7, 4, 3, 0x6E5034, 0x5C422A, 0x4A4A52, 0x3C3C44,
                         {{{-3, 2.2f, 3.5f}, 0}, {{3, 2.2f, 3.5f}, 0}, {{-3, 2.2f, -3.5f}, 1}, {{3, 2.2f, -3.5f}, 1}},
                         {{0, 1.0f, 3.5f}, 0},
                         {-3.5f, 6.5f, 0}};
    bool ok = writeHouse(houses, cottage) && writeHouse(houses, barn);
    ok &= saveBytes(houses / "house_windows.tga", pattern(0x1E2430, 0x2C3444, true));
    return ok ? 0 : 1;
}
