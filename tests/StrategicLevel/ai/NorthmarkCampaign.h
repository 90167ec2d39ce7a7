/** @file NorthmarkCampaign.h The shipped campaign running headless for the war AI's tests, in a game root of its own. */
#pragma once

#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"
#include "support/LogCapture.h"

#include <memory>
#include <string>

namespace aitest {

/**
 * Northmark started from the checkout's data in a folder of its own (entered while it lives), with
 * the shipped configuration's city radius, science slots, professions and force ratios, and one
 * second a day.
 */
class NorthmarkCampaign {
public:
    /// `nation`: the nation the player leads (empty: the campaign's own).
    explicit NorthmarkCampaign(const std::string& folder, const std::string& nation = std::string()) : root(folder)
    {
        LoadGameParams("data/xmlFiles/GameParams.xml");
        StrategicCVars_Register();
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why, nation);
        session = level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
    }
    ~NorthmarkCampaign() { level.reset(); }
    NorthmarkCampaign(const NorthmarkCampaign&) = delete;
    NorthmarkCampaign& operator=(const NorthmarkCampaign&) = delete;

    /// Runs the level until its day number has passed `day`, in `framesPerDay` steps a day (at least eight: every player has its day each day).
    void runTo(int day, int framesPerDay = 8)
    {
        while (level->getDayNumber() <= day) level->update(1.0f / float(framesPerDay));
    }

    /// Empties the armies the start persons take the field with, for a scenario that sets every army itself.
    void emptyStartArmies()
    {
        for (SLPerson* person : SLPersonManager::getInstance()->getPersons())
            if (SLArmy* army = person && person->isInGame() ? slai::army(SLArmyRef::person(person->getId())) : nullptr) army->removeAllSquads();
    }

    /// The player's AI.
    SLPlayerAI& ai(int playerId) { return *session->getPlayerAIs()->getAI(playerId); }
    /// The player's war AI.
    SLWarAI& war(int playerId) { return session->getPlayerAIs()->getAI(playerId)->getWarAI(); }

    CheckoutGameRoot root;
    CVarOverride cityRadius{"ai_slCityFishRad", "60"};
    CVarOverride scienceSlots{"ai_slScienceAgeTechAmount", "6"};
    CVarOverride noSave{"sl_AutoSaveBeforeBattle", "false"};
    CVarOverride dayLength{"sl_secondsPerDay", "1"};
    // As config.ai ships them: persons learn their professions, and an attack wants the shipped force ratio.
    CVarOverride professions{"ai_slPersonMaxProfessions", "3"};
    CVarOverride offence{"ai_slSuperiorityFactorOffence", "1.5"};
    CVarOverride defence{"ai_slSuperiorityFactorDefence", "1"};
    std::string why;
    std::unique_ptr<CStrategicLevel> level;
    StrategicSession* session = nullptr;
};

/// The ERROR entries of a headless campaign's log, but for the pictures it has not: the walk's path dots and the
/// persons' radius rings find no texture there, a missing picture, not a fault of the game.
inline size_t campaignErrors(const LogCapture& log)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "ERROR" && e.text.find("no texture container") == std::string::npos) ++n;
    return n;
}

/**
 * While it lives the player AIs' other parts (economist, builder, personnel, skills, agents) stand
 * still: a scenario of the war AI alone, whose course their choices and random draws would move.
 */
struct QuietParts {
    SLNullAIParts parts;
    QuietParts() { SLAIPartsFace::install(&parts); }
    ~QuietParts() { SLAIPartsFace::install(nullptr); }
    QuietParts(const QuietParts&) = delete;
    QuietParts& operator=(const QuietParts&) = delete;
};

}  // namespace aitest
