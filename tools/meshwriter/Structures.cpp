/** @file Structures.cpp Writes the map structures: house models, their pieces, description files and physics twins. */
#include "Structures.h"

#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"

#include <algorithm>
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
    // The bytes go through the binary writer, so "\n" stays a single byte on Windows too and the
    // text files come out the same on every platform.
    return saveBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/// An 8 × 8 texture of two colours in stripes or a checker (BGRA), as a TGA file.
std::vector<uint8_t> pattern(uint32_t a, uint32_t b, bool stripes)
{
    std::vector<uint8_t> px;
    // Both layouts work in cells of two pixels. Stripes start with `a`: rows 0-1 are `a`, rows 2-3
    // are `b`. The checker starts with `b`, since its top left cell gives (0 + 0) & 1 = 0.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool first = stripes ? (y / 2) % 2 == 0 : ((x / 2 + y / 2) & 1) != 0;
            const uint32_t c = first ? a : b;
            // Colours are written 0xRRGGBB, so taking the low byte first gives the order blue,
            // green, red. The top byte is ignored and alpha is fixed at opaque.
            px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF});
        }
    return gfx::encodeTga(px.data(), 8, 8, false, false, true);
}

MeshFile::Material material(const std::string& name, const std::string& texture)
{
    // Specular is switched off here for the materials built through this helper. The texture is a
    // bare file name, so the caller has to save a picture under exactly that name.
    MeshFile::Material m;
    m.name = name;
    m.texture = texture;
    m.specular = false;
    return m;
}

/// A quad of four corners listed counter-clockwise seen from outside.
void quad(MeshFile::Data& d, const Vector3 (&c)[4], const Vector3& n, uint32_t materialIndex)
{
    // Corners 0 and 1 form the lower edge (v = 1) and corners 2 and 3 the upper one (v = 0), so a
    // picture stands upright on a wall if the caller starts at the bottom.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint16_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = d.addVertex(c[k], n, uv[k][0], uv[k][1]);
    // The corners come in counter-clockwise, but both triangles are handed over in the opposite
    // turn (0, 2, 1 and 0, 3, 2). Keep the two alike, or half of the quad would face the other
    // way.
    d.addTriangle(i[0], i[2], i[1], materialIndex);
    d.addTriangle(i[0], i[3], i[2], materialIndex);
}

/// A box of half sizes h about the centre (file units, centimetres).
void box(MeshFile::Data& d, const Vector3& centre, const Vector3& h, uint32_t materialIndex)
{
    // For each face, a and b are the half edges in its plane, picked so that a × b points along n.
    // For +x that is (−Z) × Y = +X. This is what makes the corners below run counter-clockwise
    // from outside; swapping a and b on one face turns it inside out.
    const Vector3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    struct Face {
        Vector3 n, a, b;
    } faces[6] = {
        {{1, 0, 0}, Z * -1.0f, Y}, {{-1, 0, 0}, Z, Y}, {{0, 1, 0}, X, Z * -1.0f},
        {{0, -1, 0}, X, Z},        {{0, 0, 1}, X, Y},  {{0, 0, -1}, X * -1.0f, Y},
    };
    for (const Face& f : faces) {
        // The face centre is the box centre moved along the normal by the half size on that axis;
        // the other two products are zero.
        const Vector3 c = centre + Vector3(f.n.x * h.x, f.n.y * h.y, f.n.z * h.z);
        const Vector3 corners[4] = {c - f.a - f.b, c + f.a - f.b, c + f.a + f.b, c - f.a + f.b};
        quad(d, corners, f.n, materialIndex);
    }
}

std::string num(float v)
{
    // A default stream prints up to six significant digits and drops trailing zeros, so 0.45f is
    // written as 0.45 and 8.0f as 8. std::to_string would give 8.000000 instead.
    std::ostringstream s;
    s << v;
    return s.str();
}

/// The description-file objects, written with the value helpers' forms.
class Description {
public:
    // Opens an object that must be closed by end() before the next begin(), since nothing here
    // tracks nesting. Names and values are inserted as they are, without XML escaping, so they
    // must not contain quotes, & or <.
    void begin(const std::string& name) { m_text << "    <Object>\n" << value("Name", name); }
    void text(const std::string& key, const std::string& v) { m_text << value(key, v); }
    void vec(const std::string& key, const Vector3& v)
    {
        m_text << "        <" << key << " x=\"" << num(v.x) << "\" y=\"" << num(v.y) << "\" z=\"" << num(v.z) << "\" />\n";
    }
    void end() { m_text << "    </Object>\n"; }
    // Wraps the collected objects without changing them. The comment lands inside an XML comment,
    // so it must not contain two hyphens in a row.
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
    // Starts a body and first closes the one before it, so callers just call body() repeatedly.
    // The boxShape() calls that follow belong to this body. Without isStatic the flag is left out
    // altogether, not written as false.
    void body(const std::string& name, bool isStatic, const std::string& materialName, int group)
    {
        close();
        m_text << "            <object name=\"" << name << "\">\n";
        if (isStatic) m_text << "                <boolean name=\"Static\" value=\"true\" />\n";
        m_text << "                <string name=\"Material\" value=\"" << materialName << "\" />\n"
               << "                <integer name=\"CollisionGroupID\" value=\"" << group << "\" />\n"
               << "                <object name=\"Shapes\">\n";
        // Shapes are named by their index within the body, so the count restarts at 0 for each
        // one.
        m_shapes = 0;
        m_open = true;
    }
    // Needs an open body. The size is the full extent of the box, unlike the mesh boxes, which
    // take half sizes: a 3 m wall has size 3 here and a half height of 150 in the model.
    void boxShape(const Vector3& size, const Vector3& translate, float density)
    {
        m_text << "                    <object name=\"" << m_shapes++ << "\">\n"
               << "                        <string name=\"Type\" value=\"Box\" />\n"
               << "                        <fvector name=\"Size\" value=\"" << num(size.x) << ", " << num(size.y) << ", "
               << num(size.z) << "\" />\n"
               << "                        <fvector name=\"Translate\" value=\"" << num(translate.x) << ", "
               << num(translate.y) << ", " << num(translate.z) << "\" />\n";
        // A density of zero means "not given" and writes no entry; the static bodies pass 0, the
        // loose pieces 600 or 1800.
        if (density > 0) m_text << "                        <float name=\"Density\" value=\"" << num(density) << "\" />\n";
        m_text << "                    </object>\n";
    }
    std::string str()
    {
        // The last body has no successor to close it, so it is closed here; that is why str() is
        // not const. A second call returns the same text, but a shape added after it would land
        // outside any body.
        close();
        return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<root>\n    <object name=\"Physics\">\n        <object "
               "name=\"Bodies\">\n" +
               m_text.str() + "        </object>\n    </object>\n</root>\n";
    }

private:
    void close()
    {
        // Makes closing harmless before the first body and when str() runs twice.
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
    // It has to lie on the outer face of the wall: the pane is pushed outward from this point and
    // the firing position inward.
    Vector3 centre;
    int side;  ///< 0 +z, 1 −z, 2 +x, 3 −x
};

/// One house type: sizes in metres, the openings, and the rows of its pieces.
struct HouseSpec {
    std::string name;
    // Width runs along x and depth along z, with the house centred on the origin and standing at y
    // = 0. Wall and roof are heights, the roof counted from the top of the wall.
    float width, depth, wall, roof;
    uint32_t wallA, wallB, roofA, roofB;
    std::vector<Opening> windows;
    Opening door;
    // Used for the smoke effect's position; the house model gets no geometry from it.
    Vector3 chimney;
};

// Yaw in degrees that turns +z to the outward side. It must agree with sideNormal(), which uses
// the same numbering; in both, any value other than 0, 1 or 2 counts as the −x side.
float sideRotation(int side) { return side == 0 ? 0.0f : side == 1 ? 180.0f : side == 2 ? 90.0f : -90.0f; }

Vector3 sideNormal(int side)
{
    return side == 0 ? Vector3(0, 0, 1) : side == 1 ? Vector3(0, 0, -1) : side == 2 ? Vector3(1, 0, 0) : Vector3(-1, 0, 0);
}

/// A dark window pane just outside the wall (centimetres).
void windowPane(MeshFile::Data& d, const Opening& o, float w, float h, uint32_t materialIndex)
{
    const Vector3 n = sideNormal(o.side);
    // Metres become centimetres, and the pane stands 2 cm clear of the wall; in the same plane the
    // two surfaces would flicker. The cottage window at (-2, 1.6, 3) ends up at (-200, 160, 302).
    const Vector3 c = o.centre * 100.0f + n * 2.0f;
    // The pane's half width, along x for the front and back walls and along z for the others. Its
    // sign follows the side so that u × v points along n; otherwise the pane would face into the
    // house. The factor 50 turns metres into half sizes in centimetres: a width of 0.8 gives 40.
    const Vector3 u = (o.side < 2) ? Vector3(n.z > 0 ? 1.0f : -1.0f, 0, 0) * (w * 50.0f)
                                   : Vector3(0, 0, n.x > 0 ? -1.0f : 1.0f) * (w * 50.0f);
    const Vector3 v(0, h * 50.0f, 0);
    const Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    quad(d, corners, n, materialIndex);
}

// Writes the intact model, its textures, one model per piece, the description and the physics
// twin. A failed write clears the result but does not stop the rest. The piece names tie the files
// together, so a renamed piece has to change in the hit point lists as well.
bool writeHouse(const fs::path& folder, const HouseSpec& s)
{
    // Half the width, half the depth and the thickness of the breakable walls, in metres.
    const float x = s.width * 0.5f, z = s.depth * 0.5f, t = 0.3f;
    // The intact model: walls, gabled roof, window panes and the door.
    MeshFile::Data model = MeshFile::makeHouse(s.width * 100, s.depth * 100, s.wall * 100, s.roof * 100,
                                               s.name + "_walls.tga", s.name + "_roof.tga");
    // The panes below refer to this material as index 2, which holds only as long as makeHouse
    // leaves exactly two materials in the model.
    model.materials.push_back(material("windows", "house_windows.tga"));
    for (const Opening& o : s.windows) windowPane(model, o, 0.8f, 0.9f, 2);
    // The door is a larger pane with the window material. It is 2 m high about a centre at 1 m, so
    // it reaches down to the ground.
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
    // The walls lie inside the house's outline, and the side walls are shortened by 2t so that
    // they do not overlap the front and back ones. For the cottage the front wall spans z = 2.7 to
    // 3 and the side walls are 5.4 m long. The roof box rests on the walls: centre 3.7, height
    // 1.4, so from 3.0 to 4.4.
    const std::vector<Piece> pieces = {
        {"WallFront", {0, s.wall * 0.5f, z - t * 0.5f}, {s.width, s.wall, t}, false},
        {"WallBack", {0, s.wall * 0.5f, -z + t * 0.5f}, {s.width, s.wall, t}, false},
        {"WallLeft", {-x + t * 0.5f, s.wall * 0.5f, 0}, {t, s.wall, s.depth - 2 * t}, false},
        {"WallRight", {x - t * 0.5f, s.wall * 0.5f, 0}, {t, s.wall, s.depth - 2 * t}, false},
        {"Roof", {0, s.wall + s.roof * 0.35f, 0}, {s.width * 0.9f, s.roof * 0.7f, s.depth}, true},
    };
    Physics phy;
    // The intact house collides as one static body of two boxes. The second box has the same size
    // and place as the Roof piece, so change both together.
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
        // The piece is placed by its centre in the house's frame, not around its own origin, so it
        // appears where the intact model had it. The size is full and in metres, hence 50 for half
        // sizes in centimetres.
        box(d, p.centre * 100.0f, p.size * 50.0f, 0);
        d.fitMirroredBox();
        ok &= saveBytes(folder / (s.name + "_" + p.name + ".bin"), MeshFile::write(d));
        phy.body(p.name, false, p.roof ? "Wood" : "Stone", 1);
        // The body uses the same centre and size as the mesh, so picture and collision coincide.
        // Having no Static flag, it is free to move, and its density is given: 600 for the roof,
        // 1800 for the walls.
        phy.boxShape(p.size, p.centre, p.roof ? 600.0f : 1800.0f);
        desc.begin("DPort_" + p.name);
        // The name is given without ".bin", although the model above was saved with it.
        desc.text("FileName", s.name + "_" + p.name);
        desc.text("PhysicBody", p.name);
        desc.end();
    }
    // Dust where the walls go, smoke from the chimney.
    desc.begin("HEPort_Dust");
    desc.text("FileName", "LuaScripts\\Smoke\\Smoke.lua");
    desc.text("Type", "dust");
    // Halfway up the walls, in the middle of the house; the front hit point below names this
    // effect.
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
    // Each name must match an object begun above, letter for letter. A piece missing from both
    // lists would not be tied to any hit point.
    for (const char* n : {"DPort_WallFront", "DPort_WallLeft", "HEPort_Dust"}) desc.text("DestructName", n);
    desc.end();
    desc.begin("HCPort_Back");
    desc.vec("Translate", {0, 1.5f, -z * 0.5f});
    for (const char* n : {"DPort_WallBack", "DPort_WallRight", "DPort_Roof"}) desc.text("DestructName", n);
    desc.end();
    // Locators: a firing position at every window, facing out; the door; the bar's point over the ridge.
    int k = 0;
    // The counter runs over all windows whatever their side, so the cottage gets HPort_Fire0 to
    // HPort_Fire5 and the barn HPort_Fire0 to HPort_Fire3.
    for (const Opening& o : s.windows) {
        desc.begin("HPort_Fire" + std::to_string(k++));
        desc.text("LocatorType", "fire");
        desc.text("UnitPlacementType", "behind_wall");
        // The step of 0.4 m inward clears the 0.3 m wall. A cottage front window at z = 3 gives a
        // position at z = 2.6, just behind the inner face at 2.7.
        desc.vec("Translate", o.centre - sideNormal(o.side) * 0.4f);
        desc.vec("Rotate", {0, sideRotation(o.side), 0});
        desc.vec("Scale", {1, 1, 1});
        desc.end();
    }
    desc.begin("HPort_Entry");
    desc.text("LocatorType", "entry");
    // One metre outside the door at ground level, turned to face the house. The +1 along z and the
    // yaw of 180 presume a door on the front (side 0), as both houses have; a door on another side
    // needs its own offset and yaw.
    desc.vec("Translate", {s.door.centre.x, 0, s.door.centre.z + 1.0f});
    desc.vec("Rotate", {0, 180, 0});
    desc.vec("Scale", {1, 1, 1});
    desc.end();
    desc.begin("HPort_Info");
    desc.text("LocatorType", "info");
    // The ridge lies at wall + roof and the point 1.5 m above it: 6.5 m for the cottage, 8.5 m for
    // the barn.
    desc.vec("Translate", {0, s.wall + s.roof + 1.5f, 0});
    desc.vec("Scale", {1, 1, 1});
    desc.end();
    ok &= saveText(folder / (s.name + ".xml"), desc.str("The house \"" + s.name + "\": pieces, effects, hit points and locators."));
    ok &= saveText(folder / (s.name + ".phy"), phy.str());
    return ok;
}


/// A joint locator of a bridge or trench piece (metres, file frame).
void jointLocator(Description& desc, const std::string& name, const Vector3& at, float yawDegrees, const std::string& type,
                  const std::string& links)
{
    desc.begin(name);
    desc.text("LocatorType", "bridge");
    // An empty type writes no BridgeType at all; the middle node of the trench relies on this.
    if (!type.empty()) desc.text("BridgeType", type);
    // Several linked locators are joined by an asterisk, as in HPort_A*HPort_B. The entry is
    // written even when the list is empty, as at the ends of a bridge.
    desc.text("LinkToList", links);
    desc.vec("Translate", at);
    desc.vec("Rotate", {0, yawDegrees, 0});
    desc.vec("Scale", {1, 1, 1});
    desc.end();
}

/// A bridge span: a plank deck on two piers, magnets at both ends of its length (z), breaking in two halves.
bool writeBridge(const fs::path& folder, const std::string& name, float width, float length, float deck)
{
    const float half = length * 0.5f, t = 0.3f;
    MeshFile::Data model;
    model.materials.push_back(material("deck", name + "_deck.tga"));
    model.materials.push_back(material("piers", name + "_piers.tga"));
    // `deck` is the height of the slab's middle, not of its surface: at 0.6 m and 0.3 m thick it
    // runs from 0.45 to 0.75.
    box(model, Vector3(0, deck, 0) * 100.0f, Vector3(width * 0.5f, t * 0.5f, half) * 100.0f, 0);
    for (float x : {-width * 0.5f + 0.15f, width * 0.5f - 0.15f})
        box(model, Vector3(x, deck + 0.5f, 0) * 100.0f, Vector3(0.08f, 0.5f, half) * 100.0f, 0);  // the rails
    // The piers stand at a quarter of the length from each end and reach from 2 m below the ground
    // to the middle of the slab, which hides their tops. With deck = 0.6 the centre is −0.7 and
    // the half height 1.3, so from −2.0 to 0.6.
    for (float z : {-half * 0.5f, half * 0.5f})
        box(model, Vector3(0, deck * 0.5f - 1.0f, z) * 100.0f, Vector3(width * 0.3f, deck * 0.5f + 1.0f, 0.4f) * 100.0f, 1);
    model.fitMirroredBox();
    bool ok = saveBytes(folder / (name + ".bin"), MeshFile::write(model));
    ok &= saveBytes(folder / (name + "_deck.tga"), pattern(0x8A6A42, 0x6E5232, true));
    ok &= saveBytes(folder / (name + "_piers.tga"), pattern(0x7A7A74, 0x64645E, false));

    Physics phy;
    phy.body("Body", true, "Wood", 15);
    // Collision covers the slab alone; the rails and piers exist only in the picture.
    phy.boxShape({width, t, length}, {0, deck, 0}, 0);
    Description desc;
    desc.begin("DPort_CollisionBody");
    desc.text("PhysicBody", "Body");
    desc.end();
    for (int k = 0; k < 2; ++k) {
        const std::string piece = k == 0 ? "DeckNear" : "DeckFar";
        // The halves meet at z = 0. For a length of 8 the near one is centred at z = 2 and covers
        // 0 to 4, the far one covers −4 to 0.
        const Vector3 centre(0, deck, (k == 0 ? 1.0f : -1.0f) * half * 0.5f);
        MeshFile::Data d;
        d.materials.push_back(material("deck", name + "_deck.tga"));
        box(d, centre * 100.0f, Vector3(width * 0.5f, t * 0.5f, half * 0.5f) * 100.0f, 0);
        d.fitMirroredBox();
        ok &= saveBytes(folder / (name + "_" + piece + ".bin"), MeshFile::write(d));
        phy.body(piece, false, "Wood", 1);
        phy.boxShape({width, t, half}, centre, 600.0f);
        desc.begin("DPort_" + piece);
        desc.text("FileName", name + "_" + piece);
        desc.text("PhysicBody", piece);
        desc.end();
    }
    desc.begin("HCPort_Deck");
    desc.vec("Translate", {0, deck, 0});
    // Both halves hang on the one hit point, so the span is not split into separately damaged
    // parts as the house is.
    desc.text("DestructName", "DPort_DeckNear");
    desc.text("DestructName", "DPort_DeckFar");
    desc.end();
    // The end locators sit exactly on the ends of the deck and face outward, yaw 0 at +z and 180
    // at −z. Were they moved off the ends, the locators would no longer mark where the deck stops.
    jointLocator(desc, "HPort_End1", {0, deck, half}, 0, "magnet", "");
    jointLocator(desc, "HPort_End2", {0, deck, -half}, 180, "magnet", "");
    ok &= saveText(folder / (name + ".xml"), desc.str("The bridge piece \"" + name + "\": its deck, pieces and two magnets."));
    ok &= saveText(folder / (name + ".phy"), phy.str());
    return ok;
}

/// A straight trench piece: a dug floor between two parapets of sandbags; nodes at both ends and the middle.
bool writeTrench(const fs::path& folder, const std::string& name, float width, float length)
{
    const float half = length * 0.5f;
    MeshFile::Data model;
    model.materials.push_back(material("floor", name + "_floor.tga"));
    model.materials.push_back(material("sandbags", name + "_bags.tga"));
    // The floor slab is 0.1 m thick with its top at y = 0, level with the three nodes.
    box(model, Vector3(0, -0.05f, 0) * 100.0f, Vector3(width * 0.5f, 0.05f, half) * 100.0f, 0);
    // The parapets stand outside the floor, 0.6 m wide and high. For a width of 1.2 the right one
    // is centred at x = 0.9 and spans 0.6 to 1.2, so the whole width stays free to walk.
    for (float x : {-width * 0.5f - 0.3f, width * 0.5f + 0.3f})
        box(model, Vector3(x, 0.3f, 0) * 100.0f, Vector3(0.3f, 0.3f, half) * 100.0f, 1);
    model.fitMirroredBox();
    bool ok = saveBytes(folder / (name + ".bin"), MeshFile::write(model));
    ok &= saveBytes(folder / (name + "_floor.tga"), pattern(0x5A4630, 0x4C3A28, false));
    ok &= saveBytes(folder / (name + "_bags.tga"), pattern(0xA89A70, 0x8E8260, false));
    Physics phy;
    phy.body("Body", true, "Ground", 15);
    // The same two boxes as the parapets in the model, here with full sizes. The floor gets no
    // shape.
    for (float x : {-width * 0.5f - 0.3f, width * 0.5f + 0.3f}) phy.boxShape({0.6f, 0.6f, length}, {x, 0.3f, 0}, 0);
    Description desc;
    desc.begin("DPort_CollisionBody");
    desc.text("PhysicBody", "Body");
    desc.end();
    jointLocator(desc, "HPort_A", {0, 0, half}, 0, "magnet", "HPort_M");
    // The links form the chain A, M, B and are written from both sides, so a renamed node must be
    // changed in its neighbours' lists too. The middle node has no bridge type, unlike the two
    // magnets.
    jointLocator(desc, "HPort_M", {0, 0, 0}, 90, "", "HPort_A*HPort_B");
    jointLocator(desc, "HPort_B", {0, 0, -half}, 180, "magnet", "HPort_M");
    ok &= saveText(folder / (name + ".xml"), desc.str("The trench piece \"" + name + "\": its parapets and three nodes."));
    ok &= saveText(folder / (name + ".phy"), phy.str());
    return ok;
}

/// A texture of a road along u: its surface in v between soft edges (alpha), with wheel ruts.
std::vector<uint8_t> roadTexture(uint32_t surface, uint32_t rut)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The value is taken at the pixel's centre, so the picture is symmetric: rows 0 and 31
            // are equally far from their edges.
            const float v = (float(y) + 0.5f) / 32.0f;
            const float edge = std::min(v, 1.0f - v);
            // Two bands 0.1 wide around v = 0.3 and 0.7; of the 32 rows these are 8 to 10 and 21
            // to 23.
            const bool inRut = std::fabs(v - 0.3f) < 0.05f || std::fabs(v - 0.7f) < 0.05f;
            // Outside the ruts, one pixel in five of each row also takes the rut colour, shifted
            // from row to row so that the specks do not line up in columns.
            const uint32_t c = inRut ? rut : (((x * 7 + y * 3) % 5) == 0 ? rut : surface);
            // Alpha climbs linearly over the outer 0.15 of v and is capped at 1. Row 0 gives
            // 0.0156 / 0.15 × 255 = 26; from row 5 inward the road is opaque.
            const uint8_t a = uint8_t(std::min(1.0f, edge / 0.15f) * 255.0f);
            px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), a});
        }
    return gfx::encodeTga(px.data(), 32, 32, true, false, true);
}

/// A hash of a lattice point to 0..1, the same on every run (the pictures are checked in).
float latticeValue(int x, int y, uint32_t seed)
{
    // The unsigned arithmetic wraps by definition, and a negative coordinate converts to a large
    // value without harm. Changing a constant or shift changes the ground pictures.
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // The low 16 bits are divided by their largest value, so both 0 and 1 can occur.
    return float(h & 0xFFFFu) / 65535.0f;
}

/// Smooth value noise over cells of `cell` pixels, repeating every `period` pixels along x so that the picture
/// tiles along the road without a seam.
float earthNoise(float x, float y, int cell, int period, uint32_t seed)
{
    // `period` must be a multiple of `cell` and not smaller, or the wrap below would not meet the
    // picture's edge. With 64 pixels, cells of 16, 8 and 4 give 4, 8 and 16 cells.
    const int cellsAlong = period / cell;
    const float fx = x / float(cell), fy = y / float(cell);
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    // The smoothstep curve has zero slope at both ends, so cell borders do not show as creases. A
    // position of 0.25 becomes 0.156, while 0.5 stays 0.5.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    // Wraps the column to 0..cellsAlong − 1; adding cellsAlong covers the negative remainder C++
    // gives for a negative i. With four cells, column 4 reads column 0, so the last cell blends
    // into the first. Rows are not wrapped, since the picture repeats along x alone.
    auto at = [&](int i, int j) { return latticeValue(((i % cellsAlong) + cellsAlong) % cellsAlong, j, seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// A packed-earth road (64 × 64, u along the road, v across it): one earth colour mottled by soft noise of three
/// sizes, a little lighter along the crown where wheels and feet pack it hardest, with scattered grit and small
/// stones. Nothing in it runs in a line: stripes or ruts along it, or a grain across it, read as rails at the
/// editor's height. Opaque across the middle, fading out over the outer seventh on each side into the ground.
std::vector<uint8_t> earthRoadTexture(uint32_t earth)
{
    constexpr int kSize = 64;
    const float r0 = float((earth >> 16) & 0xFF), g0 = float((earth >> 8) & 0xFF), b0 = float(earth & 0xFF);
    std::vector<uint8_t> px;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float v = (float(y) + 0.5f) / float(kSize);
            const float across = std::fabs(v - 0.5f) * 2.0f;  // 0 on the crown, 1 at the edges
            // The weights add up to 1, so the sum stays within 0..1. Each size has its own seed;
            // sharing one would make the layers repeat the same lattice values.
            const float mottle = 0.55f * earthNoise(float(x), float(y), 16, kSize, 1) +
                                 0.30f * earthNoise(float(x), float(y), 8, kSize, 2) +
                                 0.15f * earthNoise(float(x), float(y), 4, kSize, 3);
            // Ranges from 0.88 to 1.17: up to 0.24 from the noise and up to 0.05 on the crown,
            // falling to nothing at the edges.
            float shade = 0.88f + 0.24f * mottle + 0.05f * (1.0f - across * across);
            // A drier, greyer tone in patches, so the earth is not one hue.
            const float dust = earthNoise(float(x), float(y), 16, kSize, 4);
            float r = r0 * shade, g = g0 * shade, b = b0 * shade;
            // Each channel moves up to a quarter of the way to the pixel's mean. The mean itself
            // does not change, so the patches lose colour but not brightness.
            const float grey = (r + g + b) / 3.0f, d = 0.25f * dust;
            r += (grey - r) * d;
            g += (grey - g) * d;
            b += (grey - b) * d;
            // Grit: single light or dark specks, and now and then a pale stone.
            const float speck = latticeValue(x, y, 5);
            if (speck > 0.975f) {
                r = r * 0.55f + 190.0f * 0.45f;
                g = g * 0.55f + 180.0f * 0.45f;
                b = b * 0.55f + 160.0f * 0.45f;
            } else if (speck < 0.03f) {
                shade = 0.82f;
                r *= shade;
                g *= shade;
                b *= shade;
            }
            // std::lround returns long, and std::clamp needs its three arguments to share one
            // type, hence 0L and 255L. The cap matters for a light earth colour: a channel of 230
            // at a shade of 1.17 would reach 269 and wrap in uint8_t.
            auto channel = [](float c) { return uint8_t(std::clamp(std::lround(c), 0L, 255L)); };
            const float edge = std::min(v, 1.0f - v);
            // The same edge ramp as on the paved road; with 64 rows it starts at 13 in row 0 and
            // is opaque from row 10.
            const uint8_t a = uint8_t(std::min(1.0f, edge / 0.15f) * 255.0f);
            px.insert(px.end(), {channel(b), channel(g), channel(r), a});
        }
    return gfx::encodeTga(px.data(), kSize, kSize, true, false, true);
}

// Returns one entry, indented to sit inside the SplineObjects list. Nothing is escaped, so name
// and texture must be plain text, and both tile counts are fixed at 1.
std::string roadType(const char* name, int id, const char* texture, float width, int alpha, int size)
{
    return std::string("        <object name=\"") + name + "\">\n            <integer name=\"ID\" value=\"" + std::to_string(id) +
           "\" />\n            <string name=\"Texture\" value=\"" + texture + "\" />\n            <float name=\"Width\" value=\"" +
           num(width) + "\" />\n            <integer name=\"AplhaRadius\" value=\"" + std::to_string(alpha) +
           "\" />\n            <integer name=\"SizeOfTexture\" value=\"" + std::to_string(size) +
           "\" />\n            <integer name=\"NumOfTiles\" value=\"1\" />\n            <integer name=\"NumOfTextureTiles\" "
           "value=\"1\" />\n        </object>\n";
}

/// The road types of the editor and their textures, and the default road texture.
bool writeRoads(const fs::path& misc)
{
    bool ok = saveBytes(misc / "Splines" / "road_dirt.tga", earthRoadTexture(0x7A6244));
    ok &= saveBytes(misc / "Splines" / "road_paved.tga", roadTexture(0x8C8A84, 0x6E6C68));
    // The default road is the same picture as the dirt road; a new earth colour has to be set in
    // both calls.
    ok &= saveBytes(misc / "Road.tga", earthRoadTexture(0x7A6244));
    // The texture paths are written from the game's Data folder with backslashes, and must name
    // the files saved just above.
    const std::string xml = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<!-- The road types of the editor's spline tool. "
                            "Written by tools/meshwriter (writemesh structures). -->\n<root>\n    <object name=\"SplineObjects\">\n" +
                            roadType("00_dirt_road", 0, "Data\\Misc\\Splines\\road_dirt.tga", 24, 1, 16) +
                            roadType("01_paved_road", 1, "Data\\Misc\\Splines\\road_paved.tga", 32, 1, 24) +
                            "    </object>\n</root>\n";
    // The list is written only once all the textures are, so a failure here does not leave a fresh
    // list pointing at pictures that could not be saved.
    return ok && saveText(misc / "Splines" / "SplineObjects.xml", xml);
}

/// The game's tree models (100 file units a metre) with their textures, and the pine's bird points.
bool writeTreeModels(const fs::path& trees)
{
    const fs::path models = trees / "Models";
    // The texture name stored in a model must match a picture saved below in the same folder.
    bool ok = saveBytes(models / "pine_tall.bin", MeshFile::write(MeshFile::makeTree(900.0f, 220.0f, "pine_tall.tga")));
    ok &= saveBytes(models / "birch_tall.bin", MeshFile::write(MeshFile::makeTree(700.0f, 280.0f, "birch_tall.tga")));
    ok &= saveBytes(models / "bush.bin", MeshFile::write(MeshFile::makeTree(160.0f, 130.0f, "bush.tga")));
    ok &= saveBytes(models / "grass_tuft.bin", MeshFile::write(MeshFile::makeTree(50.0f, 40.0f, "grass_tuft.tga")));
    ok &= saveBytes(models / "pine_tall.tga", treeTexture(0x2F6B2A, 0x1F4F1C, 0x5A3B22, 0.95f));
    ok &= saveBytes(models / "birch_tall.tga", treeTexture(0x6FA03A, 0x4E7D2A, 0xD8D4C8, 1.0f));
    ok &= saveBytes(models / "bush.tga", treeTexture(0x4E7A2E, 0x3A5E22, 0x4A3424, 1.0f));
    // The bark colour equals the dark leaf colour, so the strip at the bottom of the tuft stays
    // green.
    ok &= saveBytes(models / "grass_tuft.tga", treeTexture(0x6E9A3A, 0x587E2C, 0x587E2C, 1.0f));
    // These points are in metres while the models use 100 units a metre: the highest perch, 8.8,
    // corresponds to 880 in the model made with 900.
    ok &= saveText(trees / "pine_birds.xml",
                   "<?xml version=\"1.0\" ?>\n<!-- Where birds perch on a pine (metres). Written by tools/meshwriter. -->\n"
                   "<All>\n    <BirdPos><Translate x=\"0.6\" y=\"7.5\" z=\"0.2\" /></BirdPos>\n"
                   "    <BirdPos><Translate x=\"-0.5\" y=\"6.8\" z=\"-0.4\" /></BirdPos>\n"
                   "    <BirdPos><Translate x=\"0\" y=\"8.8\" z=\"0\" /></BirdPos>\n</All>\n");
    return ok;
}

/// One misc type: its box model (metres), a description with the body and a hit point, its physics twin.
struct MiscSpec {
    const char* name;
    int id;
    // Half sizes; the object stands on the ground, so its centre lies at half.y.
    Vector3 half;  // metres
    // Colours of the generated pattern. The crate leaves them at 0, because its texture is written
    // elsewhere.
    uint32_t a, b;
    bool breakable;
    // Whole XML lines with their indent and line break, inserted unchanged.
    std::string extra;  ///< further attributes of its misc.xml entry
};

// Writes the files of one type and appends its entry to `entries`. The entry is added even if a
// file failed; the result reports that. The caller wraps the collected entries in the list's root.
bool writeMiscModel(const fs::path& folder, const MiscSpec& m, std::string& entries)
{
    const std::string model = m.name;
    bool ok = true;
    if (model != "crate") {  // the crate's model is the older one, written by writeMiscs
        MeshFile::Data d;
        d.materials.push_back(material(model, model + ".tga"));
        // The half sizes go in as metres, without the factor 100 used for houses and bridges. The
        // centre at half.y puts the bottom face on y = 0.
        box(d, Vector3(0, m.half.y, 0), m.half, 0);
        d.fitMirroredBox();
        ok &= saveBytes(folder / "Models" / (model + ".bin"), MeshFile::write(d));
        // The fence gets stripes, like planks; the other types get the checker.
        ok &= saveBytes(folder / "Models" / (model + ".tga"), pattern(m.a, m.b, model == "fence"));
    }
    // Ids below 10 are padded to two digits, giving names such as 01_crate and 10_medkit.
    std::string e = "        <object name=\"" + std::string(m.id < 10 ? "0" : "") + std::to_string(m.id) + "_" + model + "\">\n" +
                    "            <integer name=\"ID\" value=\"" + std::to_string(m.id) + "\" />\n" +
                    "            <string name=\"Model\" value=\"" + model + ".obj\" />\n" +
                    "            <float name=\"MeshSize\" value=\"12.5\" />\n" + m.extra;
    // Only breakable types get a description and a physics twin, and only their entries name them.
    // The two bonus items therefore have neither file nor reference.
    if (m.breakable) {
        Description desc;
        desc.begin("DPort_CollisionBody");
        desc.text("PhysicBody", "Body");
        desc.end();
        desc.begin("HCPort_Centre");
        desc.vec("Translate", {0, m.half.y, 0});
        desc.end();
        Physics phy;
        phy.body("Body", true, "Wood", 15);
        // Doubled because the physics twin takes full sizes: the crate's 0.6 becomes 1.2.
        phy.boxShape(m.half * 2.0f, {0, m.half.y, 0}, 0);
        ok &= saveText(folder / (model + ".xml"), desc.str("The misc object \"" + model + "\": its body and hit point."));
        ok &= saveText(folder / (model + ".phy"), phy.str());
        e += "            <string name=\"Ports\" value=\"Data\\Objects\\Misc\\" + model + ".xml\" />\n" +
             "            <string name=\"Physics\" value=\"Data\\Objects\\Misc\\" + model + ".phy\" />\n";
    }
    entries += e + "        </object>\n";
    return ok;
}

/// A 16 × 16 bonus icon: a coloured disc with a white cross (BGRA with alpha).
std::vector<uint8_t> bonusIcon(uint32_t colour)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre lies between pixels 7 and 8, so the disc and the cross are symmetric in
            // an even number of pixels.
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            // Slightly less than 7.5² = 56.25, which keeps the outermost rows and columns clear.
            const bool disc = dx * dx + dy * dy < 56.0f;
            // Two bars 4 pixels wide and 10 long, from pixel 3 to 12. Their farthest corner is at
            // 4.5² + 1.5² = 22.5, well inside the disc, so the cross is opaque throughout.
            const bool cross = (std::fabs(dx) < 1.6f || std::fabs(dy) < 1.6f) && std::fabs(dx) < 5 && std::fabs(dy) < 5;
            const uint32_t c = cross ? 0xFFFFFF : colour;
            // Clear pixels keep the disc's colour under an alpha of 0, so texture filtering does
            // not draw a dark rim around the icon.
            px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(disc ? 255 : 0)});
        }
    return gfx::encodeTga(px.data(), 16, 16, true, false, true);
}

}  // namespace

/**
 * A 16 × 16 tree texture (BGRA bytes with alpha) as a TGA file: in the upper part, on a clear
 * background, a crown of two leaf colours narrowing to the top; in the bottom strip, bark.
 */
std::vector<uint8_t> treeTexture(uint32_t leaf, uint32_t leafDark, uint32_t bark, float crownWidth)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float v = (float(y) + 0.5f) / 16.0f, u = (float(x) + 0.5f) / 16.0f;
            uint32_t c = 0;
            uint8_t a = 0;
            // The bark fills rows 14 and 15. Row 13 falls between the two ranges and stays clear,
            // so filtering does not mix bark into the crown's foot as readily.
            if (v >= 0.85f) {
                c = bark;
                a = 0xFF;
            } else if (v < 0.8f) {
                // The crown is widest near its foot (v = 0.8) and ends in a point at the top.
                const float half = crownWidth * 0.5f * (0.25f + 0.75f * v / 0.8f);
                // The half width grows from a quarter of its full value at the top to crownWidth /
                // 2 at the foot. With crownWidth 1 the top row is still 4 pixels wide and row 12
                // nearly the full 16.
                if (std::abs(u - 0.5f) <= half) {
                    c = ((x + y) % 3 == 0) ? leafDark : leaf;
                    a = 0xFF;
                }
            }
            px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), a});
        }
    return gfx::encodeTga(px.data(), 16, 16, true, false, true);
}


// Creates the parent folders as needed and replaces an existing file. The editor models use it as
// well, so it lives outside the unnamed namespace.
bool saveFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    // The error code keeps this from throwing. It is not examined, because a folder that could not
    // be made shows up as a failed open below.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test reports both cases.
    if (!out) std::fprintf(stderr, "writemesh: cannot write \"%s\"\n", path.string().c_str());
    return bool(out);
}

int writeMiscs(const fs::path& folder)
{
    // The crate as it always was: a 1.2 m box.
    bool ok = saveBytes(folder / "Models" / "crate.bin", MeshFile::write(MeshFile::makeBox({0.6f, 0.6f, 0.6f}, "crate", "crate.tga")));
    ok &= saveBytes(folder / "Models" / "crate.tga", pattern(0x9C7A48, 0x7A5C34, false));
    // Shared by the crate and the fence; the barrel has an unpath radius instead.
    const std::string wall = "            <boolean name=\"Walkable\" value=\"false\" />\n"
                             "            <string name=\"UnpathType\" value=\"collision\" />\n";
    const MiscSpec specs[] = {
        {"crate", 1, {0.6f, 0.6f, 0.6f}, 0, 0, true, wall},
        {"barrel", 2, {0.3f, 0.45f, 0.3f}, 0x3E5A34, 0x2E4426, true, "            <float name=\"UnpathRadius\" value=\"8\" />\n"},
        {"fence", 3, {1.5f, 0.5f, 0.05f}, 0x8A6A42, 0x6E5232, true,
         wall + "            <boolean name=\"DamagedByTank\" value=\"true\" />\n"},
        {"medkit", 10, {0.25f, 0.15f, 0.2f}, 0xE8E8E8, 0xC82020, false,
         "            <string name=\"BonusType\" value=\"Health\" />\n"
         "            <string name=\"BonusIconTex\" value=\"bonus_health.tga\" />\n"
         "            <float name=\"BonusProbFromDead\" value=\"0.3\" />\n"},
        {"fuel_can", 11, {0.2f, 0.25f, 0.12f}, 0x3C6E2A, 0x2C5220, false,
         "            <string name=\"BonusType\" value=\"Fuel\" />\n"
         "            <string name=\"BonusIconTex\" value=\"bonus_fuel.tga\" />\n"
         "            <float name=\"BonusProbFromDead\" value=\"0.2\" />\n"},
    };
    std::string entries;
    // With &= the call is made even after a failure, so the remaining types are still written. The
    // entries follow the order of the table.
    for (const MiscSpec& m : specs) ok &= writeMiscModel(folder, m, entries);
    ok &= saveBytes(folder / "bonus_health.tga", bonusIcon(0xC82020));
    ok &= saveBytes(folder / "bonus_fuel.tga", bonusIcon(0x3C8E2A));
    ok &= saveText(folder / "misc.xml", "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<!-- The misc types. Written by "
                                        "tools/meshwriter (writemesh structures). -->\n<root>\n    <object name=\"Miscs\">\n" +
                                            entries + "    </object>\n</root>\n");
    return ok ? 0 : 1;
}

// Writes the whole set under the data folder and returns 0 on success and 1 if anything failed, as
// a process exit code.
int writeStructures(const fs::path& data)
{
    const fs::path houses = data / "Objects" / "Houses";
    // The openings are typed in by hand and must follow the sizes: with width 8 and depth 6, the
    // walls lie at x = ±4 and z = ±3. Changing a size without them would leave panes floating or
    // buried.
    const HouseSpec cottage{"cottage", 8, 6, 3, 2, 0xD8CCB0, 0xC4B898, 0x9A3A2A, 0x7E2E22,
                            {{{-2, 1.6f, 3}, 0}, {{2, 1.6f, 3}, 0}, {{-2, 1.6f, -3}, 1}, {{2, 1.6f, -3}, 1},
                             {{4, 1.6f, 0}, 2}, {{-4, 1.6f, 0}, 3}},
                            {{0, 1.0f, 3}, 0},
                            {2.5f, 5.2f, 0}};
    const HouseSpec barn{"barn", 10, 7, 4, 3, 0x6E5034, 0x5C422A, 0x4A4A52, 0x3C3C44,
                         {{{-3, 2.2f, 3.5f}, 0}, {{3, 2.2f, 3.5f}, 0}, {{-3, 2.2f, -3.5f}, 1}, {{3, 2.2f, -3.5f}, 1}},
                         {{0, 1.0f, 3.5f}, 0},
                         {-3.5f, 6.5f, 0}};
    // The barn is written only if the cottage succeeded; the steps after this line run either way.
    bool ok = writeHouse(houses, cottage) && writeHouse(houses, barn);
    // Both house models name this one texture, so it is written once beside them and not by
    // writeHouse.
    ok &= saveBytes(houses / "house_windows.tga", pattern(0x1E2430, 0x2C3444, true));
    ok &= writeBridge(data / "Objects" / "Bridges", "bridge_span", 4.0f, 8.0f, 0.6f);
    ok &= writeTrench(data / "Objects" / "Trenches", "trench_straight", 1.2f, 8.0f);
    ok &= writeRoads(data / "Misc");
    ok &= writeTreeModels(data / "Objects" / "Trees");
    // writeMiscs returns an exit code, where 0 is success, so it is compared before joining the
    // flag.
    ok &= writeMiscs(data / "Objects" / "Misc") == 0;
    return ok ? 0 : 1;
}
