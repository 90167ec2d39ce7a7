/** @file SLResearchDoneGUI.cpp The research-done message: its queue of technologies, its picture and text, its video. */
#include "StrategicLevel/players/windows/SLResearchDoneGUI.h"

#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/game/ElementRef.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

#include <algorithm>

namespace {

// Takes technologies off a pending queue and shows them one by one in a modal overlay. showNext()
// moves a name from the queue to m_current and sets m_shown, and while that flag is set further
// calls return, so names added meanwhile wait. A close button runs close(), which drops the flag,
// and then showNext() with the queue's front, until the queue is empty.
const char* const kResearchDoneButtons[] = {"sl_research_done_panel_close_btn_1", "sl_research_done_panel_close_btn_2"};

gui_elements::Overlay* researchDoneOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(SLResearchDoneGUI::kOverlay) : nullptr;
}

bool researchDoneByHand()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Without a players manager the answer is true, so only a manager that reports the AI in
    // charge holds the video back.
    return !players || !players->isMyPlayerAIEnabled();
}

std::string researchDoneIcon(const std::string& name)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const OIP::IAttribute* science = slparams::child(players ? players->getGameParams() : nullptr, "Science");
    return slparams::getString(slparams::child(science, name), "Icon");
}

}  // namespace

SLResearchDoneGUI::SLResearchDoneGUI()
{
    for (const char* name : kResearchDoneButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::addListener(this);
    // m_current is still empty here, so this hides the overlay without reaching the video.
    close();
}

SLResearchDoneGUI::~SLResearchDoneGUI()
{
    for (const char* name : kResearchDoneButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::removeListener(this);
}

void SLResearchDoneGUI::showNext(const std::string& name)
{
    if (m_pending.empty() || m_shown) return;
    auto entry = m_pending.begin();
    if (!name.empty()) {
        // A name may be taken from the middle: with A, B and C pending, asking for B shows B and
        // leaves A and C in order.
        entry = std::find(m_pending.begin(), m_pending.end(), name);
        if (entry == m_pending.end()) return;
    }
    // Copied before the erase destroys the entry. When actionPerformed() calls, name refers to
    // that same front entry, so from here on only m_current may be read.
    m_current = *entry;
    m_pending.erase(entry);
    m_shown = 1;
    if (gui_elements::Overlay* shown = researchDoneOverlay()) shown->showModal();
    if (gui_elements::GuiElement* picture = gui_elements::findGameElement("sl_research_done_panel_tech_pict"))
        picture->setMaterialName("sl_science_" + researchDoneIcon(m_current));
    auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_research_done_panel_tech_pict_ht");
    if (!text) return;
    const Colour white(1, 1, 1, 1);
    text->clear();
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = records->findRecord("IDS_ResearchDoneMsg");
        FillHyperTextFromRecord(*text, record.markup, record.attributes, true, white);
    }
    text->setWidgetText("name", GetRecordTitle(m_current), std::string(), false);
    FillHyperTextFromRecord(*text, HyperTextMarkup(GetRecordText("IDS_BigDesc_" + m_current)), HyperTextAttributes(L""), true,
                            white);
    text->updateLayout(true);
}

void SLResearchDoneGUI::close()
{
    // Dropped first because showNext() refuses to show anything while it is set.
    m_shown = 0;
    if (gui_elements::Overlay* shown = researchDoneOverlay()) shown->hide();
    if (!researchDoneByHand() || m_current != "Tech_AtomicBomb") return;
    const std::string video = SLShellFace::get().mediaString("InGameVideo.NuclearTechDone");
    if (!video.empty()) SLShellFace::get().playVideo(video);
}

void SLResearchDoneGUI::actionPerformed(ActionEvent*)
{
    close();
    if (!m_pending.empty()) showNext(m_pending.front());
}
