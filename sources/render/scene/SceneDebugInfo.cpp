/** @file SceneDebugInfo.cpp The scene manager's debug statistics page and its screen rectangles and thick lines. */
#include "render/scene/SceneManager.h"

#include "render/draw/ImmediateDevice.h"
#include "render/scene/SceneDebug.h"

// Connects the scene manager to the debug drawing helpers. Both drawing calls fetch the current
// immediate device, draw with a fresh tally, and add that tally to the frame statistics of the
// manager they are handed.
void CSceneManager::renderDebugInfo()
{
    PROFILE_SCOPE("render debug info");
    rend::renderSceneDebugInfo();
}

void CSceneManager::drawScreenRect(rend::ScreenRect rect)
{
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device) return;
    rend::ImmediateDrawTally tally;
    // A null manager in the rectangle counts as fog off, so fog is not switched on after the draw.
    rend::drawScreenRect(*device, rect, rect.sceneManager && rect.sceneManager->isFogEnabled(), tally);
    rend::addToFrameStatistics(rect.sceneManager, tally);
}

void CSceneManager::drawScreenLine(CSceneManager* manager, float x0, float y0, float x1, float y1, float width,
                                   gfx::D3DCOLOR colour)
{
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    CTextureContainer* textures = CTextureContainer::getInstance();
    // Leaving here draws nothing and adds nothing to the statistics.
    if (!device || !textures) return;
    rend::ImmediateDrawTally tally;
    rend::drawScreenLine(*device, textures->GetTexture(rend::kScreenLineTexture), x0, y0, x1, y1, width, colour,
                         manager && manager->isFogEnabled(), tally);
    rend::addToFrameStatistics(manager, tally);
}
