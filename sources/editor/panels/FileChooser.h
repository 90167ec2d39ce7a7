/** @file FileChooser.h The editor's file chooser: the files of a kind in the maps' folder, and a name to type. */
#pragma once

#include <string>
#include <vector>

#include "editor/level/CEditor.h"
#include "editor/panels/EditorPanel.h"
#include "gui/EventListeners.h"

namespace gui_elements {
class CListBoxGuiElement;
class TextBoxGuiElement;
}  // namespace gui_elements

/**
 * A small modal overlay ("EditorFileChooser") that lists the files of one kind in the maps'
 * folder (`g_pathToMaps`): "EditorFileChooserList" (a click copies the name into the field, a
 * double click chooses it), the name field "EditorFileChooserName", "EditorFileChooserOk" and
 * "EditorFileChooserCancel". OK answers the folder, the typed name and the kind's extension (added
 * when the name lacks it); Cancel, or a new question while one is open, answers nothing.
 *
 * A name must be one plain file name: letters, digits, blank, "_", "-" and "."; no separators and
 * no ".." — the chooser never names a file outside the maps' folder. Another name is refused with
 * a line in the field's caption and the chooser stays open.
 *
 * Owns: the pending answer. The elements belong to the registry.
 */
class FileChooserPanel : public EditorFileChooser, public gui_elements::ActionListener, public EditorClickListener {
public:
    static constexpr const char* kOverlay = "EditorFileChooser";
    static constexpr const char* kList = "EditorFileChooserList";
    static constexpr const char* kName = "EditorFileChooserName";
    static constexpr const char* kOk = "EditorFileChooserOk";
    static constexpr const char* kCancel = "EditorFileChooserCancel";
    static constexpr const char* kTitle = "EditorFileChooserTitle";

    FileChooserPanel();
    ~FileChooserPanel() override;

    void ask(const std::string& filter, Answer answer) override;
    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;

    bool isOpen() const { return open; }
    /// Chooses the name as OK does (the tests' and the double click's way in); false when the name is refused.
    bool choose(const std::wstring& name);
    void cancel();

    /// The folder and the extension of a filter ("Tga", "Buffers"); false for an unknown filter.
    static bool filterFiles(const std::string& filter, std::string& folder, std::string& extension);
    /// The files of the extension in the folder, sorted, extension kept.
    static std::vector<std::string> listFiles(const std::string& folder, const std::string& extension);
    /// Whether a typed name is one plain file name.
    static bool isPlainName(const std::string& name);

private:
    void close();
    void answerWith(const std::optional<std::string>& path);

    bool open = false;
    std::string folder, extension;
    Answer pending;
    gui_elements::CListBoxGuiElement* list = nullptr;
    gui_elements::TextBoxGuiElement* nameField = nullptr;
};
