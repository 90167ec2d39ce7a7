/** @file SLSessionCountry.cpp The my-country window's camera moves, selections and hints in a running campaign. */
#include "StrategicLevel/session/SLSessionCountry.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLHintHelpers.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"

// Turns requests of the my-country window into camera moves, selections and hint texts. The
// constructor installs the object as the current face. Both focus methods pass the id to the null
// face, look it up in its manager, and for a found object centre the camera through SLPanelsFace
// before selecting it.
SLSessionCountry::SLSessionCountry() { SLMyCountryFace::install(this); }

SLSessionCountry::~SLSessionCountry()
{
    // Withdraws only itself: if another face has been installed since, that one stays in place.
    if (&SLMyCountryFace::get() == this) SLMyCountryFace::install(nullptr);
}

void SLSessionCountry::focusCity(int cityId)
{
    SLNullMyCountryFace::focusCity(cityId);
    const SLCityManager* cities = SLCityManager::getInstance();
    SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    // An unknown id, or no city manager, ends here with camera and selection left as they were.
    if (!city) return;
    SLPanelsFace::get().centreCameraOn(city->getPos());
    if (CSLSelectHelper* selection = CSLSelectHelper::getInstance()) selection->selectCity(city, false, true);
}

void SLSessionCountry::focusPerson(int personId)
{
    SLNullMyCountryFace::focusPerson(personId);
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* person = persons ? persons->getPerson(personId) : nullptr;
    if (!person) return;
    SLPanelsFace::get().centreCameraOn(person->getPos());
    if (CSLSelectHelper* selection = CSLSelectHelper::getInstance()) selection->selectPerson(person, false);
}

std::wstring SLSessionCountry::resourceIncreaseHint(const std::string& titleKey, float value, float base, float limitPercent) const
{
    SLNullMyCountryFace::resourceIncreaseHint(titleKey, value, base, limitPercent);
    std::wstring text;
    return BuildResourceIncreaseHint(text, titleKey, value, base, limitPercent);
}
