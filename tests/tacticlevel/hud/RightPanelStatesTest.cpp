/** @file RightPanelStatesTest.cpp The infantry and machine-gun states of the right orders panel: flags, gaits and the order sent again. */
#include "HudTestSupport.h"

#include "tacticlevel/hud/TLRightPanel.h"
#include "units/core/UnitFlags.h"

using namespace guitest;

namespace {

/// Two selected squads whose flag words the states change; the first leader may be on its way.
struct FlagBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return true; }
    void selectedSquads(std::vector<HudSquadInfo>& out) const override { out = squads; }
    void setSquadFlag(uint32_t id, unsigned mask, bool on) override
    {
        for (HudSquadInfo& s : squads)
            if (s.id == id) s.flags = on ? (s.flags | mask) : (s.flags & ~mask);
    }
    void setSquadGait(uint32_t id, int gait) override { log.push_back("gait " + std::to_string(id) + " " + std::to_string(gait)); }
    bool selectionDestination(Vector3& out) const override
    {
        out = Vector3(300, 0, -40);
        return moving;
    }
    void resendMove(const Vector3& p) override { log.push_back("move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.z))); }
    bool selectionHasLyingUnit() const override { return lying; }
    std::vector<HudSquadInfo> squads;
    bool moving = false, lying = false;
    std::vector<std::string> log;
};

class RightPanelStates : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        for (uint32_t id : {1u, 2u}) {
            HudSquadInfo s;
            s.id = id;
            s.templateName = "rifleman_allies";
            battle.squads.push_back(s);
        }
    }
    unsigned flagsOf(size_t i) const { return battle.squads[i].flags; }
    FlagBattle battle;
};

}  // namespace

TEST_F(RightPanelStates, InfantryOrdersSetTheSquadsFlagsAndGait)
{
    TLRPSoldierState soldier(battle, "activate_soldier");
    const struct {
        const char* order;
        unsigned set, clear;  ///< on both squads afterwards
        const char* voice;
    } cases[] = {
        {"supressive_fire", UF_SOLDIER_ALWAYS_LIE, UF_SOLDIER_ALWAYS_RUN, "supressive_fire"},
        {"run", UF_SOLDIER_ALWAYS_RUN, UF_SOLDIER_ALWAYS_LIE, "run"},
        {"march", 0, UF_SOLDIER_ALWAYS_RUN, "march"},
        {"ambush", UF_AMBUSH, 0, "ambush"},
        {"grenades", UF_SOLDIER_CAN_USE_GRENADE, 0, "grenades_conf_"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(soldier.handleOrder(c.order)) << c.order;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(flagsOf(i) & c.set, c.set) << c.order;
            EXPECT_EQ(flagsOf(i) & c.clear, 0u) << c.order;
        }
        EXPECT_EQ(soldier.lastVoice(), c.voice) << c.order;
    }
    // March clears lying only when a unit of the selection lies.
    battle.squads[0].flags |= UF_SOLDIER_ALWAYS_LIE;
    soldier.handleOrder("march");
    EXPECT_NE(flagsOf(0) & UF_SOLDIER_ALWAYS_LIE, 0u);
    battle.lying = true;
    soldier.handleOrder("march");
    EXPECT_EQ(flagsOf(0) & UF_SOLDIER_ALWAYS_LIE, 0u);
    EXPECT_FALSE(soldier.handleOrder("binocular"));
}

TEST_F(RightPanelStates, RunAndMarchSendAMovingSelectionOnAgain)
{
    TLRPCommonSoldierState infantry(battle, "activate_soldier_common");
    infantry.handleOrder("run");  // standing: no order
    battle.moving = true;
    infantry.handleOrder("march");
    EXPECT_EQ(battle.log, (std::vector<std::string>{"gait 1 1", "gait 2 1", "gait 1 0", "gait 2 0", "move 300,-40"}));
    EXPECT_FALSE(infantry.handleOrder("grenades"));  // riflemen only
}

TEST_F(RightPanelStates, MachineGunsTakeAmbushAndKeepTheirCommonOrders)
{
    TLRPMachinegunState gun(battle, "activate_machinegun");
    EXPECT_TRUE(gun.handleOrder("ambush"));
    EXPECT_NE(flagsOf(0) & UF_AMBUSH, 0u);
    EXPECT_EQ(gun.getVoiceKind(), 3);
    EXPECT_TRUE(gun.handleOrder("stop"));
    EXPECT_FALSE(gun.handleOrder("run"));
}
