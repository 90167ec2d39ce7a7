// Destruction descriptions read from description files, and the breakable state built from them.
#include "GamePhysicsFixture.h"

#include "core/attr/XmlParsing.h"
#include "physics/dynamics/Body.h"
#include "physics/game/DestructionInfo.h"
#include "physics/game/DestructionState.h"
#include "support/LogCapture.h"

#include <tinyxml.h>

#include <cmath>
#include <limits>

using namespace GamePhysicsTest;
using Physics::DestructionInfo;
using Physics::DestructionState;

namespace {

/// Parses description text and reads its ports as the file at `path`.
DestructionInfo parsedInfo(const std::string& xml, const std::string& path = "Objects\\house1.xml",
                           const std::string& owner = "house1")
{
    TiXmlDocument doc;
    std::string error;
    // The function returns a value, so it can use only the EXPECT checks; the ASSERT ones need a
    // function that returns void.
    EXPECT_TRUE(core::parseXml(doc, xml.c_str(), &error)) << error;
    DestructionInfo info;
    // When the root is not "All", load gets a null element. It must accept that and leave the
    // description empty, which the "Other" case below relies on. The document dies with this
    // function, so the description has to hold its own copies.
    EXPECT_TRUE(info.load(doc.FirstChildElement("All"), path, owner));
    return info;
}

std::string object(const std::string& name, const std::string& body)
{
    // Name and body go in unescaped, so the body can be ready-made markup and callers must pass
    // valid XML.
    return "<Object><Name value=\"" + name + "\" />" + body + "</Object>";
}

// The numbers are taken as text so that a test can write values that do not fit a float, such as
// 1e39.
std::string vec(const char* tag, const char* x, const char* y, const char* z)
{
    return std::string("<") + tag + " x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\" />";
}

/// The records the state tests break: one static body, three dynamic pieces.
struct PieceHost : Physics::PhysicsGameHost {
    bool loadModel(const std::string& file) override
    {
        // A missing entry starts at 0, so the count tells how often each file was asked for.
        ++loads[file];
        return true;
    }
    Physics::PhysicInstanceSet* createDebrisSet(const std::string& name, const std::vector<std::string>& files) override
    {
        // The host owns the sets through pointers, so the address handed out stays valid when the
        // vector grows. The states that use them are locals of the tests and end before this host
        // does.
        sets.push_back(std::make_unique<FakeInstanceSet>());
        setNames.push_back(name);
        return sets.back().get();
    }
    bool startEffect(const std::string& script, const Matrix3&, const Vector3& position) override
    {
        effects.push_back(script);
        return true;
    }
    std::map<std::string, int> loads;
    std::vector<std::unique_ptr<FakeInstanceSet>> sets;
    std::vector<std::string> setNames;
    std::vector<std::string> effects;
};

const char* kPiecesPhy =
    "<root><object name=\"Physics\"><object name=\"Bodies\">"
    "<object name=\"Body\"><boolean name=\"Static\" value=\"true\" /><object name=\"Shapes\"><object name=\"0\">"
    "<string name=\"Type\" value=\"Box\" /><fvector name=\"Size\" value=\"4, 2, 4\" /><fvector name=\"Translate\" "
    "value=\"0, 1, 0\" /></object></object></object>"
    "<object name=\"A\"><object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
    "<fvector name=\"Size\" value=\"1, 1, 1\" /><float name=\"Density\" value=\"500\" /></object></object></object>"
    "<object name=\"B\"><object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
    "<fvector name=\"Size\" value=\"1, 1, 1\" /><float name=\"Density\" value=\"500\" /></object></object></object>"
    "<object name=\"C\"><object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
    "<fvector name=\"Size\" value=\"1, 1, 1\" /><float name=\"Density\" value=\"500\" /></object></object></object>"
    "</object></object></root>";

/// A description over "pieces.phy": the body, pieces A, B and C, hit points as given.
std::string piecesDescription(const std::string& hitPoints)
{
    // The name DPort_CollisionBody marks the body that stands for the whole object until it
    // breaks; the ports after it are the pieces.
    std::string xml = "<All>" + object("DPort_CollisionBody", "<PhysicBody value=\"Body\" />");
    // Each turn makes one piece whose port, model and body share a letter: DPort_A uses the model
    // A and the body A.
    for (const char* p : {"A", "B", "C"})
        xml += object(std::string("DPort_") + p, std::string("<FileName value=\"") + p + "\" /><PhysicBody value=\"" + p + "\" />");
    xml += object("HEPort_A", "<FileName value=\"Dust.lua\" />");
    // The hit points go in as given. An empty string makes a description without any, which no
    // explosion can break.
    return xml + hitPoints + "</All>";
}

class Destruction : public GamePhysics {
protected:
    void SetUp() override
    {
        GamePhysics::SetUp();
        // The load name must match the file name of the description given in info below, since
        // bodies are looked up as "pieces\A" and so on.
        ASSERT_TRUE(load("pieces", kPiecesPhy));
        physics->setGameHost(&host);
    }
    void TearDown() override
    {
        // Detached before the base tears down, because the host is destroyed ahead of the base
        // class's members.
        physics->setGameHost(nullptr);
        GamePhysics::TearDown();
    }
    // The folder in this path also goes in front of the model names, so piece A is loaded as
    // "Obj\A.obj".
    DestructionInfo info(const std::string& hitPoints) { return parsedInfo(piecesDescription(hitPoints), "Obj\\pieces.xml"); }

    PieceHost host;
};

}  // namespace

TEST(DestructionInfoTest, PortsAreReadWithTheirConversions)
{
    const std::string xml =
        "<All>" + object("DPort_CollisionBody", "<FileName value=\"body\" /><PhysicBody value=\"Box01\" />" +
                                                    vec("Translate", "1", "2", "3") + vec("Rotate", "90", "0", "0")) +
        object("HEPort_Smoke", "<FileName value=\"LuaScripts\\Smoke\\Smoke.lua\" /><Type value=\"pipesmoke\" />" +
                                   vec("Rotate", "0", "90", "0")) +
        object("HEPort_Smoke", "<FileName value=\"second.lua\" />") +
        object("HCPort_1", "<DestructName value=\"DPort_CollisionBody\" /><DestructName value=\"\" />"
                           "<DestructName value=\"HEPort_Smoke\" />" + vec("Translate", "0", "0", "-2")) +
        object("HPort_Fire", "") + object("Other", "") + "</All>";
    LogCapture log;
    const DestructionInfo info = parsedInfo(xml);
    ASSERT_EQ(info.dPorts.size(), 1u);
    const Physics::DPortInfo& d = info.dPorts[0];
    // The model name gets the folder of the description and the ending ".obj", while the script of
    // an effect port stays as written.
    EXPECT_EQ(d.meshFile, "Objects\\body.obj");
    EXPECT_EQ(d.physicBody, "house1\\Box01");
    // Lengths are multiplied by 12.5 and z changes its sign: 1, 2, 3 becomes 12.5, 25, -37.5.
    EXPECT_EQ(d.translate, Vector3(12.5f, 25.0f, -37.5f));
    EXPECT_NEAR(d.rotate.x, 1.5707963f, 1e-6f);
    ASSERT_EQ(info.hePorts.size(), 1u);
    const Physics::HEPortInfo& he = info.hePorts.at("HEPort_Smoke");
    EXPECT_EQ(he.fileName, "LuaScripts\\Smoke\\Smoke.lua");  // the first of two with one name stays
    EXPECT_EQ(he.type, "pipesmoke");
    // Degrees become radians. A turn about y is reversed where one about x keeps its sign, so 90
    // gives -1.5708 here and +1.5708 above.
    EXPECT_NEAR(he.rotate.y, -1.5707963f, 1e-6f);
    ASSERT_EQ(info.hcPorts.size(), 1u);
    // The empty name is dropped and the other two keep their order, which mixes pieces and effects
    // in one list.
    EXPECT_EQ(info.hcPorts[0].destructNames, (std::vector<std::string>{"DPort_CollisionBody", "HEPort_Smoke"}));
    EXPECT_EQ(info.hcPorts[0].translate, Vector3(0, 0, 25.0f));
    // The empty name, the repeated port, HPort_Fire and Other are all passed over without an
    // error.
    EXPECT_EQ(log.count("ERROR"), 0u);

    const DestructionInfo none = parsedInfo("<Other />");
    EXPECT_TRUE(none.empty());
}

TEST(DestructionInfoTest, UnusablePortsAreLeftOutNamingTheFileAndOwner)
{
    // An unusable value costs the whole port, so nothing remains in the first four cases. An
    // unknown destruct name costs just that name: the port and its valid name DPort_A stay.
    const struct {
        const char* what;
        std::string objects;
        size_t dPorts, hcNames;
    } cases[] = {
        {"non-finite translation", object("DPort_A", vec("Translate", "1e39", "0", "0")), 0, 0},
        {"infinite rotation", object("DPort_A", vec("Rotate", "0", "-1e39", "0")), 0, 0},
        {"model outside the data", object("DPort_A", "<FileName value=\"..\\..\\etc\\passwd\" />"), 0, 0},
        {"rooted model", object("DPort_A", "<FileName value=\"/etc/passwd\" />"), 0, 0},
        {"unknown destruct name", object("DPort_A", "") + object("HCPort_1", "<DestructName value=\"DPort_A\" />"
                                                                           "<DestructName value=\"DPort_Nope\" />"), 1, 1},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the count of one error from including the case
        // before.
        LogCapture log;
        // The file and the owner have different names here, so finding both in the log shows that
        // each was written.
        const DestructionInfo info = parsedInfo("<All>" + c.objects + "</All>", "Data\\h.xml", "cottage");
        EXPECT_EQ(info.dPorts.size(), c.dPorts) << c.what;
        // With no hit point there is no first element to read, so that case counts as 0 names.
        EXPECT_EQ(info.hcPorts.empty() ? 0u : info.hcPorts[0].destructNames.size(), c.hcNames) << c.what;
        EXPECT_EQ(log.count("ERROR"), 1u) << c.what;
        EXPECT_TRUE(log.contains("Data\\h.xml") && log.contains("cottage")) << c.what;
    }
}

TEST_F(Destruction, ExplosionsLowerHitPointsByHorizontalDistance)
{
    const DestructionInfo d = info(object("HCPort_1", ""));
    // Damage 1, radius 10: at distance 0 the full damage, at 20 (scaled 6) a sixth, at 40 (scaled 12) nothing.
    const struct {
        Vector3 centre;
        float loss;
    } cases[] = {{{0, 0, 0}, 1.0f}, {{20, 300, 0}, 1.0f / 6.0f}, {{0, -50, 40}, 0.0f}};
    for (const auto& c : cases) {
        // A new state for each case, as health lost in one explosion would carry over to the next.
        DestructionState state(&d, Vector3(0, 0, 0), Matrix3::identity(), "s", 0.8f);
        // The result may be true only where the loss uses up the 0.8 of health, which here is the
        // direct hit alone.
        EXPECT_FALSE(state.applyExplosion(c.centre, 10.0f, 1.0f) && c.loss < 0.8f);
        // Health is not held at zero: the direct hit leaves 0.8 - 1 = -0.2. The second case leaves
        // 0.8 - 1/6 = 0.633, although its centre is 300 higher, because height does not count.
        EXPECT_NEAR(state.getParts()[0].health, 0.8f - c.loss, 1e-6f);
    }
    const DestructionInfo bare = info("");
    DestructionState none(&bare, Vector3(0, 0, 0), Matrix3::identity(), "s", 0.8f);
    // Without hit points there is nothing to take the damage, so even a strength of 100 on the
    // spot breaks nothing.
    EXPECT_FALSE(none.applyExplosion(Vector3(0, 0, 0), 10.0f, 100.0f));
    none.update(false);
    EXPECT_FALSE(none.isCollapsed());
    EXPECT_FALSE(none.isBroken());
}

TEST_F(Destruction, BreakingReplacesTheBodyByPiecesAndChainsHitPoints)
{
    // Hit point 1 lets A go and breaks hit point 2, which lets B and C go.
    const DestructionInfo d = info(object("HCPort_1", "<DestructName value=\"DPort_A\" /><DestructName value=\"HCPort_2\" />"
                                                      "<DestructName value=\"HEPort_A\" />" + vec("Translate", "0", "0", "0")) +
                                   object("HCPort_2", "<DestructName value=\"DPort_B\" /><DestructName value=\"DPort_C\" />" +
                                                          vec("Translate", "40", "0", "0")));
    // The second hit point lies 40 * 12.5 = 500 from the first, far outside the radius of 5 used
    // below, so it can break only through the chain.
    DestructionState state(&d, Vector3(10, 0, 0), Matrix3::identity(), "cottage", 0.8f);
    int owner = 0;
    state.setOwner(&owner, Physics::OwnerHouse);
    Vector3 a, b;
    ASSERT_TRUE(state.getBounds(a, b));
    EXPECT_EQ(state.getCollisionBody()->ownerKind, Physics::OwnerHouse);

    // The explosion only lowers the health and reports that a hit point gave way. The body is
    // exchanged for its pieces in the update that follows.
    EXPECT_TRUE(state.applyExplosion(Vector3(10, 0, 0), 5.0f, 100.0f));  // only the first hit point is reached
    EXPECT_FALSE(state.isCollapsed());
    state.update(false);
    EXPECT_TRUE(state.isBroken());
    EXPECT_EQ(state.getCollisionBody(), nullptr);
    // The bounds are those of the collision body, so they end with it.
    EXPECT_FALSE(state.getBounds(a, b));
    EXPECT_TRUE(state.getParts()[0].destroyed && state.getParts()[1].destroyed);  // the chained one in the same update
    // The two hit points name A, B and C between them, so no piece is left standing.
    EXPECT_TRUE(state.getPieces().empty());
    // Every piece either fell (kept for ever, no owner) or went; the last standing one always falls.
    ASSERT_FALSE(state.getFallingPieces().empty());
    for (Physics::PhysicObject* piece : state.getFallingPieces()) {
        EXPECT_EQ(piece->lifetimeMode, -666.0f);
        EXPECT_EQ(piece->owner, nullptr);
        EXPECT_EQ(piece->body->getMotionType(), Phisics::Dynamic);
    }
    ASSERT_EQ(host.sets.size(), 1u);
    EXPECT_EQ(host.setNames[0], "cottage");
    // The set holds one row for each piece, and that number stays at three whether a piece fell or
    // went.
    EXPECT_EQ(host.sets[0]->instanceCount, 3);

    // Fewer than three falling pieces all go at once, whatever the chance.
    if (state.getFallingPieces().size() < 3) {
        EXPECT_FALSE(state.removeFallenPieces(0.0f));
    } else {
        // Each call drops some of the pieces by chance and returns true while any are left. The
        // loop ends because the rest go together once fewer than three remain.
        while (state.removeFallenPieces(0.5f)) {
        }
    }
    EXPECT_TRUE(state.getFallingPieces().empty());
}

TEST_F(Destruction, LowQualityBreaksEverythingAtTheFirstUpdate)
{
    CVarOverride quality("w_PhysicsQuality", "0");
    const DestructionInfo d = info(object("HCPort_1", "<DestructName value=\"DPort_A\" />") +
                                   object("HCPort_2", "<DestructName value=\"DPort_B\" />"));
    DestructionState state(&d, Vector3(0, 0, 0), Matrix3::identity(), "s", 0.8f);
    // No explosion came before this update: at quality 0 it breaks both hit points by itself,
    // although their health is untouched.
    state.update(true);
    EXPECT_TRUE(state.isBroken());
    EXPECT_TRUE(state.getParts()[0].destroyed && state.getParts()[1].destroyed);
    // Pieces made disabled stay out of the collisions.
    EXPECT_EQ(state.getPieces().size(), 1u);  // C is named by no hit point
}

TEST_F(Destruction, PiecesFallByChanceUnlessOneIsLeft)
{
    // With a chance of 1 both named pieces must fall, and the 0 for particles keeps effects from
    // starting, so the outcome does not depend on random draws.
    CVarOverride always("d_ProbabilityPhyDynamic", "1");
    CVarOverride never("d_ProbabilityPhyParticles", "0");
    const DestructionInfo d = info(object("HCPort_1", "<DestructName value=\"DPort_A\" /><DestructName value=\"DPort_B\" />"));
    {
        DestructionState state(&d, Vector3(0, 0, 0), Matrix3::identity(), "s", 0.8f);
        // The strength of 10 at distance 0 is far above the health of 0.8, so the hit point is
        // sure to break in the update.
        state.applyExplosion(Vector3(0, 0, 0), 10.0f, 10.0f);
        state.update(false);
        EXPECT_EQ(state.getFallingPieces().size(), 2u);
        EXPECT_TRUE(host.effects.empty());
    }
    // Sets the same variable again, now to 0, for the second state; the first one has ended with
    // its block.
    CVarOverride vanish("d_ProbabilityPhyDynamic", "0");
    DestructionState state(&d, Vector3(0, 0, 0), Matrix3::identity(), "s", 0.8f);
    state.applyExplosion(Vector3(0, 0, 0), 10.0f, 10.0f);
    state.update(false);
    EXPECT_TRUE(state.getFallingPieces().empty());  // three standing: each vanishes
    // C is named by no hit point and still stands. That is why neither A nor B was the last one,
    // which would have had to fall despite the chance of 0.
    EXPECT_EQ(state.getPieces().size(), 1u);
}

TEST_F(Destruction, PreloadingHappensOncePerTypeAndRowsStayApart)
{
    CVarOverride preload("w_DestructibleMeshPreloading", "true");
    CVarOverride quality("w_PhysicsQuality", "0");
    // Both states point to this one description, and the mark that its models are loaded is kept
    // there. It is declared first and so outlives them.
    const DestructionInfo d = info(object("HCPort_1", "<DestructName value=\"DPort_A\" />"));
    DestructionState first(&d, Vector3(0, 0, 0), Matrix3::identity(), "same", 0.8f);
    DestructionState second(&d, Vector3(100, 0, 0), Matrix3::identity(), "same", 0.8f);
    // The first state loads the model; the second finds the mark and does not ask again.
    EXPECT_EQ(host.loads["Obj\\A.obj"], 1);
    EXPECT_TRUE(d.hasFlag(DestructionInfo::FLAG_MESHES_PRELOADED));
    // At quality 0 an update is enough to break the object, so neither state needs an explosion to
    // get its set.
    first.update(false);
    second.update(false);
    // Two objects of one name: each has its own set, so their rows never mix.
    ASSERT_EQ(host.sets.size(), 2u);
    EXPECT_NE(host.sets[0].get(), host.sets[1].get());
    EXPECT_EQ(host.sets[0]->instanceCount, 3);
    EXPECT_EQ(host.sets[1]->instanceCount, 3);
}

TEST_F(Destruction, WithoutACollisionBodyThereAreNoBounds)
{
    // The path has no folder this time, but the file name still leads to the bodies loaded as
    // "pieces". DPort_CollisionBody is left out.
    const DestructionInfo d = parsedInfo("<All>" + object("DPort_A", "<PhysicBody value=\"A\" />") + "</All>", "pieces.xml");
    DestructionState state(&d, Vector3(0, 0, 0), Matrix3::identity(), "s", 0.5f);
    Vector3 a, b;
    EXPECT_FALSE(state.getBounds(a, b));
    state.setIgnoreRays(true);  // nothing to hide
    state.setHealth(3.0f);
    // The new health is taken as given, even above the 0.5 the state began with and above 1.
    EXPECT_EQ(state.getHealth(), 3.0f);
}
