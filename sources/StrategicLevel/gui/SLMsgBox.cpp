/** @file SLMsgBox.cpp Filling, opening and closing the small message box. */
#include "StrategicLevel/gui/SLMsgBox.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/ArgStringTable.h"
#include "gui/GuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

namespace {

// Fills the named elements of a modal overlay, shows it and hides it again when either close
// button is pressed. show sets the captions and picture, raises the overlay and passes the body to
// setText, which can also be called alone to change the text. The elements are looked up on each
// call, while the overlay pointer is fetched once in the constructor.
constexpr const char* kBoxOverlay = "SLMsgBoxOverlay";
constexpr const char* kBoxCaption1 = "sl_msg_box_caption_1";
constexpr const char* kBoxCaption2 = "sl_msg_box_caption_2";
constexpr const char* kBoxBackground = "sl_msg_box_small_background";
constexpr const char* kBoxText = "sl_msg_box_text";
constexpr const char* kBoxClose1 = "sl_msg_box_close_btn_1";
constexpr const char* kBoxClose2 = "sl_msg_box_close_btn_2";

// Gives null both when the element is missing and when it is not a hypertext element, so callers
// need a single test.
gui_elements::HyperTextGuiElement* boxBody()
{
    return dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element(kBoxText));
}

}  // namespace

SLMsgBox::SLMsgBox()
{
    // Without an overlay manager the pointer stays null; show then raises nothing and isShown
    // answers false.
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlay = overlays->getOverlay(kBoxOverlay);
    slgui::listenActions(kBoxClose1, this, true);
    slgui::listenActions(kBoxClose2, this, true);
}

SLMsgBox::~SLMsgBox()
{
    slgui::listenActions(kBoxClose1, this, false);
    slgui::listenActions(kBoxClose2, this, false);
}

void SLMsgBox::show(const std::wstring& caption1, const std::wstring& caption2, const std::wstring& text,
                    const std::wstring& attributes, const std::string& backgroundMaterial, bool relayout)
{
    if (gui_elements::GuiElement* e = slgui::element(kBoxCaption1)) e->setCaption(caption1);
    if (gui_elements::GuiElement* e = slgui::element(kBoxCaption2)) e->setCaption(caption2);
    if (gui_elements::GuiElement* e = slgui::element(kBoxBackground)) e->setMaterialName(backgroundMaterial);
    if (overlay) overlay->showModal();
    // The previous message is cleared here, as setText makes no clear call of its own.
    if (gui_elements::HyperTextGuiElement* ht = boxBody()) ht->clear();
    setText(text, attributes, relayout);
    SLShellFace::get().playGuiSound("MessageBox");
}

void SLMsgBox::setText(const std::wstring& text, const std::wstring& attributes, bool relayout)
{
    gui_elements::HyperTextGuiElement* ht = boxBody();
    if (!ht) return;
    FillHyperTextFromRecord(*ht, HyperTextMarkup(text), HyperTextAttributes(attributes), true, Colour(1.0f, 1.0f, 1.0f, 1.0f));
    if (relayout) ht->updateLayout(true);
}

void SLMsgBox::close()
{
    if (overlay) overlay->hide();
}

// The event is ignored because only the two close buttons are registered and both do the same.
// Listening to a further button would mean testing the command here.
void SLMsgBox::actionPerformed(ActionEvent*)
{
    close();
}

// Asks the overlay instead of keeping a flag, so the answer stays right when other code hides it.
bool SLMsgBox::isShown() const
{
    return overlay && overlay->isVisible();
}
