/** @file MissionTaskList.h The mission's tasks and the window that lists them. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/maths/Colour.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/overlays/ModalOverlay.h"

namespace gui_elements {
class CListBoxGuiElement;
class GuiElement;
}  // namespace gui_elements
class AttrHolder;
class LevelHudPart;

/** One task of the mission. */
struct MissionTask {
    std::string name;    ///< the id the script functions use
    std::string textKey; ///< the text record the title and body come from (kept for a save)
    std::wstring title;  ///< the title of the task's text record
    std::wstring text;   ///< the record's body
    int state = 0;       ///< 0 open, 1 completed, 2 failed
    int kind = 0;        ///< 0 primary, any other value secondary
    int value = 0;       ///< the experience a completed task gives
};

/**
 * The mission's tasks (objectives), in the order the script added them, and the modal window
 * "TaskList" that lists them with a picture and colour by state, primary tasks brighter than
 * secondary ones; clicking an item shows its text, a double click closes the window. Opening the
 * window hides the left panel; closing it shows the panel again when it was expanded before.
 *
 * Made with the unit managers of a loaded map and deleted when the level clears the map. The
 * window's elements are looked up once; the tasks work without them.
 * Owns: the tasks. Main thread only.
 */
class MissionTaskList : public OCC::Singleton<MissionTaskList>,
                        public gui_elements::CModalOverlay,
                        public gui_elements::MouseListener {
public:
    /// The HUD is the level's (the left panel lives there); null: none.
    explicit MissionTaskList(LevelHudPart* hud);
    ~MissionTaskList() override;

    void addTask(const std::string& name, const std::string& textKey, int kind);
    /// The first task of exactly that name, or null.
    MissionTask* findTask(const std::string& name);
    void setTaskCompleted(const std::string& name, int value);
    void setTaskFailed(const std::string& name);
    bool isTaskCompleted(const std::string& name);
    void clearTasks();
    /// Writes each task (name, text key, kind, state, value) as a record of `node`.
    void save(const AttrHolder& node) const;
    /// The saved tasks replace the list's, in their order; a damaged record is left out. Without a node
    /// (a save written before the tasks were kept) the list stays as it is.
    void load(const AttrHolder& node);
    const std::vector<std::unique_ptr<MissionTask>>& getTasks() const { return tasks; }

    void refreshList();
    void show(bool on);
    void close(const std::string& buttonName) override;
    gui_elements::Overlay* getOverlay() override;
    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    /// The list picture and colour of a state (primary or secondary).
    static const char* pictureOf(int state);
    static Colour colourOf(int state, bool primary);

private:
    std::vector<std::unique_ptr<MissionTask>> tasks;
    gui_elements::CListBoxGuiElement* list = nullptr;
    gui_elements::GuiElement* description = nullptr;
    LevelHudPart* hud;
    bool leftPanelWasExpanded = false;
};
