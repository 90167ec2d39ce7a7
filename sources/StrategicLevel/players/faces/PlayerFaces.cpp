/** @file PlayerFaces.cpp The installed subsystems of a player's faces and their recording null objects. */
#include "StrategicLevel/players/faces/PlayerFaces.h"

#include <string>

namespace {

// One installed pointer and one null object per face.
template <class Face, class Null>
struct Slot {
    Face* installed = nullptr;
    Null null;
    Face& get() { return installed ? *installed : null; }
};

template <class Face, class Null>
Slot<Face, Null>& slot()
{
    static Slot<Face, Null> s;
    return s;
}

std::string line(const char* what, int a) { return std::string(what) + " " + std::to_string(a); }
std::string line(const char* what, int a, int b) { return line(what, a) + " " + std::to_string(b); }

}  // namespace

#define SL_FACE_SLOT(Face, Null)                                                              \
    Face& Face::get() { return slot<Face, Null>().get(); }                                   \
    void Face::install(Face* face) { slot<Face, Null>().installed = face; }

SL_FACE_SLOT(SLPlayerAIFace, SLNullPlayerAI)
SL_FACE_SLOT(SLDiplomacyFace, SLNullDiplomacy)
SL_FACE_SLOT(SLPoliticsFace, SLNullPolitics)
SL_FACE_SLOT(SLScienceFace, SLNullScience)
SL_FACE_SLOT(SLPersonsFace, SLNullPersons)
SL_FACE_SLOT(SLArmiesFace, SLNullArmies)
SL_FACE_SLOT(SLPlayerGuiFace, SLNullPlayerGui)
#undef SL_FACE_SLOT

void SLNullPlayerAI::dailyUpdate(int playerId) { record.add(line("dailyUpdate", playerId)); }
void SLNullPlayerAI::developSkills(int playerId, int personId) { record.add(line("developSkills", playerId, personId)); }
void SLNullPlayerAI::landingStep(int playerId) { record.add(line("landingStep", playerId)); }

void SLNullDiplomacy::dailyUpdate(int playerId) { record.add(line("dailyUpdate", playerId)); }
void SLNullDiplomacy::prepare(int playerId) { record.add(line("prepare", playerId)); }

void SLNullPolitics::applyPoliticalBonus(int playerId) { record.add(line("applyPoliticalBonus", playerId)); }
float SLNullPolitics::addCityPopulation(int cityId, float amount)
{
    record.add(line("addCityPopulation", cityId) + " " + std::to_string(amount));
    return 0.0f;
}

void SLNullScience::dailyUpdate(int playerId, int day) { record.add(line("dailyUpdate", playerId, day)); }
bool SLNullScience::hasTechnology(int playerId, const std::string& technology) const
{
    record.add(line("hasTechnology", playerId) + " " + technology);
    return false;
}
int SLNullScience::reachedAge(int playerId) const
{
    record.add(line("reachedAge", playerId));
    return -1;
}

void SLNullPersons::dailyUpdatePerson(int personId, int day) { record.add(line("dailyUpdatePerson", personId, day)); }
void SLNullPersons::detachPerson(int personId) { record.add(line("detachPerson", personId)); }
void SLNullPersons::removePersonFromGame(int personId) { record.add(line("removePersonFromGame", personId)); }

void SLNullPlayerGui::setBalanceButton(bool on) { record.add(std::string("setBalanceButton ") + (on ? "true" : "false")); }
void SLNullPlayerGui::announceDefeat(int playerId) { record.add(line("announceDefeat", playerId)); }
void SLNullPlayerGui::showDefeatWindow(int playerId) { record.add(line("showDefeatWindow", playerId)); }
void SLNullPlayerGui::clearSelection(int playerId) { record.add(line("clearSelection", playerId)); }

void SLNullArmies::dailyUpdate(int playerId, bool replenish)
{
    record.add(line("dailyUpdate", playerId) + (replenish ? " true" : " false"));
}

void SLNullPlayerAI::onForeignPerson(int playerId, int personId) { record.add(line("onForeignPerson", playerId, personId)); }
void SLNullPlayerGui::showMessageBox(const std::string& textKey, const std::string& scripts)
{
    record.add("showMessageBox " + textKey + (scripts.empty() ? "" : " " + scripts));
}
void SLNullPlayerGui::setPause(bool on) { record.add(std::string("setPause ") + (on ? "true" : "false")); }
