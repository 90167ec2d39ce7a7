/** @file CameraPathFuzz.cpp Camera-path files from arbitrary bytes: read by the file reader and by both affectors. */
#include "render/camera/CameraPathFile.h"

#include "FuzzScratch.h"
#include "render/camera/Camera.h"
#include "render/camera/CameraAffectors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzing::writeScratchFile("camera_path.xml", data, size);
    CameraPathFile file;
    file.load(path);
    CGameCamera camera;
    CameraSpline flight;
    if (flight.load(path, camera)) {
        // A loaded flight can be flown: a few steps along its paths.
        for (int i = 0; i < 4; ++i) flight.update(0.25f, camera);
    }
    CameraRotate orbit;
    if (orbit.load(path, camera))
        for (int i = 0; i < 4; ++i) orbit.update(0.25f, camera);
    return 0;
}
