/** @file TestHelpers.cpp Screenshots of the scenarios and the runner windows' place. */
#include "debug/autotest/TestHelpers.h"

#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "core/diag/LogStream.h"
#include "debug/autotest/GUITestRunner.h"
#include "debug/autotest/ObjectRepository.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/device/D3DApplication.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "world/Landscape.h"

#include <fstream>
#include <vector>

namespace TestHelpers {

namespace {
/// The failure codes of a screenshot (the device's own, as Direct3D spells them).
constexpr int kNoPicture = int(0x8876086Cu);  // D3DERR_INVALIDCALL
constexpr int kNotWritten = int(0x80004005u);  // E_FAIL
}  // namespace

// Tries the bare name first and numbers only on a clash: with "a.bmp" and "a0.bmp" taken, the
// answer is "a1.bmp". Without an `exists` check the bare name is returned at once.
std::string screenshotPath(const std::string& folder, const std::string& name,
                           const std::function<bool(const std::string&)>& exists)
{
    const std::string base = folder + "/" + name;
    std::string path = base + ".bmp";
    // Each candidate is built from `base` again, so the digits replace each other and do not pile
    // up.
    for (int n = 0; exists && exists(path); ++n) path = base + std::to_string(n) + ".bmp";
    return path;
}

int saveScreenshot(const std::string& given, const std::string& name)
{
    // A folder written the Windows way (".\\screenshots\\houses_test") is made here as nested folders, each level in turn.
    const std::string folder = plat::nativePath(given);
    // The search starts at 1 so that a leading slash does not yield an empty folder name. For
    // "a/b/c" the loop makes "a" and "a/b"; the full path has no slash after it and is made below.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        plat::createDirectory(folder.substr(0, slash));
    plat::createDirectory(folder);
    CMyD3DApplication* application = Engine::getApplication();
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    // The order of the tests matters: application, device, then the read that fills the size.
    // Returning here comes before any file is opened.
    if (!application || !application->m_pd3dDevice || !application->m_pd3dDevice->readPresented(bgra, width, height) ||
        width == 0 || height == 0)
        return kNoPicture;
    const std::string path = screenshotPath(folder, name, [](const std::string& p) { return plat::fileExists(p); });
    const std::vector<uint8_t> bytes = gfx::encodeBmp(bgra.data(), width, height, false);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream failed and the write does nothing, so this one check covers
    // the open too.
    if (!out) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "TestHelpers::saveScreenshot: \"" << path << "\" could not be written";
        OCC::LogStream::endl(log);
        return kNotWritten;
    }
    return 0;
}

Vector3 placeCamera(Vector3 point, bool relative, float distance)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    auto* battle = app ? dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) : nullptr;
    CLandscape* land = battle ? battle->getLandscape() : nullptr;
    // A landscape implies a battle, so `battle` is used below without another check.
    if (!land) return point;
    if (relative) {
        // The margin around the play area is split evenly: 128 columns with a play width of 96
        // leave 16 cells, and with tiles of 2 units x grows by 32. z is lowered, not raised, for
        // the rows.
        const float tile = land->tileSize();
        point.x += float((land->cellColumns() - land->playWidth()) / 2) * tile;
        point.z -= float((land->cellRows() - land->playHeight()) / 2) * tile;
    }
    // Sampled after the shift, so the height belongs to the final x and z; the caller's y is
    // replaced.
    point.y = land->GetHeight(point);
    if (TLCamera* camera = battle->getCamera()) {
        camera->setMode(3);
        camera->setNearFar(3.0f, 2000.0f);
        camera->moveToPoint(point);
        camera->setDistance(distance);
    }
    return point;
}

void moveRunnerWindows(float x, float y)
{
    gui_elements::GuiManager* elements = gui_elements::GuiManager::instance();
    if (!elements) return;
    ObjectRepository& repository = ObjectRepository::instance();
    // The walk ends at the first index without a runner. A runner whose panel is not found is
    // skipped and the rest are still moved.
    for (size_t i = 0; GUITestRunner* runner = repository.at<GUITestRunner>(i); ++i)
        if (gui_elements::GuiElement* panel = elements->getElement(runner->getElementName())) panel->setPosition(x, y);
}

}  // namespace TestHelpers
