/** @file EffectUnitsTest.cpp Effect points and spinning parts following their vehicle: dust, track marks, wheels. */
#include "units/effects/TLEffectUnit.h"

#include "units/UnitTestSupport.h"
#include "units/effects/TLRotateUnit.h"
#include "units/factory/TacticalRegistrations.h"

#include <cmath>
#include <memory>

using namespace unittest;

namespace {

/// What the level's effect container was asked to do with one effect.
struct EffectLog {
    std::string name;
    bool emitting = false;
    // Counts calls of setEmitting(), including those that repeat the present value.
    int emissionChanges = 0;
    bool stopped = false;
    // The node last passed to attachTo(), not owned here. It is null before the first attachment
    // and again once the effect is detached.
    MovableNode* node = nullptr;
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::IDENTITY;
    float sizes[2] = {0, 0};
};

// Writes what it is told into a log it shares with the host. The effect itself belongs to the unit
// and may be destroyed in the middle of a test, and the shared log is still readable then.
class RecordingEffect : public UnitEffect {
public:
    explicit RecordingEffect(std::shared_ptr<EffectLog> log) : m_log(std::move(log)) {}
    void setTransform(const Vector3& p, const Quaternion& q) override
    {
        m_log->position = p;
        m_log->rotation = q;
    }
    void attachTo(MovableNode* node) override { m_log->node = node; }
    void stop() override { m_log->stopped = true; }
    void setEmitting(bool on) override
    {
        m_log->emitting = on;
        ++m_log->emissionChanges;
    }
    void setFirstSizes(float a, float b) override
    {
        m_log->sizes[0] = a;
        m_log->sizes[1] = b;
    }

private:
    std::shared_ptr<EffectLog> m_log;
};

// Hands out recording effects and keeps their logs in order of creation, so a test can look at an
// effect by index or by name.
class EffectHost : public TestUnitHost {
public:
    std::unique_ptr<UnitEffect> createEffect(const std::string& name) override
    {
        effects.push_back(std::make_shared<EffectLog>());
        effects.back()->name = name;
        return std::make_unique<RecordingEffect>(effects.back());
    }
    std::vector<std::shared_ptr<EffectLog>> effects;
    // Gives the first log with this name, or null. The pointer survives further calls of
    // createEffect(), because the vector holds shared pointers and only those move when it grows.
    const EffectLog* find(const std::string& name) const
    {
        for (const auto& e : effects)
            if (e->name == name) return e.get();
        return nullptr;
    }
    // Adds each comparison as 0 or 1. The track test watches this number rise to notice that a
    // mark was laid.
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& e : effects) n += e->name == name;
        return n;
    }
};

/// A vehicle ("jeep", a test unit) with dust, track, muzzle and flame points and four wheels.
class VehicleParts : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        Row jeep;
        jeep.name = "jeep";
        jeep.squadSize = 1;
        jeep.smu = "Units\\jeep.xml";
        return {jeep};
    }
    // The parts cover the different ways to be set up. Dust names its file and type directly,
    // Track names an entry of the Effects table, and Muzzle has no effect. Among the wheels, two
    // have known types, WheelOdd has an unknown one and WheelPlain has none.
    std::string description(const Row& row) const override
    {
        auto part = [](const std::string& name, const std::string& type, const std::string& more) {
            return "<object name=\"" + name + "\"><string name=\"UnitType\" value=\"" + type + "\" />" + more + "</object>";
        };
        auto text = [](const char* n, const char* v) { return std::string("<string name=\"") + n + "\" value=\"" + v + "\" />"; };
        return "<root><object name=\"" + row.name + "\"><string name=\"Mesh\" value=\"box.bin\" /><object name=\"SubUnits\">" +
               part("Dust", "EffectUnit", text("EffectID", "dust.lua") + text("EffectType", "dust")) +
               part("Track", "EffectUnit", text("EffectID", "TrackFx")) + part("Muzzle", "EffectUnit", "") +
               part("WheelBack", "RotateUnit", text("RotateUnitType", "BackWheel")) +
               part("WheelFront", "RotateUnit", text("RotateUnitType", "FrontWheel")) +
               part("WheelOdd", "RotateUnit", text("RotateUnitType", "Sideways")) + part("WheelPlain", "RotateUnit", "") +
               "</object></object></root>";
    }
    void SetUp() override
    {
        RegisterTacticalObjects();
        Battle::SetUp();
        loadParams(rows(), "<object name=\"Effects\"><object name=\"TrackFx\"><string name=\"FileName\" value=\"track.lua\" />"
                           "<string name=\"EffectType\" value=\"track\" /></object></object>");
        // The host must be in place before the jeep is created, because the dust point asks for
        // its effect during creation and the first test expects to find it in this log.
        TacticUnitHost::install(&effects);
        jeep = manager->createUnit("jeep", 0);
        ASSERT_NE(jeep, nullptr);
    }
    // Looks a part up by its description name. The result is null if there is no such part, and
    // also if the first one found is not a T, so callers check it before use.
    template <class T>
    T* part(const std::string& description) const
    {
        for (TLBaseUnit* p : jeep->getSubUnits())
            if (p->getDescriptionName() == description) return dynamic_cast<T*>(p);
        return nullptr;
    }

    EffectHost effects;
    TLBaseUnit* jeep = nullptr;
};

TEST_F(VehicleParts, EffectPointsReadTheirEffectFromTheDescriptionOrTheEffectsTable)
{
    auto* dust = part<TLEffectUnit>("Dust");
    auto* track = part<TLEffectUnit>("Track");
    auto* muzzle = part<TLEffectUnit>("Muzzle");
    ASSERT_TRUE(dust && track && muzzle);
    EXPECT_EQ(dust->getEffectType(), EffectType::dust);
    EXPECT_EQ(dust->getEffectName(), "dust.lua");
    EXPECT_EQ(track->getEffectType(), EffectType::track);
    EXPECT_EQ(track->getEffectName(), "track.lua");
    // A point with no effect settings is still created as a part. Its type is −1 and it has no
    // effect.
    EXPECT_EQ(muzzle->getEffectType(), -1);
    EXPECT_EQ(muzzle->getEffect(), nullptr);
    // Only the dust made an effect of its own, hung at its point and switched on.
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects[0]->node, dust->getSceneNode());
    EXPECT_TRUE(effects.effects[0]->emitting);
}

TEST_F(VehicleParts, DustStopsWhenTheVehicleStopsIsHiddenOrDies)
{
    // This pointer is used to the end of the test, even after kill() has released the effect,
    // since the host's list keeps the log alive.
    const EffectLog* dust = effects.find("dust.lua");
    ASSERT_NE(dust, nullptr);
    jeep->setSpeed(10.0f);
    jeep->update();
    EXPECT_TRUE(dust->emitting);
    // A speed of 0.3 already counts as standing, so the limit for dust lies above it and not at
    // zero.
    jeep->setSpeed(0.3f);
    jeep->update();
    EXPECT_FALSE(dust->emitting);
    jeep->setSpeed(-10.0f);  // reversing raises dust too
    jeep->update();
    EXPECT_TRUE(dust->emitting);
    jeep->setFlag(UF_VISIBLE, false);
    EXPECT_FALSE(dust->emitting);
    // Hiding switched the dust off at once, without an update. The speed is still −10, so this
    // update checks that moving alone does not switch it on again while the vehicle is hidden.
    jeep->update();
    EXPECT_FALSE(dust->emitting);
    jeep->setFlag(UF_VISIBLE, true);
    jeep->update();
    EXPECT_TRUE(dust->emitting);
    // Death does more than pause the dust: the effect is stopped, taken off its node and given up
    // by the part, all within kill().
    jeep->kill(false);
    EXPECT_FALSE(dust->emitting);
    EXPECT_TRUE(dust->stopped);
    EXPECT_EQ(dust->node, nullptr);
    EXPECT_EQ(part<TLEffectUnit>("Dust")->getEffect(), nullptr);
}

TEST_F(VehicleParts, DrivingTwentyFiveUnitsLeavesTwoTrackMarksBetweenTheirPoints)
{
    const Vector3 start(100, 0, -100);
    jeep->setPosition(start);
    // This first update settles the point from which the first mark is measured. The expected
    // centre below is halfway between it and the first laying position.
    jeep->update();
    std::vector<Vector3> laid;
    // 50 steps of 0.5 make the 25 units. Small steps show at which distance a mark is laid, to
    // within one step.
    for (int i = 1; i <= 50; ++i) {
        jeep->setPosition(start + Vector3(0, 0, -0.5f * float(i)));
        const int before = effects.count("track.lua");
        jeep->update();
        if (effects.count("track.lua") > before) laid.push_back(jeep->getPosition());
    }
    ASSERT_EQ(laid.size(), 2u);
    // Nothing is laid at exactly 10.0, after 20 steps. The first mark comes at step 21, 21 × 0.5 =
    // 10.5, and the second another 10.5 further on. A third would need 31.5, beyond the 25 driven.
    EXPECT_NEAR(laid[0].z, start.z - 10.5f, 1e-3f);
    EXPECT_NEAR(laid[1].z, start.z - 21.0f, 1e-3f);
    std::vector<const EffectLog*> marks;
    for (const auto& e : effects.effects)
        if (e->name == "track.lua") marks.push_back(e.get());
    ASSERT_EQ(marks.size(), 2u);
    // A mark lies midway between the two laying points, not under the vehicle: at 10.5 / 2 = 5.25
    // and (10.5 + 21) / 2 = 15.75 units from the start.
    const Vector3 centres[2] = {(start + laid[0]) * 0.5f, (laid[0] + laid[1]) * 0.5f};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR((marks[size_t(i)]->position - centres[i]).length(), 0.0f, 1e-3f);
        // Turned so that the mark's (−1, 0, 0) side runs along the way driven (−z).
        const Vector3 along = marks[size_t(i)]->rotation.rotate(Vector3(-1, 0, 0));
        EXPECT_NEAR(along.z, -1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(marks[size_t(i)]->sizes[0], jeep->getParam(ParamType::Width));
        EXPECT_FLOAT_EQ(marks[size_t(i)]->sizes[1], 12.0f);
        EXPECT_FALSE(marks[size_t(i)]->stopped);
    }
}

/// Counts its deletions.
struct CountedCommand : AICommand {
    explicit CountedCommand(int* deletions) : m_deletions(deletions) {}
    ~CountedCommand() override { ++*m_deletions; }
    int* m_deletions;
};

// Both calls return false and still take the command over, so a caller must not delete it after a
// refusal. The count of 2 shows that each was deleted once.
TEST_F(VehicleParts, ACommandGivenToAnEffectPointIsDeletedWithoutRunning)
{
    auto* dust = part<TLEffectUnit>("Dust");
    int deletions = 0;
    EXPECT_FALSE(dust->addCommand(new CountedCommand(&deletions)));
    EXPECT_FALSE(dust->pushCommand(new CountedCommand(&deletions)));
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(dust->getMainQueue()->isEmpty());
}

/// The flat angle of a wheel's steering (its side axis against (−1, 0, 0)).
float steeringOf(const TLBaseUnit& wheel)
{
    Vector3 s = wheel.getRotation().rotate(Vector3(-1, 0, 0));
    // Dropping y leaves only the direction on the ground, and normalizing restores the length lost
    // by that.
    s.y = 0;
    s.normalize();
    // Both signs are turned so that an unsteered wheel, with its side at (−1, 0, 0), gives 0.
    // Without that it would give π.
    return std::atan2(-s.z, -s.x);
}

TEST_F(VehicleParts, WheelsSpinWhileTheVehicleMovesAboutTheirAxis)
{
    auto* back = part<TLRotateUnit>("WheelBack");
    auto* odd = part<TLRotateUnit>("WheelOdd");
    auto* plain = part<TLRotateUnit>("WheelPlain");
    ASSERT_TRUE(back && odd && plain);
    EXPECT_EQ(back->getRotateUnitType(), RotateUnitType::BackWheel);
    // A type name that is not recognised gives −1, whereas a part with no type name at all gives
    // Unknown. The two turn about different axes, as checked below.
    EXPECT_EQ(odd->getRotateUnitType(), -1);
    EXPECT_EQ(plain->getRotateUnitType(), RotateUnitType::Unknown);
    EXPECT_TRUE(odd->getMainQueue()->isEmpty());  // no steering for a type that is no value
    jeep->setSpeed(0.0f);
    jeep->update();
    EXPECT_NEAR(back->getRotation().w, 1.0f, 1e-6f);  // standing: no spin
    // The wheels have not turned so far, so the angle measured after the next update is the spin
    // of that single update.
    jeep->setSpeed(10.0f);
    jeep->update();
    // Rolling about the own x axis by −0.1: the forward axis dips.
    for (const TLRotateUnit* wheel : {back, odd}) {
        const Vector3 f = wheel->getRotation().rotate(Vector3(0, 0, -1));
        // sin(−0.1) is about −0.0998. WheelOdd rolls like a back wheel although its type is −1,
        // and x stays 0 because neither of the two steers.
        EXPECT_NEAR(f.y, std::sin(-0.1f), 1e-4f);
        EXPECT_NEAR(f.x, 0.0f, 1e-5f);
    }
    // An Unknown part turns about z: its x axis swings in the xy plane.
    const Vector3 x = plain->getRotation().rotate(Vector3(1, 0, 0));
    EXPECT_NEAR(x.y, std::sin(-0.1f), 1e-4f);
    EXPECT_NEAR(x.z, 0.0f, 1e-5f);
}

TEST_F(VehicleParts, AFrontWheelSteersAtMostThirtyDegreesInTenthRadianSteps)
{
    auto* front = part<TLRotateUnit>("WheelFront");
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->getMainQueue()->isExecuting("AIFrontWheelUpdate"));
    jeep->setTurningVelocity(Vector3(0, 0.05f, 0));  // × 50 = 2.5 rad: held at 30 degrees
    // 30 degrees in radians, π / 6.
    const float limit = 0.5235988f;
    float previous = steeringOf(*front);
    float highest = previous;
    for (int i = 0; i < 20; ++i) {
        jeep->update();
        const float now = steeringOf(*front);
        // The wheel moves a full step on each update, even at its target, so it does not come to
        // rest there. From 0 it climbs to 0.5, which is below 0.5236, goes on to 0.6 and then
        // swings between the two.
        EXPECT_NEAR(std::fabs(now - previous), 0.1f, 1e-4f);
        highest = std::max(highest, now);
        previous = now;
    }
    // The last angle may lie on either side of the limit, so a whole step is allowed, plus
    // rounding.
    EXPECT_NEAR(previous, limit, 0.1f + 1e-4f);
    EXPECT_LE(highest, limit + 0.1f);
    // A turn the other way brings it over to the other side.
    jeep->setTurningVelocity(Vector3(0, -0.002f, 0));  // × 50 = −0.1
    // 20 updates allow 2 radians of travel. Going from about 0.6 to −0.1 takes only 0.7, so the
    // wheel has arrived and is swinging about its new target.
    for (int i = 0; i < 20; ++i) jeep->update();
    EXPECT_NEAR(steeringOf(*front), -0.1f, 0.1f + 1e-4f);
}

}  // namespace
