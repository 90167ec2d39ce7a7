/** @file SLResearchDoneGUI.h The message that tells the local player, one technology at a time, that research has finished. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <deque>
#include <string>

/**
 * The window of overlay "SLResearchDoneMsgOverlay": the picture of a finished technology
 * ("sl_science_" + its icon), the message "IDS_ResearchDoneMsg" with the technology's title and its
 * description, and two close buttons. Science appends the local player's newly developed
 * technologies to the pending list and asks for the next one; closing a message shows the next
 * pending one, so several technologies finished on one day are shown one after another. Closing
 * the message of "Tech_AtomicBomb" plays the video "InGameVideo.NuclearTechDone" of the media
 * configuration while a person plays the local player.
 *
 * Missing elements are skipped (the overlay scripts define them). Made and owned by the science window.
 */
class SLResearchDoneGUI : public OCC::Singleton<SLResearchDoneGUI>, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "SLResearchDoneMsgOverlay";

    SLResearchDoneGUI();
    ~SLResearchDoneGUI() override;
    SLResearchDoneGUI(const SLResearchDoneGUI&) = delete;
    SLResearchDoneGUI& operator=(const SLResearchDoneGUI&) = delete;

    void addPending(const std::string& name) { m_pending.push_back(name); }
    /// The first pending technology (or the pending one of that name) is shown, unless a message is on screen.
    void showNext(const std::string& name);
    void close();
    void clearPending() { m_pending.clear(); }
    /// Either close button: the message closes and the next pending one shows.
    void actionPerformed(ActionEvent* event) override;

    bool isShown() const { return m_shown != 0; }
    const std::deque<std::string>& getPending() const { return m_pending; }
    const std::string& getCurrent() const { return m_current; }

private:
    int m_shown = 0;
    std::deque<std::string> m_pending;
    std::string m_current;
};
