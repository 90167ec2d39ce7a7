/** @file SoldierCoverTest.cpp Grenades, the attack's choice, trenches and houses of the soldier. */
#include "InfantryTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "map/bridges/Trench.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "map/objects/MapServices.h"
#include "render/device/MovableNode.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/commands/SoldierCover.h"
#include "units/infantry/commands/SoldierGrenade.h"
#include "units/infantry/commands/SoldierPatrol.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/manager/UnitCombatFace.h"

using namespace infantrytest;
using namespace AISoldierCommands;

namespace {

/// Soldiers with real grenades (the guns manager's "soldier_grenade" and its ammunition) and a house manager.
class SoldierCover : public Infantry {
protected:
    // The attack-choice test leans on this range: its crowd stands about 150 away, within 200, so
    // a grenade is a real option there. The gun row is appended after the loop and keeps the
    // grenade range a default Row has.
    std::vector<Row> rows() const override
    {
        std::vector<Row> all = Infantry::rows();
        for (Row& r : all) r.grenadeRange = 200.0f;
        Row gun;
        gun.name = "fieldgun";
        gun.tableType = "artillery";
        gun.type = "artillery";
        gun.squadSize = 1;
        gun.smu = "Units\\fieldgun.xml";
        gun.rounds = 20;
        gun.shells = 20;
        all.push_back(gun);
        return all;
    }
    /// The gun: two crew places for soldiers of the rifle row.
    std::string description(const Row& row) const override
    {
        // Rows other than the gun keep the description of the base fixture, so this override must
        // pass them on unchanged.
        if (row.name != "fieldgun") return Infantry::description(row);
        auto member = [](const char* n, const char* at) {
            return std::string("<object name=\"") + n + "\"><string name=\"UnitType\" value=\"soldier\" />"
                   "<string name=\"NameID\" value=\"riflemen\" /><fvector name=\"Translate\" value=\"" + at + "\" /></object>";
        };
        // A place refers to its man by path: "SubUnits.Gunner1" is the object Gunner1 inside
        // SubUnits below. The names in both lists must match, or the place points at no member.
        auto place = [](int i, const char* m) {
            return "<object name=\"Place" + std::to_string(i) + "\"><string name=\"UnitName\" value=\"SubUnits." + m + "\" /></object>";
        };
        // The two members stand at x −20 and +20 with the same z of 10, mirrored about the gun.
        // The test on aiming at a crew relies on this symmetry to get one man on either side and a
        // point equally far from both.
        return "<root><object name=\"fieldgun\"><object name=\"Crew\">" + place(1, "Gunner1") + place(2, "Gunner2") +
               "</object><object name=\"SubUnits\">" + member("Gunner1", "-20, 0, 10") + member("Gunner2", "20, 0, 10") +
               "</object></object></root>";
    }
    std::string extraTables() const override
    {
        std::string tables = Infantry::extraTables();
        const std::string grenade =
            "<object name=\"soldier_grenade\"><string name=\"Ammo\" value=\"grenade\" /><float name=\"ROF\" value=\"6\" />"
            "<integer name=\"Rounds\" value=\"1\" /><integer name=\"RoundsPerBurst\" value=\"1\" />"
            "<float name=\"Precision\" value=\"0.3\" /><float name=\"MaxYAngle\" value=\"80\" /></object>";
        // rfind finds the last closing tag of the base text, so the grenade becomes the last child
        // of the object that ends there. The base text must contain such a tag: without one rfind
        // gives npos and insert throws.
        tables.insert(tables.rfind("</object>"), grenade);
        // The ammunition goes into a table of its own behind the others. Its object name has to
        // equal the Ammo value of soldier_grenade above, since that string is the only link
        // between the two.
        return tables + "<object name=\"Ammos\"><object name=\"grenade\"><string name=\"ExploFxName\" value=\"\" />"
                        "<float name=\"DamageRadius\" value=\"60\" /><string name=\"DamageType\" value=\"Frag\" />"
                        "<string name=\"Type\" value=\"Shell\" /><float name=\"VeloMin\" value=\"40\" />"
                        "<float name=\"VeloMax\" value=\"150\" /><float name=\"MinDamage\" value=\"30\" />"
                        "<float name=\"MaxDamage\" value=\"120\" /></object></object>";
    }
    void SetUp() override
    {
        // The base fixture comes first because the lines below use what it provides, the host's
        // players among them.
        Infantry::SetUp();
        // No squad looks for enemies by itself: each test gives its orders.
        for (auto& player : host.players) player->warAI = false;
        guns = std::make_unique<GunsManager>(GetGameParams());
        // The squads keep the test's weapons; the guns manager gives only the grenade.
        RecoilLookup::install([this](const std::string& name) -> const RecoilRecord* {
            auto it = weapons.find(name);
            return it == weapons.end() ? nullptr : &it->second;
        });
        houses = std::make_unique<CHouseManager>();
    }
    void TearDown() override
    {
        // The order matters. Shots go first, then the units, and only then the houses, because
        // soldiers keep pointers to the trench or house they are in and must be gone while those
        // still exist. The base fixture is taken down last.
        shots.reset();
        manager.reset();
        houses.reset();
        guns.reset();
        Infantry::TearDown();
    }
    /// A trench piece whose two nodes lie `length` apart along −z from the point.
    TLTrench* trench(const std::string& name, const Vector3& at, float length)
    {
        // The type is assembled in memory under the given name, and createHouse then finds it by
        // that name. A test that digs several trenches therefore gives each a different name.
        auto type = std::make_unique<CBasicHouse>();
        type->name = name;
        type->kind = Trench;
        const Vector3 zero(0, 0, 0), one(1, 1, 1);
        auto* a = new HouseLocator("HPort_A", LocatorBridge, zero, zero, one, "magnet");
        auto* b = new HouseLocator("HPort_B", LocatorBridge, Vector3(0, 0, -length), zero, one, "magnet");
        // Each node names the other, so the piece is connected in both directions. The links are
        // written in lower case although the locators are called HPort_A and HPort_B.
        a->links = {"hport_b"};
        b->links = {"hport_a"};
        type->locators[LocatorBridge] = {a, b};
        // No file is written for this type, so it is marked as loaded by hand before the manager
        // gets it.
        type->loaded = true;
        // The manager takes the type over here and the local pointer is empty afterwards;
        // everything on the type has to be set before this line.
        houses->addType(std::move(type));
        auto* t = dynamic_cast<TLTrench*>(houses->createHouse(name));
        // A fatal ASSERT can only be used in a function returning void, so the helper records the
        // failure with EXPECT and returns null. Callers check the result with ASSERT_NE before
        // using it.
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        // The position has to be set before it is applied. The firing places read later by the
        // tests are compared directly with the men's world positions, so the piece must be fully
        // placed when it is returned.
        t->setPosition(at);
        t->applyPlacement();
        t->update(0.0f);
        return t;
    }
    /// A house with a door and `windows` firing places facing −z, 20 apart, at the point.
    CHouse* house(const Vector3& at, int windows)
    {
        // The door lies 30 towards +z and the windows 20 towards −z, on opposite sides. For a
        // house at z −300 that makes the door z −270 and the windows z −320, with x growing by 20
        // for each further window.
        std::string all = "<All><Object><Name value=\"HPort_Entry\" /><LocatorType value=\"entry\" /><Translate x=\"0\" y=\"0\" z=\"30\" /></Object>";
        for (int i = 0; i < windows; ++i)
            all += "<Object><Name value=\"HPort_Fire" + std::to_string(i) + "\" /><LocatorType value=\"fire\" /><Translate x=\"" +
                   std::to_string(20 * i) + "\" y=\"10\" z=\"-20\" /></Object>";
        all += "</All>";
        // The window count is part of the name, so houses with 2 and with 4 windows are different
        // types, shed2 and shed4, and do not overwrite each other's file.
        const std::string name = "shed" + std::to_string(windows);
        plat::writeFile(folder + "/" + name + ".xml", all.data(), all.size());
        // The archive is scanned again after the file is written, so that the file system knows
        // the new file when the house type asks for it.
        vfs.rescanArchive(folder);
        const AttrHolder table = Attr::parseXmlText((std::string("<root><object name=\"BasicHouses\"><object name=\"") + name +
                                                    "\"><string name=\"Type\" value=\"habitation\" /><string name=\"ObjFile\" value=\"" +
                                                    name + ".obj\" /></object></object></root>").c_str());
        houses->fillBasicHouses(&table);
        CHouse* h = houses->createHouse(name);
        EXPECT_NE(h, nullptr);
        if (!h) return nullptr;
        h->setPosition(at);
        // Placement carries the locators along with the house: tests compare door and window
        // positions with world positions of soldiers, which would be off by the house's position
        // without it.
        h->applyPlacement();
        return h;
    }
    // The trench helper supplies bridge locators only, so the firing places counted here come from
    // the trench itself. Their number follows from its length: a piece 40 long has two. A trench
    // without locators counts as zero.
    static int capacity(const TLTrench& t) { return t.getLocators() ? t.getLocators()->count(LocatorFire) : 0; }
    /// The shipped cottage at the point, with its walls and hit points in the physics.
    CHouse* shippedCottage(const Vector3& at)
    {
        // Copying the files and registering the type is done once in a test; later calls only make
        // another house of the same type, as the test with three cottages does.
        if (!cottageLoaded) {
            for (const char* file : {"cottage.xml", "cottage.phy", "cottage.bin", "cottage_Roof.bin", "cottage_WallBack.bin",
                                     "cottage_WallFront.bin", "cottage_WallLeft.bin", "cottage_WallRight.bin"})
                std::filesystem::copy_file(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/Houses/" + file, folder + "/" + file,
                                           std::filesystem::copy_options::overwrite_existing);
            vfs.rescanArchive(folder);
            // The physics data is handed over as raw bytes, hence the binary mode: a text-mode
            // read could change line-end bytes on some platforms. It is registered under the same
            // name as the house type.
            std::ifstream in(folder + "/cottage.phy", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(physics->loadPhysicBytes("cottage", bytes.data(), bytes.size()));
            const AttrHolder table = Attr::parseXmlText(
                "<root><object name=\"BasicHouses\"><object name=\"cottage\"><string name=\"Type\" value=\"habitation\" />"
                "<string name=\"ObjFile\" value=\"cottage.obj\" /></object></object></root>");
            houses->fillBasicHouses(&table);
            cottageLoaded = true;
        }
        CHouse* made = houses->createHouse("cottage");
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        made->setPosition(at);
        made->setRotation(Vector3(0, 0, 0));
        made->applyPlacement();
        // The collision body is rebuilt last, when position, rotation and placement are settled,
        // so that rays and shots meet the walls where the house stands.
        made->rebuildCollisionBody();
        return made;
    }

    std::unique_ptr<GunsManager> guns;
    std::unique_ptr<CHouseManager> houses;
    // Left empty by SetUp. Tests on this fixture that let grenades fly make it themselves, while
    // CoverFight makes it for each of its tests.
    std::unique_ptr<CShotManager> shots;
    // GoogleTest builds a new fixture object for each test, so this starts as false every time and
    // the cottage is registered anew with the new house manager.
    bool cottageLoaded = false;
};

}  // namespace

// Run once standing and once lying, since the two throws release the grenade at different frames.
// The order is given, the steps are counted until a shot appears, and then the flight is checked
// by calculation without waiting for it to land.
TEST_F(SoldierCover, AGrenadeLeavesTheHandAtItsFrameOfTheThrowAndReservesItsAreaTillThen)
{
    shots = std::make_unique<CShotManager>();
    struct Case {
        int state;
        int releaseFrame;
    } cases[] = {{UnitState::STAND, 68}, {UnitState::LYING, 77}};
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(AICThrowGrenade::releaseFrame(c.state), c.releaseFrame);
        TLManUnit* thrower = soldier("riflemen", 0, {x, 0, -100});
        ASSERT_NE(thrower, nullptr);
        x += 600.0f;
        // A new soldier may already have commands queued; clearing them makes the throw the first
        // thing he does, so the frame count starts with it.
        thrower->getMainQueue()->clear(false, false);
        // The qualified call runs the base class's version even where the function is overridden,
        // so the stance is set directly, without the steps of a stance change that would disturb
        // the frame count.
        thrower->TLSkinnedUnit::setUnitState(c.state);
        TLManSquad* squad = thrower->getManSquad();
        const int grenades = squad->getGrenadeCount();
        // 150 away is within the grenade range of 200 that rows() gives.
        const Vector3 aim = thrower->getPosition() + Vector3(0, 0, -150);
        thrower->getMainQueue()->addCommand(new AICThrowGrenade(aim, 0));
        // Checked before any step is run: the area has to be reserved when the command is added,
        // not when the grenade flies, so that squad mates can see the spot is already taken.
        ASSERT_EQ(squad->getGrenadeAreas().getAreas().size(), 1u) << "the aim is reserved at once";
        EXPECT_FALSE(squad->getGrenadeAreas().isFree(aim, 100.0f, 0));
        int frames = 0;
        // The limit of 200 only keeps a throw that yields no shot from looping for ever. It lies
        // far above both release frames, so running into it fails the check below.
        while (shots->getShotCount() == 0 && frames < 200) {
            steps(1);
            ++frames;
        }
        // The step that starts the command counts as the first of the delay.
        EXPECT_NEAR(frames, c.releaseFrame, 1);
        ASSERT_EQ(shots->getShotCount(), 1u);
        const ShotParams flying = shots->getShots().front()->getParams();
        EXPECT_GT(flying.velocity.y, 0.0f) << "thrown upwards";
        EXPECT_EQ(squad->getGrenadeCount(), grenades - 1);
        // A high arc: it rises well above the hand and comes down through the aim point.
        Vector3 horizontal = flying.velocity;
        horizontal.y = 0.0f;
        const float reach = std::sqrt(infantry::flatDistSq(flying.start, aim)) / horizontal.length();
        const Vector3 there = ShotPositionAt(flying.start, flying.velocity, reach);
        EXPECT_NEAR(there.x, aim.x, 0.5f);
        EXPECT_NEAR(there.y, aim.y, 0.5f);
        EXPECT_NEAR(there.z, aim.z, 0.5f);
        // Half of the flight time is near the top of the arc, as hand and aim differ little in
        // height. Being 10 above the start there tells a lob from a flat throw.
        EXPECT_GT(ShotPositionAt(flying.start, flying.velocity, reach * 0.5f).y, flying.start.y + 10.0f);
        // The next case waits for the shot count to leave zero and expects exactly one reserved
        // area, so both must be empty again.
        shots->clear();
        squad->getGrenadeAreas().clear();
    }
}

TEST_F(SoldierCover, AThrowWithoutGrenadesIsRefusedAndLeavesNoArea)
{
    TLManUnit* thrower = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(thrower, nullptr);
    thrower->getMainQueue()->clear(false, false);
    // The squad's shells are what its grenades are counted from, so zero shells means no grenade
    // to throw.
    thrower->getManSquad()->setShells(0);
    thrower->getMainQueue()->addCommand(new AICThrowGrenade({100, 0, -300}, 1));
    // No step has been run: the refusal happens while the command is being added, and the queue is
    // left empty at once.
    EXPECT_TRUE(thrower->getMainQueue()->isEmpty());
    EXPECT_TRUE(thrower->getManSquad()->getGrenadeAreas().getAreas().empty());
    // A throw removed before the grenade leaves the hand gives its area back.
    thrower->getManSquad()->setShells(3);
    thrower->getMainQueue()->addCommand(new AICThrowGrenade({100, 0, -300}, 1));
    EXPECT_EQ(thrower->getManSquad()->getGrenadeAreas().getAreas().size(), 1u);
    // Five steps are well short of release frame 68, so the command is removed with the grenade
    // still in the hand.
    steps(5);
    thrower->getMainQueue()->clear(false, false);
    EXPECT_TRUE(thrower->getManSquad()->getGrenadeAreas().getAreas().empty());
}

// Each case sets up the same two men with a different distance, crowd, cover or ammunition, runs a
// single step and looks at which command the attack has queued inside itself. The men are deleted
// after each case, so the cases do not influence one another.
TEST_F(SoldierCover, TheAttackChoosesByDistanceTargetAmmunitionAndCover)
{
    shots = std::make_unique<CShotManager>();
    // This trench lies far from the men on purpose: it only serves as something for the attacker's
    // trench field to point at, and nobody walks there.
    TLTrench* dug = trench("dug", {5000, 0, -100}, 100);
    ASSERT_NE(dug, nullptr);
    struct Case {
        const char* what;
        float distance;
        int crowd;       ///< more enemies beside the target
        bool inTrench;   ///< the attacker sits in a trench
        int shells;
        int rounds;
        const char* step;  ///< the attack step queued (empty: none)
    } cases[] = {
        {"close by: hand to hand", 8.0f, 0, false, 5, 100, "AICCloseCombat"},
        {"in range: fire", 150.0f, 0, false, 5, 100, "AICFire"},
        {"a crowd in grenade range: a grenade", 150.0f, 20, false, 5, 100, "AICThrowGrenade"},
        {"a crowd but no grenades: fire", 150.0f, 20, false, 0, 100, "AICFire"},
        {"out of range: closes in", 500.0f, 0, false, 5, 100, "AICMoveToEx"},
        {"without ammunition: no attack step", 500.0f, 0, false, 0, 0, ""},
        {"out of range from a trench: waits", 500.0f, 0, true, 5, 100, "AICStayAtPlace"},
    };
    // Every case on the same ground (the test landscape is 512 across); each one's men go after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The crowd stands in a tight row beside and behind the target, 2 apart. At distance 150
        // its twenty men run from x 260 to 298 at z −190, while the target is at x 250 and z −170.
        const float x = 250.0f;
        TLManUnit* shooter = soldier("riflemen", 0, {x, 0, -20});
        TLManUnit* target = soldier("riflemen", 1, {x, 0, -20 - c.distance});
        ASSERT_TRUE(shooter && target);
        std::vector<TLBaseSquad*> made{shooter->getSquad(), target->getSquad()};
        for (int i = 0; i < c.crowd; ++i)
            made.push_back(soldier("riflemen", 1, {x + 10.0f + 2.0f * float(i), 0, -20 - c.distance - 20.0f})->getSquad());
        steps(2);  // the bodies follow their men
        for (TLManUnit* m : {shooter, target}) m->getMainQueue()->clear(false, false);
        // The clip is emptied as well, so that the row without ammunition really has nothing left
        // to fire and the rounds given below are the whole supply.
        shooter->setRoundsInClip(0);
        shooter->getManSquad()->setShells(c.shells);
        shooter->getManSquad()->setRounds(c.rounds);
        shooter->setFlag(UF_SOLDIER_CAN_USE_GRENADE | UF_SOLDIER_USE_GRENADE, true);
        if (c.inTrench) {
            // Field and stance are set directly and setTrench is not used, since the man is not
            // near the piece. The field is taken back in the same way at the end of the case.
            shooter->setTrenchField(dug);
            shooter->TLSkinnedUnit::setUnitState(UnitState::TRENCH);
        }
        TLTarget order;
        order.addUnit(target);
        shooter->getSquad()->setTargetSquad(target->getSquad(), false);
        shooter->getMainQueue()->addCommand(new AICInAttack(order));
        steps(1);
        const std::string path = running(shooter);
        std::vector<std::string> inside;
        auto* attack = dynamic_cast<AICInAttack*>(shooter->getMainQueue()->findCommandInTree("AICInAttack"));
        ASSERT_NE(attack, nullptr) << path;
        // An attack that has queued nothing may have no queue of its own. The list then stays
        // empty, which is just what the case without ammunition expects.
        if (AbstractCmdQueue* q = attack->getQueue(false))
            for (const AbstractCommand* cmd : q->commands) inside.push_back(cmd->getType());
        std::string list;
        for (const std::string& n : inside) list += n + " ";
        // Exactly the expected step among the steps an attack can take.
        for (const char* kind : {"AICCloseCombat", "AICFire", "AICThrowGrenade", "AICMoveToEx", "AICStayAtPlace"})
            EXPECT_EQ(std::find(inside.begin(), inside.end(), kind) != inside.end(), std::string(kind) == c.step)
                << kind << " in " << list;
        // The attack is undone before anything is deleted: target squad, commands and trench field
        // are released first. The attacker count of zero shows that the ended attack has let go of
        // its target, which is deleted next.
        shooter->getSquad()->setTargetSquad(nullptr, false);
        shooter->getMainQueue()->clear(false, false);
        shooter->setTrenchField(nullptr);
        EXPECT_EQ(target->getAttackers(), 0);
        for (TLBaseSquad* squad : made) manager->deleteSquad(squad);
        steps(1);
    }
}

TEST_F(SoldierCover, ATrenchTakesOneManMoreThanItsPlacesAndSendsTheNextAsideToLieDown)
{
    TLTrench* dug = trench("dug", {300, 0, -100}, 100);
    ASSERT_NE(dug, nullptr);
    // The number of places is read from the piece, so the test holds for whatever number a trench
    // of this length gets. Two men more are made: one for the spare place and one to be refused.
    const int places = capacity(*dug);
    ASSERT_GT(places, 0);
    std::vector<TLManUnit*> squad;
    for (int i = 0; i < places + 2; ++i) squad.push_back(soldier("riflemen", 0, {300.0f + 5.0f * float(i), 0, -120}));
    auto man = [&squad](int i) { return squad[size_t(i)]; };
    for (int i = 0; i < places + 1; ++i) {
        man(i)->getMainQueue()->clear(false, false);
        man(i)->setTrench(dug);
        EXPECT_EQ(man(i)->getTrench(), dug) << i;
        EXPECT_EQ(man(i)->getUnitState(), UnitState::TRENCH);
    }
    EXPECT_EQ(dug->getOccupants(), places + 1);
    TLManUnit* last = man(places + 1);
    last->getMainQueue()->clear(false, false);
    last->setTrench(dug);
    EXPECT_EQ(last->getTrench(), nullptr);
    EXPECT_EQ(last->getUnitState(), UnitState::STAND);
    // He was refused without being moved or put into another stance; he only gets commands for it.
    // The order counts, as he should walk clear of the trench before he lies down.
    EXPECT_EQ(queued(last), (std::vector<std::string>{"AICMoveToEx", "AICChangeState"})) << "aside, then down";
    EXPECT_EQ(dug->getOccupants(), places + 1);
    // Leaving gives the place back and stands him up.
    man(0)->setTrench(nullptr);
    // The count drops without a step in between, so leaving takes effect within the call itself.
    EXPECT_EQ(dug->getOccupants(), places);
    EXPECT_EQ(man(0)->getUnitState(), UnitState::STAND);
    // A piece destroyed under a man lets him go.
    dug->setDestroyed();
    steps(1);
    EXPECT_EQ(man(1)->getTrench(), nullptr);
}

namespace {
/// The trench's firing places.
std::vector<Vector3> firingPlaces(const TLTrench& t)
{
    // The positions are copied, so the list remains usable while locators change. A trench without
    // locators or without firing places gives an empty list.
    std::vector<Vector3> places;
    if (const std::list<HouseLocator*>* fire = t.getLocators() ? t.getLocators()->getLocators(LocatorFire) : nullptr)
        for (const HouseLocator* l : *fire) places.push_back(l->position);
    return places;
}
/// The index of the firing place the point stands on (within `near`), or −1.
int placeAt(const std::vector<Vector3>& places, const Vector3& point, float near)
{
    // Squares are compared to save the root, and height is ignored. The first place near enough
    // wins, so the radius has to stay below half the spacing of the places for the answer to be
    // unambiguous.
    for (size_t i = 0; i < places.size(); ++i)
        if (infantry::flatDistSq(places[i], point) < near * near) return int(i);
    return -1;
}
}  // namespace

// Ordered into a trench, each man walks to a firing place of his own, not all to the point clicked;
// the men the trench has no place for go to the point, and the trench sends the surplus on.
TEST_F(SoldierCover, ASquadOrderedIntoATrenchTakesAFiringPlaceEachManAndTheSurplusGoesToThePoint)
{
    const struct {
        const char* what;
        float length;
        int men;
    } cases[] = {{"room for all", 100.0f, 4}, {"two places for four men", 40.0f, 4}};
    float x = 300.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is built from x, giving dug300 and dug700, because two trench types in one
        // house manager need different names.
        TLTrench* dug = trench(std::string("dug") + std::to_string(int(x)), {x, 0, -300}, c.length);
        ASSERT_NE(dug, nullptr);
        const std::vector<Vector3> places = firingPlaces(*dug);
        ASSERT_FALSE(places.empty());
        TLManSquad* squad = men("riflemen", 0, {x - 40.0f, 0, -100}, c.men, 20.0f);
        ASSERT_NE(squad, nullptr);
        steps(2);
        // The piece runs from its position towards −z, so half its length in that direction is its
        // middle: z −350 for the long one and −320 for the short one.
        const Vector3 clicked = dug->getPosition() + Vector3(0, 0, -c.length * 0.5f);
        TLTarget into;
        into.setPoint(clicked);
        into.setHouse(dug);
        ASSERT_TRUE(squad->giveOrder(into));
        // In the second case two of the four men get places. The first men of the squad are the
        // ones expected there, and the man with index 2 is followed as the surplus.
        const int placed = std::min(c.men, int(places.size()));
        auto arrived = [&] {
            for (int i = 0; i < placed; ++i)
                if (man(squad, i)->getTrench() != dug) return false;
            return true;
        };
        // The loop stops as soon as all have arrived; the 900 steps are only an upper limit, and
        // the assertion after it tells arrival from running out of steps.
        for (int i = 0; i < 900 && !arrived(); ++i) steps(1);
        ASSERT_TRUE(arrived());
        // Collecting the indices in a set shows double use: two men on one place would leave the
        // set smaller than the number of men.
        std::set<int> taken;
        for (int i = 0; i < placed; ++i) {
            const int at = placeAt(places, man(squad, i)->getPosition(), 3.0f);
            EXPECT_GE(at, 0) << "man " << i << " stands on a firing place";
            taken.insert(at);
        }
        EXPECT_EQ(int(taken.size()), placed) << "a place each";
        // The occupied mark must be off once the men have arrived, or a later order into this
        // trench would find its places taken.
        for (const HouseLocator* l : *dug->getLocators()->getLocators(LocatorFire)) EXPECT_FALSE(l->occupied) << "the places are free again";
        if (c.men > placed) {
            // The next man has no place: he walks to the point clicked and joins the trench there.
            TLManUnit* surplus = man(squad, placed);
            for (int i = 0; i < 900 && surplus->getTrench() != dug; ++i) steps(1);
            EXPECT_EQ(surplus->getTrench(), dug);
            EXPECT_LT(infantry::flatDistSq(surplus->getPosition(), clicked), 4.0f * 4.0f);
        }
        x += 400.0f;
    }
}

// The mission's script puts a squad straight into a trench: each living man onto a firing place of his own,
// in the trench at once; the men beyond its places and the dead stay where they are.
TEST_F(SoldierCover, PlacingASquadInATrenchPutsEachLivingManOnAFiringPlaceAtOnce)
{
    TLTrench* dug = trench("dug", {300, 0, -300}, 40);
    ASSERT_NE(dug, nullptr);
    const std::vector<Vector3> places = firingPlaces(*dug);
    ASSERT_EQ(places.size(), 2u);
    TLManSquad* squad = men("riflemen", 0, {500, 0, -100}, 4, 20.0f);
    ASSERT_NE(squad, nullptr);
    for (int i = 0; i < 4; ++i) man(squad, i)->getMainQueue()->clear(false, false);
    // The first man is the one killed, so that a place wasted on the dead would show: the living
    // men would then start at the second place, not the first.
    man(squad, 0)->kill(true);
    ASSERT_TRUE(man(squad, 0)->hasFlag(UF_DEAD));
    const Vector3 deadAt = man(squad, 0)->getPosition();
    const Vector3 lastAt = man(squad, 3)->getPosition();

    // No step is run from here on, so everything checked below must have been done by this call
    // itself.
    squad->placeInTrench(dug);
    EXPECT_EQ(man(squad, 0)->getTrench(), nullptr) << "the dead man";
    EXPECT_EQ(infantry::flatDistSq(man(squad, 0)->getPosition(), deadAt), 0.0f);
    std::set<int> taken;
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(man(squad, i)->getTrench(), dug) << i;
        EXPECT_EQ(man(squad, i)->getUnitState(), UnitState::TRENCH) << i;
        const int at = placeAt(places, man(squad, i)->getPosition(), 0.01f);
        // The expected pairing is man 1 on place 0 and man 2 on place 1. The tolerance is 0.01
        // here and not the 3 used for men who walk, because they are put exactly on the spot.
        EXPECT_EQ(at, i - 1) << "living man " << i - 1 << " onto place " << i - 1;
        taken.insert(at);
    }
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(man(squad, 3)->getTrench(), nullptr) << "no place left for him";
    EXPECT_EQ(infantry::flatDistSq(man(squad, 3)->getPosition(), lastAt), 0.0f);
    EXPECT_EQ(dug->getOccupants(), 2);
    // Anything but a trench puts nobody anywhere.
    CHouse* shed = house({900, 0, -300}, 4);
    ASSERT_NE(shed, nullptr);
    squad->placeInTrench(shed);
    EXPECT_EQ(man(squad, 3)->getHouse(), nullptr);
    EXPECT_EQ(infantry::flatDistSq(man(squad, 3)->getPosition(), lastAt), 0.0f);
    // Nothing is checked after this call: the point is that a null house is accepted without a
    // crash.
    squad->placeInTrench(nullptr);
}

TEST_F(SoldierCover, AnOrderAlongTheTrenchWalksInsideItAndAnyOtherTakesHimOut)
{
    TLTrench* dug = trench("dug", {300, 0, -100}, 100);
    ASSERT_NE(dug, nullptr);
    TLManUnit* man = soldier("riflemen", 0, {300, 0, -100});
    ASSERT_NE(man, nullptr);
    man->getMainQueue()->clear(false, false);
    man->setTrench(dug);
    TLTarget along;
    along.setPoint({300, 0, -200});
    along.setHouse(dug);
    along.setFlag(TGT_USER_ORDER, true);
    ASSERT_TRUE(man->executeOrder(along));
    ASSERT_EQ(queued(man), (std::vector<std::string>{"AICMoveInTrench"}));
    // The walk may end in two ways: the queue runs empty or another command takes over. Either one
    // stops the loop before its limit.
    for (int i = 0; i < 300 && !man->getMainQueue()->isEmpty() && running(man).find("AICMoveInTrench") != std::string::npos; ++i) steps(1);
    // The function returns the square of the distance, so the bound of 9 means within 3 of the
    // node.
    EXPECT_LT(infantry::flatDistSq(man->getPosition(), {300, 0, -200}), 8.0f + 1.0f) << "at the far node";
    EXPECT_EQ(man->getTrench(), dug) << "still in it";
    EXPECT_EQ(man->getUnitState(), UnitState::TRENCH);

    man->getMainQueue()->clear(false, false);
    TLTarget away;
    away.setPoint({600, 0, -200});
    away.setFlag(TGT_USER_ORDER, true);
    ASSERT_TRUE(man->executeOrder(away));
    // The order of these three matters: the trench is left and the stance changed before the walk
    // starts. Two steps are enough for the first part, while the walk to x 600 has barely begun.
    EXPECT_EQ(queued(man), (std::vector<std::string>{"AICUnitStep", "AICChangeState", "AICMoveToEx"}));
    steps(2);
    EXPECT_EQ(man->getTrench(), nullptr) << "out first";
    EXPECT_EQ(dug->getOccupants(), 0);
}

TEST_F(SoldierCover, RemovingATrenchWalkLeavesHimInTheTrenchOfTheWaypointHeWalkedTo)
{
    TLTrench* dug = trench("dug", {300, 0, -100}, 100);
    ASSERT_NE(dug, nullptr);
    TLManUnit* man = soldier("riflemen", 0, {300, 0, -100});
    ASSERT_NE(man, nullptr);
    man->getMainQueue()->clear(false, false);
    // He has not been put into the trench beforehand; the waypoint alone names it. Three steps are
    // far too few to walk the 100 to the far node, so the command is removed in mid-walk.
    man->getMainQueue()->addCommand(new AICMoveInTrench({{dug, {300, 0, -200}, {0, 0, -1}}}, false, 8.0f));
    steps(3);
    man->getMainQueue()->clear(false, false);
    EXPECT_EQ(man->getTrench(), dug);
    EXPECT_EQ(dug->getOccupants(), 1);
    // A walk with no waypoints ends at once and leaves his trench as it was.
    man->getMainQueue()->addCommand(new AICMoveInTrench({}, false, 8.0f));
    steps(1);
    EXPECT_TRUE(queued(man).empty() || queued(man).front() != "AICMoveInTrench");
    man->getMainQueue()->addCommand(new AICMoveInTrench({}, false, 8.0f));
    man->getMainQueue()->clear(false, false);
    EXPECT_EQ(man->getTrench(), dug);
    EXPECT_EQ(dug->getOccupants(), 1);
}

TEST_F(SoldierCover, MenTakeTheWindowsOfAHouseTheFarAndTheSurplusStayOutsideAndAnOrderTakesThemOut)
{
    // Two windows for three men near the house, so the third is refused for want of room. A fourth
    // man stands 500 away from the house and is refused for distance.
    CHouse* shed = house({300, 0, -300}, 2);
    ASSERT_NE(shed, nullptr);
    TLManSquad* squad = men("riflemen", 0, {300, 0, -250}, 3, 10.0f);
    TLManUnit* far = soldier("riflemen", 0, {300, 0, 200});
    ASSERT_TRUE(squad && far);
    for (TLManUnit* m : {man(squad, 0), man(squad, 1), man(squad, 2), far}) m->getMainQueue()->clear(false, false);

    // Too far: he stays outside untouched, and his queues keep running.
    far->setHouse(shed);
    EXPECT_EQ(far->getHouse(), nullptr);
    EXPECT_FALSE(far->hasFlag(UF_IN_HOUSE_NO_ACT)) << "a refused soldier is not frozen";
    EXPECT_TRUE(far->hasFlag(UF_VISIBLE));

    for (int i = 0; i < 2; ++i) {
        TLManUnit* m = man(squad, i);
        m->setHouse(shed);
        EXPECT_EQ(m->getHouse(), shed) << i;
        EXPECT_EQ(m->getUnitState(), UnitState::HOUSE);
        EXPECT_FALSE(m->hasFlag(UF_VISIBLE));
        Vector3 at;
        Quaternion facing;
        ASSERT_TRUE(m->getHouseLocator(at, facing)) << "each man has a window";
        EXPECT_NEAR(m->getPosition().x, at.x, 1e-3f);
    }
    // Comparing the locator objects and not the positions proves that each man holds a window of
    // his own.
    EXPECT_NE(man(squad, 0)->getHouseLocatorObject(), man(squad, 1)->getHouseLocatorObject());
    // Both windows taken: the third is refused and stays as he was.
    man(squad, 2)->setHouse(shed);
    EXPECT_EQ(man(squad, 2)->getHouse(), nullptr);
    EXPECT_FALSE(man(squad, 2)->hasFlag(UF_IN_HOUSE_NO_ACT));
    EXPECT_EQ(shed->getUnitsInsideHelper(true)->getUnits().size(), 2u);
    // A soldier in a house fires from his window: the muzzle lies 20 in front of it.
    Vector3 muzzle, direction, window;
    Quaternion rotation, facing;
    man(squad, 0)->getFirePoint(muzzle, direction, rotation, "");
    man(squad, 0)->getHouseLocator(window, facing);
    EXPECT_NEAR((muzzle - window).length(), 20.0f, 1e-3f);

    // A move to a trench is ignored inside; a plain order takes him out by the door.
    TLTrench* dug = trench("dug", {600, 0, -100}, 100);
    TLTarget toTrench;
    toTrench.setPoint({600, 0, -150});
    toTrench.setHouse(dug);
    // The order is reported as accepted although it changes nothing: true here does not mean that
    // the man is going to move.
    EXPECT_TRUE(man(squad, 0)->executeOrder(toTrench));
    EXPECT_EQ(man(squad, 0)->getHouse(), shed);
    TLTarget out;
    out.setPoint({300, 0, 0});
    ASSERT_TRUE(man(squad, 0)->executeOrder(out));
    // He is out as soon as the order is given, without a step being run. The walk to the ordered
    // point comes afterwards, starting from the door.
    EXPECT_EQ(man(squad, 0)->getHouse(), nullptr);
    EXPECT_TRUE(man(squad, 0)->hasFlag(UF_VISIBLE));
    EXPECT_EQ(man(squad, 0)->getUnitState(), UnitState::STAND);
    const HouseLocator* door = shed->getLocator(LocatorEntry, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(man(squad, 0)->getPosition().z, door->position.z, 1e-3f) << "at the door";
    EXPECT_EQ(shed->getUnitsInsideHelper(true)->getUnits().size(), 1u);
    // His window is free for the next man.
    man(squad, 2)->setHouse(shed);
    EXPECT_EQ(man(squad, 2)->getHouse(), shed);
}

TEST_F(SoldierCover, AHouseTheEnemyHoldsIsRefusedWhileHisMenAreInIt)
{
    // Two sides in one house shot at nobody: the house fires and takes blows for the side of its first man.
    CHouse* shed = house({300, 0, -300}, 4);
    ASSERT_NE(shed, nullptr);
    TLManUnit* holder = soldier("riflemen", 1, {300, 0, -260});
    TLManUnit* friendly = soldier("riflemen", 1, {280, 0, -260});
    TLManUnit* enemy = soldier("riflemen", 0, {320, 0, -260});
    ASSERT_TRUE(holder && friendly && enemy);
    for (TLManUnit* m : {holder, friendly, enemy}) m->getMainQueue()->clear(false, false);
    holder->setHouse(shed);
    ASSERT_EQ(holder->getHouse(), shed);

    enemy->setHouse(shed);
    EXPECT_EQ(enemy->getHouse(), nullptr);
    EXPECT_NE(enemy->getUnitState(), UnitState::HOUSE);
    EXPECT_FALSE(enemy->hasFlag(UF_IN_HOUSE_NO_ACT)) << "he stays outside and fights";
    EXPECT_TRUE(enemy->hasFlag(UF_VISIBLE));
    friendly->setHouse(shed);
    EXPECT_EQ(friendly->getHouse(), shed) << "his own side's men still go in";
    EXPECT_EQ(shed->getUnitsInsideHelper(true)->getUnits().size(), 2u);

    // Once the last of them is out the house takes anybody.
    for (TLManUnit* m : {holder, friendly}) {
        TLTarget out;
        out.setPoint({300, 0, 0});
        ASSERT_TRUE(m->executeOrder(out));
    }
    enemy->setHouse(shed);
    EXPECT_EQ(enemy->getHouse(), shed);
}

TEST_F(SoldierCover, APatrolWalksItsPointsRoundAndRoundAndTurnsOnAnEnemyThatComesNear)
{
    TLManUnit* walker = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(walker, nullptr);
    walker->getMainQueue()->clear(false, false);
    walker->setSpeed(walker->getOrderSpeed());
    // The raw pointer is kept for reading after the queue has been given the command. It stays
    // good only while the patrol is queued, which holds here because a patrol does not end by
    // itself and the queue is not cleared again.
    auto* patrol = new AICPatrol({100, 0, -200});
    patrol->addPoint({200, 0, -200});
    walker->getMainQueue()->addCommand(patrol);
    std::vector<int> visited;
    for (int i = 0; i < 1500; ++i) {
        steps(1);
        // The index is recorded only when it changes, so many steps on the way to one point give
        // one entry. Five entries are enough to see a full round and the start of the next.
        if (visited.empty() || visited.back() != patrol->getPointIndex()) visited.push_back(patrol->getPointIndex());
        if (visited.size() >= 5) break;
    }
    // Index 0 is the spot where he started, 1 the point from the constructor and 2 the added one.
    // He sets out for 1 first and passes 0 again before the second round.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1, 2})) << "out to each point and back to the start";
    EXPECT_TRUE(walker->getMainQueue()->findCommandInTree("AICPatrol")) << "a patrol never ends by itself";
    // An enemy within half the squad's view: the patrol attacks him first, once.
    TLManUnit* enemy = soldier("riflemen", 1, walker->getPosition() + Vector3(0, 0, -120));
    ASSERT_NE(enemy, nullptr);
    enemy->getMainQueue()->clear(false, false);
    // The enemy cannot be killed, so the attack is still running when a second one is attempted
    // below.
    enemy->setGodMode(true);
    walker->getSquad()->setTargetSquad(enemy->getSquad(), false);
    for (int i = 0; i < 20 && !patrol->isEngaging(); ++i) steps(1);
    ASSERT_TRUE(patrol->isEngaging());
    EXPECT_NE(running(walker).find("AICPatrol.AICInAttack"), std::string::npos) << running(walker);
    // A patrol that is already engaging must ignore a further call, whatever target it is given,
    // so an empty one will do.
    patrol->engage(TLTarget());
    steps(1);
    int attacks = 0;
    if (AbstractCmdQueue* q = patrol->getQueue(false))
        for (const AbstractCommand* c : q->commands) attacks += std::string(c->getType()) == "AICInAttack";
    EXPECT_EQ(attacks, 1) << "no second attack while one runs";
}

TEST_F(SoldierCover, AFollowerOnPatrolWaitsAtHisPlaceUntilTheLeaderDragsIt)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 2, 30.0f);
    ASSERT_NE(squad, nullptr);
    TLManUnit* leader = dynamic_cast<TLManUnit*>(squad->getLeader(true));
    // Either man may be the leader, so the follower is found by exclusion and not by a fixed
    // index.
    TLManUnit* follower = man(squad, 0) == leader ? man(squad, 1) : man(squad, 0);
    ASSERT_TRUE(leader && follower);
    steps(2);
    follower->getMainQueue()->clear(false, false);
    // The leader stands still without looking round, so the follower's place stays where it is.
    leader->getMainQueue()->clear(false, false);
    // The long delay keeps the leader's queue occupied for the whole test. If he moved or turned,
    // the follower's place would move with him and the distances below would mean nothing.
    leader->addCommand(new AICFrameDelay(100000));
    steps(1);
    // Where the squad puts him is where he stands: he has nowhere to go.
    Vector3 slot;
    ASSERT_TRUE(squad->getUnitPosition(follower, 100000.0f, slot));
    follower->setPosition(slot);
    // A patrol to where he stands: the walk ends at once, and at his place he waits.
    auto* patrol = new AICPatrol(slot);
    follower->getMainQueue()->addCommand(patrol);
    for (int i = 0; i < 30 && running(follower).find("AICStayAtPlace") == std::string::npos; ++i) steps(1);
    EXPECT_NE(running(follower).find("AICStayAtPlace"), std::string::npos) << running(follower);
    EXPECT_FALSE(patrol->isAwayFromSlot());
    // Dragged 9 from his place (the squad's placement takes him on from there), he no longer waits.
    follower->setPosition(slot + Vector3(9, 0, 0));
    EXPECT_TRUE(patrol->isAwayFromSlot());
    follower->setPosition(slot + Vector3(7, 0, 0));
    EXPECT_FALSE(patrol->isAwayFromSlot()) << "within 8 he is at his place";
}

TEST_F(SoldierCover, ASquadTakesAnUnmannedGunManByManUntilItsCrewIsComplete)
{
    TLBaseSquad* battery = manager->createSquad("fieldgun", 1, false);
    ASSERT_TRUE(battery && battery->getUnitCount() == 1);
    auto* gun = dynamic_cast<TLArtilleryUnit*>(battery->getUnit(0));
    ASSERT_NE(gun, nullptr);
    gun->setPosition({300, 0, -300});
    ASSERT_EQ(gun->getCrewSlots().size(), 2u);
    // The crew is taken off the gun but the gun stays, which gives an unmanned gun that still
    // belongs to player 1.
    ASSERT_NE(gun->detachCrewToSquad(nullptr, true), nullptr);
    ASSERT_EQ(gun->getCrewCount(), 0);
    TLManSquad* squad = men("riflemen", 0, {300, 0, 100}, 3, 20.0f);
    ASSERT_NE(squad, nullptr);
    TLTarget order;
    order.addUnit(gun);
    order.setFlag(TGT_USER_ORDER, true);
    // All three men get the order although there are only two places. The third has to find out by
    // himself that the crew has become complete.
    for (int i = 0; i < 3; ++i) {
        man(squad, i)->getMainQueue()->clear(false, false);
        ASSERT_TRUE(man(squad, i)->executeOrder(order)) << i;
    }
    EXPECT_EQ(queued(man(squad, 0)), (std::vector<std::string>{"AICCaptureGun"}));
    // The men are kept by pointer before any of them joins. Those who do get the gun as their
    // parent, so an index into the old squad need not lead to the same man later.
    std::vector<TLManUnit*> all{man(squad, 0), man(squad, 1), man(squad, 2)};
    for (int i = 0; i < 600 && gun->getCrewCount() < 2; ++i) steps(1);
    EXPECT_EQ(gun->getCrewCount(), 2) << "two places, two men";
    EXPECT_EQ(gun->getPlayerId(), 0) << "the gun is ours";
    steps(2);
    std::vector<TLManUnit*> left;
    for (TLManUnit* m : all)
        if (m->getParent() != gun) left.push_back(m);
    ASSERT_EQ(left.size(), 1u) << "one man is left over";
    TLManUnit* third = left.front();
    // The man left over must still be registered with the manager: capturing the gun may not take
    // him along or delete him.
    EXPECT_EQ(manager->getUnitById(third->getUnikalNumber()), third);
    EXPECT_FALSE(third->getMainQueue()->findCommandInTree("AICCaptureGun")) << "his capture ends with the full crew";
}

TEST_F(SoldierCover, AGunIsShotAtThroughTheCrewmanNearestTheRiflemanWhoseBodyStandsWhereHeStands)
{
    TLBaseSquad* battery = manager->createSquad("fieldgun", 1, false);
    ASSERT_TRUE(battery && battery->getUnitCount() == 1);
    auto* gun = dynamic_cast<TLArtilleryUnit*>(battery->getUnit(0));
    ASSERT_NE(gun, nullptr);
    gun->setPosition({300, 0, -300});
    // Unturned, the two places differ in x. The quarter turn about the vertical axis swings that
    // difference into z, so a place taken without the gun's rotation would show up as wrong.
    Quaternion quarter;
    quarter.fromAngleAxis(1.5707964f, Vector3::UNIT_Y);
    gun->setRotation(quarter);
    steps(2);
    std::vector<TLManUnit*> crew;
    // The sub-units may include parts that are not men; the cast passes over those.
    for (TLBaseUnit* part : gun->getSubUnits())
        if (auto* m = dynamic_cast<TLManUnit*>(part)) crew.push_back(m);
    ASSERT_EQ(crew.size(), 2u);
    for (TLManUnit* m : crew) {
        ASSERT_NE(m->getPhysicsBody(), nullptr);
        const Vector3 at = m->getSceneNode()->getWorldPosition();
        const Vector3 body = m->getPhysicsBody()->nodePosition();
        EXPECT_NEAR(body.x, at.x, 0.01f) << "the crewman's body follows him beside his gun, not his place's offset";
        EXPECT_NEAR(body.z, at.z, 0.01f);
        // At 12.5 units a metre the offset of 20 and 10 becomes 250 and 125, about 280 in a
        // straight line, which is just under the bound.
        EXPECT_LT((at - gun->getPosition()).length(), 300.0f) << "his place lies 20 m (12.5 a metre) or less from the gun";
    }
    // Turned a quarter, the gun has one crewman to the north and one to the south of it.
    std::sort(crew.begin(), crew.end(),
              [](TLManUnit* a, TLManUnit* b) { return a->getSceneNode()->getWorldPosition().z < b->getSceneNode()->getWorldPosition().z; });
    ASSERT_GT(crew[1]->getSceneNode()->getWorldPosition().z - crew[0]->getSceneNode()->getWorldPosition().z, 300.0f);
    const struct {
        Vector3 from;
        TLBaseUnit* expected;
    } cases[] = {{{300, 0, -900}, crew[0]}, {{300, 0, 300}, crew[1]}, {{900, 0, -300}, nullptr}};
    for (const auto& c : cases) {
        const Vector3 aim = AICOneShot::aimPointOf(*gun, c.from);
        if (!c.expected) {
            // Both stand as near: one of them, never the steel between them.
            EXPECT_TRUE((aim - crew[0]->getSceneNode()->getWorldPosition()).length() < 0.01f ||
                        (aim - crew[1]->getSceneNode()->getWorldPosition()).length() < 0.01f);
            continue;
        }
        EXPECT_LT((aim - c.expected->getSceneNode()->getWorldPosition()).length(), 0.01f) << c.from;
    }
    // The dead are passed over; a gun without crew, and any other unit, are aimed at where they stand.
    crew[0]->setHealth(0.0f);
    EXPECT_LT((AICOneShot::aimPointOf(*gun, {300, 0, -900}) - crew[1]->getSceneNode()->getWorldPosition()).length(), 0.01f);
    ASSERT_NE(gun->detachCrewToSquad(nullptr, true), nullptr);
    EXPECT_LT((AICOneShot::aimPointOf(*gun, {300, 0, -900}) - gun->getPosition()).length(), 0.01f);
    TLManSquad* squad = men("riflemen", 0, {300, 0, 100}, 1);
    ASSERT_NE(squad, nullptr);
    EXPECT_LT((AICOneShot::aimPointOf(*man(squad, 0), {0, 0, 0}) - man(squad, 0)->getPosition()).length(), 0.01f);
}

TEST_F(SoldierCover, ADodgeEndsLyingAndAFlightStepRunsAwayFromTheThreat)
{
    TLManUnit* dodger = soldier("riflemen", 0, {100, 0, -100});
    TLManUnit* runner = soldier("riflemen", 0, {700, 0, -100});
    ASSERT_TRUE(dodger && runner);
    steps(2);
    for (TLManUnit* m : {dodger, runner}) m->getMainQueue()->clear(false, false);
    dodger->addCommand(new AICUnderAttack({0, 0, -1}));
    // This delay is bait: at 1000 frames it would outlast the 400 steps of the loop, so its
    // absence afterwards means that it was removed and did not simply run out.
    dodger->addCommand(new AICFrameDelay(1000));
    const Vector3 start = dodger->getPosition();
    for (int i = 0; i < 400 && dodger->getMainQueue()->findCommandInTree("AICUnderAttack"); ++i) steps(1);
    EXPECT_FALSE(dodger->getMainQueue()->findCommandInTree("AICUnderAttack"));
    EXPECT_EQ(dodger->getUnitState(), UnitState::LYING);
    EXPECT_FALSE(dodger->getMainQueue()->findCommandInTree("AICFrameDelay")) << "the dodge clears what was queued after it";
    EXPECT_GT(infantry::flatDistSq(start, dodger->getPosition()), 1.0f);
    // Lying already: no dodge.
    dodger->addCommand(new AICUnderAttack({0, 0, -1}));
    steps(1);
    EXPECT_FALSE(dodger->getMainQueue()->findCommandInTree("AICUnderAttack"));

    const Vector3 threat = runner->getPosition() + Vector3(0, 0, 200);
    runner->addCommand(new AICFleeStep(threat));
    for (int i = 0; i < 600 && runner->getMainQueue()->findCommandInTree("AICFleeStep"); ++i) steps(1);
    EXPECT_FALSE(runner->getMainQueue()->findCommandInTree("AICFleeStep"));
    // The threat is 200 towards +z, so flight leads towards −z. From z −100 he has to pass −190,
    // which is at least 90 away from where he started.
    EXPECT_LT(runner->getPosition().z, -100.0f - 90.0f) << "away from the threat";
    EXPECT_EQ(runner->getUnitState(), UnitState::LYING);
}

TEST_F(SoldierCover, APanicRunsOnUntilTheQueueIsClearedAndAStanceChangeToTheSameStanceDoesNothing)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    ASSERT_NE(man, nullptr);
    steps(2);
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AICChangeState(UnitState::STAND));
    steps(1);
    // A change to the stance he already has must be gone after one step, without any animation
    // being waited for.
    EXPECT_FALSE(man->getMainQueue()->findCommandInTree("AICChangeState")) << "already standing";
    man->addCommand(new AICPanic(false));
    const Vector3 start = man->getPosition();
    float farthest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        steps(1);
        // The largest distance is kept and not the last one, since a panicking man may come back
        // near his start. It is a squared distance, so the bound of 100 below means more than 10.
        farthest = std::max(farthest, infantry::flatDistSq(start, man->getPosition()));
    }
    EXPECT_TRUE(man->getMainQueue()->findCommandInTree("AICPanic")) << "a panic never stops on its own";
    EXPECT_GT(farthest, 100.0f);
    man->getMainQueue()->clear(false, false);
    steps(3);
    EXPECT_FALSE(man->getMainQueue()->findCommandInTree("AICPanic"));
    EXPECT_EQ(running(man).find("AICMoveToEx"), std::string::npos) << "he calms down where he is: " << running(man);
}

TEST_F(SoldierCover, ASquadOrderedIntoAHouseFillsItsWindowsFiresFromThemAndDiesWhenItFalls)
{
    CHouse* shed = house({300, 0, -300}, 4);
    ASSERT_NE(shed, nullptr);
    TLManSquad* squad = men("riflemen", 0, {250, 0, -150}, 4, 30.0f);
    ASSERT_NE(squad, nullptr);
    steps(2);
    TLTarget into;
    into.setPoint(shed->getPosition());
    into.setHouse(shed);
    for (int i = 0; i < 4; ++i) {
        man(squad, i)->getMainQueue()->clear(false, false);
        ASSERT_TRUE(man(squad, i)->executeOrder(into)) << i;
    }
    auto allInside = [&] {
        for (int i = 0; i < 4; ++i)
            if (man(squad, i)->getHouse() != shed) return false;
        return true;
    };
    for (int i = 0; i < 600 && !allInside(); ++i) steps(1);
    ASSERT_TRUE(allInside());
    std::set<const HouseLocator*> windows;
    // The set counts distinct windows. A man without one would put null into it, and as that too
    // counts as an entry, null is ruled out separately.
    for (int i = 0; i < 4; ++i) windows.insert(man(squad, i)->getHouseLocatorObject());
    EXPECT_EQ(windows.size(), 4u) << "a window each";
    EXPECT_EQ(windows.count(nullptr), 0u);
    EXPECT_FALSE(shed->hasRoomFor(1)) << "the house is full";

    // An enemy in front of the windows is fired at through them.
    int fired = 0;
    // The shot maker is a shared hook that captures a local counter, so it has to be taken out
    // again before this function ends. While it is in place shots are only counted and no real
    // ones are made.
    UnitCombatFace::setShotMaker([&fired](MapUnitFace&, const Vector3&, const Vector3&, MapUnitFace&) {
        ++fired;
        return 1.0f;
    });
    // The windows lie at z −320 and face −z, so an enemy at z −600 stands 280 in front of them.
    TLManUnit* enemy = soldier("riflemen", 1, {300, 0, -600});
    ASSERT_NE(enemy, nullptr);
    enemy->setGodMode(true);
    for (int i = 0; i < 60 && fired == 0; ++i) {
        steps(1);
        // The plain steps of the fixture do not drive the houses, and it is the house that fires
        // for the men inside, so it is stepped by hand.
        shed->step();
    }
    UnitCombatFace::setShotMaker(nullptr);
    EXPECT_GT(fired, 0) << "from the windows";

    // The house falls: the men in it die with it and nobody is left inside.
    shed->setDestroyed();
    steps(2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(man(squad, i)->isDead()) << i;
        EXPECT_EQ(man(squad, i)->getHouse(), nullptr);
        EXPECT_FALSE(man(squad, i)->hasFlag(UF_VISIBLE));
    }
    EXPECT_TRUE(shed->getUnitsInsideHelper(true)->getUnits().empty());
    // The locators may still be read after the fall, because the destroyed house object itself
    // still exists.
    for (const HouseLocator* w : windows) EXPECT_FALSE(w->occupied);
}

// A squad ordered into a house as the player orders it (the squad's order, not each man's) goes in with every man
// while the house has room for them all: two men as well as four, coming in file or abreast.
TEST_F(SoldierCover, EveryManOfASquadOrderedIntoAHouseGoesInTwoMenAsFour)
{
    // The gap is the offset from one man to the next: along x they stand abreast as seen from the
    // house, along z one behind the other.
    const struct {
        int men;
        Vector3 gap;
    } cases[] = {{2, {30, 0, 0}}, {2, {0, 0, 30}}, {4, {30, 0, 0}}};
    float x = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.men) + " men, " + (c.gap.x > 0 ? "abreast" : "in file"));
        CHouse* cottage = shippedCottage({x, 0, -300});
        ASSERT_NE(cottage, nullptr);
        ASSERT_TRUE(cottage->hasRoomFor(c.men));
        auto* squad = dynamic_cast<TLManSquad*>(manager->createSquad("riflemen", 0, true));
        ASSERT_NE(squad, nullptr);
        for (int i = 0; i < c.men; ++i) {
            TLBaseUnit* u = manager->createUnit("riflemen", 0);
            ASSERT_NE(u, nullptr);
            squad->addUnit(u);
            u->setPosition(Vector3(x - 50, 0, -100) + c.gap * float(i));
        }
        steps(2);
        TLTarget into;
        into.setPoint(cottage->getPosition());
        into.setHouse(cottage);
        // One order for the whole squad: how the men share the windows and take turns at the door
        // is left to the squad, unlike in the test that orders each man.
        ASSERT_TRUE(squad->giveOrder(into));
        auto inside = [&] {
            int n = 0;
            for (int i = 0; i < c.men; ++i) n += man(squad, i)->getHouse() == cottage;
            return n;
        };
        ASSERT_EQ(inside(), 0) << "they walk to the door first";
        for (int i = 0; i < 900 && inside() < c.men; ++i) steps(1);
        EXPECT_EQ(inside(), c.men);
        x += 400;
    }
}

TEST_F(SoldierCover, AManInAHouseIsSeenThroughItsWallsByTheLineOfSight)
{
    CHouse* cottage = shippedCottage({250, 0, -250});
    ASSERT_NE(cottage, nullptr);
    ASSERT_NE(cottage->getCollisionBody(), nullptr);

    TLManUnit* inside = soldier("riflemen", 1, {250, 0, -240});
    ASSERT_NE(inside, nullptr);
    inside->getMainQueue()->clear(false, false);
    inside->setHouse(cottage);
    ASSERT_EQ(inside->getHouse(), cottage);
    // He stands in the middle of the house, walls all round him.
    inside->setPosition(cottage->getPosition() + Vector3(0, 5, 0));
    steps(2);
    int seenBy = 0, lookers = 0;
    for (const Vector3& at : {Vector3(250, 0, -20), Vector3(250, 0, -480), Vector3(20, 0, -250), Vector3(480, 0, -250)}) {
        TLManUnit* looker = soldier("riflemen", 0, at);
        ASSERT_NE(looker, nullptr);
        steps(1);
        ++lookers;
        seenBy += looker->isVisibleToMe(inside, Vector3::ZERO, 30.0f) ? 1 : 0;
        // The house stays solid for everything else afterwards.
        inside->setCoverIgnoresRays(true);
        inside->setCoverIgnoresRays(false);
    }
    EXPECT_EQ(seenBy, lookers) << "his own house does not hide him from the line of sight";
}

namespace {

/// Fights over cover on dry ground: the field raised to 100, above the water at 50 that slows whatever flies into it.
class CoverFight : public SoldierCover {
protected:
    static constexpr float kGround = 100.0f;
    /// The machine guns outrange the rifles.
    std::vector<Row> rows() const override
    {
        std::vector<Row> all = SoldierCover::rows();
        for (Row& r : all)
            if (r.name == "gunners") r.fireRange = 450.0f;
        return all;
    }
    void SetUp() override
    {
        // The height is set before the base SetUp runs, so that everything created there already
        // finds the raised ground.
        ground.height = kGround;
        SoldierCover::SetUp();
        shots = std::make_unique<CShotManager>();
        explosions = std::make_unique<CExploManager>();
    }
    void TearDown() override
    {
        // The explosions go before the base class takes down the shots, units and houses.
        explosions.reset();
        SoldierCover::TearDown();
    }
    /// Game steps with the shots in flight and the houses.
    void fight(int n)
    {
        // One round is a game step, then the shots, then the houses, with the same time of a
        // thirtieth of a second for both updates. Grenades in flight and house attacks stand still
        // in tests that call only steps.
        for (int i = 0; i < n; ++i) {
            steps(1);
            shots->update(1.0f / 30.0f);
            houses->step();
            houses->update(1.0f / 30.0f);
        }
    }
    // Positions in these tests must carry the ground height; with a y of 0 they would lie 100
    // below the field.
    static Vector3 at(float x, float z) { return Vector3(x, kGround, z); }

    std::unique_ptr<CExploManager> explosions;
};

}  // namespace

TEST_F(CoverFight, ASquadClearsAnOccupiedHouseWithGrenades)
{
    CHouse* cottage = shippedCottage(at(300, -350));
    ASSERT_NE(cottage, nullptr);
    Vector3 low, high;
    ASSERT_TRUE(cottage->getBounds(low, high));
    TLManSquad* held = men("riflemen", 1, at(300, -300), 2);
    ASSERT_NE(held, nullptr);
    for (int i = 0; i < 2; ++i) {
        man(held, i)->getMainQueue()->clear(false, false);
        man(held, i)->setHouse(cottage);
        ASSERT_EQ(man(held, i)->getHouse(), cottage) << i;
    }
    // Four grenadiers within throwing range of the house, told to attack it.
    TLManSquad* squad = men("riflemen", 0, at(240, -200), 4);
    ASSERT_NE(squad, nullptr);
    for (int i = 0; i < 4; ++i) man(squad, i)->setFlag(UF_SOLDIER_CAN_USE_GRENADE | UF_SOLDIER_USE_GRENADE, true);
    const int grenades = squad->getGrenadeCount();
    steps(2);
    // The values are copied because the observer gets the shot only by reference, at the moment it
    // finishes.
    struct Landing {
        Vector3 aim, end;
        int state;
    };
    std::vector<Landing> landed;
    shots->setFinishedObserver([&landed](const CShot& shot) {
        landed.push_back({shot.getParams().target, shot.getPosition(), int(shot.getState())});
    });
    TLTarget order;
    // The order names only a point and no house, so the squad has to find out by itself that the
    // house standing there is the target.
    order.setPoint(cottage->getPosition());
    order.setFlag(TGT_ATTACK_POINT, true);
    ASSERT_TRUE(squad->giveOrder(order));
    for (int i = 0; i < 1800 && !cottage->isDead(); ++i) fight(1);

    ASSERT_TRUE(cottage->isDead()) << "the house falls";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(man(held, i)->isDead()) << "with the men inside " << i;
        EXPECT_EQ(man(held, i)->getHouse(), nullptr);
    }
    ASSERT_FALSE(landed.empty());
    EXPECT_LT(squad->getGrenadeCount(), grenades);
    for (const Landing& l : landed) {
        EXPECT_NEAR(l.aim.x, 300.0f, 0.5f);
        EXPECT_NEAR(l.aim.z, -350.0f, 0.5f);
        // Each flies all the way and bursts on the house's walls.
        EXPECT_EQ(l.state, int(CShot::Hit));
        // The end point is held against the bounds taken before the fight, with 1 to spare on each
        // side, since a burst lies on the outside of a wall.
        EXPECT_TRUE(l.end.x > low.x - 1.0f && l.end.x < high.x + 1.0f && l.end.z > low.z - 1.0f && l.end.z < high.z + 1.0f)
            << l.end.x << ", " << l.end.z;
    }
    // The attack on the fallen house ends; its own grenades hurt none of the attackers.
    fight(120);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(man(squad, i)->getMainQueue()->findCommandInTree("AICInAttack")) << i;
        EXPECT_FALSE(man(squad, i)->isDead()) << i;
    }
}

TEST_F(CoverFight, ASquadInATrenchHoldsItAgainstASquadAttackingAcrossTheOpen)
{
    // The test's shots know the trench's cover: one in three finds a man in the open, one in twenty a man in a trench.
    logShots();
    shotLog.hits = true;
    shotLog.hitChance = 0.3f;
    shotLog.trenchHitChance = 0.05f;
    TLTrench* dug = trench("dug", at(400, -200), 100);
    ASSERT_NE(dug, nullptr);
    ASSERT_GE(capacity(*dug), 2);
    // A machine-gun post of two in the trench; four riflemen 300 to the west of it.
    TLManSquad* post = men("gunners", 1, at(400, -230), 2, 40.0f);
    ASSERT_NE(post, nullptr);
    for (int i = 0; i < 2; ++i) {
        man(post, i)->getMainQueue()->clear(false, false);
        man(post, i)->setTrench(dug);
        ASSERT_EQ(man(post, i)->getTrench(), dug);
    }
    // They start about 360 away in x, inside the machine guns' reach of 450. The post can fire
    // from the beginning, while the attackers have to cross the open to make use of their rifles.
    TLManSquad* attackers = men("riflemen", 0, at(40, -260), 4);
    ASSERT_NE(attackers, nullptr);
    steps(2);
    post->setTargetSquad(attackers, false);
    TLTarget attack;
    attack.squad = post;
    attack.setFlag(TGT_ATTACK_FLAG_800, true);
    ASSERT_TRUE(attackers->giveOrder(attack));
    auto alive = [this](TLManSquad* s) {
        int n = 0;
        for (int i = 0; i < s->getUnitCount(); ++i) n += man(s, i)->isDead() ? 0 : 1;
        return n;
    };
    int fromTrench = 0, fromElsewhere = 0, outOfTrench = 0;
    float closest = 1.0e9f;
    for (int step = 0; step < 3000 && alive(attackers) > 0 && alive(post) > 0; ++step) {
        // The log only grows, so the entries from this index on are the shots of this one step.
        // The shooter's stance is read straight after the step, before he can change it again.
        const size_t before = shotLog.shots.size();
        fight(1);
        for (size_t s = before; s < shotLog.shots.size(); ++s)
            if (const TLBaseUnit* shooter = shotLog.shots[s].shooter; shooter && shooter->getSquad() == post)
                ++(shooter->getUnitState() == UnitState::TRENCH ? fromTrench : fromElsewhere);
        // Dead men are left out, as they need not stay in the trench. The count adds up over all
        // steps, so a single man outside for a single step is enough to fail the check.
        for (int i = 0; i < 2; ++i) outOfTrench += !man(post, i)->isDead() && man(post, i)->getTrench() != dug ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            if (!man(attackers, i)->isDead()) closest = std::min(closest, 400.0f - man(attackers, i)->getPosition().x);
    }
    EXPECT_EQ(alive(attackers), 0) << "the attack breaks down";
    EXPECT_GT(alive(post), 0) << "the post holds";
    EXPECT_GT(fromTrench, 0) << "firing from the trench";
    EXPECT_EQ(fromElsewhere, 0);
    EXPECT_EQ(outOfTrench, 0) << "nobody leaves it to close in";
    EXPECT_LT(closest, 280.0f) << "the riflemen came on across the open";
}

TEST_F(CoverFight, FromAHouseHeMovesToAWindowFacingHisTargetFiresThroughItAndThrowsAtOneFarEnough)
{
    logShots();
    CHouse* cottage = shippedCottage(at(300, -300));
    ASSERT_NE(cottage, nullptr);
    cottage->setVisible(true);
    TLManUnit* inside = soldier("riflemen", 1, at(300, -260));
    ASSERT_NE(inside, nullptr);
    inside->getMainQueue()->clear(false, false);
    inside->setHouse(cottage);
    ASSERT_EQ(inside->getHouse(), cottage);
    const HouseLocator* first = inside->getHouseLocatorObject();
    ASSERT_NE(first, nullptr);
    // An enemy 250 behind his window's back.
    const Vector3 back = first->getRotation().rotate(Vector3(0, 0, 1));
    TLManUnit* enemy = soldier("riflemen", 0, cottage->getPosition() + Vector3(back.x, 0, back.z).normalizedCopy() * 250.0f);
    ASSERT_NE(enemy, nullptr);
    enemy->getMainQueue()->clear(false, false);
    // The enemy is kept from attacking by himself, so he stays where the window cannot see him and
    // does not change the situation.
    enemy->getSquad()->setNoAutoAttack(true);
    ASSERT_FALSE(HouseLocator::faces(enemy, first));
    steps(2);

    TLTarget attack;
    attack.addUnit(enemy);
    attack.setFlag(TGT_ATTACK_FLAG_800, true);
    ASSERT_TRUE(inside->executeOrder(attack));
    ASSERT_EQ(queued(inside), (std::vector<std::string>{"AICInHouseAttack"}));
    // His own update leaves him to the house while he is in it: the test plays the house's part and runs the rest of it.
    bool changed = false;
    int fired = 0, thrown = 0;
    Vector3 thrownFrom;
    // The loop runs on until both a rifle shot and a grenade have been seen, in whichever order
    // they come.
    for (int i = 0; i < 2400 && (fired == 0 || thrown == 0); ++i) {
        const size_t before = shotLog.shots.size(), flying = shots->getShotCount();
        fight(1);
        // The base class's update is called by its qualified name, which leaves out the soldier's
        // own override and runs the command queue for the man in the house.
        inside->TLSkinnedUnit::update();
        changed = changed || running(inside).find("AICHouseChangeLocator") != std::string::npos;
        for (size_t s = before; s < shotLog.shots.size(); ++s) fired += shotLog.shots[s].shooter == inside ? 1 : 0;
        if (shots->getShotCount() > flying) {
            ++thrown;
            // The newest shot is at the back of the list. Its start is copied at once, because the
            // shot will be gone when the grenade has burst.
            thrownFrom = shots->getShots().back()->getParams().start;
        }
    }
    EXPECT_TRUE(changed) << "to another window first";
    const HouseLocator* window = inside->getHouseLocatorObject();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window, first);
    EXPECT_TRUE(HouseLocator::faces(enemy, window)) << "one that looks his way";
    EXPECT_LT((inside->getPosition() - window->position).length(), 1.0f);
    EXPECT_GT(fired, 0) << "through it";
    ASSERT_GT(thrown, 0) << "and a grenade at an enemy 250 away";
    // The expected hand position is 20 along the window's own −z, the same distance as the muzzle
    // of a rifle fired from a house.
    const Vector3 hand = window->position + window->getRotation().rotate(Vector3(0, 0, -20));
    EXPECT_LT((thrownFrom - hand).length(), 0.5f) << "out of the window, 20 in front of it";
    EXPECT_TRUE(inside->getMainQueue()->findCommandInTree("AICInHouseAttack")) << "the fight goes on while the enemy lives";
    enemy->kill(false);
    fight(1);
    inside->TLSkinnedUnit::update();
    EXPECT_FALSE(inside->getMainQueue()->findCommandInTree("AICInHouseAttack")) << "and ends with him";
}
