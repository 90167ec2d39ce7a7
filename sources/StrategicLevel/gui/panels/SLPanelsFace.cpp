/** @file SLPanelsFace.cpp The installed panels' face and the null object that stands in for it. */
#include "StrategicLevel/gui/panels/SLPanelsFace.h"

#include <cmath>
#include <string>

// Lets the panels run without a game shell by logging requests as text and keeping a little state.
// The pause and pending-order setters update the fields that the matching getters return, while
// the other commands only leave a record. Map size, quest parameter and territory owner are
// answered from public fields.
SL_DEFINE_FACE_SLOT(SLPanelsFace, SLNullPanelsFace)

namespace {
// Whole map units: what a test or a debug view compares.
std::string pointText(const Vector3& p)
{
    // Halves round away from zero: (249.6, 0, -125.5) becomes "250 0 -126".
    return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)) + " " + std::to_string(std::lround(p.z));
}
}  // namespace

void SLNullPanelsFace::showGameMenu() { record.add("showGameMenu"); }

void SLNullPanelsFace::togglePause()
{
    record.add("togglePause");
    paused = !paused;
}

void SLNullPanelsFace::setPause(bool on)
{
    record.add(std::string("setPause ") + (on ? "true" : "false"));
    paused = on;
}

void SLNullPanelsFace::setSpeedStep(int step) { record.add("setSpeedStep " + std::to_string(step)); }
void SLNullPanelsFace::centreCameraOn(const Vector3& p) { record.add("centreCameraOn " + pointText(p)); }
void SLNullPanelsFace::rightClickOnMap(const Vector3& p) { record.add("rightClickOnMap " + pointText(p)); }

bool SLNullPanelsFace::getMapSize(float& width, float& height) const
{
    // The outputs are written even when the answer is false.
    width = mapWidth;
    height = mapHeight;
    return mapWidth > 0 && mapHeight > 0;
}

void SLNullPanelsFace::setPendingOrder(const std::string& order)
{
    record.add("setPendingOrder " + order);
    pendingOrder = order;
}

void SLNullPanelsFace::resetControlState()
{
    record.add("resetControlState");
    pendingOrder.clear();
}

void SLNullPanelsFace::toggleQuestWindow() { record.add("toggleQuestWindow"); }

bool SLNullPanelsFace::isQuestGlobalParamSet(const std::string& name) const
{
    // The record is mutable, so const queries can be logged too.
    record.add("isQuestGlobalParamSet " + name);
    // questParam starts empty, so without the first test an empty name would count as set.
    return !name.empty() && name == questParam;
}

bool SLNullPanelsFace::isActiveQuestParamSet(const std::string& name) const
{
    record.add("isActiveQuestParamSet " + name);
    // Answers from the same field as the global query.
    return !name.empty() && name == questParam;
}

void SLNullPanelsFace::setActiveQuestParam(const std::string& name) { record.add("setActiveQuestParam " + name); }

// Ignores the point and leaves no record.
int SLNullPanelsFace::getTerritoryOwner(const Vector3&) const { return territoryOwner; }

void SLNullPanelsFace::selectPerson(int personId) { record.add("selectPerson " + std::to_string(personId)); }
