/** @file SLHudFace.cpp The installed HUD face and the null object that stands in for it. */
#include "StrategicLevel/gui/SLHudFace.h"

#include "StrategicLevel/battles/SLFortification.h"
#include "gui/GuiElement.h"

// Supplies the face slot and the null object behind SLHudFace. Each method of the null object
// writes its name, in many cases with its arguments, to the shared record and then returns a
// neutral answer: -1, null, false or an empty container. Panels can therefore call the face
// without checking whether a real one is installed. The record is mutable, so const queries are
// logged too.
SL_DEFINE_FACE_SLOT(SLHudFace, SLNullHudFace)

namespace {
// A fortification is written as its city's id, the id it goes by throughout the face.
std::string fortText(const SLFortification& f) { return std::to_string(f.getCityId()); }
}  // namespace

int SLNullHudFace::getSelectedCity() const
{
    record.add("getSelectedCity");
    return -1;
}

SLFortification* SLNullHudFace::getSelectedFortification() const
{
    record.add("getSelectedFortification");
    return nullptr;
}

int SLNullHudFace::getFirstSelectedPerson() const
{
    record.add("getFirstSelectedPerson");
    return -1;
}

const SLFortification* SLNullHudFace::getFortUnderCursor() const
{
    record.add("getFortUnderCursor");
    return nullptr;
}

int SLNullHudFace::getPersonUnderCursor() const
{
    record.add("getPersonUnderCursor");
    return -1;
}

void SLNullHudFace::selectNeighbour(int step) { record.add("selectNeighbour " + std::to_string(step)); }

bool SLNullHudFace::isCtrlHeld() const
{
    record.add("isCtrlHeld");
    return false;
}

bool SLNullHudFace::isCitySelected(int cityId) const
{
    record.add("isCitySelected " + std::to_string(cityId));
    return false;
}

std::vector<SLHudQuery> SLNullHudFace::getCityQueue(int cityId) const
{
    record.add("getCityQueue " + std::to_string(cityId));
    return {};
}

bool SLNullHudFace::cancelCityQuery(int cityId, int index)
{
    record.add("cancelCityQuery " + std::to_string(cityId) + " " + std::to_string(index));
    // False tells the caller that no query was cancelled, which agrees with the empty queue
    // getCityQueue reports.
    return false;
}

void SLNullHudFace::updateMainBar() { record.add("updateMainBar"); }

std::vector<SLSquad*> SLNullHudFace::collectSquadsInReach(const SLFortification& f) const
{
    record.add("collectSquadsInReach " + fortText(f));
    return {};
}

SLArmy* SLNullHudFace::getFortificationArmy(const SLFortification& f) const
{
    record.add("getFortificationArmy " + fortText(f));
    return nullptr;
}

std::vector<SLSquad*> SLNullHudFace::collectSquadsInReachOfPerson(int personId) const
{
    record.add("collectSquadsInReachOfPerson " + std::to_string(personId));
    return {};
}

void SLNullHudFace::fillArmyInfo(const SLArmy*, const std::vector<SLSquad*>& squads, gui_elements::GuiElement* element,
                                 const std::string& hintKey)
{
    // A null element is written as "(none)", so the call is recorded without dereferencing it. The
    // squads appear only as their count, and the army is not recorded.
    record.add("fillArmyInfo " + (element ? element->getName() : std::string("(none)")) + " " + std::to_string(squads.size()) + " " +
               hintKey);
}

std::string SLNullHudFace::getArmySizeIcon(const SLArmy*, std::string& hintKey) const
{
    record.add("getArmySizeIcon");
    // The out parameter is emptied as well, so a key left from an earlier call can't be taken for
    // this answer.
    hintKey.clear();
    return {};
}

void SLNullHudFace::resetCityArmyInfo() { record.add("resetCityArmyInfo"); }

void SLNullHudFace::resetPersonArmyInfo() { record.add("resetPersonArmyInfo"); }
void SLNullHudFace::setCursor(const std::string& name) { record.add("setCursor " + name); }
