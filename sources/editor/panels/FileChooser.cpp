/** @file FileChooser.cpp The file chooser overlay: listing, name checks and the answer. */
#include "editor/panels/FileChooser.h"

#include <algorithm>
#include <cctype>

#include "app/ShellOverlays.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "editor/panels/EditorPanel.h"
#include "gui/GuiEvents.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tacticlevel/level/TacticCVars.h"

namespace {

// Asks the user for one file of a kind and answers through a callback with a path or with nothing.
// ask() resolves the kind to a folder and extension, fills the list, stores the callback and shows
// the overlay. OK and a double click go through choose(), which checks the name; Cancel skips the
// check. Both finish in answerWith(), which empties the stored callback before calling it, so a
// question is answered once.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: substr would throw if the text were shorter than the ending.
    // Case is ignored, so "HILL.TGA" ends with ".tga".
    return text.size() >= end.size() && lower(text.substr(text.size() - end.size())) == lower(end);
}

}  // namespace

FileChooserPanel::FileChooserPanel()
{
    list = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>(kList);
    if (list) {
        list->setMultipleSelection(false);
        // The qualified call picks the mouse listener chain, and the cast picks the matching one
        // of this class's listener bases.
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    }
    nameField = EditorPanel::elementAs<gui_elements::TextBoxGuiElement>(kName);
    for (const char* button : {kOk, kCancel})
        if (gui_elements::GuiElement* e = EditorPanel::element(button)) e->ActionTarget::addListener(this);
}

FileChooserPanel::~FileChooserPanel()
{
    if (open) {
        hide_overlay(kOverlay);
        open = false;
    }
    // Whoever waits hears that nothing was chosen.
    if (pending) {
        // Moved to a local and cleared first, so the member is already empty while the callback
        // runs.
        Answer answer = std::move(pending);
        pending = nullptr;
        answer(std::nullopt);
    }
}

bool FileChooserPanel::filterFiles(const std::string& filter, std::string& folder, std::string& ext)
{
    // The folder is set even when the filter turns out to be unknown; the extension is then left
    // as it was. Paths are built by plain joining, so the folder has to end with a separator, as
    // the fallback does.
    folder = tlvars::g_pathToMaps ? tlvars::g_pathToMaps->getString() : std::string("data\\tacticmaps\\");
    if (filter == "Tga") ext = ".tga";
    else if (filter == "Buffers") ext = ".buf";
    else return false;
    return true;
}

std::vector<std::string> FileChooserPanel::listFiles(const std::string& dir, const std::string& ext)
{
    std::vector<std::string> files;
    for (const std::string& name : plat::listDirectory(plat::nativePath(dir)))
        if (endsWith(name, ext) && plat::fileExists(plat::nativePath(dir + name))) files.push_back(name);
    return files;
}

bool FileChooserPanel::isPlainName(const std::string& name) { return EditorPanel::isPlainName(name); }

void FileChooserPanel::ask(const std::string& filter, Answer answer)
{
    // A question left open is answered first: nothing was chosen there.
    if (pending) answerWith(std::nullopt);
    // This writes the folder and extension members that choose() uses later. An unknown kind is
    // answered at once, without showing the overlay or storing the callback.
    if (!filterFiles(filter, folder, extension)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "FileChooserPanel::ask: no files of the kind \"" << filter << "\"";
        OCC::LogStream::endl(log);
        answer(std::nullopt);
        return;
    }
    pending = std::move(answer);
    if (list) {
        list->clear();
        for (const std::string& name : listFiles(folder, extension)) list->addItem(plat::utf8ToWide(name));
    }
    if (gui_elements::GuiElement* title = EditorPanel::element(kTitle)) title->setCaption(GetString("IDS_EDITOR_CHOOSE_FILE") + L" (" + plat::utf8ToWide(extension) + L")");
    if (nameField) nameField->setCaption(L"");
    // The list and the empty name field are prepared before the overlay appears, and the key focus
    // is given after it is shown.
    show_overlay(kOverlay, true);
    open = true;
    if (nameField)
        if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->setKeyFocus(nameField);
}

void FileChooserPanel::close()
{
    if (open) hide_overlay(kOverlay);
    open = false;
}

void FileChooserPanel::answerWith(const std::optional<std::string>& path)
{
    // The order matters: with the callback moved out and the overlay closed, the callback may ask
    // a new question without that question being cancelled or hidden afterwards.
    Answer answer = std::move(pending);
    pending = nullptr;
    close();
    if (answer) answer(path);
}

bool FileChooserPanel::choose(const std::wstring& typed)
{
    const std::string name = plat::wideToUtf8(typed);
    if (!isPlainName(name)) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "FileChooserPanel::choose: \"" << name << "\" is no plain file name in \"" << folder << "\"; nothing is chosen";
        OCC::LogStream::endl(log);
        // The message replaces the typed name in the field itself; the question stays pending and
        // the user can type again.
        if (nameField) nameField->setCaption(GetString("IDS_EDITOR_BAD_FILE_NAME"));
        return false;
    }
    // With extension ".tga", "hill" becomes "hill.tga" while "Hill.TGA" keeps its spelling.
    answerWith(folder + (endsWith(name, extension) ? name : name + extension));
    return true;
}

void FileChooserPanel::cancel() { answerWith(std::nullopt); }

void FileChooserPanel::actionPerformed(ActionEvent* event)
{
    if (!EditorPanel::usable(event) || !open) return;
    if (event->command == kOk) {
        // Consumed before choose(), so a refused name still counts as a handled click.
        event->consumed = true;
        choose(nameField ? nameField->getCaption() : std::wstring());
    } else if (event->command == kCancel) {
        event->consumed = true;
        cancel();
    }
}

void FileChooserPanel::mouseClicked(gui_elements::MouseEvent& event)
{
    if (!open || !list || list->getSelectedIndex() < 0) return;
    const std::wstring caption = list->getSelectedCaption();
    if (nameField) nameField->setCaption(caption);
    // The parameter is taken as the click count: one click just fills the field, two or more also
    // choose the name, with the same check as OK.
    if (event.parameter >= 2) choose(caption);
}
