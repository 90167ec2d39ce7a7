/** @file SLSessionQuests.cpp The campaign's story read and run: the quests, bonus events and chronicle with the game's boxes behind them. */
#include "StrategicLevel/session/SLSessionQuests.h"

#include "StrategicLevel/gui/SLMsgBox.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/quests/SLBonusEventsManager.h"
#include "StrategicLevel/quests/SLEventManager.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/quests/windows/SLQuestGUI.h"
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"
#include "app/media/MediaCenter.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "core/diag/LogStream.h"
#include "engine/script/LuaCall.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/OverlayManager.h"

#include <vector>

namespace {

/// The game's boxes, sounds and switches; what has no place in the game yet is recorded.
class SessionQuestsUi : public SLNullQuestsUi {
public:
    // Returns the box's text element, which the caller fills with the quest's description, or null
    // when no box was opened. The base version runs first, so its part happens in either case.
    gui_elements::HyperTextGuiElement* showQuestBox(const std::wstring& caption, int layout, const std::string& script,
                                                    const std::string& captionKeys) override
    {
        SLNullQuestsUi::showQuestBox(caption, layout, script, captionKeys);
        // The large template; the box's text is the quest's description, filled by the caller.
        gui_elements::HyperTextGuiElement* text = ShowFrontEndMsgBoxHT(L"", L"", 2, layout, caption, script, captionKeys);
        // Kept by name: the box is the registry's and goes when answered.
        const gui_elements::GuiElement* box = text ? text->getParent() : nullptr;
        // A failed opening overwrites the name too, so lastBox never goes on naming an earlier
        // quest box.
        lastBox = box ? box->getName() : std::string();
        return text;
    }
    void setQuestBoxButtonEnabled(const std::string& button, bool on) override
    {
        SLNullQuestsUi::setQuestBoxButtonEnabled(button, on);
        // The box is looked up by name on each call because it may have been answered and removed
        // since it opened. A missing element and one that is not a container both give null from
        // the cast, and the switch then does nothing.
        auto* box = dynamic_cast<gui_elements::GuiContainer*>(element(lastBox));
        if (gui_elements::GuiElement* child = box ? box->getChild(button) : nullptr) child->setEnabled(on);
    }
    void showMessageBox(const std::wstring& text, const std::string& script) override
    {
        SLNullQuestsUi::showMessageBox(text, script);
        ShowFrontEndMsgBox(text, 0, script);
    }
    void showSmallBox(const std::wstring& caption1, const std::wstring& caption2, const std::wstring& text,
                      const std::wstring& attributes, const std::string& background) override
    {
        SLNullQuestsUi::showSmallBox(caption1, caption2, text, attributes, background);
        if (SLMsgBox* box = SLMsgBox::getInstance()) box->show(caption1, caption2, text, attributes, background, true);
    }
    void playEventSound(const std::string& key, bool success) override
    {
        SLNullQuestsUi::playEventSound(key, success);
        if (MediaCenter* media = MediaCenter::getInstance()) media->playEventSound(key, success);
    }
    bool developerMode() const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        // Either flag is enough; without an application object the answer is false.
        return app && (app->hasFlag(CBrenmoor::FLAG_HACK_HOTKEYS) || app->hasFlag(CBrenmoor::FLAG_CHEAT_CODES));
    }
    void setTutorialGameMode() override
    {
        SLNullQuestsUi::setTutorialGameMode();
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->SetGameMode(GameMode::Strategic);
    }
    void updateMainBar() override
    {
        SLNullQuestsUi::updateMainBar();
        if (CStrategicLevel* level = CStrategicLevel::getInstance()) level->updateMainBar();
    }
    void setElementLighting(const std::string& name, bool on) override
    {
        SLNullQuestsUi::setElementLighting(name, on);
        if (gui_elements::GuiElement* e = element(name)) e->enableLighting(on);
    }
    void enableElement(const std::string& name) override
    {
        SLNullQuestsUi::enableElement(name);
        if (gui_elements::GuiElement* e = element(name)) e->setEnabled(true);
    }
    void stopPersonFlash() override
    {
        SLNullQuestsUi::stopPersonFlash();
        ScriptMgr::CallLuaGlobal("sl_buy_person_gui_flash_person", {""});
    }

private:
    std::string lastBox;  ///< the element of the quest box opened last
    // Null when there is no GUI registry, so callers check the result before using it.
    static gui_elements::GuiElement* element(const std::string& name)
    {
        const gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
        return registry ? registry->getElement(name) : nullptr;
    }
};

// Decides whether the constructor makes the quests window. Without an overlay manager or the
// loaded overlay, m_window stays null while the quests themselves still run.
bool hasQuestsOverlay()
{
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays && overlays->getOverlay(SLQuestGUI::kOverlay);
}

}  // namespace

// Installs the face before the managers are built, so whatever they ask of the interface from then
// on reaches the game's boxes. The story has to be loaded before them as well, since each one
// takes it in its constructor.
SLSessionQuests::SLSessionQuests(const OIP::IAttribute* gameParams, const std::string& campaignName, const std::string& localNation)
    : m_pool(std::make_unique<OIP::BlockPool>()), m_ui(std::make_unique<SessionQuestsUi>())
{
    SLQuestsUiFace::install(m_ui.get());
    // Both "Story" and "Seed" are read from this node, StrategicCampaign/<campaignName> in the
    // game parameters.
    const OIP::IAttribute* campaign = slparams::child(slparams::child(gameParams, "StrategicCampaign"), campaignName);
    const std::string file = slparams::getString(campaign, "Story");
    // A campaign that names no story is a normal case and logs nothing; a named file that is
    // unreadable or has no bytes is logged as an error. Either way m_story stays null and
    // construction goes on.
    if (!file.empty()) {
        std::vector<uint8_t> bytes;
        if (!slfiles::readGameFile(file, bytes) || bytes.empty())
            OCC::LogStream::writeLine("ERROR", "SLSessionQuests: the story \"" + file + "\" cannot be read; the campaign runs without quests");
        else
            m_story = OIP::loadNamedAttributeTree(file, bytes.data(), uint32_t(bytes.size()), *m_pool);
    }
    // May be null here. The managers are built all the same, which is why dayPassed, store and
    // load use them without a check; only m_window is optional.
    const OIP::IAttribute* story = getStory();
    // A campaign without "Seed" gets 1. The cast wraps negative values, so -1 becomes 4294967295.
    m_quests = std::make_unique<SLStrategicQuestManager>(story, localNation, "", uint32_t(slparams::getInt(campaign, "Seed", 1)));
    m_bonusEvents = std::make_unique<SLBonusEventsManager>(story, localNation);
    m_events = std::make_unique<SLEventManager>(story);
    // Kept as a member because load needs the name again when a save has no chronicle part.
    m_chronicle = slparams::getString(story, "EventsTable");
    if (!m_chronicle.empty() && !m_events->setEvents(m_chronicle))
        OCC::LogStream::writeLine("ERROR", "SLSessionQuests: the story has no chronicle \"" + m_chronicle + "\"");
    if (hasQuestsOverlay()) m_window = std::make_unique<SLQuestGUI>(*m_quests);
}

SLSessionQuests::~SLSessionQuests()
{
    // The window goes first because it was built on a reference to the quest manager. The managers
    // follow while the story they were given and the installed face still exist.
    m_window.reset();
    m_events.reset();
    m_bonusEvents.reset();
    m_quests.reset();
    // Uninstalls only its own face: if another one has been installed since, that one stays. This
    // must happen before m_ui is freed after the body, or the global face would dangle.
    if (&SLQuestsUiFace::get() == m_ui.get()) SLQuestsUiFace::install(nullptr);
    // The tree was built in the pool's memory, so its destructor is called by hand instead of
    // delete, and this has to come before the pool releases that memory.
    if (m_story) m_story->~CompoundAttribute();
    m_pool.reset();
}

const OIP::IAttribute* SLSessionQuests::getStory() const { return m_story; }

bool SLSessionQuests::isStoryOption(const std::string& name)
{
    return name == "OptionsGameplay_RandomTasks_Check" || name == "OptionsGameplay_HistoricalEvents_Check" ||
           name == "OptionsGameplay_HistoricalMessages_Check";
}

bool SLSessionQuests::hasQuests() { return SLStrategicQuestManager::current() != nullptr; }

bool SLSessionQuests::isTutorial()
{
    const SLStrategicQuestManager* quests = SLStrategicQuestManager::current();
    return quests && quests->isTutorialMode();
}

// The quest manager takes the person's script object, not the id, so the person must still be
// known to SLPersonManager when this is called. If the person, the scripts or the quests are
// missing, the removal is not reported.
void SLSessionQuests::personLeftPlayer(int playerId, int personId)
{
    SLStrategicQuestManager* quests = SLStrategicQuestManager::current();
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPersonSC* scripts = SLPersonSC::getInstance();
    SLPerson* person = persons ? persons->getPerson(personId) : nullptr;
    if (!quests || !person || !scripts) return;
    quests->onPersonRemoved(scripts->objectOf(person), playerId);
}

void SLSessionQuests::squadConstructed(const std::string& squadType, const std::string& cityKey)
{
    if (SLStrategicQuestManager* quests = SLStrategicQuestManager::current()) quests->onSquadConstructed(squadType, cityKey);
}

void SLSessionQuests::constructionCompleted(const std::string& itemName, const std::string& cityKey, const std::string& ownerKey)
{
    if (SLStrategicQuestManager* quests = SLStrategicQuestManager::current()) quests->onConstructionCompleted(itemName, cityKey, ownerKey);
}

void SLSessionQuests::dayPassed()
{
    m_quests->dailyUpdate();
    m_bonusEvents->update();
    // Reads the level's date at this moment, so the date must already have moved to the new day.
    // Without a level the chronicle is not updated, though the quests and bonus events are.
    if (const CStrategicLevel* level = CStrategicLevel::getInstance()) m_events->update(level->getCurrentDate());
}

// The three parts share one node; load later tells by name whether the bonus events and the
// chronicle are in it.
void SLSessionQuests::store(const AttrHolder& node) const
{
    m_quests->store(node);
    m_bonusEvents->store(node);
    m_events->store(node);
}

// Tries each part even after an earlier one failed, so the log names every damaged part. For
// example, with good quests, no bonus events and a damaged chronicle, whole starts true, stays
// true past the missing part and ends false, with two warnings written.
bool SLSessionQuests::load(const AttrHolder& node)
{
    if (m_window) m_window->hide();
    // The quests' part is in every save (the every-part check): quests that do not load fail the load.
    const bool quests = m_quests->load(node);
    if (!quests) OCC::LogStream::writeLine("WARNING", "StrategicSession::load: the save's quests do not load");
    // A save from before the bonus events or the chronicle starts them again; one whose part is damaged fails.
    bool whole = quests;
    if (!node.getObjectAttribute("SLBonusEventsManager", false)) {
        // The result is ignored on purpose: the part is known to be absent, and that alone must
        // not fail the load.
        m_bonusEvents->load(node);
        OCC::LogStream::writeLine("WARNING", "StrategicSession::load: the save has no \"SLBonusEventsManager\"; every bonus event waits");
    } else if (!m_bonusEvents->load(node)) {
        OCC::LogStream::writeLine("WARNING", "StrategicSession::load: the save's bonus events do not load");
        whole = false;
    }
    if (!node.getObjectAttribute("SLEventManager", false)) {
        // Its messages still to come are those after the loaded date.
        m_events->load(node);
        OCC::LogStream::writeLine("WARNING", "StrategicSession::load: the save has no \"SLEventManager\"; the chronicle starts again");
        // Selects the chronicle again by the name kept from the story; with no "EventsTable" there
        // is nothing to select. An unknown name was already logged by the constructor.
        if (!m_chronicle.empty()) m_events->setEvents(m_chronicle);
    } else if (!m_events->load(node)) {
        OCC::LogStream::writeLine("WARNING", "StrategicSession::load: the save's chronicle does not load");
        whole = false;
    }
    return whole;
}
