/** @file LevelWarAI.cpp The players' war AI parts, the battle the AI reads, and the script function printing a squad's AI flags. */
#include "tacticlevel/level/LevelWarAI.h"

#include <lua.hpp>

#include "app/dev/Console.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/support/PlayerSupport.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

// Connects each player to its own war AI, answers that AI's questions about the battle, and adds a
// script function that prints a squad's AI flags. The part hands the AI a pointer to m_face, which
// is declared before m_ai and so is built first and destroyed last. Start, update and the on/off
// switch are passed on to the AI, while battle queries go to the current shell and the area
// manager.
LevelWarAIPart::LevelWarAIPart(TLPlayer& player) : m_face(player), m_ai(std::make_unique<TLMainWarAI>(&m_face, 0)) {}

// Defined here because unique_ptr needs the complete TLMainWarAI to delete it, and the header only
// forward-declares that type.
LevelWarAIPart::~LevelWarAIPart() = default;

void LevelWarAIPart::setActive(bool on)
{
    PlayerWarAIPart::setActive(on);
    // The AI has its own flag, so it must change together with the base part's state.
    m_ai->enabled = on;
}

void LevelWarAIPart::start() { m_ai->init(); }

void LevelWarAIPart::update(float dt) { m_ai->execute(dt); }

bool LevelWarAIBattle::isGameplayActive() const { return LevelShell::current().gameplayActive(); }

bool LevelWarAIBattle::isStrategicBattle() const { return LevelShell::current().strategicHost(); }

// Appends to out without clearing it, so entries already there stay.
void LevelWarAIBattle::getKeyPoints(std::vector<WarAIKeyArea*>& out) const
{
    const TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    if (!areas) return;
    for (int i = 0; i < areas->keyAreaCount(); ++i)
        if (TLKeyArea* area = areas->getKeyArea(i)) out.push_back(area);
}

WarAIKeyArea* LevelWarAIBattle::findKeyPointAt(const Vector3& point) const
{
    const TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    // The cast also turns a found area that is not a TLKeyArea into null.
    return areas ? dynamic_cast<TLKeyArea*>(areas->getContainer().findAreaAt(point, "key_point")) : nullptr;
}

bool LevelWarAIBattle::isInArea(const Vector3& point, const char* type) const
{
    const TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    return areas && type && areas->getContainer().findAreaAt(point, type) != nullptr;
}


bool LevelWarAIPlayer::callSupportAI(int kind, bool withChanceRoll, bool allowAtomic)
{
    PlayerSupport* support = PlayerSupport::of(&m_player);
    return support && support->callSupportAI(kind, withChanceRoll, allowAtomic);
}

void LevelWarAIPlayer::callReinforcement()
{
    if (PlayerSupport* support = PlayerSupport::of(&m_player)) support->callReinforcement();
}

namespace {

/// print_ai_squad_flags(squad id): the squad's AI flags as a console line; nothing for an unknown squad.
int printAISquadFlagsBody(lua_State* L, void*)
{
    const double id = ScriptMgr::detail::argNumber(L, 1);
    const TLUnitManager* manager = TLUnitManager::getInstance();
    // The range test comes before the cast because converting an out-of-range double to uint32_t
    // is undefined. NaN fails it too, and 2.7 looks up squad 2.
    TLBaseSquad* squad = manager && id >= 0 && id <= 4294967295.0 ? manager->getSquadById(uint32_t(id)) : nullptr;
    if (!squad) return 0;
    if (const TLMainWarAI* ai = TLMainWarAI::forPlayer(squad->getPlayerId())) {
        std::string text;
        ai->getSquadFlagsText(squad, text);
        ConsolePrint(text);
    }
    // Zero tells Lua that no values are returned.
    return 0;
}
int luaPrintAISquadFlags(lua_State* L) { return ScriptMgr::guardedCall(L, printAISquadFlagsBody, nullptr); }

ScriptFuncBase* createPrintAISquadFlags()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->registerFunction("print_ai_squad_flags", luaPrintAISquadFlags);
    return new ScriptFuncBase;
}

// Runs during static initialization, while the Lua function itself is registered only when the
// factory calls the creator.
const bool s_printAISquadFlags = ObjectFactory<ScriptFuncBase>::registerClass(createPrintAISquadFlags, "print_ai_squad_flags");

}  // namespace

void InstallLevelWarAI()
{
    TLPlayer::partMakers().warAI = [](TLPlayer& player) -> std::unique_ptr<PlayerWarAIPart> {
        return std::make_unique<LevelWarAIPart>(player);
    };
    (void)s_printAISquadFlags;
}
