/** @file FrontEndElements.cpp The front end's shared look-ups and the message boxes' sound. */
#include "frontend/FrontEndElements.h"

#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"

// Gives the front end null-tolerant look-ups, so a caller gets null and no crash while a GUI
// manager is absent, together with a text splitter and the message boxes' sound.
gui_elements::GuiElement* FrontEndElement(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

gui_elements::Overlay* FrontEndOverlay(const std::string& name)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(name) : nullptr;
}

std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // For "a||b|", start takes 0, 2, 3 and 5: the field at 2 is empty and dropped, and at 5, the
    // text's size, nothing is found and the loop ends.
    while (start <= text.size()) {
        const size_t at = text.find(separator, start);
        const size_t end = at == std::string::npos ? text.size() : at;
        if (end > start) fields.push_back(text.substr(start, end - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return fields;
}

void PlayMessageBoxSound()
{
    static bool looked = false;
    static std::string file;
    CBrenmoor* app = CBrenmoor::getInstance();
    // The result is kept only once the app exists, so an earlier call does not fix an empty name.
    if (!looked && app) {
        file = GetSoundFxFile(app->GetMediaConfig(), "MessageBox");
        looked = true;
    }
    if (MediaCenter* media = MediaCenter::getInstance(); media && !file.empty()) media->playSound(file, false, 1, 1.0f);
}
