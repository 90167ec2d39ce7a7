/** @file MissionStats.cpp The statistics window of a mission: the player's level, the progress to the next and the tasks. */
#include "tacticlevel/level/CTacticLevel.h"

#include <string>

#include "core/maths/Colour.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/drawing/Font.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/mission/MissionTaskList.h"

namespace {

// Fills the statistics text at the end of a mission. The filling first credits the rewards of
// completed tasks to the local player, then works out the old and new rank from the experience
// before and after, so the credit has to come first. The page is built from top to bottom: rank
// lines, the progress bar beside the text, then the primary and secondary tasks. Fixed wording
// comes from string table records, whose named widgets are set right after their record is
// appended. The layout is brought up to date once, at the end.
constexpr const char* kLineFont = "Impact16Real";
constexpr float kLineWidth = 366.0f;
const Colour kStatsWhite(1, 1, 1, 1);

void appendRecord(gui_elements::HyperTextGuiElement& text, const std::string& key)
{
    if (const ArgStringTable* table = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = table->findRecord(key);
        FillHyperTextFromRecord(text, record.markup, record.attributes, true, kStatsWhite);
    }
}

// Gives −1 when there is no font manager, no such font or the measuring fails. The wide characters
// are copied one for one into UTF-16 units, the form the font takes.
int textWidth(const std::wstring& line)
{
    gui_elements::FontManager* fonts = gui_elements::FontManager::instance();
    gui_elements::Font* font = fonts ? fonts->getFont(kLineFont) : nullptr;
    int width = 0, height = 0;
    if (!font || !font->measureText(std::u16string(line.begin(), line.end()), width, height)) return -1;
    return width;
}

/// The line centred in the window's width by spaces in front, measured in the line's font.
std::wstring centred(const std::wstring& line)
{
    const int width = textWidth(line), space = textWidth(L" ");
    // A space of zero width would make the division below divide by zero, and a failed measurement
    // gives −1; in both cases the line stays uncentred.
    if (width < 0 || space <= 0) return line;
    const int count = (int(kLineWidth) - width) / (2 * space);
    return count > 0 ? std::wstring(size_t(count), L' ') + line : line;
}

void appendLine(gui_elements::HyperTextGuiElement& text, const std::wstring& line, const wchar_t* colour)
{
    // The font name is spelled out again because this string is wide and kLineFont is narrow. The
    // two must stay equal, or the line is measured in one font and drawn in another. The colour is
    // text of four numbers, such as "0 0.7 0 1".
    const std::wstring attributes = std::wstring(L"def%color=[") + colour + L"], def%font=[" + L"Impact16Real" +
                                    L"], def%ind=[17], def%tab=[-17]";
    FillHyperTextFromRecord(text, HyperTextMarkup(centred(line)), HyperTextAttributes(attributes), false, kStatsWhite);
    text.addLineBreak();
}

gui_elements::ht_elem::HTTextWidget* textWidget(gui_elements::HyperTextGuiElement& text, const std::string& name)
{
    return dynamic_cast<gui_elements::ht_elem::HTTextWidget*>(text.findWidget(name));
}

/// Sets a widget of the line just appended (its name is then free for the next line's).
void setWidget(gui_elements::HyperTextGuiElement& text, const std::string& name, const std::wstring& value, uint32_t colour)
{
    // Colour 0 means "keep the colour of the record". The text below is set by name, whether or
    // not the widget was found here.
    if (gui_elements::ht_elem::HTTextWidget* widget = textWidget(text, name); widget && colour != 0) widget->setColour(colour);
    text.setWidgetText(name, value, "", true);
}

gui_elements::GuiElement* boxElement(gui_elements::HyperTextGuiElement& text, const std::string& name)
{
    // The progress bar and its caption are not part of the text; they are its siblings, found
    // through the common parent.
    gui_elements::GuiContainer* box = text.getParent();
    return box ? box->getChild(name) : nullptr;
}

}  // namespace

void CTacticLevel::fillMissionStats(gui_elements::HyperTextGuiElement* text)
{
    LevelShell& shell = LevelShell::current();
    TLPlayer* local = getTLPlayer(localPlayerId);
    const int initial = shell.initialExperience();
    // Completed tasks credit their reward to the local player (a second filling credits again); a lost
    // battle stores nothing, so its statistics show the rank as it stays.
    const auto* tasks = taskList ? &taskList->getTasks() : nullptr;
    // A battle still undecided does not count as lost, so its completed tasks are credited too.
    const bool lost = resultDecided && !won;
    if (local && tasks && !lost)
        for (const auto& task : *tasks)
            if (task->state == 1) local->addExperience(task->value);
    if (!text) return;
    // Read after the crediting above, so it includes the new rewards. Without a local player it
    // equals the initial experience, both ranks agree and the heading is that of an unchanged
    // rank.
    const int experience = local ? local->getExperience() : initial;
    const int newLevel = TLPlayer::levelOfExperience(experience);
    const int oldLevel = TLPlayer::levelOfExperience(initial);
    text->setHorizontalCentering(false);
    text->setVerticalCentering(false);

    appendRecord(*text, "ids_slbs_empty");
    appendLine(*text, GetString(oldLevel == newLevel ? "IDS_CUR_RANK" : "IDS_NEW_RANK"), L"1 1 1 1");
    appendLine(*text, GetString(TLPlayer::rankKey(newLevel)), L"0 0.7 0 1");

    gui_elements::GuiElement* bar = boxElement(*text, "ProgressBar1");
    gui_elements::GuiElement* barText = boxElement(*text, "ProgressBarText");
    int cur = 0, next = 0;
    TLPlayer::levelPoints(newLevel, cur);
    // No points for the following rank means that the highest one is reached: the bar, its caption
    // and the "to next rank" line all go.
    if (!TLPlayer::levelPoints(newLevel + 1, next)) {
        if (bar) bar->hide();
        if (barText) barText->hide();
    } else {
        if (auto* progress = dynamic_cast<gui_elements::ProgressBarGuiElement*>(bar)) {
            // The bar shows the share of the way from this rank to the next. With ranks at 1000
            // and 3000, an experience of 1500 gives 500 / 2000 = 0.25. Equal thresholds would
            // divide by zero and show a full bar instead.
            progress->setProgress(next != cur ? float(experience - cur) / float(next - cur) : 1.0f, false, true);
            progress->show();
        }
        if (barText) {
            // The caption gives total experience, not the part within the rank: 1500/3000 in the
            // example above.
            barText->setCaption(std::to_wstring(experience) + L"/" + std::to_wstring(next));
            barText->show();
        }
        appendRecord(*text, "ids_slbs_empty");
        appendRecord(*text, "IDS_TO_NEXT_RANK");
    }
    appendRecord(*text, "ids_slbs_empty");

    bool anySecondary = false;
    if (tasks)
        for (const auto& task : *tasks) anySecondary |= task->kind != 0;
    for (const bool primary : {true, false}) {
        // The primary heading appears even without a task below it, while the secondary section is
        // dropped whole when no task is secondary.
        if (!primary && !anySecondary) break;
        if (!primary) appendRecord(*text, "ids_slbs_empty");
        appendRecord(*text, primary ? "IDS_STATS_PRIMARY_TASKS" : "IDS_STATS_SECONDARY_TASKS");
        if (gui_elements::ht_elem::HTTextWidget* space = textWidget(*text, "space")) space->setFont("Verdana12");
        text->setWidgetText("space", L"  ", "", true);
        appendRecord(*text, "ids_slbs_empty");
        if (!tasks) continue;
        for (const auto& task : *tasks) {
            if ((task->kind == 0) != primary) continue;
            appendRecord(*text, "IDS_MISSION_TASK_LINE");
            // State 1 alone counts as success here; a task still open (0) is listed as failed
            // together with those in state 2. Each branch sets all three widgets of the row and
            // blanks the one it has no use for.
            if (task->state == 1) {
                setWidget(*text, "task", L" " + task->text, 0xFF00C000u);
                setWidget(*text, "result", L"", 0);
                setWidget(*text, "exp", L"+ " + std::to_wstring(task->value) + L"exp", 0);
            } else {
                setWidget(*text, "task", L" " + task->text, 0xFFFF0000u);
                setWidget(*text, "result", GetString("IDS_MISSION_TASK_FAILED"), 0xFFFF0000u);
                setWidget(*text, "exp", L"", 0);
            }
        }
    }
    text->updateLayout(true);
}
