/** @file ControlGroupsTest.cpp Check-box and radio-button groups: selection tables, the names text and what is passed on. */
#include "GameSupport.h"

#include "gui/game/ControlGroups.h"
#include "gui/widgets/CheckBoxGuiElement.h"

using namespace guitest;

namespace {

/// Hears a group's events.
struct GroupListener : gui_elements::ActionListener {
    // A missing event is recorded as "(none)" instead of being dereferenced, so it would show up
    // in the list rather than crash the test.
    void actionPerformed(ActionEvent* event) override { heard.push_back(event ? event->command : "(none)"); }
    std::vector<std::string> heard;
};

class ControlGroupsTest : public GameFixture {
protected:
    CCheckBoxGuiElement* box(const std::string& name) { return root<CCheckBoxGuiElement>("CheckBox", name, 0, 0, 100, 16); }
    std::string checkedOf(const std::vector<CCheckBoxGuiElement*>& boxes)
    {
        // One digit per control, in the order of the vector, lets a single comparison check the
        // whole group: a and c checked out of a, b, c reads "101".
        std::string s;
        for (auto* b : boxes) s += b->getState() ? '1' : '0';
        return s;
    }
    std::string pressedOf(const std::vector<ButtonGuiElement*>& buttons)
    {
        std::string s;
        for (auto* b : buttons) s += b->isPressed() ? '1' : '0';
        return s;
    }
};

}  // namespace

TEST_F(ControlGroupsTest, CheckBoxGroupsFollowTheirClicksAndChecks)
{
    // An exclusive group makes the boxes match the command it receives, so "zzz", which fits no
    // box, leaves all of them unchecked. A free group changes the one box named. The last checked
    // name is set by check() alone: clicks leave it empty, and so does a check for a name that
    // isn't in the group.
    const struct {
        const char* what;
        bool exclusive;
        std::vector<std::string> steps;  // "click:<box>" or "check:<box>" or "event:<command>"
        std::string checked;             // a, b, c in name order
        std::string lastChecked;
    } cases[] = {
        {"exclusive click leaves one", true, {"click:b"}, "010", ""},
        {"exclusive second click moves it", true, {"click:b", "click:c"}, "001", ""},
        {"exclusive check", true, {"check:a", "check:c"}, "001", "c"},
        {"exclusive unknown command clears all", true, {"click:a", "event:zzz"}, "000", ""},
        {"free clicks add up", false, {"click:a", "click:c"}, "101", ""},
        {"free click toggles back", false, {"click:a", "click:a"}, "000", ""},
        {"free check keeps others", false, {"click:b", "check:a"}, "110", "a"},
        {"check of an unknown name", false, {"check:zzz"}, "000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CCheckBoxGuiElement*> boxes{box("a"), box("b"), box("c")};
        // Box b is checked before it joins, so the "000" expected below shows that joining resets
        // a box and does not just find it unchecked.
        boxes[1]->setState(true, false, nullptr);
        CheckBoxContainer group(c.exclusive);
        GroupListener listener;
        group.addListener(&listener);
        // The boxes join as c, a, b, so nothing that follows can depend on the order of joining.
        for (auto* b : {boxes[2], boxes[0], boxes[1]}) group.addCheckBox(b);
        EXPECT_EQ(checkedOf(boxes), "000") << "boxes join unchecked";
        // Counts the steps that reach the group as an event. check() is left out because it
        // changes the boxes without telling the listeners; a row with checks alone expects to hear
        // nothing.
        size_t clicks = 0;
        for (const std::string& step : c.steps) {
            const std::string what = step.substr(0, step.find(':')), name = step.substr(step.find(':') + 1);
            if (what == "click") {
                // A real click sends the event from the box to the group, so this also covers the
                // group having registered itself with the box.
                click(registry->getElement(name));
                ++clicks;
            } else if (what == "check") {
                group.check(name);
            } else {
                // The event is handed straight to the group, which allows a command that no box
                // could send.
                ActionEvent e;
                e.command = name;
                group.actionPerformed(&e);
                ++clicks;
            }
        }
        EXPECT_EQ(checkedOf(boxes), c.checked);
        EXPECT_EQ(group.getLastCheckedName(), c.lastChecked);
        EXPECT_EQ(listener.heard.size(), clicks) << "each event is passed on once";
        // The boxes are deleted while the group is still alive, so it has to drop its pointers to
        // them by itself. This also frees the names a, b and c for the next row.
        registry->destroyAll(false);
        flush();
        EXPECT_EQ(group.size(), 0u) << "deleted boxes leave the group";
    }
}

TEST_F(ControlGroupsTest, TheCheckedNamesComeInNameOrder)
{
    CheckBoxContainer group(false);
    for (const char* name : {"b", "a", "c"}) group.addCheckBox(box(name));
    // A name without an element and an element of another type are both skipped, which is why the
    // size stays at three.
    group.addCheckBox("NoSuchBox");
    group.addCheckBox(root<PanelGuiElement>("Panel", "NotABox", 0, 0, 1, 1));
    EXPECT_EQ(group.size(), 3u);
    // c is checked before a, yet the text reads "a c": the order comes from the names, not from
    // the time of checking. The names are joined by single spaces with none at the end.
    group.check("c");
    group.check("a");
    EXPECT_EQ(group.getCheckedNamesText(), "a c");
    EXPECT_EQ(group.getCheckedNames(), (std::vector<std::string>{"a", "c"}));
    group.setAllChecked(true);
    EXPECT_EQ(group.getCheckedNamesText(), "a b c");
    group.removeAll();
    EXPECT_EQ(group.getCheckedNamesText(), "");
}

TEST_F(ControlGroupsTest, RadioGroupsKeepExactlyTheSelectedButtonPressed)
{
    std::vector<ButtonGuiElement*> buttons{button("r1"), button("r2"), button("r3")};
    RadioBtnContainer group;
    GroupListener listener;
    group.addListener(&listener);
    for (auto* b : buttons) group.addButton(b);
    // A joined button must not change its pressed state on its own when clicked. The group sets
    // the state of all its buttons, and a button toggling itself as well would work against that.
    EXPECT_FALSE(buttons[0]->getAutoChange());
    // The steps run on the same group, each starting from the state before it. "zzz" leaves r3
    // pressed, unlike an exclusive check-box group, where an unknown command clears everything.
    // Selecting r1 again keeps it pressed instead of releasing it.
    const struct {
        const char* step;
        std::string pressed;
    } steps[] = {
        {"select:r2", "010"}, {"click:r3", "001"}, {"select:zzz", "001"}, {"click:r1", "100"}, {"select:r1", "100"},
    };
    for (const auto& s : steps) {
        const std::string step = s.step, what = step.substr(0, step.find(':')), name = step.substr(step.find(':') + 1);
        if (what == "click")
            click(registry->getElement(name));
        else
            group.select(name);
        EXPECT_EQ(pressedOf(buttons), s.pressed) << s.step;
    }
    EXPECT_EQ(group.getSelectedName(), "r1");
    // Two of the five steps are clicks, and those are all the listener hears. Calling select()
    // presses a button silently.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"r3", "r1"}));

    // Only action events travel on, and a missing event is ignored.
    ActionEvent notAnAction(GE_MOUSE_CLICKED);
    // The command names a real button, so the group's reaction to the command and the passing on
    // of the event can be seen apart: the selection moves to r2 while the listener's count stays
    // at two.
    notAnAction.command = "r2";
    group.actionPerformed(&notAnAction);
    group.actionPerformed(nullptr);
    EXPECT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(group.getSelectedName(), "r2") << "the group itself still follows the command";
}
