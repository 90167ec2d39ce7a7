/** @file SLControlInput.cpp The application's answers for the map's control states. */
#include "StrategicLevel/control/SLControlInput.h"

#include "app/CBrenmoor.h"
#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "gui/overlays/OverlayManager.h"
#include "render/device/D3DApplication.h"
#include "app/Engine.h"

// Answers the control states' questions by asking the application, keyboard, cursor factory and
// overlays afresh on each call. Nothing is cached, so the calls need no order and follow a part
// that appears or goes later.
SL_DEFINE_FACE_SLOT(SLControlInput, SLControlInput)

bool SLControlInput::isDebugMode() const
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->IsDebugMode();
}

bool SLControlInput::isModalOverlayActive() const
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->IsModalOverlayActive();
}

bool SLControlInput::isShiftDown() const
{
    // The two Shift keys by their scan codes.
    const CDirectInput8* input = CDirectInput8::getInstance();
    return input && (input->isKeyDown(0x2A) || input->isKeyDown(0x36));
}

bool SLControlInput::isCursorOverElement() const
{
    const CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    const CMyD3DApplication* application = Engine::getApplication();
    // The sizes are checked because they are divisors below; a window without a client area simply
    // has no element under the cursor.
    if (!cursors || !overlays || !application || application->clientWidth <= 0 || application->clientHeight <= 0) return false;
    const Vector3& at = cursors->getPosition();
    // The pick takes fractions of the client area, not pixels: x = 512 in a width of 1024 becomes
    // 0.5.
    return overlays->pickElementAt(at.x / float(application->clientWidth), at.y / float(application->clientHeight), false) != nullptr;
}

bool SLControlInput::setCursor(const std::string& name)
{
    CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
    return cursors && cursors->setCursor(name);
}

std::string SLControlInput::getCursorName() const
{
    const CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
    // The last name counts only while a cursor is current; otherwise the answer is empty, which
    // isPlainCursor takes as plain.
    return cursors && cursors->getCurrentCursor() ? cursors->getLastCursorName() : std::string();
}
