/** @file SLSelectionPanelsFace.h The strategic interface's panels as the selection drives them. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

/**
 * The middle panel (its pages: 0 empty, 1 city, 2 person, 4 fortification) and the right panel (its
 * button sets: 0 none, 1 person, 2 city, 3 fortification) of the strategic interface, which the
 * selection switches when what is selected changes. A view-only page shows a foreign object with its
 * next and previous buttons off. Until the panels exist the null object records the calls.
 */
class SLSelectionPanelsFace {
public:
    virtual ~SLSelectionPanelsFace() = default;
    virtual void showMiddlePage(int page, bool viewOnly) = 0;
    virtual void setRightPanelState(int state) = 0;
    /// The right panel's button set; −1 without a right panel.
    virtual int getRightPanelState() const = 0;
    /// The person page (and the person window) show the person.
    virtual void showPerson(int personId, bool viewOnly) = 0;
    /// The city page (and the element that follows the selected city) show the city.
    virtual void showCity(int cityId) = 0;
    /// The tutorial's lighting of the interface follows the new selection.
    virtual void updateQuestLighting() = 0;

    static SLSelectionPanelsFace& get();
    static void install(SLSelectionPanelsFace* face);
};

/// Records every call; the right panel keeps the state it was last given (starting with 0).
class SLNullSelectionPanels : public SLSelectionPanelsFace {
public:
    void showMiddlePage(int page, bool viewOnly) override;
    void setRightPanelState(int state) override;
    int getRightPanelState() const override { return rightState; }
    void showPerson(int personId, bool viewOnly) override;
    void showCity(int cityId) override;
    void updateQuestLighting() override { record.add("updateQuestLighting"); }

    int middlePage = 0;
    int rightState = 0;
    mutable FaceRecord record;
};
