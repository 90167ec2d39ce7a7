/** @file SLMyCountryFace.h What the my-country window reaches of the map controls and the hint texts, which live above the HUD. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>

/**
 * The map and hint operations of the my-country window's tables: a click on a city's or a person's
 * name moves the strategic camera there and makes it the local player's selection, and the income
 * cells' hints are the resource-growth hints of the strategic windows. The strategic session
 * installs the real one; until then the null object records every call, moves and selects nothing
 * and answers empty hints.
 *
 * City and person ids are the strategic ids. Owns: nothing. Main thread only.
 */
class SLMyCountryFace {
public:
    virtual ~SLMyCountryFace() = default;

    /// The camera to the city and the city selected (no full evaluation, the view refreshed).
    virtual void focusCity(int cityId) = 0;
    /// The camera to the person and the person selected.
    virtual void focusPerson(int personId) = 0;
    /// The hint of a weekly income: the title's text, the value, its base and the bonus limit in percent.
    virtual std::wstring resourceIncreaseHint(const std::string& titleKey, float value, float base, float limitPercent) const = 0;

    static SLMyCountryFace& get();
    /// Installs the implementation (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLMyCountryFace* face);
};

/** No map: every call recorded, nothing moved or selected, every hint empty. */
class SLNullMyCountryFace : public SLMyCountryFace {
public:
    void focusCity(int cityId) override;
    void focusPerson(int personId) override;
    std::wstring resourceIncreaseHint(const std::string& titleKey, float value, float base, float limitPercent) const override;

    mutable FaceRecord record;
};
