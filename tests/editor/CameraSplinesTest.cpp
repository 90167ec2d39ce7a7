/** @file CameraSplinesTest.cpp Camera flights recorded from the live camera, saved as numbered files, read back and flown. */
#include "EditorTestSupport.h"

#include <filesystem>

#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "render/camera/CameraAffectors.h"
#include "tacticlevel/camera/TLCamera.h"

using edtest::EditorWorld;
using edtest::kAlt;
using edtest::kCtrl;
using edtest::kShift;

namespace {

/// The camera put at an eye looking at a target; the point it looks at on its ground plane.
Vector3 lookFrom(CEditor& editor, const Vector3& eye, const Vector3& target)
{
    TLCamera& camera = *editor.getCamera();
    camera.lookFrom(eye, target, Vector3(0, 1, 0), false);
    Vector3 seen = target;
    camera.getPivotPoint(seen);
    return seen;
}

void expectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

std::vector<Vector3> entries(const AttrHolder& list, const std::string& prefix)
{
    std::vector<Vector3> points;
    for (int k = 0;; ++k) {
        const Attr::StringPtr text = list.getStringAttribute(prefix + std::to_string(k), false);
        if (!text) break;
        points.push_back(StringToVector3(text->getValue()));
    }
    return points;
}

}  // namespace

TEST(CameraSplines, AFlightRecordedSavedAndLoadedFliesThroughThePointsRecorded)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const Vector3 from[3] = {{700, 600, -700}, {900, 500, -800}, {1300, 700, -1200}};
    const Vector3 targets[3] = {{800, 100, -900}, {1000, 100, -1000}, {1200, 100, -1500}};
    std::vector<Vector3> seen, eyes;
    for (int i = 0; i < 3; ++i) {
        seen.push_back(lookFrom(editor, from[i], targets[i]));
        // The camera keeps within the map's bounds: the eye is where it stands.
        eyes.push_back(editor.getCamera()->getPosition());
        // Ctrl+Shift+S records the camera as it stands.
        world.key(DIK_S, kCtrl | kShift);
    }
    ASSERT_TRUE(editor.getCameraSpline());

    const std::string path = editor.saveCameraSpline();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind("data\\missions\\CameraSpline_", 0), 0u) << path;
    EXPECT_FALSE(editor.getCameraSpline()) << "a saved flight is no longer recorded";

    // The file as the mission scripts' camera reads it.
    const AttrHolder root = Attr::loadFromFile(path, "");
    ASSERT_TRUE(root);
    EXPECT_EQ(root.asAttribute()->getName(), "CameraAffector");
    const AttrHolder spline = root.getObjectAttribute("CameraSpline", false);
    ASSERT_TRUE(spline);
    EXPECT_FLOAT_EQ(spline.getFloatAttribute("TimeToLive", false)->getValue(), -1.0f);
    EXPECT_FLOAT_EQ(spline.getFloatAttribute("Speed", false)->getValue(), 0.1f);
    const std::vector<Vector3> eyeEntries = entries(spline.getObjectAttribute("EyePos", false), "EyePos");
    const std::vector<Vector3> seenEntries = entries(spline.getObjectAttribute("Pos", false), "Pos");
    ASSERT_EQ(eyeEntries.size(), 3u);
    ASSERT_EQ(seenEntries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        expectNear(eyeEntries[size_t(i)], eyes[i], 0.01f, "eye " + std::to_string(i));
        expectNear(seenEntries[size_t(i)], seen[size_t(i)], 0.01f, "looked at " + std::to_string(i));
    }

    // Replayed: the flight starts at the first recorded eye and comes to the last.
    TLCamera& camera = *editor.getCamera();
    camera.clearAffectors();
    editor.addCameraAffectors(path);
    ASSERT_EQ(camera.getAffectorCount(), 1u) << "a recorded flight has no turn of its own";
    camera.update(0.0f);
    expectNear(camera.getPosition(), eyes[0], 0.5f, "the flight's start");
    float nearestToLast = 1e9f;
    for (int step = 0; step < 60; ++step) {
        camera.update(0.25f);
        nearestToLast = std::min(nearestToLast, camera.getPosition().distance(eyes[2]));
    }
    EXPECT_LT(nearestToLast, 1.0f) << "the flight reaches the last point recorded";
    camera.clearAffectors();

    // The next point starts a new recording, saved under the next free number.
    world.key(DIK_S, kCtrl | kShift);
    const AttrHolder again = editor.getCameraSpline().getObjectAttribute("CameraSpline", false);
    EXPECT_EQ(entries(again.getObjectAttribute("EyePos", false), "EyePos").size(), 1u);
    const std::string second = editor.saveCameraSpline();
    EXPECT_NE(second, path);
    EXPECT_TRUE(editor.saveCameraSpline().empty()) << "nothing recorded, nothing saved";
}

TEST(CameraSplines, AFileOfAnEarlierRunIsKeptAndAFailedWriteKeepsTheRecording)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    lookFrom(editor, {300, 600, -300}, {500, 100, -700});
    world.key(DIK_S, kCtrl | kShift);
    const std::string first = editor.saveCameraSpline();
    ASSERT_FALSE(first.empty());
    // The number after it already holds a file (of an earlier run): it stays as it was.
    const std::string taken = first.substr(0, first.rfind('_') + 1) +
                              std::to_string(std::stoi(first.substr(first.rfind('_') + 1)) + 1) + ".xml";
    leveltest::writeText(plat::nativePath(taken), "kept");
    world.key(DIK_S, kCtrl | kShift);
    // Ctrl+Shift+Alt+S saves.
    world.key(DIK_S, kCtrl | kShift | kAlt);
    EXPECT_FALSE(editor.getCameraSpline());
    std::string text;
    ASSERT_TRUE(plat::readFile(plat::nativePath(taken), text));
    EXPECT_EQ(text, "kept");

    // The missions' folder gone: the write fails, the recording and its points stay, and it is said.
    world.key(DIK_S, kCtrl | kShift);
    world.key(DIK_S, kCtrl | kShift);
    std::filesystem::rename("data/Missions", "data/Missions.away");
    {
        LogCapture log;
        EXPECT_TRUE(editor.saveCameraSpline().empty());
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    std::filesystem::rename("data/Missions.away", "data/Missions");
    ASSERT_TRUE(editor.getCameraSpline());
    const AttrHolder kept = editor.getCameraSpline().getObjectAttribute("CameraSpline", false);
    EXPECT_EQ(entries(kept.getObjectAttribute("EyePos", false), "EyePos").size(), 2u);
    EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_SPLINE_NOT_SAVED"));
    EXPECT_FALSE(editor.saveCameraSpline().empty()) << "the same recording saves once the folder is back";
}

TEST(CameraSplines, PreviewStartsTheFlightAndAgainStopsIt)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    TLCamera& camera = *editor.getCamera();
    camera.clearAffectors();
    world.key(DIK_S, kShift | kAlt);
    EXPECT_EQ(camera.getAffectorCount(), 0u) << "nothing recorded, nothing flown";
    lookFrom(editor, {300, 600, -300}, {500, 100, -700});
    world.key(DIK_S, kCtrl | kShift);
    lookFrom(editor, {900, 500, -400}, {1000, 100, -900});
    world.key(DIK_S, kCtrl | kShift);
    world.key(DIK_S, kShift | kAlt);
    EXPECT_EQ(camera.getAffectorCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(CEditor::kSplinePreviewFile));
    world.key(DIK_S, kShift | kAlt);
    EXPECT_EQ(camera.getAffectorCount(), 0u);
    EXPECT_TRUE(editor.getCameraSpline()) << "a preview keeps the recording";
    // Ctrl+Alt+S turns the camera about the point it looks at.
    world.key(DIK_S, kCtrl | kAlt);
    EXPECT_EQ(camera.getAffectorCount(), 1u);
    camera.clearAffectors();

    // A damaged or empty flight file is said, and flies nothing.
    for (const char* text : {"", "<root><object name=\"CameraAffector\"><object name=\"CameraSpline\"/></object>", "not xml"}) {
        SCOPED_TRACE(text);
        leveltest::writeText("flight.xml", text);
        LogCapture log;
        editor.addCameraAffectors("flight.xml");
        EXPECT_EQ(camera.getAffectorCount(), 0u);
        EXPECT_EQ(log.count("WARNING"), 1u);
        EXPECT_TRUE(log.contains("flight.xml"));
    }
}
