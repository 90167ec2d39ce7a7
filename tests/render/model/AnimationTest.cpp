/** @file AnimationTest.cpp Skeletal animations baked against a mesh, bone poses, curves, sharing by name, damaged files. */

#include "GeometryTestFiles.h"

#include "core/maths/MathUtil.h"
#include "render/model/Animation.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// "b0", "b1" ... (appended rather than added, which GCC 12 misreads as an overlapping copy).
std::string boneName(int i)
{
    std::string name = "b";
    name += std::to_string(i);
    return name;
}

/// A mesh of n bones named "b0" ... with identity bind matrices, loaded at a scale.
SkinnedMeshPtr meshOf(GeometryTestFiles& files, int bones, float scale = 1.0f, const std::string& name = "m.skin")
{
    SkinnedMeshFile::Data d;
    d.materials.resize(1);
    for (int i = 0; i < bones; ++i) d.bones.push_back({boneName(i), Matrix4::identity()});
    d.addBox({0, 0, 0}, {1, 1, 1}, 0, 0);
    // The mesh is written into the fixture's file table first, because load reads it back from
    // there by name.
    files.files[name] = SkinnedMeshFile::write(d);
    SkinnedMeshPtr mesh(new SkinnedMesh(name, scale));
    EXPECT_TRUE(mesh->load());
    return mesh;
}

/// Frames whose keys place bone i at (i, frame, 0) unrotated, listed in the given bone order.
AnimationFile::Data framesOf(int bones, int frames, bool reversed = false)
{
    AnimationFile::Data a;
    for (int f = 0; f < frames; ++f) {
        AnimationFile::Frame frame;
        // Frame 1 is the hidden one, which the visibility checks rely on.
        frame.visibility = f == 1 ? 0.0f : 1.0f;
        for (int k = 0; k < bones; ++k) {
            // Name and position both belong to bone i, and just the place in the file changes.
            // Reversed with 20 bones, the first key is b19 at x = 19, so a loader that went by
            // position would put it on bone 0.
            const int i = reversed ? bones - 1 - k : k;
            frame.keys.push_back({boneName(i), {float(i), float(f), 0}, Quaternion::IDENTITY});
        }
        a.frames.push_back(frame);
    }
    return a;
}

}  // namespace

TEST(SkinnedMeshAnimation, BakesOffsetTimesTheScaledMirroredKey)
{
    GeometryTestFiles files;
    SkinnedMeshFile::Data d;
    d.materials.resize(1);
    d.bones.push_back({"arm", Matrix4::translation({0, 1, 0})});
    d.addBox({0, 0, 0}, {1, 1, 1}, 0, 0);
    files.files["arm.skin"] = SkinnedMeshFile::write(d);
    // The scale belongs to the mesh. The animation is given no scale of its own and takes this one
    // when it bakes its keys.
    SkinnedMeshPtr mesh(new SkinnedMesh("arm.skin", 0.5f));
    ASSERT_TRUE(mesh->load());

    Quaternion quarterY;
    quarterY.fromAngleAxis(Maths::Pi / 2, {0, 1, 0});
    AnimationFile::Data a;
    a.frames.push_back({1.0f, {{"arm", {2, 4, 6}, quarterY}}});
    files.files["arm.anim"] = AnimationFile::write(a);
    CSkinnedMeshAnimation anim("arm.anim", mesh);
    ASSERT_TRUE(anim.load());
    ASSERT_EQ(anim.getFrameCount(), 1);

    // The key: a quarter turn about y (x → -z), position (2, 4, 6), all scaled by 0.5, z mirrored,
    // then the bind translation (0, 1, 0) taken off first.
    const Matrix4 key = animationKeyMatrix({2, 4, 6}, quarterY, 0.5f);
    // These matrices work on row vectors, so the translation stands in the bottom row: (2, 4, 6) ×
    // 0.5 with z mirrored is (1, 2, -3). The turn takes x to -z, which the mirror makes +z, hence
    // 0.5 in the third column of the first row.
    expectMatrixNear(key, Matrix4(0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0, 1, 2, -3, 0.5f));
    // The order matters: the offset (0, -1, 0) passes through the key's scale, so the baked
    // translation is (1, 1.5, -3). The other way round it would be (1, 1, -3).
    expectMatrixNear(*anim.getMatrix(0, 0), Matrix4::translation({0, -1, 0}) * key);

    // The bone's pose in the scene: translation (s·x, s·y, -s·z) of the key, rotation mirrored in z.
    Matrix4 pose;
    // A pose works on column vectors and has its translation in the fourth column, unlike the
    // baked matrices. It leaves out the bind offset, so y is 2 and not 1.5, and its rotation is
    // not scaled, so its elements are 1 and not 0.5.
    anim.getBonePose(pose, 0, 0);
    EXPECT_NEAR(pose.m[0][3], 1.0f, 1e-5f);
    EXPECT_NEAR(pose.m[1][3], 2.0f, 1e-5f);
    EXPECT_NEAR(pose.m[2][3], -3.0f, 1e-5f);
    EXPECT_NEAR(pose.m[0][2], -1.0f, 1e-5f);  // element (1,3) of the rotation, negated
    EXPECT_NEAR(pose.m[2][0], 1.0f, 1e-5f);
    EXPECT_NEAR(pose.m[3][3], 1.0f, 1e-6f);
}

TEST(SkinnedMeshAnimation, BonePoseAtAnEighthScale)
{
    GeometryTestFiles files;
    // (8, 16, 24) × 0.125 gives (1, 2, 3), and the mirror turns z into -3.
    SkinnedMeshPtr mesh = meshOf(files, 1, 0.125f);
    AnimationFile::Data a;
    a.frames.push_back({1.0f, {{"b0", {8, 16, 24}, Quaternion::IDENTITY}}});
    files.files["a.anim"] = AnimationFile::write(a);
    CSkinnedMeshAnimation anim("a.anim", mesh);
    ASSERT_TRUE(anim.load());
    Matrix4 pose;
    anim.getBonePose(pose, 0, 0);
    Matrix4 expected = Matrix4::identity();
    expected.m[0][3] = 1;
    expected.m[1][3] = 2;
    expected.m[2][3] = -3;
    expectMatrixNear(pose, expected);

    CSkinnedMeshAnimation meshless("a.anim", SkinnedMeshPtr());
    // The pose still holds the previous result, so the check proves that an animation without a
    // mesh writes the identity and does not just return.
    meshless.getBonePose(pose, 0, 0);
    expectMatrixNear(pose, Matrix4::identity());
}

TEST(SkinnedMeshAnimation, PlacesKeysByBoneNameAndPicksWholeFrames)
{
    // Both format words must be accepted and give the same matrices, and so must a file that lists
    // its bones backwards.
    const struct {
        const char* what;
        int32_t formatWord;
        bool reversed;
    } cases[] = {{"format 2, mesh order", 2, false}, {"format 1, mesh order", 1, false}, {"format 2, reversed", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryTestFiles files;
        SkinnedMeshPtr mesh = meshOf(files, 20);
        AnimationFile::Data a = framesOf(20, 3, c.reversed);
        a.formatWord = c.formatWord;
        files.files["walk.anim"] = AnimationFile::write(a);
        CSkinnedMeshAnimation anim("walk.anim", mesh);
        ASSERT_TRUE(anim.load());
        EXPECT_EQ(anim.getBoneCount(), 20);
        ASSERT_EQ(anim.getFrameCount(), 3);
        EXPECT_TRUE(anim.isFrameVisible(0));
        EXPECT_FALSE(anim.isFrameVisible(1));
        // The frames are 0 to 2. One past the end counts as hidden, and its matrices are null
        // further down.
        EXPECT_FALSE(anim.isFrameVisible(3));
        for (int f = 0; f < 3; ++f)
            for (int b = 0; b < 20; ++b) {
                const Matrix4& m = anim.getFrameMatrices(f)[b];
                // With scale 1 and identity bind matrices, the baked bottom row is the key's own
                // position: bone number in x, frame number in y.
                EXPECT_FLOAT_EQ(m.m[3][0], float(b));
                EXPECT_FLOAT_EQ(m.m[3][1], float(f));
            }
        EXPECT_EQ(anim.getFrameMatrices(3), nullptr);
        EXPECT_EQ(anim.getMatrix(0, 20), nullptr);
    }
}

TEST(SkinnedMeshAnimation, SkipsUnknownBonesAndLeavesMissingOnesAtRest)
{
    GeometryTestFiles files;
    SkinnedMeshPtr mesh = meshOf(files, 3);
    AnimationFile::Data a = framesOf(3, 1);
    // The key is renamed and not removed, because the number of bones in the file has to match the
    // mesh.
    a.frames[0].keys[1].bone = "tail";  // b1 is left out, "tail" is not in the mesh
    files.files["odd.anim"] = AnimationFile::write(a);
    LogCapture log;
    CSkinnedMeshAnimation anim("odd.anim", mesh);
    ASSERT_TRUE(anim.load());
    // An unknown bone costs a warning, but the rest of the animation still loads.
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_TRUE(log.contains("\"tail\""));
    expectMatrixNear(*anim.getMatrix(0, 1), Matrix4::identity());
    // b2 keeps its own place; the skipped key must not shift the bones after it.
    EXPECT_FLOAT_EQ(anim.getMatrix(0, 2)->m[3][0], 2.0f);
}

TEST(SkinnedMeshAnimation, RefusesDamagedFilesWithOneError)
{
    GeometryTestFiles files;
    SkinnedMeshPtr mesh = meshOf(files, 20);
    const std::vector<uint8_t> good = AnimationFile::write(framesOf(20, 2));
    const auto with = [&](auto change) { return changed(good, change); };
    // The header is 12 bytes, with the bone count at 4 and the frame count at 8. The first name
    // length stands at 24, followed by the two letters of b0, 12 bytes of position and the
    // rotation. The last key takes 4 + 3 + 12 + 16 = 35 bytes, as its name b19 has three letters.
    // A name of 600 bytes would still fit into the file, so its length alone must be refused.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"bone count 19", with([](auto& b) { putU32At(b, 4, 19); }), "m.skin different bones count in mesh and animation"},
        {"empty", {}, "ends inside its header"},
        {"no frames", with([](auto& b) { putU32At(b, 8, 0); }), "has 0 frames"},
        {"huge frame count", with([](auto& b) { putU32At(b, 8, 0x7FFFFFFF); }), "bytes remain"},
        {"cut inside the second frame", std::vector<uint8_t>(good.begin(), good.end() - 3), "ends inside frame 1"},
        {"name of 600 bytes", with([](auto& b) { putU32At(b, 12 + 12, 600); }), "600 bytes"},
        {"name past the end", with([](auto& b) { putU32At(b, b.size() - 35, 100); }), "ends inside frame 1"},
        {"rotation not finite", with([](auto& b) { putFloatAt(b, 12 + 12 + 4 + 2 + 12, NAN); }), "not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.files["bad.anim"] = c.bytes;
        LogCapture log;
        // A new container for each case, so the count of 0 shows that the failed animation was not
        // kept.
        AnimationContainer animations;
        EXPECT_FALSE(animations.getAnimation("bad.anim", mesh));
        EXPECT_EQ(animations.getCount(), 0u);
        // One fault gives one message: the loader must stop at the first problem and the container
        // must not report it again.
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.reason, "ERROR"));
    }
}

TEST(AnimationContainer, SharesByNameWhateverMeshOrScaleIsAsked)
{
    GeometryTestFiles files;
    SkinnedMeshPtr first = meshOf(files, 2, 1.0f, "first.skin");
    SkinnedMeshPtr second = meshOf(files, 2, 1.0f, "second.skin");
    files.files["idle.anim"] = AnimationFile::write(framesOf(2, 1));
    files.files["path.crv"] = CurveFile::write({{{1, 2, 3}, {0, 0, 0}, 1.0f}});
    AnimationContainer animations;
    // Constructing a container makes it the one that getInstance returns.
    EXPECT_EQ(AnimationContainer::getInstance(), &animations);
    AnimationPtr a = animations.getAnimation("idle.anim", first);
    ASSERT_TRUE(a);
    // Names are compared without regard to case. The second mesh is ignored, and the shared
    // animation stays baked against the first one.
    EXPECT_EQ(animations.getAnimation("IDLE.anim", second).get(), a.get());
    EXPECT_EQ(a->getMesh().get(), first.get());
    EXPECT_FALSE(animations.getAnimation("", first));
    EXPECT_FALSE(animations.getAnimation("missing.anim", first));

    CurvePtr c = animations.getCurve("path.crv", 12.5f);
    ASSERT_TRUE(c);
    // The scale of the first request stays: x = 1 was multiplied by 12.5, and asking with 1.0
    // returns the same curve unchanged.
    EXPECT_EQ(animations.getCurve("path.crv", 1.0f).get(), c.get());
    EXPECT_FLOAT_EQ(c->getKeyMatrix(0).m[0][3], 12.5f);
    EXPECT_FALSE(animations.getCurve("idle.anim", 1.0f));  // a name holds one kind of resource
    // One animation and one curve. The failed requests left no entries behind.
    EXPECT_EQ(animations.getCount(), 2u);
}

TEST(CCurve, BuildsMirroredZYXKeys)
{
    // A record is a position, three angles in degrees and a number for the flag, which is true at
    // 1.0 but not at 0.999. With scale 2, (1, 2, 3) becomes (2, 4, -6). The mirror in z leaves
    // turns about z alone and reverses those about x and y.
    const struct {
        const char* what;
        CurveFile::Key record;
        Matrix4 expected;  ///< column vectors, translation in the fourth column
        bool flag;
    } cases[] = {
        {"translation only", {{1, 2, 3}, {0, 0, 0}, 1.0f}, {1, 0, 0, 2, 0, 1, 0, 4, 0, 0, 1, -6, 0, 0, 0, 1}, true},
        {"a3 = 90 turns about z", {{0, 0, 0}, {0, 0, 90}, 0.999f}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false},
        {"a1 = 90 turns about x, mirrored", {{0, 0, 0}, {90, 0, 0}, 0.0f},
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}, false},
        {"a2 = 90 turns about y, mirrored", {{0, 0, 0}, {0, 90, 0}, 1.0f},
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so the test fails if makeKey does not
        // write it.
        bool flag = !c.flag;
        expectMatrixNear(CCurve::makeKey(c.record, 2.0f, flag), c.expected);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(CCurve, RefusesDamagedFilesWithOneError)
{
    GeometryTestFiles files;
    const std::vector<uint8_t> good = CurveFile::write({{{1, 2, 3}, {4, 5, 6}, 1.0f}, {{7, 8, 9}, {0, 0, 0}, 0.0f}});
    const auto with = [&](auto change) { return changed(good, change); };
    // A key takes 28 bytes: 12 of position, 12 of angles and 4 for the flag. Two keys and the
    // count make 60. A count of 3 would need 84 bytes where 56 remain, and offset 4 + 12 is the
    // first angle of the first key.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "ends before its key count"},
        {"no keys", with([](auto& b) { putU32At(b, 0, 0); }), "has 0 keys"},
        {"more keys than bytes", with([](auto& b) { putU32At(b, 0, 3); }), "bytes remain"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "bytes remain"},
        {"angle not finite", with([](auto& b) { putFloatAt(b, 4 + 12, INFINITY); }), "not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.files["bad.crv"] = c.bytes;
        LogCapture log;
        CCurve curve("bad.crv", 1.0f);
        EXPECT_FALSE(curve.load());
        EXPECT_FALSE(curve.isLoaded());
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains("bad.crv", "ERROR"));
        EXPECT_TRUE(log.contains(c.reason, "ERROR"));
    }
    // The undamaged bytes load, so the refusals above come from the changes and not from the data
    // they started with.
    files.files["good.crv"] = good;
    CCurve curve("good.crv", 1.0f);
    ASSERT_TRUE(curve.load());
    EXPECT_EQ(curve.getKeyCount(), 2);
    EXPECT_TRUE(curve.getKeyFlag(0));
    EXPECT_FALSE(curve.getKeyFlag(1));
    // The keys are 0 and 1; an index past the end gives false.
    EXPECT_FALSE(curve.getKeyFlag(2));
    EXPECT_FLOAT_EQ(curve.getKeyMatrix(1).m[2][3], -9.0f);
}
