/*
 * Turns a camera-path file into plain values by way of an attribute tree. load fetches the spline
 * and rotate objects from the root, then hands their members to two helpers that skip whatever is
 * absent. Points are appended and absent values leave the fields alone, so each file needs a fresh
 * CameraPathFile.
 */
#include "render/camera/CameraPathFile.h"

#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"

namespace {

// An empty handle leaves the optional unset, which keeps "absent" distinct from a stored 0 or
// false.
template <class Ptr, class T>
void readOptional(const Ptr& handle, std::optional<T>& out)
{
    if (handle) out = static_cast<T>(handle->getValue());
}

// Members prefix + "0", prefix + "1", … up to the first one missing or empty.
void readPoints(const AttrHolder& object, const std::string& prefix, std::vector<Vector3>& out)
{
    // With members 0, 1 and 3 present, the loop stops at 2 and delivers two points.
    if (!object) return;
    for (int i = 0;; ++i) {
        const Attr::StringPtr text = object.getStringAttribute(prefix + std::to_string(i), false);
        if (!text || text->getValue().empty()) break;
        out.push_back(StringToVector3(text->getValue()));
    }
}

}  // namespace

bool CameraPathFile::load(const std::string& fileName)
{
    const AttrHolder root = Attr::loadFromFile(fileName, std::string());
    if (!root) return false;

    const AttrHolder spline = root.getObjectAttribute("CameraSpline", false);
    hasSpline = bool(spline);
    if (spline) {
        readOptional(spline.getFloatAttribute("TimeToLive", false), splineTimeToLive);
        readOptional(spline.getFloatAttribute("Speed", false), splineSpeed);
        readOptional(spline.getBoolAttribute("Loop", false), splineLoop);
        readPoints(spline.getObjectAttribute("EyePos", false), "EyePos", eyePoints);
        readPoints(spline.getObjectAttribute("Pos", false), "Pos", targetPoints);
    }

    const AttrHolder rotate = root.getObjectAttribute("CameraRotate", false);
    hasRotate = bool(rotate);
    if (rotate) {
        readOptional(rotate.getFloatAttribute("TimeToLive", false), rotateTimeToLive);
        readOptional(rotate.getFloatAttribute("Speed", false), rotateSpeed);
    }
    return true;
}
