/** @file SLAutoBattle.cpp A battle fought out without the tactical level: turns of bombardments, bombs and duels of squads. */
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLBattleWorld.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>

namespace {

// Fights a battle to its end on the squad lists of its two sides, with chance drawn from the
// campaign's current random source. Once the set-up is checked, turns follow: a power ratio
// decides who acts, and an acting side shells, then bombs, then sends one squad into a duel. A
// fallen squad leaves its side's working list, so later steps and the end tests work with what
// still stands. One squad's effectiveness against another feeds the ratio, the duels and the end
// tests alike. After the last turn the hand-over tree is written and the ending shared with
// tactical battles settles the outcome.
StrategicRandom& rnd() { return StrategicRandom::current(); }

// An empty list gives null and spends no random number, so callers must be ready for null or test
// the list first.
template <class T>
T* randomOf(const std::vector<T*>& list)
{
    return list.empty() ? nullptr : list[size_t(rnd().nextBelow(int(list.size())))];
}

float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// Float sums rarely come out as exactly zero, so this serves as the zero test. Both bounds are
// excluded: a value equal to eps counts as non-zero.
bool within(float v, float eps) { return v > -eps && v < eps; }

}  // namespace

// The set-up is logged before prepareBattle can change it, and runAutoBattle then runs the battle
// through to its end within this same call.
void CBattleManager::beginAutoBattle()
{
    awaitingAnswer = false;
    logAutoBattleStart();
    prepareBattle();
    runAutoBattle();
}

// The fields depend on who attacks what: rebels on a city, a person on a city, a fort's sortie
// against a person, or one person against another in the field.
void CBattleManager::logAutoBattleStart() const
{
    const SLArmy* offensive = getOffensiveArmy();
    const SLArmy* defending = getDefendingArmy();
    const std::string offender = armyPlayerKey(offensive);
    AILogLine line("AI", offender, "", "beginAutoBattle");
    // A person's key; "Rebel" for a rebels' general, who is no person of the game.
    const auto personKey = [this](int id) { return id < 0 ? std::string("Rebel") : world.getPersonKey(id); };
    // An army that is missing or not held by a person gives -1, which personKey then writes as
    // "Rebel".
    const auto holderPerson = [](const SLArmy* army) {
        return army && army->getHolder().kind == SLArmyRef::Person ? army->getHolder().id : -1;
    };
    if (battleCity >= 0) {
        const std::string city = world.getCityKey(battleCity);
        const std::string owner = world.getPlayerKey(world.getCityOwner(battleCity));
        // The Rebel player is tested first, whatever holds its army, so a rising's line names only
        // the city and its owner.
        if (offender == "Rebel") line.plain("TargetCity").plain(city).plain(owner);
        else if (offensive && offensive->getHolder().kind == SLArmyRef::Person)
            line.plain("OffensivePerson").plain(personKey(offensive->getHolder().id)).plain("TargetCity").plain(city).plain(owner);
        else line.plain("OffensiveFort").plain(city).plain("TargetPerson").plain(personKey(holderPerson(defending))).plain(owner);
    } else {
        line.plain("OffensivePerson").plain(personKey(holderPerson(offensive))).plain("TargetPerson").plain(personKey(holderPerson(defending)));
        line.plain(world.getPlayerKey(defending ? defending->getPlayerId() : -1));
    }
    line.write();
}

// A city can stand for one side, so one person is enough there, while a field battle needs two.
// The two entries in armies may still be null; runAutoBattle tests that itself.
bool CBattleManager::checkSetUp() const { return !persons.empty() && (battleCity >= 0 || persons.size() >= 2) && armies.size() == 2; }

void CBattleManager::runAutoBattle()
{
    if (!checkSetUp() || !armies[0] || !armies[1]) {
        // A broken set-up is refused as a whole: nothing fights, nothing changes hands.
        OCC::LogStream::writeLine("ERROR", "mPersons.empty() || (!mBattleCity && mPersons.size() < 2)");
        reset();
        return;
    }
    // Killed squads are taken out of these two lists, while the armies keep them until
    // cleanUpArmies. The loss count and the search for a fallen bomber rely on finding the dead
    // there.
    SLArmySquads a = sideList(0);
    SLArmySquads b = sideList(1);
    // With the cheat on, the opposing army fights itself: both list parameters refer to the same
    // list, so all losses fall on it and the other side's squads stay out. If armies[0] is not the
    // local player's, armies[0] is the one worn down.
    if (slcvars::sl_cheatAlwaysWinAutoBattle->getBool()) {
        if (armies[0]->getPlayerId() == world.getLocalPlayer()) fight(armies[1], armies[1], b, b);
        else fight(armies[0], armies[0], a, a);
    } else {
        fight(armies[0], armies[1], a, b);
    }
    // The tree must be written after the fight, to hold what survived, and before finishBattle,
    // whose afterBattle removes it again.
    writeHandOverTree();
    finishBattle();
    setState(Over);
    // Cleared only now, because afterBattle reads it to tell a rising from an ordinary battle.
    forcedAutomatic = false;
}

bool CBattleManager::sideCanAct(bool offensive, float x) const
{
    if (offensive) return x < 0.0f || x > 0.0f;
    return within(x, 0.000001f) || x > 0.0f;
}

// x and y supply the guns, a and b the squads that fight and fall. True means the battle came to a
// decision, false that kMaxTurns ran out; the lists then stay as they are and finishBattle judges
// them.
bool CBattleManager::fight(SLArmy* x, SLArmy* y, SLArmySquads& a, SLArmySquads& b)
{
    for (int turn = 0; turn < kMaxTurns; ++turn) {
        if (!canFight(a) || !canFight(b)) return true;
        // One ratio serves both halves of the turn, even if a's strikes have thinned b in between.
        // At a ratio of 2, a acts on any draw, and b only when its draw falls below 0.5.
        const float ratio = getPowerRatio(a, b);
        bool last = false;
        // A negative ratio means that b's squads cannot hurt a, so a acts without a draw.
        if (ratio < 0.0f || ratio > rnd().nextUnit()) {
            applyArtStrike(x, b);
            applyNuclearBomb(a, b);
            last = duel(a, b);
        }
        // The zero test comes first: it lets b act without a draw when a has no strength, and it
        // keeps the division away from zero. A ratio of -1 gives -1 here, which no draw lies
        // below, so b stays idle.
        if (within(ratio, 0.000001f) || 1.0f / ratio > rnd().nextUnit()) {
            applyArtStrike(y, a);
            applyNuclearBomb(b, a);
            last = duel(b, a);
        }
        // If the turn's last duel felled a squad, the end tests are skipped; canFight at the top
        // of the next turn still stops a side that has nothing left.
        if (last) continue;
        if (isOver(a, b)) return true;
        // A side that never gets to act cannot use its guns: they do not hold the battle open.
        const bool aHasLand = !a.getGroup(1).empty(), bHasLand = !b.getGroup(1).empty();
        const bool xGuns = x && x->getArtSupport() >= 1 && getArtStrikeCount(x) > 0 && bHasLand && sideCanAct(true, ratio);
        const bool yGuns = y && y->getArtSupport() >= 1 && getArtStrikeCount(y) > 0 && aHasLand && sideCanAct(false, ratio);
        // isOver keeps a battle open for any artillery support that faces land squads. This
        // stricter test ends it when neither side's guns can really fire and no squad can hit
        // another; otherwise such a battle would idle until kMaxTurns.
        if (!xGuns && !yGuns && !canAnyHit(a, b)) return true;
    }
    OCC::LogStream::writeLine("ERROR", "CBattleManager::fight: battle " + std::to_string(battleNumber) + " still undecided after " +
                                           std::to_string(kMaxTurns) + " turns; it ends as it stands");
    return false;
}

// The attacker's type picks the row and the target's type the column, so swapping the arguments
// can give another value. A pair missing from the table counts as 0.
float CBattleManager::getCombatProbability(const SLSquad& a, const SLSquad& b) const
{
    const auto row = combatProbabilities.find(a.getParams()->SLType);
    if (row == combatProbabilities.end()) return 0.0f;
    const auto cell = row->second.find(b.getParams()->SLType);
    return cell == row->second.end() ? 0.0f : cell->second;
}

// A missing table, row or cell gives 0, and so does a text that does not begin with a number. The
// end pointer tells that last case from a written zero.
float CBattleManager::specialParam(const std::string& type, const std::string& name) const
{
    const OIP::IAttribute* row = specialParams ? specialParams->findChild(type.c_str()) : nullptr;
    const OIP::IAttribute* cell = row ? row->findChild(name.c_str()) : nullptr;
    if (!cell) return 0.0f;
    char* end = nullptr;
    const float value = std::strtof(cell->valueText(), &end);
    return end == cell->valueText() ? 0.0f : value;
}

// The table's chance is shifted by the attacker's own bonus and by morale and experience, both
// centred on 0.5. With a table value of 0.4, morale 0.75 and a mood factor of 0.2, morale adds
// 0.25 * 2 * 0.2 = 0.1 and gives 0.5. Clamping comes last, so a large penalty and a large bonus
// can cancel out first.
float CBattleManager::getEffectiveness(const SLSquad& a, const SLSquad& b) const
{
    const SLSquadParams& pa = *a.getParams();
    const SLSquadParams& pb = *b.getParams();
    float e = getCombatProbability(a, b);
    // A table value near zero would leave balloons out of reach of such an attacker, so the
    // console variable takes its place as the base chance.
    if (within(e, 0.001f) && pa.TableType != "ballone" && pb.TableType == "ballone")
        e = slcvars::ai_slCombatBalloneDestroyProb->getFloat();
    e += pa.DCombatProbability + (a.getAverageMorale() - 0.5f) * 2.0f * slcvars::ai_slCombatSquadMoodFactor->getFloat();
    e += (a.getAverageExperience() - 0.5f) * 2.0f * slcvars::ai_slCombatSquadExpFactor->getFloat();
    const int city = world.getCityAt(position);
    const SLArmy* targetArmy = b.getArmy();
    // Counts only when the target's player owns the city at the battle's position and its
    // fortification is manned and visible. The value goes onto the attacker's chance, so a
    // negative cell shields the target.
    if (city >= 0 && targetArmy && world.getCityOwner(city) == targetArmy->getPlayerId() && world.getFortificationArmy(city) &&
        world.isFortificationVisible(city))
        e += specialParam(pb.SLType, "Fort");
    return clamp01(e);
}

float CBattleManager::getPowerRatio(const SLArmySquads& a, const SLArmySquads& b) const
{
    const SLArmySquads::List& la = a.getGroup(0);
    const SLArmySquads::List& lb = b.getGroup(0);
    if (la.empty() || lb.empty()) return 1.0f;
    float sAB = 0.0f, sBA = 0.0f;
    int cA = 0, cB = 0;
    // Atomic squads stay out of the effectiveness sums. Each adds w, the least number of bomb
    // victims, to its side's power and to its side's size instead.
    for (const SLSquad* s : la) cA += s->isAtomic() ? 1 : 0;
    for (const SLSquad* s : lb) cB += s->isAtomic() ? 1 : 0;
    for (const SLSquad* x : la)
        for (const SLSquad* y : lb) {
            if (!x->isAtomic()) sAB += getEffectiveness(*x, *y);
            if (!y->isAtomic()) sBA += getEffectiveness(*y, *x);
        }
    if (within(sBA, 0.000001f)) return -1.0f;
    const float w = float(slcvars::ai_slCombatNuclearBombVictimsMin->getInt());
    const float nA = float(la.size()), nB = float(lb.size());
    return ((sAB + w * float(cA)) / (nB + w * float(cB))) / ((sBA + w * float(cB)) / (nA + w * float(cA)));
}

// One pair with a positive chance in either direction is enough; an empty list on either side
// gives false.
bool CBattleManager::canAnyHit(const SLArmySquads& a, const SLArmySquads& b) const
{
    for (const SLSquad* x : a.getGroup(0))
        for (const SLSquad* y : b.getGroup(0))
            if (getEffectiveness(*x, *y) > 0.0f || getEffectiveness(*y, *x) > 0.0f) return true;
    return false;
}

// Artillery is looked up by side index, so a must be the list of side 0 and b that of side 1.
// While one side's guns can still shell the other's land squads, the battle is not over, even if
// no squad can hit.
bool CBattleManager::isOver(const SLArmySquads& a, const SLArmySquads& b) const
{
    const bool hasA = !a.getGroup(1).empty(), hasB = !b.getGroup(1).empty();
    if (!hasA && !hasB) return true;
    if (hasA && armyAt(1) && armyAt(1)->getArtSupport() > 0) return false;
    if (hasB && armyAt(0) && armyAt(0)->getArtSupport() > 0) return false;
    return !canAnyHit(a, b);
}

bool CBattleManager::isBattleOver() const { return isOver(sideList(0), sideList(1)); }

SLSquad* CBattleManager::findAtomicBomber(const SLArmySquads& list)
{
    for (SLSquad* s : list.getGroup(2))
        if (s->getParams()->SLType == "air_atomic") return s;
    return nullptr;
}

// Ordinary aircraft alone cannot carry on a battle; without land squads, only an atomic bomber
// keeps a side in it.
bool CBattleManager::canFight(const SLArmySquads& list) { return !list.getGroup(1).empty() || findAtomicBomber(list); }

// With land squads present, aircraft are sent when the draw falls below 0.2, and if there are none
// the choice falls back to land. Without land squads aircraft go without a draw. Null means both
// groups are empty.
SLSquad* CBattleManager::pickFightingSquad(const SLArmySquads& list) const
{
    const bool hasLand = !list.getGroup(1).empty();
    if (!hasLand || rnd().nextUnit() < 0.2f) {
        if (!list.getGroup(2).empty()) return randomOf(list.getGroup(2));
    }
    return hasLand ? randomOf(list.getGroup(1)) : nullptr;
}

// Planes go for aircraft first, other attackers only when no land squad is left to hit. Each
// choice falls back to the other group, so null means the target side has neither.
SLSquad* CBattleManager::pickTargetSquad(const SLArmySquads& list, const SLSquad& attacker) const
{
    if (list.getGroup(1).empty() || attacker.getParams()->TableType == "plane") {
        if (!list.getGroup(2).empty()) return randomOf(list.getGroup(2));
    }
    return list.getGroup(1).empty() ? nullptr : randomOf(list.getGroup(1));
}

float CBattleManager::getSupportInfluence(const SLSquad& s, const SLArmySquads& list, const std::string& kind,
                                          const std::string& name) const
{
    const float d = specialParam(s.getParams()->SLType, name);
    if (within(d, 0.0001f)) return 0.0f;
    std::istringstream in(kind == "truck" ? slcvars::ai_slCombatTruckInfluence->getString() : slcvars::ai_slCombatOfficerInfluence->getString());
    std::vector<std::string> pieces;
    for (std::string piece; in >> piece;) pieces.push_back(piece);
    // An odd number of words cannot be read as pairs, so the whole setting counts as no influence.
    if (pieces.size() % 2 != 0) return 0.0f;
    float sum = 0.0f;
    int benefiting = 0, support = 0;
    for (const SLSquad* q : list.getGroup(1)) {
        const SLSquadParams& p = *q->getParams();
        if (p.SLType != kind) {
            if (specialParam(p.SLType, name) > 0.0f) ++benefiting;
            continue;
        }
        for (size_t i = 0; i < pieces.size(); i += 2)
            if (p.baseName == pieces[i]) {
                sum += std::strtof(pieces[i + 1].c_str(), nullptr);
                ++support;
                break;
            }
    }
    if (support == 0) return 0.0f;
    const float bySupport = sum / float(support);
    const float v = benefiting == 0 ? bySupport : std::min(sum / float(benefiting), bySupport);
    return d * std::max(v, 0.0f);
}

// No army gives an empty key, which the strike and bomb steps take as a sign to write no log line.
std::string CBattleManager::armyPlayerKey(const SLArmy* army) const { return army ? world.getPlayerKey(army->getPlayerId()) : std::string(); }

// Only rolls and logs; removing the loser is left to duel. The bonus may be negative, hence the
// second clamp, and a chance of 0 cannot win because the draw must lie below it.
bool CBattleManager::combat(const SLSquad& a, const SLSquad& b, float bonus)
{
    const float p = clamp01(getEffectiveness(a, b) + bonus);
    const bool hit = rnd().nextUnit() < p;
    std::ostringstream chance;
    chance << std::fixed << std::setprecision(3) << p;
    AILogLine("AI", armyPlayerKey(a.getArmy()), "AutoBattle", "combat")
        .plain("BattleNum:").plain(battleNumber)
        .plain("Aggressor:").plain(a.getParams()->name)
        .plain("Target:").plain(b.getParams()->name)
        .plain("Probability:").plain(chance.str())
        .plain("Result:").plain(hit ? "Win" : "NotWin")
        .write();
    return hit;
}

// The squad object lives on: it is emptied and leaves the given list, but its army can still hold
// it.
void CBattleManager::killSquad(SLSquad* squad, SLArmySquads& list)
{
    squad->killAllUnits();
    list.removeSquad(squad);
}

// The chosen squad strikes first, and only if it misses does the target strike back, so at most
// one squad falls. The officers' advantage is used with opposite signs: influences of 0.10 and
// 0.04 give the attacker +0.06 and the target -0.06. True means that a squad fell.
bool CBattleManager::duel(SLArmySquads& a, SLArmySquads& b)
{
    SLSquad* s = pickFightingSquad(a);
    if (!s) return false;
    SLSquad* t = pickTargetSquad(b, *s);
    if (!t) return false;
    const float bA = getSupportInfluence(*s, a, "officer", "Officers");
    const float bB = getSupportInfluence(*t, b, "officer", "Officers");
    if (combat(*s, *t, bA - bB)) {
        killSquad(t, b);
        return true;
    }
    if (combat(*t, *s, bB - bA)) {
        killSquad(s, a);
        return true;
    }
    return false;
}

// The best scout's stage, held to 0..3, picks one of four extra values; several scouts do not add
// up. A base of 2 and an extra of 1.5 give 3, as the fraction is cut off.
int CBattleManager::getArtStrikeCount(const SLArmy* firing)
{
    if (!firing) return 0;
    int scout = -1;
    for (const SLSquad* s : firing->getSquads().getGroup(2))
        if (s->getParams()->SLType == "air_scout") {
            scout = std::max(scout, std::min(std::max(s->getParams()->TechStage, 0), 3));
            if (scout == 3) break;
        }
    int n = slcvars::ai_slCombatArtStrikeEfficiency->getInt();
    if (scout >= 0) n += int(slcvars::ai_slCombatAirScoutParams->value.f[scout]);
    return n;
}

// Each hit fells a whole squad without a chance roll. However many hits there are, the strike
// costs one point of support, and a strike without target or hits costs nothing.
void CBattleManager::applyArtStrike(SLArmy* firing, SLArmySquads& target)
{
    if (!firing || firing->getArtSupport() < 1 || target.getGroup(1).empty()) return;
    const int n = getArtStrikeCount(firing);
    if (n <= 0) return;
    const std::string player = armyPlayerKey(firing);
    for (int i = 0; i < n && !target.getGroup(1).empty(); ++i) {
        SLSquad* victim = randomOf(target.getGroup(1));
        if (!player.empty())
            AILogLine("AI", player, "AutoBattle", "applyArtStrike").plain("BattleNum:").plain(battleNumber).plain("Target:").plain(victim->getParams()->name).write();
        killSquad(victim, target);
    }
    firing->useArtSupport(1);
}

// Without a target or a bomber nothing happens, and the bomber is kept for a later turn.
void CBattleManager::applyNuclearBomb(SLArmySquads& bombing, SLArmySquads& target)
{
    SLSquad* bomber = findAtomicBomber(bombing);
    if (target.size() == 0 || !bomber) return;
    const int lo = slcvars::ai_slCombatNuclearBombVictimsMin->getInt();
    const int hi = slcvars::ai_slCombatNuclearBombVictimsMax->getInt();
    // The upper bound is not reached while the draw stays below 1: bounds of 2 and 5 give 2, 3 or
    // 4.
    const int n = lo + int(rnd().nextUnit() * float(hi - lo));
    // Victims are drawn from a copy that does not shrink, so one squad can be drawn twice and
    // fewer than n may fall.
    const SLArmySquads::List copy = target.getGroup(0);
    const std::string player = armyPlayerKey(bomber->getArmy());
    for (int i = 0; i < n && !copy.empty(); ++i) {
        SLSquad* victim = randomOf(copy);
        if (!player.empty())
            AILogLine("AI", player, "AutoBattle", "applyNuclearBomb").plain("BattleNum:").plain(battleNumber).plain("Target:").plain(victim->getParams()->name).write();
        if (target.contains(victim)) killSquad(victim, target);
        else victim->killAllUnits();
    }
    // The bomber is spent with its bomb. Its destroyed state is what applyNuclearConsequences
    // later looks for.
    killSquad(bomber, bombing);
}

// A destroyed atomic squad in an army or a reinforcement list is taken as the sign that a bomb
// fell. This must run before cleanUpArmies, which drops the dead squads that carry that sign.
void CBattleManager::applyNuclearConsequences()
{
    const auto bomberFell = [](const SLArmySquads::List& list) {
        return std::any_of(list.begin(), list.end(), [](const SLSquad* s) { return s->isAtomic() && s->isDestroyed(); });
    };
    bool fell = false;
    for (const SLArmy* army : armies) fell = fell || (army && bomberFell(army->getSquads().getGroup(0)));
    for (const auto& list : reinforcements) fell = fell || (list && bomberFell(list->getGroup(0)));
    const int city = fell ? world.getCityAt(position) : -1;
    if (city < 0) return;

    float r = rnd().nextUnit();
    // A bomb near a city that was not itself fought over uses only the lower half of the range.
    // With bounds of 10 and 30 percent, a draw of 0.5 costs 20 percent in a battle for the city
    // and 15 percent otherwise.
    if (battleCity < 0) r *= 0.5f;
    const float civMin = slcvars::ai_slCombatNuclearBombCivVictimsMin->getFloat();
    const float civMax = slcvars::ai_slCombatNuclearBombCivVictimsMax->getFloat();
    const float people = world.getCityPopulation(city);
    world.setCityPopulation(city, std::clamp(people - people * (civMin + r * (civMax - civMin)) * 0.01f, 0.0f, 10000.0f));

    const int bldMin = slcvars::ai_slCombatNuclearBombBldVictimsMin->getInt();
    const int bldMax = slcvars::ai_slCombatNuclearBombBldVictimsMax->getInt();
    const int n = bldMin + int(rnd().nextUnit() * float(bldMax - bldMin));
    for (int i = 0; i < n; ++i) {
        // Read afresh in each round, because a destroyed building must not be drawn again.
        const std::vector<std::string> built = world.getCityBuildings(city);
        if (built.empty()) break;
        const std::string& key = built[size_t(rnd().nextBelow(int(built.size())))];
        // The seat of power outlives the bomb: a draw of it is spent, and it alone left ends the ruin.
        if (key == "Residence") {
            if (built.size() == 1) break;
            continue;
        }
        world.destroyCityBuilding(city, key);
    }
    world.extendCityTimer(city, "NuclearBombConsequences", slcvars::ai_slCombatNuclearBombDuration->getInt());
}

// True comes with a chance of one minus the table's value: a tank against a plane has 0.6, so a
// draw of 0.7 gives true and 0.5 gives false. An attacker type without a row gives false and
// spends no draw.
bool CBattleManager::LossPredicate(const SLSquad& attacker, const SLSquad& target)
{
    // The order of these names is the order of the first five weights in each row; a change here
    // must be made in the rows too.
    static const char* const kinds[] = {"soldier", "plane", "artillery", "tank", "cavalry"};
    static const struct {
        const char* attacker;
        float w[6];
    } rows[] = {
        {"cavalry", {0.8f, 0.1f, 0.2f, 0.2f, 0.5f, 1.0f}}, {"tank", {0.8f, 0.6f, 0.5f, 0.5f, 0.8f, 1.0f}},
        {"soldier", {0.5f, 0.1f, 0.4f, 0.2f, 0.2f, 1.0f}}, {"plane", {0.9f, 0.5f, 0.9f, 0.4f, 0.9f, 1.0f}},
        {"artillery", {0.6f, 0.1f, 0.5f, 0.5f, 0.8f, 1.0f}},
    };
    for (const auto& row : rows) {
        if (attacker.getParams()->TableType != row.attacker) continue;
        // The sixth weight serves targets of other types.
        int column = 5;
        for (int k = 0; k < 5; ++k)
            if (target.getParams()->TableType == kinds[k]) column = k;
        return !(rnd().nextUnit() < row.w[column]);
    }
    return false;
}
