/** @file InterfaceAutoTests.cpp The in-game suite of the interface's input: the game's cursor and typed keys, fed as SDL events. */
#include "app/dev/AutoTests.h"

#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "app/ui/InterfaceAll.h"
#include "gui/GuiManager.h"
#include "gui/drawing/GuiRenderOp.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cppunit/extensions/HelperMacros.h>

namespace devtests {

namespace {

plat::input::InputSystem& interfaceTestDevices()
{
    CDirectInput8* input = CDirectInput8::getInstance();
    CPPUNIT_ASSERT_MESSAGE("no input devices", input && input->getInputSystem());
    return *input->getInputSystem();
}

AutoTestHost& interfaceTestHost()
{
    AutoTestHost* host = CurrentAutoTestHost();
    CPPUNIT_ASSERT_MESSAGE("the suite runs outside a game", host != nullptr);
    return *host;
}

/// A key pressed and released as the window's event loop hands it over, each followed by a frame.
void typeKeyThroughSdl(SDL_Scancode key)
{
    for (const uint32_t type : {uint32_t(SDL_KEYDOWN), uint32_t(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = key;
        e.key.timestamp = SDL_GetTicks();
        CPPUNIT_ASSERT(interfaceTestDevices().handleSdlEvent(e));
        CPPUNIT_ASSERT(interfaceTestHost().drawFrame());
    }
}

}  // namespace

/**
 * The interface as a player meets it: the game's cursor element shows the default kind from
 * the start, follows the mouse and is drawn over every other overlay, a dialog too; a typed key reaches the
 * text box that has the focus.
 */
class InterfaceInputTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(InterfaceInputTest);
    CPPUNIT_TEST(theCursorFollowsTheMouseOnTop);
    CPPUNIT_TEST(aTypedKeyReachesTheFocusedTextBox);
    CPPUNIT_TEST_SUITE_END();

public:
    void theCursorFollowsTheMouseOnTop()
    {
        gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
        CPPUNIT_ASSERT(overlays && cursors);
        gui_elements::GuiElement* element = overlays->getCursorElement();
        CPPUNIT_ASSERT_MESSAGE("no cursor element", element != nullptr);
        CPPUNIT_ASSERT_EQUAL(std::string("TovanCursor"), element->getName());
        CPPUNIT_ASSERT_MESSAGE("no cursor kind is current", cursors->getCurrentCursor() != nullptr);
        CPPUNIT_ASSERT_EQUAL(std::string("default"), cursors->getCurrentCursor()->getCursorName());
        CPPUNIT_ASSERT_EQUAL(std::string("cursor_default"), element->getMaterialName());

        CPPUNIT_ASSERT(interfaceTestHost().drawFrame());
        const Vector3 before = CDirectInput8::getInstance()->mouse().CurPos;
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.xrel = -40;
        motion.motion.yrel = 25;
        motion.motion.timestamp = SDL_GetTicks();
        CPPUNIT_ASSERT(interfaceTestDevices().handleSdlEvent(motion));
        gui_elements::Overlay* sample = overlays->getOverlay("GuiSample");
        CPPUNIT_ASSERT_MESSAGE("no sample screen", sample != nullptr);
        sample->showModal();  // a dialog's z-order lies above the cursor overlay's
        const bool drawn = interfaceTestHost().drawFrame();
        const std::vector<const gui_elements::GuiRenderOp*> list = CInterfaceAll::instance()->lastRenderList();
        sample->hide();
        CPPUNIT_ASSERT(drawn);

        const Vector3 after = CDirectInput8::getInstance()->mouse().CurPos;
        CPPUNIT_ASSERT_MESSAGE("the mouse did not move", after.x < before.x && after.y > before.y);
        CPPUNIT_ASSERT_DOUBLES_EQUAL(after.x, element->getLeft(), 0.5);
        CPPUNIT_ASSERT_DOUBLES_EQUAL(after.y, element->getTop(), 0.5);

        // Drawn last, over the dialog, with the cursor's own z-order.
        CPPUNIT_ASSERT(list.size() > 1);
        CPPUNIT_ASSERT_EQUAL(uint32_t(gui_elements::OverlayManager::kCursorZOrder), list.back()->zOrder >> 16);
        CPPUNIT_ASSERT_EQUAL(std::string("cursor_default"), list.back()->materialName);
        CPPUNIT_ASSERT(std::any_of(list.begin(), list.end() - 1, [](const gui_elements::GuiRenderOp* op) {
            return op->zOrder >> 16 == gui_elements::OverlayManager::kModalZOrder;
        }));
    }

    void aTypedKeyReachesTheFocusedTextBox()
    {
        gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        CPPUNIT_ASSERT(overlays && registry);
        gui_elements::Overlay* row = overlays->getOverlay("WidgetSample");
        gui_elements::GuiElement* box = registry->getElement("Widgets/Name");
        CPPUNIT_ASSERT_MESSAGE("no text box", row && box);
        const std::wstring before = box->getCaption();
        row->show();
        overlays->setKeyFocus(box);
        typeKeyThroughSdl(SDL_SCANCODE_Q);
        const std::wstring typed = box->getCaption();
        overlays->setKeyFocus(nullptr);
        box->setCaption(before);
        row->hide();
        CPPUNIT_ASSERT_EQUAL(before.size() + 1, typed.size());
        CPPUNIT_ASSERT_EQUAL(size_t(1), size_t(std::count(typed.begin(), typed.end(), L'q')));
    }
};

CPPUNIT_TEST_SUITE_REGISTRATION(InterfaceInputTest);
CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(InterfaceInputTest, "InterfaceInput");

void linkInterfaceAutoTests() {}

}  // namespace devtests
