/** @file PlayerFaces.h What a player's day and save reach of the subsystems not built yet: AI, diplomacy, politics, science, persons, interface. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/attr/Attr.h"

#include <string>
#include <vector>

/**
 * Each face below stands for a subsystem that a strategic player calls into; the subsystem
 * implements it and installs itself when it is built. Until then `get()` answers with its null
 * object, which records every call (the player id first), answers "nothing" and saves nothing, so
 * a loaded game gives back what the null object wrote: nothing. Installers keep ownership and
 * uninstall before they die. Main thread only.
 */

/// The computer player and its war part.
class SLPlayerAIFace {
public:
    virtual ~SLPlayerAIFace() = default;
    virtual void dailyUpdate(int playerId) = 0;
    /// The AI's skill step for one of its persons.
    virtual void developSkills(int playerId, int personId) = 0;
    /// The war part's landing step (every living player, AI or not).
    virtual void landingStep(int playerId) = 0;
    /// A person of another player stands in the territory of this one (its war AI may order an attack).
    virtual void onForeignPerson(int playerId, int personId) = 0;
    /// The AI also spends by budget items for the local player.
    virtual bool usesBudgetItems(int playerId) const = 0;
    /// The main person left: the AI names a new one among the player's persons (making one a "Leader" where it must).
    virtual void provideMainPerson(int /*playerId*/) {}
    /// The war part sends an army against the weakest enemy city on the player's frontier (scripts ask it).
    virtual void attackWeakFrontierEnemyCity(int /*playerId*/) {}
    /// The war part's landing plan is switched on or off (scripts ask it).
    virtual void updateAmericanLanding(int /*playerId*/, bool /*on*/) {}
    /// A city of the player went from the dissent state `oldState` to another (its AI may plan agitation).
    virtual void onCityDissentStateChanged(int /*playerId*/, int /*cityId*/, int /*oldState*/) {}
    /// The player's builder queues a building in its city, as the city's own week asks.
    virtual void constructBuildings(int /*playerId*/, int /*cityId*/) {}
    /// Into the player's node ("PlayerAI").
    virtual void store(int playerId, const AttrHolder& playerNode) const = 0;
    virtual bool load(int playerId, const AttrHolder& playerNode) = 0;

    static SLPlayerAIFace& get();
    static void install(SLPlayerAIFace* face);
};

/// A player's diplomacy and the world policy's rating.
class SLDiplomacyFace {
public:
    virtual ~SLDiplomacyFace() = default;
    virtual void dailyUpdate(int playerId) = 0;
    virtual void prepare(int playerId) = 0;
    /// The world policy's rating of a player from its army strength, weekly industry increase,
    /// science progress (percent), population and average dissent.
    virtual float rating(float armyStrength, float weeklyIndustry, float progress, int population, float dissent) const = 0;
    virtual void store(int playerId, const AttrHolder& playerNode) const = 0;
    virtual bool load(int playerId, const AttrHolder& playerNode) = 0;
    /// A city changed hands (the cities call it for every capture but by "Rebel" or "Neutral").
    virtual void onCityCaptured(int cityId, int previousOwner, int captor) {}
    /// The percent of the player's active trade agreement with the partner; 0 without one.
    virtual float tradeAgreementPercent(int playerId, int partnerId) const { return 0.0f; }
    /**
     * What is left of a city's income after its trade losses (the sum of its negative percents):
     * 1 + losses × 0.01, never below 0, so losses past −100 % cost the city its income and never
     * take resources from the partners.
     */
    static float tradeIncomeFactor(float lossPercent)
    {
        const float factor = 1.0f + lossPercent * 0.01f;
        return factor > 0.0f ? factor : 0.0f;
    }

    static SLDiplomacyFace& get();
    static void install(SLDiplomacyFace* face);
};

/// A player's political system and what its cities yield.
class SLPoliticsFace {
public:
    virtual ~SLPoliticsFace() = default;
    /// The political system applies the bonus of its current type (its Lua hook).
    virtual void applyPoliticalBonus(int playerId) = 0;
    /// The player's current political system (1 Communism … 7 Democracy; 0 none).
    virtual int currentSystem(int /*playerId*/) const { return 0; }
    /// The faction name of a political type; "NeutralFaction" for a type that names none.
    virtual std::string factionName(int /*politicType*/) const { return "NeutralFaction"; }
    /// The average dissent of the player's cities (0 without cities).
    virtual float averageDissent(int playerId) const = 0;
    /// The hiring price factor of the player's political system for a person's political type (1 when it lists none).
    virtual float politicalCoefficient(int playerId, int politicType) const = 0;
    /// The player's current political system counts persons of that political type as Dissidents.
    virtual bool isDissident(int /*playerId*/, int /*politicType*/) const { return false; }
    /// The player's political system changes to the type (5 Anarchism) unless it is of that type already.
    virtual void setPoliticalSystem(int /*playerId*/, int /*type*/) {}
    /// The first "person" query of the player's global construction stack naming the person is
    /// withdrawn; false when it had none.
    virtual bool withdrawPersonQuery(int /*playerId*/, int /*personId*/) { return false; }
    /// A city's population factor.
    virtual float cityPopulation(int cityId) const = 0;
    /// The city has the building.
    virtual bool cityHasBuilding(int cityId, const std::string& building) const = 0;
    /// The city's population changes by `amount`, held to 0 .. 10000; returns the change made.
    virtual float addCityPopulation(int cityId, float amount) = 0;
    /// Into the player's node ("GlobalConstructionStack", "CPoliticSystem").
    virtual void store(int playerId, const AttrHolder& playerNode) const = 0;
    virtual bool load(int playerId, const AttrHolder& playerNode) = 0;

    static SLPoliticsFace& get();
    static void install(SLPoliticsFace* face);
};

/// A player's science.
class SLScienceFace {
public:
    virtual ~SLScienceFace() = default;
    virtual void dailyUpdate(int playerId, int day) = 0;
    /// Researched technologies in percent of all.
    virtual float progressPercent(int playerId) const = 0;
    /// The player's technology of that name is developed.
    virtual bool hasTechnology(int playerId, const std::string& technology) const = 0;
    /// The smaller of the current and the last age the player's science has reached; −1 for none.
    virtual int reachedAge(int playerId) const = 0;
    virtual void store(int playerId, const AttrHolder& playerNode) const = 0;
    virtual bool load(int playerId, const AttrHolder& playerNode) = 0;

    static SLScienceFace& get();
    static void install(SLScienceFace* face);
};

/// The persons as a player's day reaches them (the person manager implements it).
class SLPersonsFace {
public:
    virtual ~SLPersonsFace() = default;
    /// Whether the person manager knows the id.
    virtual bool hasPerson(int personId) const = 0;
    virtual void dailyUpdatePerson(int personId, int day) = 0;
    /// The person's owner and AI task are cleared (its player goes).
    virtual void detachPerson(int personId) = 0;
    /// Army disbanded, person taken out of the game (its player died).
    virtual void removePersonFromGame(int personId) = 0;

    static SLPersonsFace& get();
    static void install(SLPersonsFace* face);
};

/// The armies of a player's persons, cities and fortifications.
class SLArmiesFace {
public:
    virtual ~SLArmiesFace() = default;
    /// Every army's day (replenish squads, drop those over the limit).
    virtual void dailyUpdate(int playerId, bool replenish) = 0;
    /// The number of squads of all the player's armies; `power` gets the sum of their strengths.
    virtual int armiesSize(int playerId, float& power) const = 0;
    /// The person left the game or died: its army goes with its squads.
    virtual void removePersonArmy(int /*personId*/) {}
    /// The share of the person's squads (rounded down) is lost, each squad drawn at random; the number lost.
    virtual int loseRandomSquads(int /*personId*/, float /*share*/) { return 0; }
    /// The person's army is disbanded (its squads to the nearest garrisons, the rest to the population).
    virtual void disbandPersonArmy(int /*personId*/) {}

    static SLArmiesFace& get();
    static void install(SLArmiesFace* face);
};

/// What the strategic interface, the messages and the quests show of a player.
class SLPlayerGuiFace {
public:
    virtual ~SLPlayerGuiFace() = default;
    /// The main bar's resource-balance button on or off.
    virtual void setBalanceButton(bool on) = 0;
    /// Another player died: its defeat sound and message.
    virtual void announceDefeat(int playerId) = 0;
    /// The defeat window for the player.
    virtual void showDefeatWindow(int playerId) = 0;
    /// The local player's selection is dropped.
    virtual void clearSelection(int playerId) = 0;
    /// The id of the first person the player has selected; −1 for none.
    virtual int selectedPerson(int /*playerId*/) const { return -1; }
    /// A skill was cast on a city: a choice of a skill's target still open goes back to the selected person.
    virtual void endSkillTargetChoice() {}
    /// A hiring was put in a waiting list: the hire window, when it is open, lists it at once.
    virtual void refreshHireWindow() {}
    /// A tutorial quest runs.
    virtual bool isTutorial() const = 0;
    /**
     * A message box of the string-table text `textKey`: an OK box (scripts empty) or a Yes/No box
     * whose buttons run the Lua texts of `scripts` ("MsgBox/Yes|…|MsgBox/No|…").
     */
    virtual void showMessageBox(const std::string& textKey, const std::string& scripts) = 0;
    /**
     * The local player is asked whether the person, about to enter the land of a player at peace
     * with its owner, is to declare war on that player (Yes declares it, No stops the person). The
     * interface's own question; where there is none, a plain notice of the text key
     * "IDS_MSG_WarDeclarationConfirmation" that answers nothing.
     */
    virtual void confirmWarDeclaration(int /*personId*/, int /*targetPlayerId*/)
    {
        showMessageBox("IDS_MSG_WarDeclarationConfirmation", "");
    }
    virtual void setPause(bool on) = 0;

    /// One argument of a message text: its name, its text and the Lua a click on it runs (empty: none).
    struct Argument {
        std::string name;
        std::wstring text;
        std::string clickScript;
    };
    /// A message of the game's message log: its type, the string key of its text, the arguments and the sender's name.
    virtual void postGameMessage(int /*type*/, const std::string& /*textKey*/, const std::vector<Argument>& /*args*/,
                                 const std::wstring& /*source*/) {}
    /**
     * A hyper-text message box of the text `textKey` with its arguments, titled by the text of
     * `titleKey` (empty: none), with the button text `buttons` ("OK|<Lua>"; empty: a plain OK).
     */
    virtual void showHyperTextBox(const std::string& /*titleKey*/, const std::string& /*textKey*/,
                                  const std::vector<Argument>& /*args*/, const std::string& /*buttons*/) {}
    /// Some message box is open now.
    virtual bool isMessageBoxShown() const { return false; }
    /// The prisoners window for the player's choice of its captives' fates.
    virtual void openCaptivesDialog(int /*playerId*/) {}
    /// The sound configured for the event, its success or failure form.
    virtual void playEventSound(const std::string& /*key*/, bool /*success*/) {}
    /// The person window, when open, shows the person's skills anew.
    virtual void refreshPersonWindow(int /*personId*/) {}
    /// An OK message box of a text made already (its arguments in place).
    virtual void showTextBox(const std::wstring& /*text*/) {}
    /// Quests run (the quest manager exists).
    virtual bool hasQuests() const { return false; }
    /// The quests hear that a person left its player.
    virtual void onPersonLeftPlayer(int /*playerId*/, int /*personId*/) {}
    /// The quests hear that a squad of the type was built in a city of the local player.
    virtual void onSquadConstructed(const std::string& /*squadType*/, const std::string& /*cityKey*/) {}
    /// The quests hear that a building was finished in the city (of the owner with that name key).
    virtual void onConstructionCompleted(const std::string& /*itemName*/, const std::string& /*cityKey*/, const std::string& /*ownerKey*/) {}
    /// The person's map token plays the named animation for that long (the tokens have no animations yet).
    virtual void playTokenAnimation(int /*personId*/, const std::string& /*animation*/, float /*seconds*/) {}

    static SLPlayerGuiFace& get();
    static void install(SLPlayerGuiFace* face);
};

class SLNullPlayerAI : public SLPlayerAIFace {
public:
    void dailyUpdate(int playerId) override;
    void developSkills(int playerId, int personId) override;
    void landingStep(int playerId) override;
    void onForeignPerson(int playerId, int personId) override;
    bool usesBudgetItems(int) const override { return false; }
    void provideMainPerson(int playerId) override;
    void attackWeakFrontierEnemyCity(int playerId) override;
    void updateAmericanLanding(int playerId, bool on) override;
    void onCityDissentStateChanged(int playerId, int cityId, int oldState) override;
    void constructBuildings(int playerId, int cityId) override;
    void store(int, const AttrHolder&) const override {}
    bool load(int, const AttrHolder&) override { return true; }
    mutable FaceRecord record;
};

class SLNullDiplomacy : public SLDiplomacyFace {
public:
    void dailyUpdate(int playerId) override;
    void prepare(int playerId) override;
    /// No world policy: the rating counts the armies alone (army strength + 1).
    float rating(float armyStrength, float, float, int, float) const override { return armyStrength + 1.0f; }
    void store(int, const AttrHolder&) const override {}
    bool load(int, const AttrHolder&) override { return true; }
    mutable FaceRecord record;
};

class SLNullPolitics : public SLPoliticsFace {
public:
    void applyPoliticalBonus(int playerId) override;
    float averageDissent(int) const override { return 0.0f; }
    float politicalCoefficient(int, int) const override { return 1.0f; }
    void setPoliticalSystem(int playerId, int type) override;
    bool withdrawPersonQuery(int playerId, int personId) override;
    float cityPopulation(int) const override { return 0.0f; }
    bool cityHasBuilding(int, const std::string&) const override { return false; }
    float addCityPopulation(int cityId, float amount) override;
    void store(int, const AttrHolder&) const override {}
    bool load(int, const AttrHolder&) override { return true; }
    mutable FaceRecord record;
};

class SLNullScience : public SLScienceFace {
public:
    void dailyUpdate(int playerId, int day) override;
    float progressPercent(int) const override { return 0.0f; }
    bool hasTechnology(int playerId, const std::string& technology) const override;
    int reachedAge(int playerId) const override;
    void store(int, const AttrHolder&) const override {}
    bool load(int, const AttrHolder&) override { return true; }
    mutable FaceRecord record;
};

class SLNullPersons : public SLPersonsFace {
public:
    bool hasPerson(int) const override { return false; }
    void dailyUpdatePerson(int personId, int day) override;
    void detachPerson(int personId) override;
    void removePersonFromGame(int personId) override;
    mutable FaceRecord record;
};

class SLNullArmies : public SLArmiesFace {
public:
    void dailyUpdate(int playerId, bool replenish) override;
    int armiesSize(int, float& power) const override
    {
        power = 0.0f;
        return 0;
    }
    void removePersonArmy(int personId) override;
    void disbandPersonArmy(int personId) override;
    mutable FaceRecord record;
};

class SLNullPlayerGui : public SLPlayerGuiFace {
public:
    void setBalanceButton(bool on) override;
    void announceDefeat(int playerId) override;
    void showDefeatWindow(int playerId) override;
    void clearSelection(int playerId) override;
    void endSkillTargetChoice() override { record.add("endSkillTargetChoice"); }
    void refreshHireWindow() override { record.add("refreshHireWindow"); }
    bool isTutorial() const override { return false; }
    void showMessageBox(const std::string& textKey, const std::string& scripts) override;
    void setPause(bool on) override;
    void postGameMessage(int type, const std::string& textKey, const std::vector<Argument>& args, const std::wstring& source) override;
    void showHyperTextBox(const std::string& titleKey, const std::string& textKey, const std::vector<Argument>& args,
                          const std::string& buttons) override;
    void openCaptivesDialog(int playerId) override;
    void showTextBox(const std::wstring& text) override;
    void playEventSound(const std::string& key, bool success) override;
    void onPersonLeftPlayer(int playerId, int personId) override;
    void onSquadConstructed(const std::string& squadType, const std::string& cityKey) override;
    void onConstructionCompleted(const std::string& itemName, const std::string& cityKey, const std::string& ownerKey) override;
    void playTokenAnimation(int personId, const std::string& animation, float seconds) override;
    mutable FaceRecord record;
};
