/** @file MissionTaskList.cpp The mission's tasks, their states and their window. */
#include "tacticlevel/mission/MissionTaskList.h"

#include <cstdio>

#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"
#include "core/maths/Colour.h"
#include "core/text/StringTable.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"

namespace {

// Keeps the mission's tasks and mirrors them in a modal window. Changes of a task touch the stored
// record alone; refreshList() copies the records into the list box, when the window opens and
// after a save is loaded. The list and description elements are borrowed from the interface and
// may be null, in which case the tasks go on without display. A save holds the text key instead of
// the texts, and loading fetches them again through addTask(). The left panel's state is
// remembered on opening and used by both ways of closing.
gui_elements::GuiElement* taskListElement(const char* name)
{
    gui_elements::GuiManager* gui = gui_elements::GuiManager::instance();
    return gui ? gui->getElement(name) : nullptr;
}

}  // namespace

MissionTaskList::MissionTaskList(LevelHudPart* levelHud) : gui_elements::CModalOverlay(true), hud(levelHud)
{
    registerButton("TaskListClose");
    // The cast leaves null for a missing element as well as for one that is no list box.
    list = dynamic_cast<gui_elements::CListBoxGuiElement*>(taskListElement("TasksList"));
    if (list) {
        list->selectItem(0);
        // The class has several bases, so the cast names the one the list box is to call; the
        // destructor passes the same pointer to take it off.
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    }
    description = taskListElement("TaskDescription");
    if (description) {
        description->setCaption(L"");
        description->show();
    }
}

// The stored list pointer is compared with what the interface returns now and is followed only
// when the two agree, so an element already deleted is not touched.
MissionTaskList::~MissionTaskList()
{
    clearTasks();
    // The list may have gone with the interface before the level.
    if (list && taskListElement("TasksList") == list) list->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
}

// The title and body are looked up here once and stored. Names are not checked for duplicates: a
// second task of the same name is listed, but the functions that go by name reach the first.
void MissionTaskList::addTask(const std::string& name, const std::string& textKey, int kind)
{
    auto task = std::make_unique<MissionTask>();
    task->name = name;
    task->textKey = textKey;
    task->title = GetRecordTitle(textKey);
    task->text = GetRecordText(textKey);
    task->kind = kind;
    tasks.push_back(std::move(task));
}

// Each task has its own allocation, so the pointer stays valid while further tasks are added;
// clearTasks() and load() end it.
MissionTask* MissionTaskList::findTask(const std::string& name)
{
    for (const auto& task : tasks)
        if (task->name == name) return task.get();
    return nullptr;
}

// An unknown name is ignored. The last call wins: a failed task can still turn completed, and a
// repeated completion replaces the reward.
void MissionTaskList::setTaskCompleted(const std::string& name, int value)
{
    if (MissionTask* task = findTask(name)) {
        task->state = 1;
        task->value = value;
    }
}

void MissionTaskList::setTaskFailed(const std::string& name)
{
    // The value stays as it was; the statistics credit a reward in state 1 alone, so it has no
    // effect there.
    if (MissionTask* task = findTask(name)) task->state = 2;
}

bool MissionTaskList::isTaskCompleted(const std::string& name)
{
    const MissionTask* task = findTask(name);
    return task && task->state == 1;
}

void MissionTaskList::clearTasks() { tasks.clear(); }

void MissionTaskList::save(const AttrHolder& node) const
{
    if (!node) return;
    char key[32];
    int index = 0;
    for (const auto& task : tasks) {
        // The index makes the keys unique even when tasks share a name: Task000000, Task000001 and
        // so on. The zero padding keeps their alphabetical order equal to the list's order.
        std::snprintf(key, sizeof key, "Task%06d", index++);
        const AttrHolder record = node.getObjectAttribute(key, true);
        record.getStringAttribute("Name", true)->setValue(task->name);
        record.getStringAttribute("TextKey", true)->setValue(task->textKey);
        record.getIntAttribute("Kind", true)->setValue(task->kind);
        record.getIntAttribute("State", true)->setValue(task->state);
        record.getIntAttribute("Value", true)->setValue(task->value);
    }
}

void MissionTaskList::load(const AttrHolder& node)
{
    // The map's load made the list afresh and the script's Init, which adds the tasks, ran before the save.
    if (!node) return;
    clearTasks();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const AttrHolder record = node.getObjectAttribute(it->first, false);
        const Attr::StringPtr name = record ? record.getStringAttribute("Name", false) : Attr::StringPtr();
        const Attr::StringPtr textKey = record ? record.getStringAttribute("TextKey", false) : Attr::StringPtr();
        const Attr::IntPtr kind = record ? record.getIntAttribute("Kind", false) : Attr::IntPtr();
        const Attr::IntPtr state = record ? record.getIntAttribute("State", false) : Attr::IntPtr();
        const Attr::IntPtr value = record ? record.getIntAttribute("Value", false) : Attr::IntPtr();
        // "Value" is not required and falls back to 0 below. The state must lie in 0 to 2, so a
        // record with state 3 is left out, while any kind is accepted.
        if (!name || !textKey || !kind || !state || state->getValue() < 0 || state->getValue() > 2) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "MissionTaskList::load: the task record \"" << it->first << "\" is damaged and left out";
            OCC::LogStream::endl(log);
            continue;
        }
        // addTask() appends exactly one task, so back() is the one just read. Its state is set
        // directly, because a lookup by name would hit the first of two tasks that share one.
        addTask(Attr::getStringValue(name, ""), Attr::getStringValue(textKey, ""), int(kind->getValue()));
        tasks.back()->state = int(state->getValue());
        tasks.back()->value = value ? int(value->getValue()) : 0;
    }
    refreshList();
}

const char* MissionTaskList::pictureOf(int state)
{
    switch (state) {
    case 1: return "tl_sq_p_passed";
    case 2: return "tl_sq_p_no_passed";
    default: return "";
    }
}

Colour MissionTaskList::colourOf(int state, bool primary)
{
    // Secondary tasks get the same hues at 0.7 strength: a completed one is (0, 0.7, 0), an open
    // one grey instead of white.
    const float full = primary ? 1.0f : 0.7f;
    switch (state) {
    case 1: return Colour(0, full, 0, 1);
    case 2: return Colour(full, 0, 0, 1);
    default: return Colour(full, full, full, 1);
    }
}

void MissionTaskList::refreshList()
{
    if (!list) return;
    list->clear();
    for (const auto& task : tasks) {
        // The task's body travels as the item's tool tip, where mouseClicked() reads it back, so
        // the list needs no link to the task.
        const int item = list->addPictureItem(task->title, pictureOf(task->state), -1, task->text);
        list->setItemColour(item, colourOf(task->state, task->kind == 0));
    }
    if (tasks.empty()) return;
    list->selectItem(0);
    if (description) description->setCaption(tasks.front()->text);
}

void MissionTaskList::show(bool on)
{
    if (on) {
        // Without its window there is nothing to open, and the left panel must not go for it.
        if (!getOverlay() || isVisible()) return;
        // The panel's state has to be read before the panel is hidden. The visibility test above
        // guards it: a second opening would find the panel already hidden and forget that it was
        // expanded.
        leftPanelWasExpanded = hud && hud->leftPanelExpanded();
        if (hud) hud->showLeftPanel(false);
        // Tasks may have changed since the last opening, and those changes do not reach the list
        // by themselves.
        refreshList();
        CModalOverlay::show(nullptr, true);
    } else {
        if (leftPanelWasExpanded && hud) hud->showLeftPanel(true);
        LevelShell::current().hideOverlay("TaskList");
    }
}

void MissionTaskList::close(const std::string& buttonName)
{
    // Closing from within the window comes through here and not through show(false), so the panel
    // is brought back in both places.
    if (leftPanelWasExpanded && hud) hud->showLeftPanel(true);
    gui_elements::CModalOverlay::close(buttonName);
}

gui_elements::Overlay* MissionTaskList::getOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay("TaskList") : nullptr;
}

void MissionTaskList::mouseClicked(gui_elements::MouseEvent& event)
{
    // Parameter 2 is the double click. An event that something else has consumed does not close
    // the window and is handled as a plain click.
    if (event.parameter == 2 && !event.consumed) {
        close("MainMenuBtnMissionStart");
        return;
    }
    if (!list || !description) return;
    // The item comes from the list's current selection, not from the event. Without a selected
    // item the description keeps its text.
    if (const gui_elements::CListBoxItem* item = list->getItem(list->getSelectedIndex())) description->setCaption(item->toolTip);
}
