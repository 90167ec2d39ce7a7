/** @file SLSessionCountry.h What a running campaign gives the my-country window: the camera and selection, and the income hints. */
#pragma once

#include "StrategicLevel/gui/country/SLMyCountryFace.h"

/**
 * The my-country face of the session: a click on a city's or a person's name centres the camera
 * on it (through the panels' face) and makes it the local player's selection (CSLSelectHelper);
 * the income hints are the strategic windows' resource-growth hints. Installed while it lives.
 *
 * Owns: nothing. Main thread only.
 */
class SLSessionCountry : public SLNullMyCountryFace {
public:
    SLSessionCountry();
    ~SLSessionCountry() override;
    SLSessionCountry(const SLSessionCountry&) = delete;
    SLSessionCountry& operator=(const SLSessionCountry&) = delete;

    void focusCity(int cityId) override;
    void focusPerson(int personId) override;
    std::wstring resourceIncreaseHint(const std::string& titleKey, float value, float base, float limitPercent) const override;
};
