/** @file MsgBox.cpp Building, showing and answering the modal message box, and its button-script convention. */
#include "frontend/dialogs/MsgBox.h"

#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "engine/script/TrustedRun.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/LevelFace.h"
#include "gui/GuiContainer.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/TextBoxGuiElement.h"

#include <algorithm>
#include <cmath>

// Builds a modal box on one of two overlay templates, shows it, and turns the button that closed
// it into the Lua text paired with that button. ShowMsgBox makes a listener, the listener makes
// and shows the box, and onDialogClosed later matches the button's name against the script. The
// variables below describe one current box, so opening another replaces them. CloseMsgBox only
// hides the overlay, while PressMsgBoxButton also goes through onDialogClosed.
bool MsgBoxOpen = false;
bool MsgBoxUseBigTemplate = false;
std::wstring MsgBoxInputText;

namespace {

constexpr size_t kBigTextLength = 750;
constexpr const char* kInputBoxName = "MsgBox/InputBox";

std::shared_ptr<MsgBox::MsgBoxListener> currentListener;
// The current box was opened by the game or its developer, not by a map's or a campaign's script: its buttons' Lua
// may do what theirs may (TrustedRun.h), such as the menus' exit.
bool currentTrusted = false;
// Outlives the box: hiding the overlay and reading the text go by this name, even after the
// listener is gone.
std::string currentTemplate = "MsgBox";
int lastKind = MSGBOX_OK;

bool isButtonType(const std::string& type) { return type == "Button" || type == "BorderButton"; }

void runLua(const std::string& text, bool trusted)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return;
    if (!trusted) {
        scripts->doString(text);
        return;
    }
    // Lives until the function returns, so it covers the doString below; the early return above
    // keeps map and campaign Lua out of its scope.
    const ScriptMgr::TrustedRun game;
    scripts->doString(text);
}

void hideCurrentOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(currentTemplate) : nullptr)
        if (overlay->isVisible()) overlay->hide();
}

}  // namespace

std::vector<std::string> SplitButtonScript(const std::string& script) { return SplitFields(script, '|'); }

// Prepares the template's elements but does not show the box; the listener does that next. The
// elements are shared by successive boxes, so each button and text box in the back panel is set to
// shown or hidden here, or the last box's choice would remain.
MsgBox::MsgBox(const std::wstring& text, int boxKind, const std::string& caption1, const std::string& caption2,
               const std::string& caption3)
    : gui_elements::CModalOverlay(true), kind(boxKind)
{
    MsgBoxOpen = false;
    lastKind = kind;
    // The flag is read only here, so it must be set before ShowMsgBox is called. Without it, 749
    // characters still use the small template and 750 the big one.
    templateName = (MsgBoxUseBigTemplate || text.size() >= kBigTextLength) ? "MsgBoxBig" : "MsgBox";
    currentTemplate = templateName;
    const std::string& t = templateName;
    if (gui_elements::GuiElement* multi = FrontEndElement(t + "/MultiString")) multi->setCaption(text);

    // The wanted buttons and their captions.
    std::vector<std::string> wanted;
    auto caption = [](const std::string& given, const char* fallback) { return GetString(given.empty() ? fallback : given); };
    // Records the full name, template included, because the back panel's children are compared
    // with it by getName further down.
    auto want = [&](const std::string& name, const std::wstring& text_) {
        wanted.push_back(name);
        if (gui_elements::GuiElement* button = FrontEndElement(name)) button->setCaption(text_);
    };
    switch (kind) {
    case MSGBOX_OK: want(t + "/OK", caption(caption1, "IDS_OK")); break;
    case MSGBOX_YES_NO:
    case MSGBOX_INPUT:
        want(t + "/Yes", caption(caption1, "IDS_YES"));
        want(t + "/No", caption(caption2, "IDS_NO"));
        break;
    case MSGBOX_THREE: {
        const std::string* keys[3] = {&caption1, &caption2, &caption3};
        for (int i = 0; i < 3; ++i) {
            const std::string name = t + "/Button" + std::to_string(i + 1);
            wanted.push_back(name);
            // This kind has no default key: with an empty one the button keeps the caption it
            // already has, and is still shown.
            if (gui_elements::GuiElement* button = FrontEndElement(name); button && !keys[i]->empty())
                button->setCaption(GetString(*keys[i]));
        }
        break;
    }
    // Nothing is wanted, so the loop below hides the back panel's buttons.
    default: break;
    }

    auto* back = dynamic_cast<gui_elements::GuiContainer*>(FrontEndElement(t + "/BackPanel"));
    if (back) {
        // A copy of the list, so the calls on the children cannot disturb the iteration.
        const std::vector<gui_elements::GuiElement*> children = back->getChildren();
        for (gui_elements::GuiElement* child : children) {
            const std::string& type = child->getTypeName();
            if (isButtonType(type)) {
                if (std::find(wanted.begin(), wanted.end(), child->getName()) != wanted.end()) {
                    child->show();
                    child->setEnabled(true);
                    registerButton(child->getName());
                } else {
                    child->hide();
                }
            } else if (type == "TextBox") {
                if (kind == MSGBOX_INPUT) {
                    child->show();
                    // The caption goes in before selectAll, which would otherwise select the
                    // previous text.
                    child->setCaption(MsgBoxInputText);
                    // The text offered (a proposed name) is selected: the player keeps it or types his own over it.
                    if (auto* box = dynamic_cast<gui_elements::TextBoxGuiElement*>(child)) box->selectAll();
                    // Return in the line (the box's one action) answers as Yes does.
                    registerButton(child->getName());
                    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
                        overlays->getDispatcher().setKeyFocus(child);
                } else {
                    child->hide();
                }
            }
        }
    }

    // Clear of the running level's bottom panel: centred in the screen above it.
    const FrontEndLevelFace& face = CurrentLevelFace();
    // A negative height means no such HUD, while 0 counts as a panel. The tactical HUD is asked
    // only when the strategic one is absent.
    float panel = face.strategicMiddlePanelHeight(), strip = 0.0f;
    if (panel >= 0.0f) {
        strip = face.strategicMessageStripHeight();
    } else {
        panel = face.tacticalMiddlePanelHeight();
    }
    if (panel >= 0.0f) {
        const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
        // With a viewport 768 high, a panel of 150.5 and a strip of 20, this is 637.5, cut to 637;
        // the box is centred in that height.
        const int height = int(std::trunc(float(host.getViewportHeight()) - panel + strip));
        centre(host.getViewportWidth(), height);
        // The box is shown after this constructor, so centring on show is turned off to keep the
        // position just set.
        setCentreOnShow(false);
    }
}

MsgBox::~MsgBox() { MsgBoxUseBigTemplate = false; }

gui_elements::Overlay* MsgBox::getOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(templateName) : nullptr;
}

MsgBox::MsgBoxListener::MsgBoxListener(const std::wstring& text, int kind, const std::string& buttonScript,
                                       const std::string& caption1, const std::string& caption2,
                                       const std::string& caption3)
    : box(std::make_shared<MsgBox>(text, kind, caption1, caption2, caption3)), script(buttonScript)
{
    box->show(this, true);
    // Must follow the making of the box, whose constructor clears the flag.
    MsgBoxOpen = true;
    PlayMessageBoxSound();
}

void MsgBox::MsgBoxListener::onDialogClosed(const std::string& buttonName)
{
    // Held to the end of the answer; from here on no box is current, so the Lua may open the next one.
    std::shared_ptr<MsgBoxListener> self = currentListener;
    currentListener.reset();
    // Copied before the Lua runs, since a box opened by that Lua sets currentTrusted for itself.
    const bool trusted = currentTrusted;
    currentTrusted = false;
    const std::vector<std::string> fields = SplitButtonScript(script);
    MsgBoxOpen = false;
    if (fields.size() >= 2 && !buttonName.empty()) {
        std::string name = buttonName;
        if (box->getKind() == MSGBOX_INPUT && name == kInputBoxName) name = box->getTemplate() + "/Yes";
        // Scripts can name OK, Yes and No with "MsgBox/" for either template; other buttons keep
        // their real prefix. This follows the Return mapping because that can yield
        // "MsgBoxBig/Yes", which becomes "MsgBox/Yes" only here.
        for (const char* button : {"OK", "No", "Yes"})
            if (name == std::string("MsgBoxBig/") + button) name = std::string("MsgBox/") + button;
        // Names sit at even places only while no Lua text is empty or contains "|". In
        // "MsgBox/Yes||MsgBox/No|resume()" the empty field is dropped, and "MsgBox/No" would be
        // taken as the Lua of Yes.
        for (size_t i = 0; i < fields.size(); i += 2) {
            if (fields[i] != name) continue;
            if (box->getKind() == MSGBOX_INPUT) {
                auto* back = dynamic_cast<gui_elements::GuiContainer*>(FrontEndElement(box->getTemplate() + "/BackPanel"));
                // The typed text is stored before the Lua runs, so whatever that calls finds it;
                // this happens for a matched No as well.
                if (gui_elements::GuiElement* input = back ? back->getChild(kInputBoxName) : nullptr)
                    MsgBoxInputText = input->getCaption();
            }
            if (i + 1 < fields.size()) runLua(fields[i + 1], trusted);
            break;
        }
    }
    MsgBoxUseBigTemplate = false;
}

void ShowMsgBox(const std::wstring& text, int kind, const std::string& script, const std::string& caption1,
                const std::string& caption2, const std::string& caption3)
{
    // Returns before anything changes, so a box already open stays current.
    if (kind == MSGBOX_OK && CurrentLevelFace().localPlayerRunByAI()) return;
    // Taken at opening time, because the answer comes later, when the opener is no longer the one
    // running.
    const bool trusted = ScriptMgr::askedByTheGame();
    auto listener = std::make_shared<MsgBox::MsgBoxListener>(text, kind, script, caption1, caption2, caption3);
    // The previous listener is let go only now, after the new box has been built and shown, and
    // its script is dropped without running.
    currentListener = std::move(listener);
    currentTrusted = trusted;
    MsgBoxOpen = true;
}

bool CloseMsgBox()
{
    hideCurrentOverlay();
    MsgBoxOpen = false;
    MsgBoxUseBigTemplate = false;
    return false;
}

void PressMsgBoxButton(const std::string& buttonName)
{
    hideCurrentOverlay();
    MsgBoxOpen = false;
    MsgBoxUseBigTemplate = false;
    // CloseMsgBox leaves the listener in place, so a press after it still runs the button's Lua.
    // Once answered, the listener is gone and a second press runs nothing.
    if (std::shared_ptr<MsgBox::MsgBoxListener> listener = currentListener) listener->onDialogClosed(buttonName);
}

std::wstring GetMsgBoxText()
{
    gui_elements::GuiElement* multi = FrontEndElement(currentTemplate + "/MultiString");
    return multi ? multi->getCaption() : std::wstring();
}

const std::string& GetMsgBoxTemplate() { return currentTemplate; }

void DestroyMsgBox()
{
    if (currentListener) hideCurrentOverlay();
    currentListener.reset();
    MsgBoxOpen = false;
}
