/** @file SLQuestManager.h The strategic quest manager as the interface sees it: the tutorial's notice that an element was used, the day step. */
#pragma once

#include <string>

#include "core/memory/Singleton.h"

/**
 * The quest manager of a running strategic game (none otherwise). Panels tell it which
 * element was used while the tutorial runs; the strategic layer derives its manager from
 * this and answers the notice.
 */
class SLQuestManager : public OCC::Singleton<SLQuestManager> {
public:
    bool isTutorialMode() const { return m_tutorialMode; }
    void setTutorialMode(bool on) { m_tutorialMode = on; }
    /// The tutorial's notice that the element of that name was used.
    virtual void onGuiElementUsed(const std::string& elementName) {}
    /// The quests' day step; in the tutorial a window runs it when one of its elements is used.
    virtual void dailyUpdate() {}

private:
    bool m_tutorialMode = false;
};
