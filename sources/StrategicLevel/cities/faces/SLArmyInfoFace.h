/** @file SLArmyInfoFace.h What the cities' scripts reach of the army info panel: the squads picked on it, and its rows filled anew. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <vector>

class SLSquad;

/**
 * The HUD's army info panel as the cities see it: the squads the player picked on its shown rows
 * (none when no rows are shown), and the rows filled anew after squads of theirs were deleted, so
 * no icon keeps a squad that is gone. The strategic interface implements it and installs itself;
 * until then `get()` answers with the null object, which picks nothing and records every call.
 * The installer keeps ownership and uninstalls before it dies. Main thread only.
 */
class SLArmyInfoFace {
public:
    virtual ~SLArmyInfoFace() = default;

    /// Appends the squads picked on the shown rows, in their order.
    virtual void getSelectedSquads(std::vector<SLSquad*>& out) const = 0;
    /// The shown panel holds these squads now (nothing while it is closed).
    virtual void refill(const std::vector<SLSquad*>& squads) = 0;

    static SLArmyInfoFace& get();
    static void install(SLArmyInfoFace* face);
};

/** No panel: nothing picked, nothing shown; every call recorded. */
class SLNullArmyInfo : public SLArmyInfoFace {
public:
    void getSelectedSquads(std::vector<SLSquad*>& out) const override;
    void refill(const std::vector<SLSquad*>& squads) override;

    mutable FaceRecord record;
};
