/** @file SLStrategicQuestManager.cpp The quest manager: its lists, the day, activation, endings, descriptions, the save. */
#include "StrategicLevel/quests/SLStrategicQuestManager.h"

#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Without a level the date is the fixed GameDate(0, 1, 1), so an activated quest still gets an end
// date, counted from there.
GameDate today()
{
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    return level ? level->getCurrentDate() : GameDate(0, 1, 1);
}


// Splits an "Ancestor" parameter into a flat list that callers read in pairs: a quest id at an
// even index, its outcome word right after it.
std::vector<std::string> splitItems(const std::string& text) { return SplitString(text, ", "); }

/// The button script that answers the quest box: accept first, then decline.
std::string answerScript(const std::string& first, const std::string& second, const std::string& id)
{
    // The id becomes part of Lua source, so it has to be quoted as a Lua literal before it is
    // joined in.
    const std::string quoted = ScriptMgr::LuaQuote(id);
    return first + "|sl_complete_quick_quest(" + quoted + ", true)|" + second + "|sl_complete_quick_quest(" + quoted + ", false)";
}

}  // namespace

// Sorts the story's quest table into waiting lists by "Type". Each quest is owned by one list at a
// time, and its later life is a move between lists: waiting, active, then completed or back to the
// random pool. The params pointer is kept and loadQuests reads the table through it again, so the
// tree must outlive the manager.
SLStrategicQuestManager::SLStrategicQuestManager(const OIP::IAttribute* params, const std::string& ownerKey,
                                                 const std::string& tutorialFilter, uint32_t seed)
    : m_params(params), m_ownerKey(ownerKey), m_rng(seed)
{
    s_current = this;
    drawRandomPeriod();
    // A missing variable leaves the quests enabled.
    IsEnabled = !(slcvars::sl_quest_disable && slcvars::sl_quest_disable->getBool());
    m_historic.reserve(50);
    m_random.reserve(10);
    m_active.reserve(10);
    const OIP::IAttribute* table = params ? params->findChild("Quests") : nullptr;
    for (uint32_t i = 0; table && i < table->childCount(); ++i) {
        const OIP::IAttribute* entry = table->childAt(i);
        const std::string type = slquests::EntryString(entry, "Type");
        const std::string id = entry->name().c_str();
        if (type == "Historic") {
            // A historic quest belongs to the player whose key stands before the first underscore
            // of its id: for owner "A", "A_x" is taken and "AB_x" is not.
            const std::vector<std::string> pieces = SplitString(id, "_");
            if (!pieces.empty() && pieces.front() == ownerKey) m_historic.push_back(std::make_unique<SLHistoricQuest>(entry));
        } else if (type == "Random") {
            m_random.push_back(std::make_unique<SLRandomQuest>(entry));
        } else if (type == "Tutorial") {
            // An empty filter admits no tutorial quest. Otherwise the filter may match anywhere in
            // the id, and one match is enough to put the whole manager into tutorial mode.
            if (!tutorialFilter.empty() && id.find(tutorialFilter) != std::string::npos) {
                m_tutorial.push_back(std::make_unique<SLTutorialQuest>(entry));
                setTutorialMode(true);
            }
        }
    }
    // updateTutorialQuests starts the first quest that may run, so this order matters. Quests
    // compare by their ancestor text, those without one come first, and equal ones keep the
    // table's order.
    std::stable_sort(m_tutorial.begin(), m_tutorial.end(),
                     [](const auto& a, const auto& b) { return a->getParam("Ancestor") < b->getParam("Ancestor"); });
    if (!m_tutorial.empty()) SLQuestsUiFace::get().setTutorialGameMode();
    // The cast holds because this list is filled with SLHistoricQuest objects alone. Quests of the
    // same date keep the table's order, which decides which of them is tried first.
    std::stable_sort(m_historic.begin(), m_historic.end(), [](const auto& a, const auto& b) {
        return GameDate::compare(static_cast<const SLHistoricQuest&>(*a).Date, static_cast<const SLHistoricQuest&>(*b).Date) < 0;
    });
    registerLua();
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) m_globalParams = scripts->createTableObject();
}

SLStrategicQuestManager::~SLStrategicQuestManager()
{
    // The window is closed while the quests still exist, before clear() destroys them.
    if (hideWindow) hideWindow();
    clear();
    unregisterLua();
    // A manager created later may already have taken the slot; it must stay current when this one
    // goes.
    if (s_current == this) s_current = nullptr;
}

void SLStrategicQuestManager::drawRandomPeriod()
{
    const int base = slcvars::sl_RandomQuestBasePeriod ? slcvars::sl_RandomQuestBasePeriod->getInt() : 60;
    // The remainder adds at most 14 days, so with the default base of 60 the wait is no longer
    // than 74 days.
    m_randomPeriod = base + m_rng.next() % 15;
}

// The cheat variable holds the id of the wanted quest, so an empty one means no cheat. Names other
// than "random" select the historic variable. The recording face reports no developer mode, which
// makes this false in headless runs.
bool SLStrategicQuestManager::developer(const char* cheat) const
{
    const CVar* variable = nullptr;
    if (std::string(cheat) == "random") variable = slcvars::sl_cheatGenerateRandomQuest;
    else variable = slcvars::sl_cheatGenerateHistoricQuest;
    return SLQuestsUiFace::get().developerMode() && variable && !variable->getString().empty();
}

void SLStrategicQuestManager::clear()
{
    resetGlobalParams();
    m_active.clear();
    m_historic.clear();
    m_completed.clear();
    m_random.clear();
    m_tutorial.clear();
}

// --- lists

std::vector<std::string> SLStrategicQuestManager::questIds(const QuestList& list)
{
    std::vector<std::string> ids;
    ids.reserve(list.size());
    for (const auto& quest : list) ids.push_back(quest->getId());
    return ids;
}

SLQuest* SLStrategicQuestManager::findQuestInList(const std::string& id, const QuestList& list)
{
    for (const auto& quest : list)
        if (quest->getId() == id) return quest.get();
    return nullptr;
}

// Active quests are searched first. The waiting tutorial quests are not searched, so a tutorial
// quest is found here once it has been activated or completed.
SLQuest* SLStrategicQuestManager::findQuest(const std::string& id) const
{
    for (const QuestList* list : {&m_active, &m_historic, &m_completed, &m_random})
        if (SLQuest* quest = findQuestInList(id, *list)) return quest;
    return nullptr;
}

// Compares addresses and never reads through the pointer, so a quest that no list holds gives
// null.
SLStrategicQuestManager::QuestList* SLStrategicQuestManager::listOf(const SLQuest* quest)
{
    for (QuestList* list : {&m_active, &m_historic, &m_completed, &m_random, &m_tutorial})
        for (const auto& held : *list)
            if (held.get() == quest) return list;
    return nullptr;
}

std::unique_ptr<SLQuest> SLStrategicQuestManager::take(const SLQuest* quest)
{
    QuestList* list = listOf(quest);
    if (!list) return nullptr;
    for (auto it = list->begin(); it != list->end(); ++it)
        if (it->get() == quest) {
            // Ownership has to leave the slot before erase destroys it. The quest object itself
            // does not move in memory, so raw pointers to it stay valid while the result lives.
            std::unique_ptr<SLQuest> taken = std::move(*it);
            list->erase(it);
            return taken;
        }
    return nullptr;
}

void SLStrategicQuestManager::returnToRandomPool(std::unique_ptr<SLQuest> quest)
{
    // The quest can be drawn again later, so the status and time of its last run are reset before
    // it rejoins the pool.
    quest->Status = qsInactive;
    quest->resetTime();
    m_random.push_back(std::move(quest));
}

void SLStrategicQuestManager::retire(SLQuest* quest)
{
    // A script the ending ran may have moved the quest already: then it stays where the script put it.
    if (listOf(quest) != &m_active) return;
    // Random quests go back to be drawn again. The others are kept with their final status,
    // because later quests look up their ancestors in m_completed.
    std::unique_ptr<SLQuest> taken = take(quest);
    if (taken->isRandom())
        returnToRandomPool(std::move(taken));
    else
        m_completed.push_back(std::move(taken));
}

// --- the day

void SLStrategicQuestManager::dailyUpdate()
{
    PROFILE_SCOPE("SLQuestManager::dailyUpdate");
    if (!IsEnabled) return;
    // While the computer plays for the player the whole quest day is skipped, so running quests
    // are not checked either.
    if (const SLPlayersManager* players = SLPlayersManager::getInstance(); players && players->isMyPlayerAIEnabled()) return;
    // A day on which a quest ended starts no new one through this path.
    if (updateActiveQuests()) return;
    if (isTutorialMode())
        updateTutorialQuests();
    else if (!updateHistoricQuests())
        updateRandomQuests();
}

bool SLStrategicQuestManager::updateActiveQuests()
{
    if (isTutorialMode()) updateLighting();
    bool changed = false;
    // Works on a copy of the ids because endings and their scripts change m_active during the
    // loop. Each id is looked up again, and one that has gone is skipped.
    for (const std::string& id : questIds(m_active)) {
        SLQuest* quest = findQuestInList(id, m_active);
        // A true result from the quest's own update means it is still running.
        if (!quest || quest->dailyUpdate()) continue;
        changed = true;
        // The ending must come before retire, which sets a random quest's status back to inactive
        // while finishQuest still needs to tell success from failure.
        finishQuest(*quest);
        retire(quest);
    }
    return changed;
}

bool SLStrategicQuestManager::checkActivationConditions(SLQuest& quest)
{
    const std::string text = quest.getParam("AvailableCondition");
    // A quest without a condition is available.
    if (text.empty()) return true;
    OCC::LogStream::writeLine("WARNING", "SLQuestManager::checkActivationConditions " + quest.getParam("Id"));
    // The quest's parameters are put into the condition text before it runs. A nil result counts
    // as available; otherwise the global function sl_quests_check_condition decides, and its
    // answer must be true.
    if (slquests::RunConditionChunk(slquests::ApplyParams(text, quest.getDescription())).isNil()) return true;
    return ScriptMgr::CallLuaGlobal("sl_quests_check_condition").isTrue();
}

void SLStrategicQuestManager::activateQuest(std::unique_ptr<SLQuest> owned)
{
    SLQuest* quest = owned.get();
    // The quest joins m_active before its activation script runs, so that the script can find it
    // there and end it. The raw pointer survives the move, since only the owning pointer changes
    // place.
    m_active.push_back(std::move(owned));
    quest->Status = qsActive;
    quest->EndDate = today();
    // The deadline counts from the day of activation: with Time 30 it lies 30 days after today.
    quest->EndDate.addDays(quest->Time);
    // The id is copied because the script may end the quest, and both the check below and the log
    // line still need it.
    const std::string id = quest->getId();
    slquests::RunChunk(slquests::ApplyParams(quest->getParam("OnActivation"), quest->getDescription()));
    // The activation's script may have ended the quest at once; the box is only for a quest still running.
    if (findQuestInList(id, m_active) == quest) openQuestBox(*quest);
    OCC::LogStream::writeLine("MESSAGE", "SLQuests#\tactivateQuest" + id);
}

void SLStrategicQuestManager::openQuestBox(SLQuest& quest)
{
    // A box left from an earlier quest is closed first.
    if (hideWindow) hideWindow();
    SLQuestsUiFace& ui = SLQuestsUiFace::get();
    std::wstring caption;
    if (quest.isHistoric()) caption = GetString("IDS_HistoricalQuest");
    else if (quest.isRandom()) caption = GetString("IDS_RandomQuest");
    const std::string id = quest.getId();
    gui_elements::HyperTextGuiElement* text = nullptr;
    if (isTutorialMode()) {
        if (quest.isQuick())
            text = ui.showQuestBox(caption, 0, "OK|sl_complete_quick_quest(" + ScriptMgr::LuaQuote(id) + ", true)", "IDS_OK");
        else
            text = ui.showQuestBox(caption, 1, answerScript("Yes", "No", id), "IDS_SKIP,IDS_OK");
    } else if (!quest.isQuick()) {
        // A quest that is not quick gets no answering script: its daily check decides how it ends.
        text = ui.showQuestBox(caption, 0, "", "");
    } else if (quest.Time < 1) {
        // With no days to wait there is no postponing, so the player fulfils or denies now.
        // Fulfilling is offered only if the condition holds at this moment.
        text = ui.showQuestBox(caption, 1, answerScript("Yes", "No", id), "IDS_Fulfil,IDS_Deny");
        ui.setQuestBoxButtonEnabled("Yes", quest.checkCondition());
    } else {
        // The script names two buttons for a layout of three. The third, postpone, has no answer
        // attached, so the quest stays active until its deadline or a later answer.
        text = ui.showQuestBox(caption, 2, answerScript("Button1", "Button2", id), "IDS_Fulfil,IDS_Deny,IDS_Postpone");
        ui.setQuestBoxButtonEnabled("Button1", quest.checkCondition());
    }
    if (text && fillDescription) fillDescription(quest, *text);
}

bool SLStrategicQuestManager::updateHistoricQuests()
{
    const GameDate now = today();
    const bool dev = developer("historic");
    const std::string cheat = slcvars::sl_cheatGenerateHistoricQuest ? slcvars::sl_cheatGenerateHistoricQuest->getString() : "";
    for (const std::string& id : questIds(m_historic)) {
        auto* quest = static_cast<SLHistoricQuest*>(findQuestInList(id, m_historic));
        if (!quest) continue;
        // The date must match exactly. A quest whose day has gone by is left in the list and is
        // not picked up again by date.
        const bool candidate = GameDate::compare(quest->Date, now) == 0 || (dev && id == cheat);
        if (!candidate) continue;
        if (dev) {
            // The cheat moves the campaign to the quest's own date, so its deadline counts from
            // there, and the ancestor check is left out.
            if (CStrategicLevel* level = CStrategicLevel::getInstance()) level->setDate(quest->Date);
        } else {
            const std::vector<std::string> items = splitItems(quest->getParam("Ancestor"));
            bool passed = false;
            // An odd item without its outcome word names an ancestor that must have ended in any way.
            for (size_t k = 0; k < items.size() && !passed; k += 2) {
                // Here "passed" means passed over. For "Q1, fulfilment" the quest goes on if Q1
                // was fulfilled, and is held back if Q1 failed, was skipped or has not ended. With
                // several pairs, one that does not fit is enough to hold it back.
                const SLQuest* ancestor = findQuestInList(items[k], m_completed);
                const std::string word = k + 1 < items.size() ? items[k + 1] : "";
                passed = !ancestor || (ancestor->Status == qsFulfilled && word == "failure") ||
                         (ancestor->Status == qsFailed && word == "fulfilment") || ancestor->Status == qsSkipped;
            }
            if (passed) continue;
        }
        const bool available = checkActivationConditions(*quest);
        // The availability script may have moved the quest itself.
        if (findQuestInList(id, m_historic) != quest) continue;
        if (!available) {
            // An unavailable quest is closed for good as skipped, so it is not tried again and the
            // quests that name it as ancestor are held back too.
            quest->Status = qsSkipped;
            m_completed.push_back(take(quest));
            continue;
        }
        std::unique_ptr<SLQuest> taken = take(quest);
        // The cheat text is used up by an activation, otherwise the next update would look for the
        // same quest again.
        if (slcvars::sl_cheatGenerateHistoricQuest) slcvars::sl_cheatGenerateHistoricQuest->setString("");
        activateQuest(std::move(taken));
        // One quest starts per call. Another of the same date stays in the list and needs a
        // further call on that date.
        return true;
    }
    return false;
}

bool SLStrategicQuestManager::updateRandomQuests()
{
    const bool dev = developer("random");
    const bool option = CStrategicLevel::isGameplayOptionChecked("OptionsGameplay_RandomTasks_Check");
    // This return comes before the counter, so days with the option off do not count towards the
    // next random quest.
    if (!option && !dev) return false;
    ++m_dayCounter;
    if (!((m_dayCounter >= m_randomPeriod && !m_random.empty()) || dev)) return false;
    const std::string cheat = slcvars::sl_cheatGenerateRandomQuest ? slcvars::sl_cheatGenerateRandomQuest->getString() : "";
    std::vector<std::string> candidates = questIds(m_random);
    while (!candidates.empty()) {
        // Draws without putting back: with three candidates and the number 7 the index is 1, that
        // id is removed, and two remain. The loop therefore ends after as many tries as there were
        // candidates.
        const size_t pick = size_t(m_rng.next()) % candidates.size();
        const std::string id = candidates[pick];
        candidates.erase(candidates.begin() + long(pick));
        SLQuest* quest = findQuestInList(id, m_random);
        if (!quest) continue;
        quest->resetScriptParams();
        // The condition script runs before the cheat's id is compared, so in developer mode the
        // scripts of other drawn quests run as well.
        const bool accepted = checkActivationConditions(*quest) && (!dev || id == cheat);
        if (!accepted || findQuestInList(id, m_random) != quest) continue;
        activateQuest(take(quest));
        // Counter and period start anew only after an activation. If no candidate was accepted,
        // the counter stays past the period and the next day tries again.
        m_dayCounter = 0;
        if (slcvars::sl_cheatGenerateRandomQuest) slcvars::sl_cheatGenerateRandomQuest->setString("");
        drawRandomPeriod();
        return true;
    }
    return false;
}

bool SLStrategicQuestManager::generateRandomQuest()
{
    // A period of zero makes the day count pass at once. The gameplay option still applies, so
    // with it off and no cheat nothing is generated.
    m_randomPeriod = 0;
    const bool generated = updateRandomQuests();
    // Puts a real period back after the zero, also when nothing started. The day counter keeps its
    // value in that case, so with 12 days counted and a new period of 66, 54 remain.
    drawRandomPeriod();
    if (!generated) SLQuestsUiFace::get().showMessageBox(GetString("IDS_QuestCantGenerateRandom"), "");
    SLQuestsUiFace::get().playEventSound("Random", generated);
    return generated;
}

bool SLStrategicQuestManager::updateTutorialQuests()
{
    // Tutorial quests run one at a time.
    if (!m_active.empty()) return false;
    for (const std::string& id : questIds(m_tutorial)) {
        SLQuest* quest = findQuestInList(id, m_tutorial);
        if (!quest) continue;
        const std::string ancestorText = quest->getParam("Ancestor");
        // Ancestors are checked only if the text contains the word "fulfilment"; a quest without
        // it may start as soon as its turn comes.
        if (ancestorText.find("fulfilment") != std::string::npos) {
            const std::vector<std::string> items = splitItems(ancestorText);
            // A list that does not divide into pairs keeps the quest waiting.
            if (items.size() % 2) continue;
            bool passed = false;
            for (size_t k = 0; k + 1 < items.size() && !passed; k += 2) {
                const SLQuest* ancestor = findQuestInList(items[k], m_completed);
                // For "T1, fulfilment" the quest waits while T1 has not ended, and also if T1 was
                // skipped.
                passed = !ancestor || (ancestor->Status == qsSkipped && items[k + 1] == "fulfilment");
            }
            if (passed) continue;
        }
        activateQuest(take(quest));
        SLQuestsUiFace::get().updateMainBar();
        return true;
    }
    // Nothing is running and nothing could start, so the last quest's window is closed.
    if (hideWindow) hideWindow();
    return false;
}

void SLStrategicQuestManager::finishQuest(SLQuest& quest)
{
    const bool tutorial = isTutorialMode();
    // In tutorial mode a skipped quest takes the part of a failed one and leads to the penalty
    // texts and script.
    const bool failed = tutorial ? quest.Status == qsSkipped : quest.Status == qsFailed;
    const std::string kind = failed ? "Penalty" : "Bonus";
    const std::wstring kindDesc = getQuestDescText(quest, kind + "Desc");
    std::string key = failed ? "IDS_MSG_OnQuestFailed_" : "IDS_MSG_OnQuestFulfil_";
    std::string script = quest.getParam(kind);
    if (!script.empty()) {
        // Ending "1" selects the message that is followed by a description of the effect, "2" the
        // one without. A failed quest with both Penalty and PenaltyDesc gives
        // IDS_MSG_OnQuestFailed_1 and a second line of text.
        key += kindDesc.empty() ? "2" : "1";
        script = slquests::ApplyParams(script, quest.getDescription());
    } else {
        key += "2";
    }
    const std::wstring title = GetRecordTitle(quest.getParam("Desc"));
    std::wstring text = GetSpecString(key, L"\"" + title + L"\"", L"", L"");
    if (!script.empty() && !kindDesc.empty()) text += L"\n" + kindDesc;
    const std::string id = quest.getId();
    if (tutorial) {
        // No message box opens in a tutorial, so there is no button to carry the scripts and they
        // run here at once.
        slquests::RunChunk(slquests::ApplyParams(quest.getParam("Fulfilment"), quest.getDescription()));
        slquests::RunChunk(script);
    } else {
        // The leading space keeps this call apart from the bonus or penalty script before it.
        // Without such a script the button still runs the call.
        script += " sl_update_historic_quests()";
        // Outside a tutorial the bonus or penalty takes effect through the OK button, not in this
        // method.
        SLQuestsUiFace::get().showMessageBox(text, "MsgBox/OK|" + script);
    }
    PostGameMessage(7, failed ? "IDS_MSG_OnQuestFailure" : "IDS_MSG_OnQuestFulfilment", {SLMessageArg("quest", title, "")});
    SLQuestsUiFace::get().playEventSound(id, !failed);
}

void SLStrategicQuestManager::completeQuickQuest(const std::string& id, bool accepted)
{
    SLQuest* quest = findQuestInList(id, m_active);
    if (!quest) {
        // A box's button or a script may answer after the quest ended: there is nothing left to answer.
        OCC::LogStream::writeLine("WARNING", "SLQuestManager::completeQuickQuest: no active quest \"" + id + "\"");
        return;
    }
    const bool tutorial = isTutorialMode();
    if (accepted) {
        slquests::RunChunk(slquests::ApplyParams(quest->getParam("Fulfilment"), quest->getDescription()));
        // The fulfilment script may itself have ended the quest; then its status and ending are
        // already settled and must not be applied twice.
        if (findQuestInList(id, m_active) != quest) return;
        if (tutorial && m_tutorial.empty()) return;
    }
    if (tutorial) {
        // Declining in a tutorial changes nothing, and the quest goes on.
        if (!accepted) return;
        // A condition that always answers false can never be met by play, so the button is the way
        // to fulfil such a quest. With any other condition, pressing it means skipping. The text
        // is compared character for character.
        quest->Status = quest->getParam("Conditions") == "sl_quests_check_condition = function() return false end" ? qsFulfilled : qsSkipped;
    } else {
        quest->Status = accepted ? qsFulfilled : qsFailed;
    }
    finishQuest(*quest);
    // finishQuest runs scripts too, so the pointer is checked against the list again before it is
    // used.
    if (findQuestInList(id, m_active) != quest) return;
    const bool wasTutorial = quest->isTutorial();
    retire(quest);
    // The next tutorial quest follows at once instead of on the next day. retire has to come
    // first, because updateTutorialQuests starts nothing while a quest is active.
    if (wasTutorial) dailyUpdate();
}

// Sets the status and moves the quest between lists only: no script, message or sound. Besides an
// active quest it can end a historic one that has not started yet.
void SLStrategicQuestManager::completeQuestDbg(const std::string& id, bool ok)
{
    SLQuest* quest = findQuestInList(id, m_active);
    if (!quest) quest = findQuestInList(id, m_historic);
    if (!quest) return;
    quest->Status = ok ? qsFulfilled : qsFailed;
    std::unique_ptr<SLQuest> taken = take(quest);
    if (taken->isRandom())
        m_random.push_back(std::move(taken));
    else
        m_completed.push_back(std::move(taken));
}

// --- texts

std::wstring SLStrategicQuestManager::getQuestDescText(const SLQuest& quest, const std::string& attribute) const
{
    const std::string key = quest.getParam(attribute);
    if (key.empty()) return {};
    // The record's text is filled from "Params" first, and the optional script function then
    // receives that finished text and may replace it.
    std::wstring text = FormatWithArguments(GetRecordText(key), quest.getParam("Params"));
    const std::string func = quest.getParam("ParamsFunc");
    if (!func.empty()) {
        slquests::RunChunk(slquests::ApplyParams(func, quest.getDescription()));
        ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
        // The chunk is expected to define this global function. If it is nil, the text stays as it
        // is.
        if (scripts && !scripts->getGlobal("sl_quests_params_func").isNil()) {
            const ScriptMgr::LuaCallResult result =
                ScriptMgr::CallLuaGlobal("sl_quests_params_func", {scripts->createWStringObject(text)});
            // A function that failed leaves the text as the record gives it.
            if (result.ok() && result.value.isString()) text = StringToWString(result.value.getString());
        }
    }
    return text;
}

// --- the save

void SLStrategicQuestManager::storeList(const AttrHolder& node, const QuestList& list, const char* name) const
{
    // An empty list writes no node, and loadQuests reads a missing node as an empty list.
    if (list.empty()) return;
    const AttrHolder listNode = node.getObjectAttribute(name, true);
    // The position is the node's name, "0", "1" and so on, which lets loading restore the order.
    for (size_t i = 0; i < list.size(); ++i) list[i]->store(listNode.getObjectAttribute(std::to_string(i), true));
}

void SLStrategicQuestManager::store(const AttrHolder& root) const
{
    const AttrHolder node = root.getObjectAttribute("SLQuestManager", true);
    node.getBoolAttribute("IsEnabled", true)->setValue(IsEnabled);
    node.getBoolAttribute("TutorialMode", true)->setValue(isTutorialMode());
    storeList(node, m_historic, "Quests");
    storeList(node, m_active, "ActiveQuests");
    storeList(node, m_completed, "CompletedQuests");
    storeList(node, m_tutorial, "TutorialQuests");
    storeList(node, m_random, "RandomQuests");
}

std::unique_ptr<SLQuest> SLStrategicQuestManager::makeQuest(const std::string& className, const OIP::IAttribute* entry) const
{
    // These are the class names found in the save, not the "Historic", "Random" and "Tutorial" of
    // the story table. An unknown name gives null, which fails the load.
    if (className == "SLHistoricQuest") return std::make_unique<SLHistoricQuest>(entry);
    if (className == "SLRandomQuest") return std::make_unique<SLRandomQuest>(entry);
    if (className == "SLTutorialQuest") return std::make_unique<SLTutorialQuest>(entry);
    return nullptr;
}

bool SLStrategicQuestManager::loadQuests(const AttrHolder& node, QuestList& list, const char* name)
{
    if (!node) return false;
    list.clear();
    const AttrHolder listNode = node.getObjectAttribute(name, false);
    if (!listNode) return true;
    const OIP::IAttribute* table = m_params ? m_params->findChild("Quests") : nullptr;
    // Without a story there is no quest to load: an empty list is what such a campaign saves.
    if (!table) return listNode.getAttributeCount() == 0;
    const size_t count = size_t(listNode.getAttributeCount());
    // Quests are placed by their saved index, so the order in which the attributes are visited
    // does not matter.
    std::vector<std::unique_ptr<SLQuest>> slots(count);
    bool result = true;
    for (auto it = listNode.begin(); it != listNode.end(); ++it) {
        const AttrHolder child = AttrHolder::fromAttribute(it->second);
        char* end = nullptr;
        const unsigned long index = std::strtoul(it->first.c_str(), &end, 10);
        // The name must be a whole number below the count: "2" is accepted among three, while "2a"
        // and "3" are ignored without failing the load.
        if (!child || end == it->first.c_str() || *end || index >= count) continue;
        const std::string id = Attr::getStringValue(child.getStringAttribute("Id", false), "");
        // The story table supplies the quest's definition; the save then adds its state through
        // load.
        const OIP::IAttribute* entry = table->findChild(id.c_str());
        if (!entry) {
            OCC::LogStream::writeLine("WARNING", "SLQuestManager::loadQuests: the saved quest \"" + id + "\" is no quest of the table; it is dropped");
            continue;
        }
        std::unique_ptr<SLQuest> quest = makeQuest(Attr::getStringValue(child.getStringAttribute("Type", false), ""), entry);
        if (!quest) {
            // An unknown class ends the reading of this list, but the quests already placed are
            // still handed over below.
            result = false;
            break;
        }
        if (!quest->load(child)) {
            OCC::LogStream::writeLine("ERROR", "SLQuestManager::loadQuests() : SLQuest loading failed !!!");
            result = false;
        }
        // A quest whose load failed keeps its place in the list; the caller learns of it from the
        // result.
        slots[index] = std::move(quest);
    }
    // Unfilled positions are dropped; the others keep their order.
    for (auto& quest : slots)
        if (quest) list.push_back(std::move(quest));
    return result;
}

bool SLStrategicQuestManager::load(const AttrHolder& root)
{
    // The lists are emptied before the save is looked at, so a missing node leaves the manager
    // without quests.
    clear();
    const AttrHolder node = root ? root.getObjectAttribute("SLQuestManager", false) : AttrHolder();
    if (!node) return false;
    IsEnabled = node.getBoolAttribute("IsEnabled", true)->getValue();
    setTutorialMode(node.getBoolAttribute("TutorialMode", true)->getValue());
    // Every list is read; a quest that does not load fails the load (a quest the story no longer has is dropped).
    bool whole = loadQuests(node, m_historic, "Quests");
    // The call stands left of the && so that an earlier failure cannot short-circuit it.
    whole = loadQuests(node, m_active, "ActiveQuests") && whole;
    whole = loadQuests(node, m_completed, "CompletedQuests") && whole;
    whole = loadQuests(node, m_tutorial, "TutorialQuests") && whole;
    whole = loadQuests(node, m_random, "RandomQuests") && whole;
    return whole;
}
