/** @file SLMyCountryFace.cpp The installed my-country face and the null object that stands in for it. */
#include "StrategicLevel/gui/country/SLMyCountryFace.h"

SL_DEFINE_FACE_SLOT(SLMyCountryFace, SLNullMyCountryFace)

void SLNullMyCountryFace::focusCity(int cityId) { record.add("focusCity " + std::to_string(cityId)); }

void SLNullMyCountryFace::focusPerson(int personId) { record.add("focusPerson " + std::to_string(personId)); }

std::wstring SLNullMyCountryFace::resourceIncreaseHint(const std::string& titleKey, float, float, float) const
{
    record.add("resourceIncreaseHint " + titleKey);
    return {};
}
