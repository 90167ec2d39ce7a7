/** @file TLBaseSquad.h The base of every squad: its units, leader, enemy search, ammunition pool, orders, panel and saves. */
#pragma once

#include "core/attr/Attr.h"
#include "core/diag/VerboseObject.h"
#include "core/maths/Vector.h"
#include "core/memory/PtrArray.h"
#include "core/memory/Singleton.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/ObjectFactory.h"
#include "map/MapUnitFace.h"
#include "render/objects/RenderObject.h"
#include "units/core/UnitFlags.h"

#include <functional>
#include <memory>
#include <string>

class AbstractCommand;
class FILTER_UNITS_SQUADS;
class SquadFormation;
class TLBaseUnit;
class TLTarget;
struct RecoilRecord;
namespace OIP {
class IAttribute;
}
namespace gui_elements {
class GuiElement;
}

/**
 * The unit of command: the player selects, orders and sees squads. A squad lists its units
 * (the unit manager owns them), reads its template row of the "Units" table, keeps its owner,
 * its leader, its formation, the enemy squad it attacks, an ammunition pool with a reload
 * timer, and the small panel over it on the screen.
 *
 * Each game step the unit manager (or the squad's formation) calls update: the staggered enemy
 * search, the reload start, the leader first, then the other units, then the physics bodies.
 *
 * The flag word uses the unit flag names (UF_*); a change is passed on to the living units
 * unless it carries UF_ROOT_ONLY.
 *
 * Owns: the panel (destroyed with the squad) and the reload timer (removed with the squad).
 * Not owned: the units (deleted through the unit manager when the squad is), the template row,
 * the weapon record, the formation, the target squad and the rejected targets (the manager
 * clears these pointers before it deletes any squad).
 */
class TLBaseSquad : public CNamedObject,
                    public OCC::FlagObjectCB<TLBaseSquad, unsigned>,
                    public MapSquadFace,
                    public VerboseObject {
public:
    /// Makes a fresh command for one unit (every unit needs its own instance).
    using CommandMaker = std::function<AbstractCommand*()>;

    TLBaseSquad();
    ~TLBaseSquad() override;
    TLBaseSquad(const TLBaseSquad&) = delete;
    TLBaseSquad& operator=(const TLBaseSquad&) = delete;

    // ---- the virtual interface, in the order the squad types know it ----
    /// Spreads a point order over the units (50 apart); false for other targets.
    virtual bool executeOrder(TLTarget& target);
    /// Places the panel over the leader.
    virtual void updateScreenMarker();
    /// One game step; false for an empty or dead squad.
    virtual bool update();
    /// Creates the panel and shows the squad.
    virtual void onCreate();
    virtual void onFlagsChanged(unsigned bits, bool on);
    /// Creates up to `requested` missing units (0: to the squad size); returns how many were made.
    virtual int refill(int requested);
    /// Writes "Squad" + name into `parent` (flags 1 units, 2 names); false when outside the export.
    virtual bool save(const AttrHolder& parent, int flags, int unitArgument);
    /// Whether its centre lies on the map (inside the landscape, and its playable part): a map's save writes it then.
    bool isOnTheMap();
    virtual bool load(const AttrHolder& record);
    /// Places the units on a grid at the point.
    virtual void placeAt(const Vector3& point);
    /// The mean position of the living units (mean), or the first one's; kept as the centre.
    virtual const Vector3& calcCenter(bool mean);
    virtual bool canAutoAttack() const;
    virtual void findEnemyAndAttack();
    virtual bool tryOccupyHouse(void* house) { return false; }
    /// Stores the player id and refreshes the panel icon.
    virtual void updatePanelIcon(int playerId);
    virtual bool canAttackUnit(TLBaseUnit* unit) const;
    /// Appends the unit unless the squad is full; the new count, or 0.
    virtual int addUnit(TLBaseUnit* unit);
    virtual int removeUnitAt(int index);
    virtual int removeUnit(TLBaseUnit* unit);
    /// Every living unit gets its own command from `make`, after clearing its commands when asked.
    virtual bool addCommandToAll(const CommandMaker& make, bool clearFirst);
    virtual bool killAll(bool instant);
    virtual bool saveToAttribute();
    virtual bool loadFromAttribute(const AttrHolder& node);
    virtual bool canBeSelected() const;
    virtual void initFromTemplate(const OIP::IAttribute* row);
    virtual float getMaxSpeed() const;
    virtual void onUnderAttack(TLBaseUnit* attacker) {}
    virtual float getAverageMorale() const { return 1.0f; }
    virtual void setTargetSquad(TLBaseSquad* squad, bool byOrder);
    virtual bool isOnBridge() const;
    /// Soldier squads: adds the value to every living soldier's morale. Other squads have none.
    virtual void changeMorale(float change) {}
    /// Soldier squads: every living soldier's morale becomes the value. Other squads have none.
    virtual void setMorale(float morale) {}
    /// Gun squads: the "AmmoDamageType" of the ammunition their guns fire; −1 (the ammunition's own) for others.
    virtual int getAmmoDamageType() const { return -1; }

    // ---- plain operations ----
    int getPlayerId() const override { return m_playerId != -1 ? m_playerId : m_initialPlayerId; }
    int getPlayerIdField() const { return m_playerId; }
    /// The squad's place in the battle's order of arrival (see TLBaseUnit::getStepSlot).
    uint32_t getStepSlot() const { return m_stepSlot; }
    void setStepSlot(uint32_t slot) { m_stepSlot = slot; }
    void setInitialPlayerId(int id) { m_initialPlayerId = id; }
    int getInitialPlayerId() const { return m_initialPlayerId; }
    TLBaseUnit* getUnit(int index) const;
    int getUnitCount() const { return m_units.getCount(); }
    const PtrArray& getUnits() const { return m_units; }
    /// The first unit's "UnitType"; −1 for an empty squad.
    int getUnitType() const override;
    /// The template's "Type" ("" when absent).
    std::string getTypeName() const;
    const std::string& getTemplateName() const { return m_templateName; }
    const std::string& getTableType() const { return m_tableType; }
    const OIP::IAttribute* getTemplate() const { return m_template; }
    /// A "ParamType" column of the template as a float (0 when missing or not a number).
    float getParam(int type) const;
    bool isFull() const;
    /// Every accepted unit appended in list order; the first match (or the array's first) returned.
    TLBaseUnit* findUnits(const FILTER_UNITS_SQUADS& filter, PtrArray* out = nullptr) const;
    int countUnits(const FILTER_UNITS_SQUADS& filter) const;
    bool hasUnitWithFlags(unsigned mask) const;
    /// The leader: the formation's (unless a soldier inside a house), the cached one, or the first living unit.
    TLBaseUnit* getLeader(bool preferFormation);
    void setLeader(TLBaseUnit* unit);
    int getLeaderIndex();
    float getViewRadius() const;
    void setViewFactor(float factor) { m_viewFactor = factor; }
    float getViewFactor() const { return m_viewFactor; }
    float getMinSpeed() const;
    float getAverageSpeed() const;
    float getAverageExperience() const;
    float getHealthFraction() const;
    bool hasRounds() const;
    bool hasShells() const;
    int getShellsCount() const;
    /// The template counts shells ("ShellsCount" given): attacks need some left.
    bool usesShells() const { return m_hasShells; }
    int getRoundsCount() const { return m_rounds; }
    void setRounds(int rounds) { m_rounds = rounds; }
    void setShells(int shells) { m_shells = shells; }
    int getRoundsPerLoad() const;
    const RecoilRecord* getWeaponParams() const { return m_weapon; }
    void stopAll();
    /// The landscape cell of the first living unit; (0, 0) when none.
    void getMapCell(int& x, int& z) const;
    void setFormationMarker(int value);
    int getFormationMarker() const { return m_formationMarker; }
    void onReloadDone();
    bool isReloading() const { return m_reloadTimer != 0; }

    int getSelectionGroup() const { return m_selectionGroup; }
    void setSelectionGroup(int group) { m_selectionGroup = group; }
    bool getNoAutoAttack() const { return m_noAutoAttack; }
    void setNoAutoAttack(bool on) { m_noAutoAttack = on; }
    const Vector3& getCenter() const { return m_center; }
    SquadFormation* getFormation() const { return m_formation; }
    void setFormation(SquadFormation* formation) { m_formation = formation; }
    /// 1 run, 0 walk: the pace the squad keeps in its formation.
    int getGaitMode() const { return m_gaitMode; }
    /// A new pace makes the squad's formation lay its places out again.
    void setGaitMode(int gait);
    TLBaseSquad* getTargetSquad() const { return m_targetSquad; }
    const PtrArray& getRejectedTargets() const { return m_rejectedTargets; }
    void addRejectedTarget(TLBaseSquad* squad) { m_rejectedTargets.add(squad); }
    const AttrHolder& getStateNode() const { return m_stateNode; }

    // ---- orders and placement ----
    /// The public entry of every order to a squad; true when accepted.
    bool giveOrder(TLTarget& target);
    /// A copy of a unit or attack-point target to every unit (only those that attack on their own, when asked).
    bool giveTargetToUnits(const TLTarget& target, bool onlyAttackers);
    /// Where a unit stands in the squad: the formation's slot, else rows of four behind the leader.
    bool getUnitPosition(TLBaseUnit* unit, float distance, Vector3& out);

    // ---- the panel ----
    void createPanel();
    /// The panel and its parts; null when absent (or deleted by the interface meanwhile).
    gui_elements::GuiElement* getPanel() const;
    gui_elements::GuiElement* getPanelIcon() const;
    gui_elements::GuiElement* getPanelLevel() const;
    gui_elements::GuiElement* getPanelHealthBar() const;
    gui_elements::GuiElement* getPanelReloadBar() const;

    /// Forgets every pointer to `gone` (target squad, rejected targets).
    void forgetSquad(const TLBaseSquad* gone);
    /// Forgets the unit as cached leader.
    void forgetUnit(const TLBaseUnit* gone);

protected:
    void destroyPanel();
    void appendReloadHint();
    void resetPanelTooltip();

    const OIP::IAttribute* m_template = nullptr;
    int m_playerId = -1;
    uint32_t m_stepSlot = 0;
    int m_initialPlayerId = -1;
    Vector3 m_center{0.0f, 0.0f, 0.0f};
    std::string m_templateName;
    std::string m_tableType;
    int m_selectionGroup = -1;
    const RecoilRecord* m_weapon = nullptr;
    int m_rounds = 0;
    int m_shells = 0;
    bool m_hasRounds = false;
    bool m_hasShells = false;
    bool m_noAutoAttack = false;
    float m_viewRadius = 0.0f;
    float m_viewFactor = 1.0f;
    TLBaseUnit* m_leader = nullptr;
    int m_leaderIndex = -1;
    SquadFormation* m_formation = nullptr;
    TLBaseSquad* m_targetSquad = nullptr;
    int m_formationMarker = 0;
    int m_gaitMode = 0;
    PtrArray m_units;
    AttrHolder m_stateNode;
    GameTimerId m_reloadTimer = 0;
    struct Panel;
    std::unique_ptr<Panel> m_panel;  ///< the panel's elements, held so they turn null when the interface deletes them
    bool m_panelWanted = false;      ///< the interface shows squads' panels and this squad was to have one
    PtrArray m_rejectedTargets;
    int m_rejectedCountdown = 0;
};

OBJECT_FACTORY_BASE_NAME(TLBaseSquad, "class TLBaseSquad");
