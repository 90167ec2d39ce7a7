/** @file SampleContentTest.cpp Our soldier, his animations, the patrol curve and the scout car: the files in data/ load, and the figure draws in two poses. */

#include "GeometryTestFiles.h"

#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "platform/gfx/Device.h"
#include "render/device/D3DXMath.h"
#include "render/draw/GfxDrawDevice.h"
#include "render/model/MeshGeometry.h"
#include "render/model/Animation.h"
#include "render/model/Model.h"
#include "render/model/SampleContent.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

/// Serves the checkout's data/ folder by the names below it.
struct DataFiles : GeometryTestFiles {
    // Reads every listed file whole into the `files` map. A file that cannot be opened leaves an
    // empty entry, because the stream iterators meet at once, so the failure shows later as a byte
    // mismatch or a failed load.
    DataFiles()
    {
        for (const char* name : {"Objects/Units/Soldier/soldier.skin", "Objects/Units/Soldier/soldier_walk.anim",
                                 "Objects/Units/Soldier/soldier_idle.anim", "Objects/Curves/patrol.crv",
                                 "Objects/Vehicles/scout_car.om"}) {
            // Binary mode keeps the bytes as they are on disk; a text stream may translate line
            // endings on some platforms, and the comparison below is byte for byte.
            std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/" + name, std::ios::binary);
            files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
};

}  // namespace

// Whole files are compared with fresh writer output, so a change to a SampleContent maker or to
// one of the file writers needs the files in data/ written again. The comparison is also strict
// about fields that no loader test looks at.
TEST(SampleContent, TheDataFilesAreWhatTheGeneratorWrites)
{
    DataFiles files;
    EXPECT_EQ(files.files["Objects/Units/Soldier/soldier.skin"], SkinnedMeshFile::write(SampleContent::makeSoldier()));
    EXPECT_EQ(files.files["Objects/Units/Soldier/soldier_walk.anim"], AnimationFile::write(SampleContent::makeSoldierWalk()));
    EXPECT_EQ(files.files["Objects/Units/Soldier/soldier_idle.anim"], AnimationFile::write(SampleContent::makeSoldierIdle()));
    EXPECT_EQ(files.files["Objects/Curves/patrol.crv"], CurveFile::write(SampleContent::makePatrolCurve()));
    EXPECT_EQ(files.files["Objects/Vehicles/scout_car.om"], ModelFile::write(SampleContent::makeScoutCar()));
}

TEST(SampleContent, TheSoldierLoadsWithTheBonesUnitsLookFor)
{
    DataFiles files;
    // Opened before the first load, so the check for an empty log at the end covers the mesh, both
    // animations and the curve, warnings included.
    LogCapture log;
    SkinnedMeshPtr soldier(new SkinnedMesh("Objects/Units/Soldier/soldier.skin", 1.0f));
    ASSERT_TRUE(soldier->load());
    EXPECT_EQ(soldier->getSpecialBones().size(), 6u);
    // Positions in this list matter: here the head is entry 0 and the root entry 1. The two-bone
    // mesh in SkinnedMeshTest.cpp has no head and its list starts with the root, so a missing bone
    // shifts the entries after it.
    EXPECT_EQ(soldier->getSpecialBones()[0], soldier->getBoneIndex("Geom_Head"));
    EXPECT_EQ(soldier->getSpecialBones()[1], 0);  // the root
    EXPECT_GE(soldier->getBoneIndex("Geom_Gun"), 0);

    AnimationContainer animations;
    for (const char* name : {"Objects/Units/Soldier/soldier_walk.anim", "Objects/Units/Soldier/soldier_idle.anim"}) {
        SCOPED_TRACE(name);
        AnimationPtr a = animations.getAnimation(name, soldier);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->getFrameCount(), 30);
        // Frames count from 0, so 29 is the last of the 30.
        EXPECT_TRUE(a->isFrameVisible(29));
    }
    // The walk's first frame has the legs straight: the root only lifts, so its matrix is a pure translation.
    const Matrix4& root = *animations.getAnimation("Objects/Units/Soldier/soldier_walk.anim", soldier)->getMatrix(0, 0);
    expectMatrixNear(root, Matrix4::translation({0, 0.03f, 0}));

    CurvePtr patrol = animations.getCurve("Objects/Curves/patrol.crv", 12.5f);
    ASSERT_TRUE(patrol);
    EXPECT_EQ(patrol->getKeyCount(), 60);
    EXPECT_NEAR(patrol->getKeyMatrix(0).m[0][3], 125.0f, 1e-3f);
    EXPECT_TRUE(patrol->getKeyFlag(59));
    EXPECT_EQ(log.total(), 0u);
}

TEST(SampleContent, TheRestPoseSkinsToItself)
{
    // This test writes its files in memory, so it checks the generator and the skinning without
    // depending on data/.
    GeometryTestFiles files;
    files.files["soldier.skin"] = SkinnedMeshFile::write(SampleContent::makeSoldier());
    // The argument is the arm's angle in degrees: 0 is the rest pose, and the drawing test below
    // uses 90 for the arm held out.
    files.files["rest.anim"] = AnimationFile::write(SampleContent::makeSoldierPose(0.0f));
    SkinnedMeshPtr soldier(new SkinnedMesh("soldier.skin", 1.0f));
    ASSERT_TRUE(soldier->load());
    CSkinnedMeshAnimation rest("rest.anim", soldier);
    ASSERT_TRUE(rest.load());
    for (int b = 0; b < rest.getBoneCount(); ++b) {
        SCOPED_TRACE(b);
        // At rest the bone's offset and its pose cancel. For a joint at height 1.5, the offset
        // moves a vertex by -1.5 and the pose moves it back by 1.5, so the product is the identity
        // and vertices stay where they were.
        expectMatrixNear(*rest.getMatrix(0, b), Matrix4::identity(), 1e-5f);
        // The pose in the scene: the bone's joint, z mirrored.
        Matrix4 pose;
        rest.getBonePose(pose, 0, b);
        const Matrix4 bind = soldier->getBones()[size_t(b)].offsetMatrix;
        Matrix4 joint;
        // The offset matrix undoes the joint's placement, so its inverse gives the joint back. The
        // test stops if there is no inverse, since `joint` would then hold nothing worth
        // comparing.
        ASSERT_TRUE(bind.inverse(joint));
        // The two matrices are laid out differently: the pose keeps its translation in the last
        // column, the joint in its last row. That is why the indices are swapped between the two
        // sides.
        EXPECT_NEAR(pose.m[0][3], joint.m[3][0], 1e-5f);
        EXPECT_NEAR(pose.m[2][3], joint.m[3][2], 1e-5f);
    }
}

TEST(SampleContent, TheScoutCarLoadsWithItsParts)
{
    rendtest::RenderFixture render;
    render.files.files["model.ofx"] = "FxHeader { Params { mWorld, tAlbedo, vMatProp } Techs { compile model (); } }";
    DataFiles files;
    LogCapture log;
    Scene::Model car("Objects/Vehicles/scout_car.om");
    ASSERT_TRUE(car.load());
    // The test must stop on a wrong count, because the next checks index groups 1 and 2.
    ASSERT_EQ(car.getGroupCount(), 3);
    EXPECT_EQ(car.getGroup(1).name, "turret");
    EXPECT_EQ(car.getGroup(2).materialIndex, 1);
    EXPECT_EQ(car.getBoneNames(), (std::vector<std::string>{"turret", "barrel"}));
    EXPECT_LT(car.box.minY, car.box.maxY);
    // Only errors are counted here, unlike in the soldier's test, which allows no log entry at
    // all.
    EXPECT_EQ(log.count("ERROR"), 0u);
}

TEST(SampleContent, TheSoldierRaisesHisArmOnScreen)
{
    rendertest::RendererOnDevice r(32, 32);
    ASSERT_TRUE(r);
    gfx::Device* dev = r.t->device.get();
    rend::GfxDrawDevice draws(dev);
    // The current draw device is a global pointer, here to a local object, and `figure.DrawSubset`
    // below draws with it current. The end of the test sets it back to null before `draws` is
    // destroyed.
    rend::DrawDevice::setCurrent(&draws);

    GeometryTestFiles files;
    files.files["soldier.skin"] = SkinnedMeshFile::write(SampleContent::makeSoldier());
    files.files["rest.anim"] = AnimationFile::write(SampleContent::makeSoldierPose(0.0f));
    files.files["raised.anim"] = AnimationFile::write(SampleContent::makeSoldierPose(90.0f));
    SkinnedMeshPtr soldier(new SkinnedMesh("soldier.skin", 1.0f));
    ASSERT_TRUE(soldier->load());

    // Looking at his front from 5 m, a 2 m square view from the ground up: pixel (x, y) sees
    // the scene point (x / 16 - 1, 2 - y / 16).
    Matrix4 world, view, proj;
    D3DXMatrixIdentity(&world);
    const Vector3 eye(0, 1, -5), at(0, 1, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The projection is 2 units wide on 32 pixels, so 16 pixels make one metre. With the eye 5 m
    // away, the figure lies well between the near plane at 1 and the far plane at 10.
    D3DXMatrixOrthoLH(&proj, 2.0f, 2.0f, 1.0f, 10.0f);
    const gfx::D3DMATRIX w = toD3DMatrix(world), v = toD3DMatrix(view), p = toD3DMatrix(proj);

    // White is the figure and black the clear colour. The forearm and the raised arm swap colours
    // between the two poses, while the torso stays white in both and so proves that something was
    // drawn.
    const struct { const char* pose; uint32_t torso, lowerArm, raisedArm; } cases[] = {
        {"rest.anim", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u},
        {"raised.anim", 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pose);
        CSkinnedMeshAnimation pose(c.pose, soldier);
        ASSERT_TRUE(pose.load());
        std::vector<MeshFile::Vertex> skinned;
        // The posed vertices go to a separate vector, so the one loaded soldier serves both cases.
        soldier->skinVertices(pose.getFrameMatrices(0), skinned);
        // The uniform alone, so the gun's colour does not matter.
        MeshGeometry figure(skinned, soldier->getIndices(), soldier->getAttributes());
        dev->SetTransform(gfx::D3DTS_WORLD, &w);
        dev->SetTransform(gfx::D3DTS_VIEW, &v);
        dev->SetTransform(gfx::D3DTS_PROJECTION, &p);
        // Without culling, the silhouette does not depend on which way the triangles wind.
        dev->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        // Colour and depth are both cleared for each pose; otherwise the arm of the first pose
        // would still be there when the second is checked.
        dev->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        dev->BeginScene();
        EXPECT_TRUE(figure.DrawSubset(0));
        dev->EndScene();
        // Fetches the finished picture, so it has to come after EndScene and before the first
        // `at`.
        r.t->read();
        EXPECT_EQ(r.t->at(16, 12), c.torso);      // (0, 1.25): the chest
        EXPECT_EQ(r.t->at(20, 17), c.lowerArm);   // (0.26, 0.95): the hanging right forearm
        EXPECT_EQ(r.t->at(27, 9), c.raisedArm);   // (0.7, 1.44): the arm held out
        // This point is (-0.875, 1.875), up beside his head, and must stay background in both
        // poses.
        EXPECT_EQ(r.t->at(2, 2), 0xFF000000u);
        // Each pass makes its own geometry, so its device objects are released here while the
        // device is still alive.
        figure.releaseDeviceObjects();
    }
    dev->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_CCW);
    rend::DrawDevice::setCurrent(nullptr);
}
