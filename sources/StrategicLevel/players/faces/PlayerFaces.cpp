/** @file PlayerFaces.cpp The installed subsystems of a player's faces and their recording null objects. */
#include "StrategicLevel/players/faces/PlayerFaces.h"

#include "core/text/StringUtils.h"

#include <string>

namespace {

// One installed pointer and one null object per face.
template <class Face, class Null>
struct Slot {
    // A plain pointer that the slot never deletes. Whoever installed an object must install
    // another or null before it dies, or get() would return a dangling reference.
    Face* installed = nullptr;
    // Lives inside the slot and not on demand, so its state stays in place while a real subsystem
    // is installed.
    Null null;
    // The choice is made at each call. A reference kept from an earlier call does not follow a
    // later install, so callers should ask again instead of storing it.
    Face& get() { return installed ? *installed : null; }
};

// Each pair of face and null type gets its own instance of this function, and with it its own
// static slot.
template <class Face, class Null>
Slot<Face, Null>& slot()
{
    // Built at the first call, so a face can be asked or installed even while other static objects
    // are still being constructed.
    static Slot<Face, Null> s;
    return s;
}

// Starts a record line with the call's name and one number: line("landingStep", 2) gives
// "landingStep 2". The overload below extends it by a second number, and callers append anything
// further with their own blank.
std::string line(const char* what, int a) { return std::string(what) + " " + std::to_string(a); }
std::string line(const char* what, int a, int b) { return line(what, a) + " " + std::to_string(b); }

// " name=text" for each argument, so a test reads what the message would have said.
std::string argumentsText(const std::vector<SLPlayerGuiFace::Argument>& args)
{
    // Every argument brings its own leading blank, so the result can follow a text key directly
    // and is empty for an empty list.
    std::string out;
    for (const SLPlayerGuiFace::Argument& a : args) out += " " + a.name + "=" + WideToNarrow(a.text);
    return out;
}

}  // namespace

// get() and install() must name the same pair of types: a different null type in one of them would
// reach another slot, and an installed face would never be returned.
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
// The player comes before the person, as in the other lines of this object that carry two ids.
void SLNullPlayerAI::developSkills(int playerId, int personId) { record.add(line("developSkills", playerId, personId)); }
void SLNullPlayerAI::landingStep(int playerId) { record.add(line("landingStep", playerId)); }

void SLNullDiplomacy::dailyUpdate(int playerId) { record.add(line("dailyUpdate", playerId)); }
void SLNullDiplomacy::prepare(int playerId) { record.add(line("prepare", playerId)); }

void SLNullPolitics::applyPoliticalBonus(int playerId) { record.add(line("applyPoliticalBonus", playerId)); }
// Answers 0 whatever the amount, which is recorded with six decimals: "addCityPopulation 4
// 2.500000".
float SLNullPolitics::addCityPopulation(int cityId, float amount)
{
    record.add(line("addCityPopulation", cityId) + " " + std::to_string(amount));
    return 0.0f;
}

void SLNullScience::dailyUpdate(int playerId, int day) { record.add(line("dailyUpdate", playerId, day)); }
// Questions are recorded as well as commands, so asking adds a line each time. The answer is false
// for every technology.
bool SLNullScience::hasTechnology(int playerId, const std::string& technology) const
{
    record.add(line("hasTechnology", playerId) + " " + technology);
    return false;
}
// Answers −1 for every player, so callers have to cope with a negative age.
int SLNullScience::reachedAge(int playerId) const
{
    record.add(line("reachedAge", playerId));
    return -1;
}

// These three calls do not check the id: detachPerson(-1) is recorded as "detachPerson -1".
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
    // The scripts are added only when there are some, so a plain message leaves no trailing blank.
    record.add("showMessageBox " + textKey + (scripts.empty() ? "" : " " + scripts));
}
void SLNullPlayerGui::setPause(bool on) { record.add(std::string("setPause ") + (on ? "true" : "false")); }

// Nothing but the record changes: no person is provided, so a caller cannot count on one existing
// afterwards.
void SLNullPlayerAI::provideMainPerson(int playerId) { record.add(line("provideMainPerson", playerId)); }
void SLNullPlayerAI::attackWeakFrontierEnemyCity(int playerId) { record.add(line("attackWeakFrontierEnemyCity", playerId)); }
// The flag is written as a number here, not as a word: switching it on for player 3 gives
// "updateAmericanLanding 3 1".
void SLNullPlayerAI::updateAmericanLanding(int playerId, bool on) { record.add(line("updateAmericanLanding", playerId, on ? 1 : 0)); }
// The old state comes last, after the player and the city, and is written as its plain number.
void SLNullPlayerAI::onCityDissentStateChanged(int playerId, int cityId, int oldState)
{
    record.add(line("onCityDissentStateChanged", playerId, cityId) + " " + std::to_string(oldState));
}
void SLNullPlayerAI::constructBuildings(int playerId, int cityId) { record.add(line("constructBuildings", playerId, cityId)); }
void SLNullPolitics::setPoliticalSystem(int playerId, int type) { record.add(line("setPoliticalSystem", playerId, type)); }
// The query is refused for every person: false comes back once the line is recorded.
bool SLNullPolitics::withdrawPersonQuery(int playerId, int personId)
{
    record.add(line("withdrawPersonQuery", playerId, personId));
    return false;
}
void SLNullPlayerGui::postGameMessage(int type, const std::string& textKey, const std::vector<Argument>& args, const std::wstring& source)
{
    // The source is written even when it is empty, so the line always contains " from=". With type
    // 4, key "taken", an argument city=Rome and source "Rome" it reads "postGameMessage 4 taken
    // city=Rome from=Rome".
    record.add(line("postGameMessage", type) + " " + textKey + argumentsText(args) + " from=" + WideToNarrow(source));
}
void SLNullPlayerGui::showHyperTextBox(const std::string& titleKey, const std::string& textKey, const std::vector<Argument>& args,
                                       const std::string& buttons)
{
    // An empty title is written as "-", which keeps the text key in third place. The buttons come
    // last and are left out when empty: "showHyperTextBox - intro buttons=ok".
    record.add("showHyperTextBox " + (titleKey.empty() ? std::string("-") : titleKey) + " " + textKey + argumentsText(args) +
               (buttons.empty() ? "" : " buttons=" + buttons));
}
void SLNullPlayerGui::openCaptivesDialog(int playerId) { record.add(line("openCaptivesDialog", playerId)); }
// Takes the wide text itself and not a key, so the record holds that text converted to a narrow
// string.
void SLNullPlayerGui::showTextBox(const std::wstring& text) { record.add("showTextBox " + WStringToString(text)); }
void SLNullPlayerGui::playEventSound(const std::string& key, bool success)
{
    // The outcome is spelled "success" or "failure", unlike the "true" and "false" of the other
    // flags.
    record.add("playEventSound " + key + (success ? " success" : " failure"));
}
void SLNullPlayerGui::onPersonLeftPlayer(int playerId, int personId) { record.add(line("onPersonLeftPlayer", playerId, personId)); }
void SLNullPlayerGui::onSquadConstructed(const std::string& squadType, const std::string& cityKey)
{
    record.add("onSquadConstructed " + squadType + " " + cityKey);
}
void SLNullPlayerGui::onConstructionCompleted(const std::string& itemName, const std::string& cityKey, const std::string& ownerKey)
{
    // The three strings are joined by blanks without quotes, so an empty one shows up only as a
    // doubled or trailing blank.
    record.add("onConstructionCompleted " + itemName + " " + cityKey + " " + ownerKey);
}
void SLNullPlayerGui::playTokenAnimation(int personId, const std::string& animation, float seconds)
{
    // Seconds are turned into whole milliseconds and the rest is cut off, not rounded: 1.5 gives
    // "1500ms" and 0.0019 gives "1ms".
    record.add(line("playTokenAnimation", personId) + " " + animation + " " + std::to_string(int(seconds * 1000)) + "ms");
}
// Removing and disbanding leave differently named lines, so a reader of the record can tell which
// of the two was asked for.
void SLNullArmies::removePersonArmy(int personId) { record.add(line("removePersonArmy", personId)); }
void SLNullArmies::disbandPersonArmy(int personId) { record.add(line("disbandPersonArmy", personId)); }
