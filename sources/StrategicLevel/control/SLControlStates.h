/** @file SLControlStates.h The map's control states: nothing or a city selected, and a person of the player's selected. */
#pragma once

#include "StrategicLevel/map/shell/SLControlState.h"

#include <string>

class SLCity;
class SLControlWorld;
class SLPerson;
class SLPlayer;

/**
 * Every state reaches the campaign through the control world it is made with and hands that world on
 * to the states it answers.
 *
 * Nothing selected, or a city or fortification: a left click on one of the player's persons (any
 * person in debug mode) answers a person-selected state for it; a click elsewhere selects the city
 * or fortification there (a person under evaluation is only shown).
 */
class SLCommonControlState : public SLControlState {
public:
    explicit SLCommonControlState(SLControlWorld& world) : m_world(world) {}

    void updateHover(const Vector3& point) override;
    const char* getName() const override { return "Common"; }
    const char* getCursorName() const override { return "default"; }
    SLControlState* onLeftClick(const Vector3& point) override;
    /**
     * A person of the player's selected from the panels (its portrait) while this state stays: the
     * click is that person's order, and the person-selected state takes over, as if the person had
     * been clicked on the map first. Nothing otherwise.
     */
    SLControlState* onRightClick(const Vector3& point) override;

private:
    SLControlWorld& m_world;
};

/**
 * The base of every state that keeps one person selected; the person leaves the selection when the
 * state goes. The person is kept by id: a person that left the game meanwhile is no person here, and
 * the state then gives no order and answers the common state on the next left click.
 */
class SLBasePersonSelectedState : public SLControlState {
public:
    SLBasePersonSelectedState(SLControlWorld& world, SLPerson* person);
    ~SLBasePersonSelectedState() override;

    /// The selected person while it is in the game; null otherwise.
    SLPerson* getPerson() const;
    /// Raises the person's order flag only with no Shift key held and suppressOrderFlag clear; clears it otherwise.
    void setOrderFlag(bool on);
    /// False (with its message) while the person builds a fortification.
    bool checkNotInFortMode();

    bool suppressOrderFlag = false;

protected:
    SLControlWorld& m_world;
    int m_personId = -1;
};

/**
 * One of the player's persons selected: right clicks (and left clicks in a pending "move" or
 * "attack" mode) give it orders — go to a point (by land, or by sea through a landing port), join
 * forces with an own person, city or fortification, attack a foreign one (at once against an enemy,
 * after a war-declaration question otherwise). A left click elsewhere gives the common state back.
 */
class SLPersonSelectedState : public SLBasePersonSelectedState {
public:
    SLPersonSelectedState(SLControlWorld& world, SLPerson* person) : SLBasePersonSelectedState(world, person) {}

    void activate() override;
    void updateHover(const Vector3& point) override;
    const char* getName() const override { return "PersonSelected"; }
    const char* getCursorName() const override;
    SLControlState* onLeftClick(const Vector3& point) override;
    SLControlState* onRightClick(const Vector3& point) override;

    /// The order of a right click (or a left click in a pending mode); always null.
    SLControlState* giveOrder(const Vector3& point);
    bool onPersonClick(const Vector3& point);
    bool onCityClick(const Vector3& point);
    bool onFortClick(const Vector3& point);
    void onPointClick(const Vector3& point);
    /// With the sea layer's passability shown: the way at sea between the person's and the point's zone cities.
    void showSeaLayerWay(SLPerson& person, const Vector3& point);
    void attackCity(SLCity* city);
    /// The person's army has land squads; otherwise false, with its message when asked.
    bool checkLandSquadsForAttack(bool showMessage);
    /// The question's text before an attack on the target player.
    std::wstring getAttackConfirmationText(const SLPlayer* acting, const SLPlayer* target) const;
    /// The player whose orders these are: the person's owner in debug mode, else the local player.
    SLPlayer* getActingPlayer() const;
};

/// The Lua texts behind the attack questions' Yes.
namespace sllua {
std::string attackPerson(int personId, int targetId);
/// `ordered`: the click was an order without Shift, whose route keeps to friendly and enemy land.
std::string attackCity(int personId, const std::string& cityName, bool ordered = false);
std::string attackFort(int personId, const std::string& cityName, bool ordered = false);
}  // namespace sllua
