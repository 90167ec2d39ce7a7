/** @file SLHudFace.h What the strategic HUD's panels reach of parts built elsewhere: the map selection, the cities' queues, the city and person pages. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>
#include <vector>

class SLArmy;
class SLFortification;
class SLSquad;

namespace gui_elements {
class GuiElement;
}

/// One query of a city's construction queue as the build bar shows it.
struct SLHudQuery {
    std::string itemKey;   ///< the item's template key ("rifles_1"), named by "IDS_" + the key before its last "_"
    std::string iconName;  ///< the item template's picture; empty for none
    int percent = 0;       ///< done, 0..100
    int remainingDays = 0;
};

/**
 * The HUD panels' view of things other libraries own: the local player's map selection (what is
 * selected, what the cursor is over, stepping to the next object, the Ctrl flag), a city's
 * construction queue and its cancellation, the main bar's refresh, the army summaries and size
 * icons, the squads fighting for a fortification, and the city and person pages' army-info
 * switches. Whoever builds those installs an implementation; until then `get()` answers with the
 * null object, which sees nothing selected, knows no queue and records every call.
 *
 * City, person and fortification ids are the strategic ids (a fortification by its city's id); −1 is none.
 * Owns: nothing.
 */
class SLHudFace {
public:
    virtual ~SLHudFace() = default;

    virtual int getSelectedCity() const = 0;
    /// The selected fortification, null for none.
    virtual SLFortification* getSelectedFortification() const = 0;
    virtual int getFirstSelectedPerson() const = 0;
    virtual const SLFortification* getFortUnderCursor() const = 0;
    /// The person the map's cursor was last found over; −1 for none.
    virtual int getPersonUnderCursor() const = 0;
    /// The selection moves to the next (step 1) or previous (step 2) object of the selected kind.
    virtual void selectNeighbour(int step) = 0;
    virtual bool isCtrlHeld() const = 0;

    virtual bool isCitySelected(int cityId) const = 0;
    virtual std::vector<SLHudQuery> getCityQueue(int cityId) const = 0;
    /// The query at that place of the queue cancelled, its costs given back; false when none is there.
    virtual bool cancelCityQuery(int cityId, int index) = 0;
    virtual void updateMainBar() = 0;

    /// The squads that fight for the fortification (its own and those in reach).
    virtual std::vector<SLSquad*> collectSquadsInReach(const SLFortification& fortification) const = 0;
    virtual SLArmy* getFortificationArmy(const SLFortification& fortification) const = 0;
    /// The squads of other armies within the person's reach, that would fight beside its own army.
    virtual std::vector<SLSquad*> collectSquadsInReachOfPerson(int personId) const = 0;
    /// The army summary element's numbers filled from the army and the squads.
    virtual void fillArmyInfo(const SLArmy* army, const std::vector<SLSquad*>& squads, gui_elements::GuiElement* element,
                              const std::string& hintKey) = 0;
    /// The picture name of the army's size (empty for none) and its hint key.
    virtual std::string getArmySizeIcon(const SLArmy* army, std::string& hintKey) const = 0;

    /// The city page's and the person page's army-info switch off, their button released.
    virtual void resetCityArmyInfo() = 0;
    virtual void resetPersonArmyInfo() = 0;
    /// The mouse cursor of that name ("hand" over a link).
    virtual void setCursor(const std::string& name) = 0;

    static SLHudFace& get();
    /// Installs the implementation (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLHudFace* face);
};

/** Nothing selected, no queue, no army: every call recorded. */
class SLNullHudFace : public SLHudFace {
public:
    int getSelectedCity() const override;
    SLFortification* getSelectedFortification() const override;
    int getFirstSelectedPerson() const override;
    const SLFortification* getFortUnderCursor() const override;
    int getPersonUnderCursor() const override;
    void selectNeighbour(int step) override;
    bool isCtrlHeld() const override;
    bool isCitySelected(int cityId) const override;
    std::vector<SLHudQuery> getCityQueue(int cityId) const override;
    bool cancelCityQuery(int cityId, int index) override;
    void updateMainBar() override;
    std::vector<SLSquad*> collectSquadsInReach(const SLFortification& fortification) const override;
    SLArmy* getFortificationArmy(const SLFortification& fortification) const override;
    std::vector<SLSquad*> collectSquadsInReachOfPerson(int personId) const override;
    void fillArmyInfo(const SLArmy* army, const std::vector<SLSquad*>& squads, gui_elements::GuiElement* element,
                      const std::string& hintKey) override;
    std::string getArmySizeIcon(const SLArmy* army, std::string& hintKey) const override;
    void resetCityArmyInfo() override;
    void resetPersonArmyInfo() override;
    void setCursor(const std::string& name) override;

    mutable FaceRecord record;
};
