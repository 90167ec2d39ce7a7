/** @file PersonSendingScenarios.cpp The orders a player gives to persons on the map, played through the map's
 * control states over the shipped campaign (Northmark), and the in-game test that plays them. */
#include "StrategicLevel/session/PersonSendingScenarios.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlInput.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLSelectionPanelsFace.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "core/config/CVar.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

#include <cmath>
#include <memory>

namespace personsending {
namespace {


/// The running game's input as the scenarios need it: no modal window, Shift as the scenario holds it.
class Input : public SLControlInput {
public:
    Input() { install(this); }
    ~Input() override { install(nullptr); }
    bool isDebugMode() const override { return false; }
    bool isModalOverlayActive() const override { return false; }
    bool isShiftDown() const override { return shift; }
    bool isCursorOverElement() const override { return false; }
    bool setCursor(const std::string&) override { return true; }
    std::string getCursorName() const override { return {}; }
    bool shift = false;
};

/// The one message box open at a time, whichever part of the game opened it: its text and its buttons' scripts.
struct OpenBox {
    bool open = false;
    std::wstring text;
    std::string scripts;
    void show(const std::wstring& t, const std::string& s)
    {
        open = true;
        text = t;
        scripts = s;
    }
};

class PlayerBoxes : public SLNullPlayerGui {
public:
    explicit PlayerBoxes(OpenBox& box) : m_box(box), m_before(&SLPlayerGuiFace::get()) { install(this); }
    ~PlayerBoxes() override { install(m_before); }
    void showMessageBox(const std::string& key, const std::string& scripts) override { m_box.show(GetString(key), scripts); }
    bool isMessageBoxShown() const override { return m_box.open; }
    // The game's own question, which then opens its box here.
    void confirmWarDeclaration(int personId, int target) override { m_before->confirmWarDeclaration(personId, target); }

private:
    OpenBox& m_box;
    SLPlayerGuiFace* m_before;
};

class DiplomacyBoxes : public SLNullDiplomacyGui {
public:
    explicit DiplomacyBoxes(OpenBox& box) : m_box(box), m_before(&SLDiplomacyGuiFace::get()) { install(this); }
    ~DiplomacyBoxes() override { install(m_before); }
    void showMessageBox(const std::wstring& text, int, const std::string& script) override { m_box.show(text, script); }

private:
    OpenBox& m_box;
    SLDiplomacyGuiFace* m_before;
};

/// The army-exchange dialog: which armies it was opened for, until the scenario hides it.
class SwapDialog : public SLNullCommandGui {
public:
    SwapDialog() : m_before(&SLCommandGuiFace::get()) { install(this); }
    ~SwapDialog() override { install(m_before); }
    void openArmiesSwap(int playerId, const SLArmyRef& left, const SLArmyRef& right) override
    {
        SLNullCommandGui::openArmiesSwap(playerId, left, right);
        visible = true;
        upper = left;
    }
    std::string getWarStartVideoCommand() const override { return m_before->getWarStartVideoCommand(); }
    bool visible = false;
    SLArmyRef upper;

private:
    SLCommandGuiFace* m_before;
};

class Panels : public SLNullSelectionPanels {
public:
    Panels() { install(this); }
    ~Panels() override { install(nullptr); }
};


/**
 * The scenarios' cast is ours: the local player's two persons (P1 and P2), its inland capital Alvmark and
 * its harbour Harrowgate as their starting cities, the neutral player's Midfield beside our land, the
 * neutral island harbour Isleholm across the sea with the works of its own (ours, or the neutral
 * player's again, when a scenario hands them over), and Borovia's Ulmgrad as the zone of a player at
 * peace with us (an enemy when a scenario makes it one). The boxes' buttons run their Lua in the game's
 * script manager.
 */
class Scenarios {
public:
    explicit Scenarios(CStrategicLevel& level)
        : level(&level), players(SLPlayersManager::getInstance()), me(players ? players->getMyPlayerId() : -1)
    {
    }
    ~Scenarios() { level->setControlState(nullptr, false); }
    std::string run();

private:
    SLCity* city(const std::string& name) const { return SLCityManager::getInstance()->getCity(name); }
    static int ownerIdOf(const SLCity* c) { return c && c->getPlayer() ? c->getPlayer()->getId() : -1; }

    /// Land of the city's zone near it, clear of every token.
    Vector3 zoneLand(const std::string& name)
    {
        const CStrategicMap& map = *CStrategicMap::getInstance();
        const SLCity* target = city(name);
        const Vector3 centre = target->getPos();
        for (float r = 150; r < 900; r += 50)
            for (int k = 0; k < 16; ++k) {
                const float a = float(k) * 0.3926991f;
                const Vector3 p(centre.x + r * std::cos(a), 0, centre.z + r * std::sin(a));
                float h = -1;
                if (!map.getHeightAt(p, h) || h <= 0 || SLZoneMap::getInstance()->getCityId(p) != target->getId()) continue;
                if (CSLSelectHelper::getCityAtPoint(p) || CSLSelectHelper::getFortAtPoint(p) >= 0 ||
                    CSLSelectHelper::getPersonUnderCursor(&p, false))
                    continue;
                return Vector3(p.x, h, p.z);
            }
        errors += "no free land in the zone of " + name + "\n";
        return centre;
    }

    /// Place: the person by id, standing at the city (none when either is missing).
    SLPerson* place(int id, const std::string& cityName, std::string& text)
    {
        SLPerson* person = SLPersonManager::getInstance()->getPerson(id);
        SLCity* at = city(cityName);
        if (!person || !at || !person->isInGame()) {
            text += "Can't get person " + std::to_string(id) + " in city " + cityName + "!\n";
            return nullptr;
        }
        person->stop();
        if (person->getPlayer())
            person->placeAt(at->getPos());
        else
            players->getPlayer(me)->hirePerson(person, at->getPos());
        return person;
    }

    /// Place, as a civilian: a general who took the field with an army is sent without it.
    SLPerson* placeUnarmed(int id, const std::string& cityName, std::string& text)
    {
        SLPerson* person = place(id, cityName, text);
        if (SLArmy* army = person ? SLArmiesManager::getInstance()->findArmy(SLArmyRef::person(person->getId()), false) : nullptr)
            army->removeAllSquads();
        return person;
    }

    /// The click of the map screen: the cursor at the point, the picks refreshed, the state's answer installed.
    void click(bool left, const Vector3& point)
    {
        CSLSelectHelper::setCursorMapPoint(point, true);
        CSLSelectHelper::refreshPicks();
        SLControlState* state = level->getControlState();
        SLControlState* next = left ? state->onLeftClick(point) : state->onRightClick(point);
        if (next) level->setControlState(next, false);
    }
    void leftClickOn(SLPerson& person) { click(true, person.getFish()->getPosition()); }
    /// A right click with Shift held, only while a person is selected.
    bool shiftRightClick(const Vector3& point)
    {
        auto* selected = dynamic_cast<SLBasePersonSelectedState*>(level->getControlState());
        if (!selected) return false;
        input.shift = true;
        click(false, point);
        input.shift = false;
        return true;
    }

    bool boxShows(const std::string& key) const { return box.open && box.text == GetString(key); }
    void closeBox() { box = OpenBox(); }
    /// Closes the box as its button `answer` does ("MsgBoxBig/Yes", "MsgBoxBig/No"; empty: no button): the
    /// Lua that the box's scripts pair with that button runs.
    void answerBox(const std::string& answer)
    {
        const OpenBox closed = box;
        closeBox();
        if (!closed.open || answer.empty()) return;
        const std::string button = "MsgBox/" + answer.substr(answer.find('/') + 1);
        std::vector<std::string> fields;
        for (size_t from = 0; from <= closed.scripts.size();) {
            const size_t bar = std::min(closed.scripts.find('|', from), closed.scripts.size());
            if (bar > from) fields.push_back(closed.scripts.substr(from, bar - from));
            from = bar + 1;
        }
        for (size_t i = 0; i + 1 < fields.size(); i += 2)
            if (fields[i] == button) {
                ScriptMgr::ScriptManager* lua = ScriptMgr::ScriptManager::getInstance();
                if (!lua || lua->doString(fields[i + 1]) != ScriptMgr::ScriptManager::Ok)
                    errors += "the button's script failed: " + fields[i + 1] + "\n";
                return;
            }
    }
    /// A question of another player's diplomacy is open (the war a scenario declares brings offers of peace
    /// and alliance): it is declined, as the player would answer it to go on with the orders.
    void declineOffers()
    {
        if (box.open && box.scripts.find("sl_diplomacy_reply_on_offer") != std::string::npos) answerBox("MsgBoxBig/No");
    }
    /// Steps of the game until `done` holds (at most `steps`); whether it does.
    template <class Done>
    bool stepUntil(int steps, Done done)
    {
        for (int i = 0; i < steps && (declineOffers(), !done()); ++i) level->update(0.1f);
        return done();
    }

    /// On its way: walking, or aboard (a person at sea stays at its port while its boat sails).
    static bool underway(const SLPerson& person) { return person.isMoving() || person.isSeaMode(); }
    /// Steps of the game until the person is no longer on its way (at most `steps`).
    void walk(SLPerson& person, int steps)
    {
        for (int i = 0; i < steps && underway(person); ++i) level->update(0.1f);
    }

    /// The refusal check: the person stands and the box of the key is open; otherwise the scenario's line.
    void refusal(SLPerson& person, const std::string& key, const std::string& line, std::string& text)
    {
        if (underway(person) || !boxShows(key)) {
            text += line;
            person.stop();
        }
    }

    /// An army of ten squads for the person, who becomes a general for it (`fill` false: the squads it has).
    bool arm(SLPerson& person, std::string& text, bool fill = true)
    {
        if (!person.getAbilities().hasProfession("General")) person.getAbilities().addProfession("General");
        SLArmy* army = SLArmiesManager::getInstance()->findArmy(SLArmyRef::person(person.getId()), true);
        if (!army) {
            text += "Person " + std::to_string(person.getId()) + " hasn't army!\n";
            return false;
        }
        if (fill && !person.hasSquads()) army->addSquads("rifleman_allies|10", "PersonSending:", false);
        return true;
    }

    void report(const char* scenario, const std::string& text)
    {
        if (!text.empty()) errors += "\n" + std::string(scenario) + "()\n" + text;
    }

    CStrategicLevel* level;
    SLPlayersManager* players;
    int me;
    Input input;
    OpenBox box;
    PlayerBoxes playerBoxes{box};
    DiplomacyBoxes diplomacyBoxes{box};
    Panels panels;
    SwapDialog swaps;
    std::string errors;

    const int P1 = 1, P2 = 2;
};

std::string Scenarios::run()
{
    // The cast must be there as the scenarios know it, or every finding after would mislead.
    const int neutral = ownerIdOf(city("Midfield")), peace = ownerIdOf(city("Ulmgrad"));
    if (!players || !players->getPlayer(me) || players->getPlayer(me)->getNationKey() != "Alvenia" || !city("Isleholm") ||
        !players->getPlayer(neutral) || !players->getPlayer(neutral)->isNeutral() || !players->getPlayer(me)->isNeutralTo(peace))
        return "The campaign is not Northmark as the scenarios know it: Alvenia ours, Midfield neutral, Ulmgrad at peace.\n";
    const Vector3 A = zoneLand("Midfield"), B = zoneLand("Isleholm"), C = zoneLand("Ulmgrad");

    {  // A civilian into a neutral zone by land.
        std::string text;
        if (SLPerson* p = placeUnarmed(P1, "Alvmark", text)) {
            leftClickOn(*p);
            click(false, A);
            refusal(*p, "IDS_MSG_OnMovementOnNeutralRefusal", "Персонаж без войск, иммунитета и шпионской профессии в нейтральную зону по земле.\n", text);
            closeBox();
        }
        report("sendCivilianToNeutralZone", text);
    }
    {  // A civilian into a neutral zone over the sea.
        std::string text;
        if (SLPerson* p = place(P2, "Harrowgate", text)) {
            leftClickOn(*p);
            click(false, B);
            refusal(*p, "IDS_MSG_OnMovementOnNeutralRefusal", "Персонаж без войск, иммунитета и шпионской профессии в нейтральную зону через море.\n", text);
            closeBox();
        }
        report("sendCivilianToNeutralZoneThroughSea", text);
    }
    {  // A civilian into our own zone over the sea: the island harbour is handed to us first.
        std::string text;
        if (SLPerson* p = place(P2, "Harrowgate", text)) {
            SLCityPartsFace::get().captureCity(city("Isleholm")->getId(), me, 6);
            leftClickOn(*p);
            click(false, B);
            if (!underway(*p) || box.open) {
                text += "Персонаж даже не смог отправиться в свою зону через море.\n";
            } else {
                walk(*p, 3000);
                if (p->getZoneCityId() != city("Isleholm")->getId()) text += "Персонаж не дошел в свою зону через море.\n";
                // Again, but the harbour goes back to the neutral player while the boat sails: the person may not land.
                p->stop();
                place(P2, "Harrowgate", text);
                leftClickOn(*p);
                click(false, B);
                for (int i = 0; i < 10; ++i) level->update(0.1f);
                SLCityPartsFace::get().captureCity(city("Isleholm")->getId(), neutral, 6);
                walk(*p, 3000);
                if (p->getZoneCityId() == city("Isleholm")->getId() || boxShows("IDS_MSG_OnMovementOnNeutralRefusal"))
                    text += "Во время движения персонажа через море зона стала чужой, но персонаж не телепортнулся по прибытии.\n";
            }
            closeBox();
            p->stop();
            SLCityPartsFace::get().captureCity(city("Isleholm")->getId(), neutral, 6);
        }
        report("sendCivilianToOurZoneThroughSea", text);
    }
    {  // A civilian into an enemy's zone by land; the relation is put back after.
        std::string text;
        if (SLPerson* p = placeUnarmed(P1, "Alvmark", text)) {
            CRelationsManager* relations = CRelationsManager::getInstance();
            const int before = relations->getRelationType(me, peace);
            relations->setMutualRelationType(me, peace, SLRelationsFace::Opponents, 0);
            leftClickOn(*p);
            click(false, C);
            refusal(*p, "IDS_MSG_OnMovementOnEnemyRefusal", "Персонаж без войск, иммунитета и шпионской профессии во вражескую зону по земле.\n", text);
            closeBox();
            relations->setMutualRelationType(me, peace, before, 0);
        }
        report("sendCivilianToEnemyZone", text);
    }
    {  // A spy into a neutral zone over the sea.
        std::string text;
        if (SLPerson* p = place(P2, "Harrowgate", text)) {
            p->getAbilities().addProfession("Spy");
            leftClickOn(*p);
            click(false, B);
            if (!underway(*p) || box.open) {
                text += "Не пошел!\n";
            } else {
                walk(*p, 3000);
                if (p->getZoneCityId() != SLZoneMap::getInstance()->getCityId(B)) text += "Не дошел!\n";
            }
            closeBox();
            p->stop();
        }
        report("sendSpyToNeutralZoneThroughSea", text);
    }
    {  // A general with troops into a neutral zone over the sea: refused without Shift; with it he sails, is told of
       // the border he crosses and lands there.
        std::string text;
        if (SLPerson* p = place(P2, "Harrowgate", text); p && arm(*p, text)) {
            leftClickOn(*p);
            click(false, B);
            refusal(*p, "IDS_MSG_OnGeneralSendingToPeaceZone", "Персонаж с войсками в нейтральную зону через море без шифта.\n", text);
            closeBox();
            if (shiftRightClick(B)) {
                for (int i = 0; i < 3000 && underway(*p) && !box.open; ++i) level->update(0.1f);
                if (!boxShows("IDS_MSG_OnNeutralCrossing")) {
                    text += "Персонаж с войсками в нейтральную зону через море с шифтом. Часть 1.\n";
                    p->stop();
                }
                closeBox();
                walk(*p, 3000);
                if (p->getZoneCityId() != SLZoneMap::getInstance()->getCityId(B))
                    text += "Персонаж с войсками в нейтральную зону через море с шифтом. Часть 2.\n";
            }
            p->stop();
        }
        report("sendGeneralToNeutralZoneThroughSea", text);
    }
    // A general with troops into the zone of a player at peace with us, by land: refused without Shift; with it he
    // asks first to cross neutral Midfield, which lies on his way, and then whether to declare the war he needs.
    // No keeps the peace and stops him; Yes declares the war and he walks on.
    const auto sendGeneralToPeaceZone = [&](const std::string& answer) {
        std::string text;
        if (SLPerson* p = place(P1, "Alvmark", text); p && arm(*p, text)) {
            leftClickOn(*p);
            click(false, C);
            refusal(*p, "IDS_MSG_OnGeneralSendingToPeaceZone", "Персонаж с войсками в мирную зону по земле без шифта.\n", text);
            closeBox();
            if (shiftRightClick(C)) {
                const auto boxOpen = [&] { return box.open; };
                stepUntil(3000, boxOpen);
                if (boxShows("IDS_MSG_OnNeutralCrossingConfirmation")) {
                    answerBox("MsgBoxBig/Yes");
                    stepUntil(3000, boxOpen);
                }
                SLDiplomacyPrompts* prompts = SLDiplomacyPrompts::getInstance();
                const std::wstring war = GetSpecString("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_4", L"", L"", L"") + L"\n" +
                                         (prompts ? prompts->confirmWarDeclaration(peace) : std::wstring());
                if (!box.open || box.text != war) text += "Персонаж с войсками в мирную зону по земле с шифтом. Часть 1.\n";
                answerBox(answer);
                const bool atWar = players->getPlayer(peace)->isEnemy(p->getPlayerId());
                if (answer == "MsgBoxBig/No" ? underway(*p) || atWar : !(underway(*p) && atWar))
                    text += "Персонаж с войсками в мирную зону по земле с шифтом. " + answer + "\n";
            }
            p->stop();
        }
        report("sendGeneralToPeaceZone", text);
    };
    sendGeneralToPeaceZone("MsgBoxBig/No");
    sendGeneralToPeaceZone("MsgBoxBig/Yes");

    const int isle = city("Isleholm")->getId();
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    {  // A general to our own fortification over the sea: he sails to its works, where the army exchange opens.
        std::string text;
        if (SLPerson* p = place(P2, "Harrowgate", text); p && arm(*p, text, false)) {
            SLCityPartsFace::get().captureCity(isle, me, 6);
            if (!forts.hasFortification(isle) || !forts.isVisible(isle)) {
                text += "Отсутствует возможность постройки форта в Бодене!\n";
            } else {
                // Works a battle still holds are let go first: the general is sent to them, not into that battle.
                auto* manager = dynamic_cast<SLFortificationManager*>(&SLFortificationsFace::get());
                if (SLFortification* held = manager ? manager->get(isle) : nullptr; held && held->isInUse()) held->remove();
                leftClickOn(*p);
                click(false, forts.getPos(isle));
                if (!underway(*p) || swaps.visible) {
                    text += "Интерфейс обмена армиями появился сразу.\n";
                } else if (!stepUntil(3000, [&] { return swaps.visible; }) || !(swaps.upper == SLArmyRef::fortification(isle))) {
                    text += "Персонаж не дошел до форта через море.\n";
                }
            }
            swaps.visible = false;
            p->stop();
        }
        report("sendGeneralToOurFortThroughSea", text);
    }
    {  // A general against the neutral player's fortification over the sea: asked first, he sails on Yes, is told
       // of the neutral border he crosses, and the battle for the works waits for the player at his landing.
        std::string text;
        if (SLPerson* p = place(P2, "Harrowgate", text); p && arm(*p, text)) {
            SLCityPartsFace::get().captureCity(isle, neutral, 6);
            if (!forts.hasFortification(isle) || !forts.isVisible(isle)) {
                text += "Отсутствует возможность постройки форта в Бодене!\n";
            } else {
                // The works get a guard: the neutral towns raise none, and works nobody holds yield without a battle.
                SLArmy* guard = SLArmiesManager::getInstance()->findArmy(SLArmyRef::fortification(isle), true);
                if (guard && !guard->hasLandSquads()) guard->addSquads("rifleman_allies|3", "PersonSending:", false);
                const SLBattlesFace& battles = SLBattlesFace::get();
                leftClickOn(*p);
                click(false, forts.getPos(isle));
                if (underway(*p) || !boxShows("IDS_MSG_OnAttackNeutral")) {
                    text += "Нет запроса на подтверждение действия.\n";
                } else {
                    answerBox("MsgBoxBig/Yes");
                    if (battles.isBattleWindowShown()) {
                        text += "Интерфейс бытвы появился сразу.\n";
                    } else {
                        stepUntil(3000, [&] { return box.open || battles.isBattleWindowShown(); });
                        if (!boxShows("IDS_MSG_OnNeutralCrossing")) text += "Нет сообщения об ухудшении отношений при пересечении границы.\n";
                        closeBox();
                        // The battle waits for the player's answer, over these works, which nobody has taken yet.
                        const CBattleManager* manager = CBattleManager::getInstance();
                        const auto battleForTheWorks = [&] {
                            return battles.isBattleWindowShown() && manager && manager->getBattleCity() == isle &&
                                   ownerIdOf(city("Isleholm")) == neutral;
                        };
                        if (!stepUntil(3000, battleForTheWorks)) text += "Персонаж не дошел до форта через море.\n";
                    }
                }
            }
            closeBox();
            if (CBattleManager* manager = CBattleManager::getInstance()) manager->reset();
            p->stop();
        }
        report("attackNeutralFortThroughSea", text);
    }
    return errors;
}

}  // namespace

std::string RunScenarios(CStrategicLevel& level)
{
    return Scenarios(level).run();
}

}  // namespace personsending

namespace {

/// A configuration variable's value for the test's life; the player's own value comes back after.
class ShippedCVar {
public:
    ShippedCVar(const char* name, const char* text) : m_var(CVar_Find(name))
    {
        if (!m_var) return;
        m_old = m_var->getValueText();
        m_var->setFromText(text);
    }
    ~ShippedCVar()
    {
        if (m_var) m_var->setFromText(m_old);
    }
    ShippedCVar(const ShippedCVar&) = delete;
    ShippedCVar& operator=(const ShippedCVar&) = delete;

private:
    CVar* m_var;
    std::string m_old;
};

}  // namespace

/**
 * The orders to persons, played on a campaign of its own, started beside the menu with the computer
 * players idle. The picking radii and the professions' limit are the ones the game ships with, whatever
 * the player's configuration holds, since the scenarios' clicks and professions are measured for them.
 */
class SLPersonSendingAutoTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(SLPersonSendingAutoTest);
    CPPUNIT_TEST(testAll);
    CPPUNIT_TEST_SUITE_END();

public:
    void testAll()
    {
        ShippedCVar cityRadius("ai_slCityFishRad", "60");
        ShippedCVar personRadius("ai_slPersonFishBradius", "30");
        ShippedCVar professions("ai_slPersonMaxProfessions", "3");
        // The scenarios follow one another through the campaign's days; they were laid out on a day of two seconds,
        // and the campaign's world by each scenario's turn is that day's.
        ShippedCVar dayLength("sl_secondsPerDay", "2");
        std::string why;
        std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        CPPUNIT_ASSERT_MESSAGE("the campaign Northmark does not start: " + why, level != nullptr);
        level->setEnableAI(false);
        const std::string errors = personsending::RunScenarios(*level);
        CPPUNIT_ASSERT_MESSAGE(errors, errors.empty());
    }
};

void RegisterPersonSendingAutoTest()
{
    static bool done = false;
    if (done) return;
    done = true;
    static CppUnit::TestSuiteFactory<SLPersonSendingAutoTest> factory;
    CppUnit::TestFactoryRegistry::getRegistry("SLPersonSendingAutoTest").registerFactory(&factory);
}
