/** @file SLHintManager.cpp The cursor hint: its request, delay, placement and removal. */
#include "StrategicLevel/gui/SLHintManager.h"

#include "core/diag/Profiler.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Clock.h"

using gui_elements::GuiElement;

// Runs one cursor hint as a small state machine on top of a GUI element that is found or created
// once. setHint stores and measures the text and moves to Pending; update, called each frame,
// moves on to Shown when the delay has passed and no GUI element is under the cursor. A cursor
// move or hide() leads back to Idle, after which setHint has to be called again.
SLHintManager::SLHintManager(const std::string& overlayName, const std::string& templateName, Clock c)
    : clock(c ? std::move(c) : Clock([] { return plat::processMs(); }))
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return;
    GuiElement* made = registry->getElement("SL/GameHint");
    if (!made) {
        made = registry->createElementFromTemplate(templateName, "", "SL/GameHint", false);
        gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(overlayName) : nullptr;
        if (made && overlay) overlay->addElement(made);
    }
    hint.reset(made);
    // Looked up only after the container exists, because creating it from the template may be what
    // brings this child into being.
    textArea.reset(dynamic_cast<gui_elements::TextAreaGuiElement*>(registry->getElement("SL/GameHint/Hint")));
    if (textArea) {
        textArea->setIndention(0);
        textArea->setMetricsMode(gui_elements::GMM_PIXELS);
    }
    if (hint) {
        hint->setMetricsMode(gui_elements::GMM_PIXELS);
        hint->hide();
    }
}

SLHintManager::~SLHintManager() = default;

void SLHintManager::setHint(const std::wstring& t)
{
    if (state != Idle) {
        if (t == text) return;  // the same request: the delay runs on
        hide();
    }
    text = t;
    state = Pending;
    float w = 0.0f, h = 0.0f;
    if (textArea) {
        textArea->setWidth(kMaxWidth);
        textArea->setCaption(text);
        textArea->measureText(text, w, h);
        if (w > kMaxWidth) w = kMaxWidth;
        // The margins nest: a text measured at 120 by 20 gets an area of 123 by 24 inside a
        // container of 126 by 25.
        textArea->setDimensions(w + 3.0f, h + 4.0f);
    }
    if (hint) {
        hint->setDimensions(w + 6.0f, h + 5.0f);
        hint->setParameter("need_tiling", "true");
    }
    requestTime = clock();
}

void SLHintManager::hide()
{
    state = Idle;
    if (hint) hint->hide();
}

void SLHintManager::update()
{
    PROFILE_SCOPE("SLHintManager::update");
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    GuiElement* cursor = overlays ? overlays->getCursorElement() : nullptr;
    if (!cursor) return;
    const float x = cursor->getDerivedLeft(true), y = cursor->getDerivedTop(true);
    if (state != Idle && (x != lastX || y != lastY)) {
        lastX = x;
        lastY = y;
        hide();
        return;
    }
    lastX = x;
    lastY = y;
    // The unsigned difference stays right when the millisecond counter wraps around.
    if (state != Pending || clock() - requestTime < kDelayMs || !hint) return;
    // Over a GUI element the hint stays Pending, so the check is repeated next frame.
    const float screenW = float(overlays->getViewportWidth()), screenH = float(overlays->getViewportHeight());
    // The target search works in fractions of the screen.
    if (screenW > 0.0f && screenH > 0.0f && overlays->pickElementAt(x / screenW, y / screenH, true)) return;
    float left = x, top = y - hint->getHeight();
    // At x = 1900 on a 1920 wide screen, a hint 100 wide and a cursor 32 wide give a left edge of
    // 1768.
    if (screenW <= x + hint->getWidth()) left = x - cursor->getWidth() - hint->getWidth();
    if (top < 0.0f) top = y + cursor->getHeight();
    hint->setPosition(left, top);
    hint->show();
    state = Shown;
}
