/** @file MsgBoxHT.cpp The queue of rich-text message boxes: making, presenting, answering and clearing them. */
#include "frontend/dialogs/MsgBoxHT.h"

#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/diag/LogStream.h"
#include "core/maths/Colour.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/LevelFace.h"
#include "frontend/dialogs/MsgBox.h"
#include "gui/GuiContainer.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

namespace {

// Keeps a line of rich-text boxes and presents them one at a time in a shared overlay. A new box
// is built and filled while hidden, then presented at once if none is current, or queued. A button
// press reaches actionPerformed, which runs the Lua text paired with it and lets showNext destroy
// the box and bring up the next. The queue object listens to the buttons of each box, so
// destroyElement must unhook it before the element goes.
constexpr const char* kOverlayName = "MsgBoxHT";
std::unique_ptr<MsgBoxHT> theBoxes;

gui_elements::Overlay* boxOverlay() { return FrontEndOverlay(kOverlayName); }

bool isButtonLike(const std::string& type) { return type == "Button" || type == "BorderButton"; }

}  // namespace

std::string GetMsgBoxHTTemplateName(int templateKind)
{
    if (templateKind == 1) return "MsgBoxHTTemplate";
    if (templateKind == 2) return "BigMsgBoxHTTemplate";
    return std::string();
}

MsgBoxHT::Box::Box(int templateKind) : kind(templateKind)
{
    const std::string templ = GetMsgBoxHTTemplateName(templateKind);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (templ.empty() || !registry) return;
    // The unique suffix gives each box its own full name, so a shown box and queued ones from the
    // same template can exist together and their button commands differ. The element stays null
    // for an unknown kind or without a GUI manager, which isValid reports.
    element = registry->createElementFromTemplate(templ, "", templ + MakeUniqueName(-1), false);
    if (element) element->hide();
}

// Covers a box that was never passed to destroyElement, which nulls the pointer and so prevents a
// second destruction. It does not unhook the listener, so a box that went through init needs
// destroyElement first.
MsgBoxHT::Box::~Box()
{
    if (element)
        if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(element);
}

std::string MsgBoxHT::Box::getElementName() const { return element ? element->getName() : std::string(); }

gui_elements::GuiElement* MsgBoxHT::Box::getChild(const std::string& name) const
{
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(element);
    return container ? container->getChild(name) : nullptr;
}

gui_elements::HyperTextGuiElement* MsgBoxHT::Box::getHyperText() const
{
    return dynamic_cast<gui_elements::HyperTextGuiElement*>(getChild("HyperText"));
}

void MsgBoxHT::Box::init(MsgBoxHT& owner, const std::wstring& text, const std::wstring& attributes, int buttonKind,
                         const std::string& captionKeys, const std::string& buttonScript)
{
    script = buttonScript;
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(element);
    // Hidden buttons are hooked too, so the choice made by setButtons does not affect who listens.
    if (container)
        for (gui_elements::GuiElement* child : container->getChildren())
            if (isButtonLike(child->getTypeName())) child->ActionTarget::addListener(&owner);
    gui_elements::HyperTextGuiElement* hyper = getHyperText();
    // An empty text leaves the content that came with the template.
    if (hyper && !text.empty()) {
        const HyperTextMarkup markup(text);
        const HyperTextAttributes block(attributes);
        FillHyperTextFromRecord(*hyper, markup, block, true, Colour(1, 1, 1, 1));
    }
    if (hyper) hyper->updateLayout(true);
    setButtons(captionKeys, buttonKind);
    if (element) element->hide();
}

void MsgBoxHT::Box::setButtons(const std::string& captionKeys, int buttonKind)
{
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(element);
    if (!container) return;
    // Everything is hidden first and the wanted buttons shown afterwards, so a button kind other
    // than 0, 1 or 2 leaves a box with no buttons.
    for (gui_elements::GuiElement* child : container->getChildren()) {
        const std::string& type = child->getTypeName();
        if (isButtonLike(type) || type == "ProgressBar") child->hide();
    }
    struct Wanted {
        const char* child;
        const char* key;
    };
    static const Wanted ok[] = {{"OK", "IDS_OK"}};
    static const Wanted yesNo[] = {{"Yes", "IDS_YES"}, {"No", "IDS_NO"}};
    static const Wanted three[] = {{"Button1", "Button1"}, {"Button2", "Button2"}, {"Button3", "Button3"}};
    const Wanted* wanted = nullptr;
    size_t count = 0;
    if (buttonKind == 0) wanted = ok, count = 1;
    else if (buttonKind == 1) wanted = yesNo, count = 2;
    else if (buttonKind == 2) wanted = three, count = 3;
    // Keys are matched by position after empty fields are dropped. For Yes and No, "IDS_A"
    // captions Yes and leaves No on IDS_NO, but ",IDS_B" also captions Yes, so a first key cannot
    // be skipped.
    const std::vector<std::string> keys = SplitFields(captionKeys, ',');
    for (size_t n = 0; n < count; ++n) {
        gui_elements::GuiElement* button = getChild(wanted[n].child);
        if (!button) continue;
        button->setCaption(GetString(n < keys.size() ? keys[n] : std::string(wanted[n].key)));
        button->show();
        button->setEnabled(true);
    }
}

void MsgBoxHT::Box::present()
{
    if (!element) return;
    const FrontEndLevelFace& face = CurrentLevelFace();
    float panel = face.strategicMiddlePanelHeight(), strip = 0.0f;
    if (panel >= 0.0f) strip = face.strategicMessageStripHeight();
    else panel = face.tacticalMiddlePanelHeight();
    // Without a HUD panel the box is centred in the whole viewport.
    if (panel < 0.0f) panel = 0.0f;
    const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
    element->setLeft((float(host.getViewportWidth()) - element->getWidth()) * 0.5f);
    // With a viewport 768 high, a panel of 150, a strip of 20 and a box 200 high, the top is (768
    // - 150 + 20 - 200) / 2 = 219.
    element->setTop((float(host.getViewportHeight()) - panel + strip - element->getHeight()) * 0.5f);
    element->show();
    if (gui_elements::Overlay* overlay = boxOverlay()) overlay->addElement(element);
    if (gui_elements::HyperTextGuiElement* hyper = getHyperText()) hyper->updateLayout(true);
    PlayMessageBoxSound();
}

// Undoes init and present in order: hide, unhook the owner, leave the overlay, then destroy. The
// element must still exist for the first three steps. A second call finds null and does nothing.
void MsgBoxHT::Box::destroyElement(MsgBoxHT& owner)
{
    if (!element) return;
    element->hide();
    if (auto* container = dynamic_cast<gui_elements::GuiContainer*>(element))
        for (gui_elements::GuiElement* child : container->getChildren()) child->ActionTarget::removeListener(&owner);
    if (gui_elements::Overlay* overlay = boxOverlay()) overlay->removeElement(element);
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(element);
    element = nullptr;
    script.clear();
}

// The boxes need their owner to unhook it from their buttons, so they are cleared here and not
// left to the members' own destruction.
MsgBoxHT::~MsgBoxHT() { clear(); }

void MsgBoxHT::show(const std::wstring& text, const std::wstring& attributes, int templateKind, int buttonKind,
                    const std::wstring& caption, const std::string& script, const std::string& captionKeys)
{
    auto box = std::make_unique<Box>(templateKind);
    if (!box->isValid()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "MsgBoxHT::show: no template for the box kind " << templateKind;
        OCC::LogStream::endl(log);
        return;
    }
    box->init(*this, text, attributes, buttonKind, captionKeys, script);
    if (gui_elements::GuiElement* captionElement = box->getChild("Caption")) captionElement->setCaption(caption);
    if (current) {
        // Stored hidden and without a sound; showNext presents it when its turn comes.
        queue.push_back(std::move(box));
    } else {
        current = std::move(box);
        current->present();
        if (gui_elements::HyperTextGuiElement* hyper = current->getHyperText()) {
            hyper->setParameter("h_centering_enabled", "true");
            hyper->setParameter("v_centering_enabled", "true");
        }
    }
    // Also called for a queued box, which makes the overlay modal again if another one has taken
    // that place.
    showOverlay(true);
    visible = true;
}

gui_elements::HyperTextGuiElement* MsgBoxHT::getHyperText() const
{
    const Box* box = getNewestBox();
    return box ? box->getHyperText() : nullptr;
}

// Lets a caller adjust the box it has just passed to show, even while an older one is on screen:
// with A shown and B and C queued, this gives C.
MsgBoxHT::Box* MsgBoxHT::getNewestBox() const
{
    if (!queue.empty()) return queue.back().get();
    return current.get();
}

void MsgBoxHT::setButtonEnabled(const std::string& name, bool enabled)
{
    const Box* box = getNewestBox();
    if (!box) return;
    gui_elements::GuiElement* child = box->getChild(name);
    if (child) child->setEnabled(enabled);
}

void MsgBoxHT::setCaption(const std::wstring& caption)
{
    if (const Box* box = getNewestBox())
        if (gui_elements::GuiElement* element = box->getChild("Caption")) element->setCaption(caption);
}

// Drops the boxes without running any of their Lua. The object stays usable, and the next show
// presents at once.
void MsgBoxHT::clear()
{
    if (current) current->destroyElement(*this);
    current.reset();
    for (auto& box : queue) box->destroyElement(*this);
    queue.clear();
    visible = false;
    showOverlay(false);
}

void MsgBoxHT::actionPerformed(ActionEvent* event)
{
    if (!event || !current) return;
    // Cleared before the Lua runs, so that Lua sees no box when this was the last. If it calls
    // show, the flag is set again and the new box queues behind this one, to be presented by
    // showNext below.
    if (queue.empty()) visible = false;
    const std::string prefix = current->getElementName() + "/";
    // The script is split into copies, so the loop does not depend on the box if the Lua calls
    // clear.
    const std::vector<std::string> fields = SplitButtonScript(current->getScript());
    for (size_t i = 0; i < fields.size(); i += 2) {
        // The script holds names relative to the box: for an element named "X7", the field "Yes"
        // matches the command "X7/Yes".
        if (prefix + fields[i] != event->command) continue;
        if (i + 1 < fields.size())
            if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(fields[i + 1]);
        break;
    }
    // Reached without a match too, so a button missing from the script still closes the box.
    showNext();
}

void MsgBoxHT::showNext()
{
    // The Lua may already have cleared everything, so there may be no current box here.
    if (current) current->destroyElement(*this);
    current.reset();
    if (!queue.empty()) {
        current = std::move(queue.front());
        queue.pop_front();
        current->present();
    } else {
        visible = false;
    }
    showOverlay(current != nullptr);
}

void MsgBoxHT::showOverlay(bool shown)
{
    gui_elements::Overlay* overlay = boxOverlay();
    if (!overlay) return;
    if (shown) {
        gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        // Skipped when the overlay is already visible and modal, so a run of queued boxes does not
        // open it again each time.
        if (!overlay->isVisible() || !overlays || overlays->getModalOverlay() != overlay) overlay->showModal();
    } else if (overlay->isVisible()) {
        overlay->hide();
    }
}

MsgBoxHT& GetMsgBoxHT()
{
    if (!theBoxes) theBoxes = std::make_unique<MsgBoxHT>();
    return *theBoxes;
}

// Runs the destructor and with it clear, so it belongs before the GUI managers go, through which
// the elements are destroyed. A later GetMsgBoxHT would make a new, empty instance.
void DestroyMsgBoxHT() { theBoxes.reset(); }
