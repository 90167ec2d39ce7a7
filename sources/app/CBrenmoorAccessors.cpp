/** @file CBrenmoorAccessors.cpp The application object's accessors for other subsystems, the configuration save and the GUI nudge tool. */
#include "app/CBrenmoor.h"

#include "app/AppCVars.h"
#include "app/Engine.h"
#include "app/ShellCVars.h"
#include "app/input/CDirectInput8.h"
#include "app/input/InputEvents.h"
#include "app/shell/ScreenMessage.h"
#include "app/shell/ShellText.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "render/device/D3DApplication.h"

// Answers other subsystems' questions about screen, mouse and test state, moves or resizes GUI
// elements from the number pad, and logs memory use. The screen size is read from the engine's
// application at each call, so it follows a mode change. GetScreenInfo refills one shared member
// and returns a reference to it, so a caller holding that reference sees later calls' values;
// without input the cursor fields keep what they last held. LogMemoryStatus also keeps state: its
// first reading becomes the reference for later reports.
const CBrenmoor::ScreenInfo& CBrenmoor::GetScreenInfo()
{
    screenInfo.width = GetScreenWidth();
    screenInfo.height = GetScreenHeight();
    // Integer division drops the odd pixel: a width of 1365 gives a half width of 682.
    screenInfo.halfWidth = screenInfo.width / 2;
    screenInfo.halfHeight = screenInfo.height / 2;
    if (directInput) {
        screenInfo.cursorX = int32_t(directInput->mouse().CurPos.x);
        screenInfo.cursorY = int32_t(directInput->mouse().CurPos.y);
    }
    return screenInfo;
}

int CBrenmoor::GetScreenWidth() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    // Zero means that no application exists yet, so callers that divide by the size must check it
    // first.
    return application ? application->clientWidth : 0;
}

int CBrenmoor::GetScreenHeight() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    return application ? application->clientHeight : 0;
}

bool CBrenmoor::IsAutoTestRunning() const { return cvars::d_existHackHotKey->getBool() && !testName.empty(); }

// Changes the elements that d_moveGuiEl finds by one unit per event: Ctrl moves them, Ctrl with
// Shift changes their size. With Shift, key 77 turns a width of 100 into 101, and key 72 makes the
// element one unit lower in height.
void CBrenmoor::OnGuiNudgeKey(input_events::KeyEvent& event)
{
    if (!hasFlag(FLAG_GUI_MODE)) return;
    // Held Ctrl moves one step per frame: only the pressed-key events of every poll count.
    if (event.id != input_events::KEY_PRESSED || !(event.modifiers & input_events::MOD_CTRL)) return;
    float dx = 0.0f, dy = 0.0f;
    switch (event.keyCode) {
    case 72: dy = -1.0f; break;  // number pad 8
    case 75: dx = -1.0f; break;  // number pad 4
    case 76: dy = 1.0f; break;   // number pad 5
    case 77: dx = 1.0f; break;   // number pad 6
    default: return;
    }
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return;
    std::vector<gui_elements::GuiElement*> elements;
    registry->findElements(cvars::d_moveGuiEl->getString(), elements);
    const int only = cvars::d_moveGuiElIndex->getInt();
    // An index outside the list, such as -1, leaves every found element selected; with three
    // found, index 2 keeps just the last.
    if (only >= 0 && size_t(only) < elements.size()) elements = {elements[size_t(only)]};
    const bool resize = (event.modifiers & input_events::MOD_SHIFT) != 0;
    ScreenMessage* messages = shellvars::d_guiEditorMessages->getBool() ? ScreenMessage::getInstance() : nullptr;
    for (gui_elements::GuiElement* element : elements) {
        if (resize) {
            element->setDimensions(element->getWidth() + dx, element->getHeight() + dy);
            if (messages)
                messages->addMessage("new size: " + FloatToString(element->getWidth()) + ", " +
                                     FloatToString(element->getHeight()));
        } else {
            element->setPosition(element->getLeft() + dx, element->getTop() + dy);
            if (messages)
                messages->addMessage("new pos: " + FloatToString(element->getLeft()) + ", " +
                                     FloatToString(element->getTop()));
        }
        // The clipboard text holds whole numbers, cut towards zero: a left of 10.7 is written as
        // 10.
        shelltext::CopyToClipboard("left " + std::to_string(int(element->getLeft())) + "\n" + "top " +
                                   std::to_string(int(element->getTop())) + "\n" + "width " +
                                   std::to_string(int(element->getWidth())) + "\n" + "height " +
                                   std::to_string(int(element->getHeight())) + "\n");
    }
}

void CBrenmoor::LogMemoryStatus(const std::string& title, bool compareWithFirst)
{
    const shelltext::MemoryStatus status = shelltext::ReadMemoryStatus();
    // The first call has nothing to compare with, so it reports without a reference even when
    // compareWithFirst is set.
    const shelltext::MemoryStatus* reference = memoryReported && compareWithFirst ? &firstMemoryStatus : nullptr;
    for (const std::string& line : shelltext::MemoryReportLines(title, status, reference)) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << line;
        OCC::LogStream::endl(log);
    }
    // Later calls end here, which keeps the first reading as the reference and makes the grass
    // decision once per run.
    if (memoryReported) return;
    memoryReported = true;
    firstMemoryStatus = status;
    if (shelltext::GrassDisabledFor(status.totalPhysical, shellvars::g_MemoryForDisableAllGrass->getInt()))
        shellvars::g_DisableAllGrass->setFromText("true");
}

void SaveConfigVariables() { Engine::saveConfigFile("data\\config.cfg", 1); }

bool IsMouseDragging(int button)
{
    const CDirectInput8* input = CDirectInput8::getInstance();
    // The range test must come before the array access, as it keeps the index within 0 to 7.
    return input && button >= 0 && button < 8 && input->mouse().dragging[button];
}
