/** @file CameraSplines.cpp Camera flights recorded point by point from the live camera, saved as numbered files and previewed. */
#include "editor/level/CEditor.h"

#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "core/text/StringTable.h"
#include "editor/EditorLog.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "render/camera/CameraAffectors.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/map/SafeFile.h"

namespace {

/// The number of the next point of the recording (from 0 in every new recording).
int g_splinePoint = 0;
/// The number the next spline file is tried under; it only grows while the program runs.
int g_splineFile = 0;

constexpr float kSplineTimeToLive = -1.0f;
constexpr float kSplineSpeed = 0.1f;

}  // namespace

std::string CEditor::cameraSplineFile(int number) { return "data\\missions\\CameraSpline_" + std::to_string(number) + ".xml"; }

bool CEditor::cameraLookAt(Vector3& eye, Vector3& lookAt) const
{
    const TLCamera* camera = getCamera();
    if (!camera) return false;
    eye = camera->getPosition();
    // The point looked at is where the line of sight meets the camera's ground plane; a view along
    // the plane looks at the point at the camera's distance instead.
    lookAt = eye + camera->getDirection() * camera->distance;
    camera->getPivotPoint(lookAt);
    return true;
}

void CEditor::addCameraSplinePoint()
{
    Vector3 eye, lookAt;
    if (!cameraLookAt(eye, lookAt)) return;
    if (!cameraSpline) {
        cameraSpline = AttrHolder::createObject("CameraAffector");
        const AttrHolder spline = cameraSpline.getObjectAttribute("CameraSpline", true);
        spline.getFloatAttribute("TimeToLive", true)->setValue(kSplineTimeToLive);
        spline.getFloatAttribute("Speed", true)->setValue(kSplineSpeed);
        spline.getObjectAttribute("Pos", true);
        spline.getObjectAttribute("EyePos", true);
        g_splinePoint = 0;
    }
    const AttrHolder spline = cameraSpline.getObjectAttribute("CameraSpline", true);
    const std::string number = std::to_string(g_splinePoint);
    spline.getObjectAttribute("EyePos", true).getStringAttribute("EyePos" + number, true)->setValue(Vector3ToString(eye));
    spline.getObjectAttribute("Pos", true).getStringAttribute("Pos" + number, true)->setValue(Vector3ToString(lookAt));
    ++g_splinePoint;
}

std::string CEditor::saveCameraSpline()
{
    if (!cameraSpline) return std::string();
    // The numbers restart with every run: a file an earlier run wrote under a number is kept, and the
    // recording takes the first number that is free.
    int number = g_splineFile;
    while (plat::fileExists(plat::nativePath(cameraSplineFile(number)))) ++number;
    const std::string path = cameraSplineFile(number);
    if (!SaveTreeReplacing(path, cameraSpline)) {
        // The recording stays, so that the map maker can try again once the folder can be written.
        editorLog("ERROR", "CEditor::saveCameraSpline: the camera flight cannot be written to \"" + path + "\" (" +
                               plat::lastErrorText() + "); it is kept");
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_SPLINE_NOT_SAVED"), "");
        return std::string();
    }
    cameraSpline = AttrHolder();
    g_splineFile = number + 1;
    editorLog("MESSAGE", "CEditor::saveCameraSpline: the camera flight is saved as \"" + path + "\"");
    LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_SPLINE_SAVED") + L" " + plat::utf8ToWide(path), "");
    return path;
}

bool CEditor::previewCameraSpline()
{
    TLCamera* camera = getCamera();
    if (!camera || !cameraSpline) return false;
    if (camera->getAffectorCount() > 0) {
        camera->clearAffectors();
        return false;
    }
    if (!SaveTreeReplacing(kSplinePreviewFile, cameraSpline)) {
        editorLog("ERROR", std::string("CEditor::previewCameraSpline: the camera flight cannot be written to \"") + kSplinePreviewFile + "\"");
        return false;
    }
    addCameraAffectors(kSplinePreviewFile);
    return camera->getAffectorCount() > 0;
}

bool CEditor::previewCameraRotate()
{
    TLCamera* camera = getCamera();
    Vector3 eye, lookAt;
    if (!camera || !cameraLookAt(eye, lookAt)) return false;
    CameraAffector* rotate = camera->createAffector("CameraRotate");
    if (!rotate) return false;
    CameraAffectorParams params;
    params.position = lookAt;
    rotate->init(params);
    return true;
}
