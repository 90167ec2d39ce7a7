/** @file SLPersonPagesFace.h What the person window and its pages reach of parts built elsewhere: squads in reach, the person bar's alerts, the tutorial, fortifications, profession hints. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>
#include <vector>

class SLPerson;
class SLSquad;

namespace gui_elements {
class GuiElement;
}

/**
 * The person pages' view of what other libraries own: the squads within a person's reach (the
 * battles' world), the alert signs of the person's portrait in the person bar, the tutorial (the
 * quests), a person's fortification under construction, the profession hint of the HUD's hint
 * panel, and the application's debug mode. Whoever builds those installs an implementation;
 * until then `get()` answers with the null object: nothing in reach, no tutorial, no fortification,
 * no hint, and every call recorded.
 *
 * Owns: nothing.
 */
class SLPersonPagesFace {
public:
    virtual ~SLPersonPagesFace() = default;

    /// The squads of other armies that would fight beside the person's.
    virtual std::vector<SLSquad*> collectSquadsInReach(const SLPerson& person) const = 0;
    virtual void resetAlerts(const SLPerson& person) = 0;
    virtual bool isTutorialMode() const = 0;
    virtual void onGuiElementUsed(const std::string& name) = 0;
    /// Whether the active tutorial quest lets the step of that name happen ("gui_" + a skill).
    virtual bool isTutorialStepAllowed(const std::string& param) const = 0;
    /// The construction progress (0..100) of the fortification the person builds in its city; false when there is none with a construction time.
    virtual bool getFortificationProgress(const SLPerson& person, float& percent) const = 0;
    /// The shared hint panel filled with the profession's description; null for none.
    virtual gui_elements::GuiElement* showProfessionHint(const std::string& profession) = 0;
    virtual bool isDebugMode() const = 0;
    /// The person the map's cursor was last found over; −1 for none.
    virtual int getPersonUnderCursor() const = 0;

    static SLPersonPagesFace& get();
    /// Installs the implementation (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLPersonPagesFace* face);
};

/** Nothing in reach, no tutorial, no fortification, no hint: every call recorded. */
class SLNullPersonPagesFace : public SLPersonPagesFace {
public:
    std::vector<SLSquad*> collectSquadsInReach(const SLPerson& person) const override;
    void resetAlerts(const SLPerson& person) override;
    bool isTutorialMode() const override;
    void onGuiElementUsed(const std::string& name) override;
    bool isTutorialStepAllowed(const std::string& param) const override;
    bool getFortificationProgress(const SLPerson& person, float& percent) const override;
    gui_elements::GuiElement* showProfessionHint(const std::string& profession) override;
    bool isDebugMode() const override;
    int getPersonUnderCursor() const override;

    mutable FaceRecord record;
};

/**
 * The HUD's answers, installed by the strategic HUD while it lives: the tutorial and its steps come
 * from the quest manager and the quests' switches, the debug mode from the panels' shell, and the
 * profession hint is made by the builder the session hands in (the map's hint helpers, which this
 * library does not link), none without one. The squads in reach and the person under the cursor
 * are the HUD face's (the session's battles world and map selection); a portrait's alert is its
 * flash in the persons' portraits bar; the fortification's progress is that of the fortification
 * of the city whose zone the person stands in.
 */
class SLHudPersonPagesFace : public SLNullPersonPagesFace {
public:
    std::vector<SLSquad*> collectSquadsInReach(const SLPerson& person) const override;
    void resetAlerts(const SLPerson& person) override;
    bool isTutorialMode() const override;
    void onGuiElementUsed(const std::string& name) override;
    bool isTutorialStepAllowed(const std::string& param) const override;
    bool getFortificationProgress(const SLPerson& person, float& percent) const override;
    gui_elements::GuiElement* showProfessionHint(const std::string& profession) override;
    bool isDebugMode() const override;
    int getPersonUnderCursor() const override;

    using HintBuilder = gui_elements::GuiElement* (*)(const std::string& profession);
    /// The builder of the profession hint for every HUD that comes after (null: no hint).
    static void setProfessionHintBuilder(HintBuilder builder);
};
