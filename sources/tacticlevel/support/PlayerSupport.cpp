/** @file PlayerSupport.cpp A player's support calls, the artillery barrage and the computer player's support decisions. */
#include "tacticlevel/support/PlayerSupport.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/CBrenmoor.h"
#include "app/input/MouseCursor.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "engine/script/ScriptManager.h"
#include "render/device/MovableNode.h"
#include "platform/gfx/GfxTypes.h"
#include "render/scene/SceneManager.h"
#include "units/core/UncrossedRadiusContainer.h"
#include "tacticlevel/areas/AreaOutline.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/script/MissionLua.h"
#include "tacticlevel/support/SupportOrderHooks.h"
#include "units/air/AirSupport.h"
#include "units/air/PlaneCommands.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "world/Landscape.h"
#include "world/decals/GroundPath.h"
#include "world/particles/ParticleSystem.h"
#include "engine/script/LuaGuard.h"

namespace {

// Not owned: install() only stores the pointer, so whoever installs a panel has to replace it
// before destroying it. Null means there is no panel, and each use tests for that.
SupportPanelFace* g_supportPanel = nullptr;

const char* const kSmokeMarker = "LuaScripts\\Bombing_Marker\\BMarker_Smoke1.lua";

// Guards the per-type counters and kCursorNames, which are indexed by the support type.
bool validType(int type) { return type >= 0 && type < TLPlayer::kSupportTypes; }

// The component picks one number out of a variable that holds several. In ai_tlArtSupportParams, 0
// gives the spread, 1 the wait before the first shell, 2 the number of shells and 3 the wait
// between shells.
float supportNumber(const char* name, int component, float fallback)
{
    return tlvars::number(tlvars::find(name), component, fallback);
}

// A variable that does not exist counts as false, so support stays switched off unless
// ai_tlAiSupportEnabled is defined and set. The bool is read without a look at the variable's
// type.
bool supportFlag(const char* name)
{
    const CVar* v = tlvars::find(name);
    return v && v->value.b;
}

int supportInt(const char* name, int fallback)
{
    const CVar* v = tlvars::find(name);
    return v ? v->value.i : fallback;
}

std::string supportText(const char* name)
{
    const CVar* v = tlvars::find(name);
    return v ? v->getString() : std::string();
}

void logLine(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/// The grid of the landscape and of the map inside it, in cells, and the cell size.
struct MapGrid {
    int W = 0, H = 0, w = 0, h = 0;
    float sx = 0, sz = 0;
};

// Without a usable landscape g keeps its zeros. A play size of zero means that the map fills the
// landscape, so the margin W - w then comes out as 0.
bool mapGrid(MapGrid& g)
{
    const CLandscape* land = CLandscape::getInstance();
    if (!land || land->cellColumns() <= 0 || land->cellRows() <= 0) return false;
    g.W = land->cellColumns();
    g.H = land->cellRows();
    g.w = land->playWidth() > 0 ? land->playWidth() : g.W;
    g.h = land->playHeight() > 0 ? land->playHeight() : g.H;
    g.sx = g.sz = land->tileSize();
    return true;
}

/// The particle system of the smoke that marks where support lands.
void showSmokeMarker(const Vector3& at)
{
    // The host, the scene, the system and its node may each be missing; the call then goes on
    // without smoke, as the marker is only for show.
    const TacticHost* host = TacticHost::get();
    CSceneManager* scene = host ? host->getSceneManager() : nullptr;
    auto* system = scene ? dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(kSmokeMarker)) : nullptr;
    if (MovableNode* node = system ? system->getNode() : nullptr) node->setPosition(at);
}

/// A squad of the template for the player, handed to it; null when it cannot be made.
TLBaseSquad* makeSquadFor(const std::string& templateName, int playerId)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    TLBaseSquad* squad = units && !templateName.empty() ? units->createSquad(templateName, playerId, false) : nullptr;
    if (squad) squad->updatePanelIcon(playerId);
    return squad;
}

/// The support type of a squad template's "Type" (planes only).
int planeTypeOf(const TLBaseSquad& squad) { return airsupport::kindOf(squad.getTypeName()); }

/// Living units within the radius of the point (of the player, or of every player with -1).
int livingUnitsNear(const Vector3& centre, float radius, int playerId)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return 0;
    FILTER_UNITS_SQUADS filter;
    filter.setArea(centre, radius, false);
    filter.noFlags = UF_DEAD;
    if (playerId >= 0) filter.setPlayer(playerId, false);
    return units->getUnits(filter);
}

}  // namespace

SupportPanelFace* SupportPanelFace::get() { return g_supportPanel; }
void SupportPanelFace::install(SupportPanelFace* panel) { g_supportPanel = panel; }

// Indexed by support type, so the order has to follow the type numbers. supportTypeFromCursor
// compares these texts letter by letter with the current cursor's name, which makes their spelling
// part of the contract with the cursor definitions.
const char* const PlayerSupport::kCursorNames[TLPlayer::kSupportTypes] = {"air_b_support", "air_s_support",
                                                                           "artilerry_support", "default"};

// The type is complete only in this source file, so the destructor of PlayerSupport, which
// destroys the unique_ptr to it, has to stay here too.
struct PlayerSupport::Impl {
    UncrossedRadiusContainer bombedAreas;
};

// Builds the bomber arrow once and keeps it hidden until drawSupportArrow shows it. Without a
// scene manager there is no arrow, and the code that uses it has to test for null.
PlayerSupport::PlayerSupport(TLPlayer& owner) : player(owner), impl(std::make_unique<Impl>())
{
    spreadRadius = supportNumber("ai_tlArtSupportParams", 0, 0.0f) * 12.5f;
    const TacticHost* host = TacticHost::get();
    if (CSceneManager* scene = host ? host->getSceneManager() : nullptr) {
        arrow = new SLPathRO(scene, &TLAreaObjectCircle::physicsGround);
        arrow->setRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
        arrow->setRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
        arrow->setRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
        arrow->setVisible(false);
        // Once the scene has accepted the arrow, it is taken down through the scene. If the scene
        // refuses it, it is still ours and is deleted at once, so that no half-registered arrow is
        // kept.
        if (!scene->addRenderObject(kArrowRenderList, arrow)) {
            delete arrow;
            arrow = nullptr;
        }
    }
}

// An arrow that still has a scene manager must be taken out of the scene's list, or the scene
// would go on drawing a deleted object; one without a scene manager is deleted directly.
PlayerSupport::~PlayerSupport()
{
    if (!arrow) return;
    if (CSceneManager* scene = arrow->getSceneManager()) scene->removeRenderObject(arrow, true);
    else delete arrow;
}

// Null for a null player, and also when the player's support part is of another class.
PlayerSupport* PlayerSupport::of(TLPlayer* player)
{
    return player ? dynamic_cast<PlayerSupport*>(player->getSupport()) : nullptr;
}

void PlayerSupport::countsChanged()
{
    if (SupportPanelFace* panel = SupportPanelFace::get()) panel->refresh();
}

// Takes one charge and never goes below zero. With tl_unlimitedArtSupport set, artillery keeps its
// count; the other types are always charged.
void PlayerSupport::useSupportCharge(int type)
{
    if (!validType(type)) return;
    if (type == TLPlayer::SUPPORT_ARTILLERY && supportFlag("tl_unlimitedArtSupport")) return;
    const int count = player.getSupportCount(type);
    if (count > 0) player.setSupportCount(type, count - 1);
}

// Clears the charges and reloads of all types but leaves a running barrage alone; reset() does the
// reverse.
void PlayerSupport::resetSupport()
{
    for (int k = 0; k < TLPlayer::kSupportTypes; ++k) {
        player.setSupportReserve(k, 0);
        player.setSupportDelay(k, 0);
        player.setSupportTimer(k, 0);
        player.setSupportCount(k, 0);
    }
}

// Stops a barrage in mid-fire and forgets the bombed areas, so old strikes no longer rule out
// targets. The charges stay as they are.
void PlayerSupport::reset()
{
    shellCountdown = shellsLeft = 0;
    barrageRunning = exactFirstShell = false;
    barrageTarget = Vector3(0, 0, 0);
    spreadRadius = supportNumber("ai_tlArtSupportParams", 0, 0.0f) * 12.5f;
    impl->bombedAreas = UncrossedRadiusContainer();
}

// Advances the reload of each support type by one step per call and then, for the local player,
// refreshes the panel.
void PlayerSupport::update()
{
    PROFILE_SCOPE("TLPlayer::updateSupport");
    for (int k = 0; k < TLPlayer::kSupportTypes; ++k) {
        // The reload only runs while some of the type's units are out; it never raises the count.
        if (player.getSupportCount(k) >= player.getSupportReserve(k) || player.getSupportDelay(k) == 0) continue;
        // With a delay of 1000 the timer climbs for 1000 calls, and the 1001st clears both timer
        // and delay. If the count reaches the reserve in between, the timer stops where it is and
        // is not cleared.
        if (player.getSupportTimer(k) < player.getSupportDelay(k)) {
            player.setSupportTimer(k, player.getSupportTimer(k) + 1);
        } else {
            player.setSupportTimer(k, 0);
            player.setSupportDelay(k, 0);
        }
    }
    if (player.isMyPlayer()) countsChanged();
}

// One tick of the barrage. With a countdown of 3 the shell falls on the third call, as the counter
// is lowered before it is tested; a countdown of 0 fires on the very next call.
void PlayerSupport::barrageStep()
{
    if (!barrageRunning) return;
    if (--shellCountdown <= 0) doCannonAttack();
}

// Fires one shell of the barrage, sets the wait for the next one and closes the barrage after the
// last. The shell is counted even when it cannot be created, so a missing weapon cannot keep the
// barrage running for ever.
void PlayerSupport::doCannonAttack()
{
    PROFILE_SCOPE("TLPlayer::doCannonAttack");
    shellsLeft -= 1;
    shellCountdown = int(supportNumber("ai_tlArtSupportParams", 3, 0.0f));
    Vector3 impact = barrageTarget;
    // The first shell lands exactly on the target, and the later ones scatter over a square around
    // it. With a spread of 100, a draw of 0.75 shifts x by +50 and a draw of 0.25 shifts it by
    // -50. The sign is turned for z, which still covers the same square.
    if (!exactFirstShell) {
        const float r1 = RandomTable::nextFloat();
        const float r2 = RandomTable::nextFloat();
        impact.x += (r1 - 0.5f) * 2.0f * spreadRadius;
        impact.z -= (r2 - 0.5f) * 2.0f * spreadRadius;
    }
    exactFirstShell = false;
    // Has to follow the scatter: the height is needed where the shell really lands, not at the
    // target.
    if (const CLandscape* land = CLandscape::getInstance()) impact.y = land->GetHeight(impact, false, true);
    const float r3 = RandomTable::nextFloat();
    // For draws between 0 and 1 the shell starts 50 to 100 above the impact point and is fired
    // straight down, so the fall time differs from shell to shell.
    const Vector3 start = impact + Vector3(0.0f, (r3 + 1.0f) * 50.0f, 0.0f);

    const GunsManager* guns = GunsManager::getInstance();
    const RecoilParams* weapon = guns ? guns->getRecoil("art_support_explo") : nullptr;
    CShotManager* shots = CShotManager::getInstance();
    if (weapon && shots) {
        ShotParams params(nullptr, weapon, start, Vector3(0.0f, -1.0f, 0.0f), impact, ShotModifiers::of(&player));
        // The weapon row's own explosion effect, none when the row names none.
        params.exploFxName.clear();
        // The attribute is cast to a string attribute only after its type was checked; a row with
        // another type there leaves the effect name empty.
        const OIP::IAttribute* fx = weapon->node ? weapon->node->findChild("ExploFxName") : nullptr;
        if (fx && fx->type() == OIP::TYPE_STRING)
            params.exploFxName = static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(fx)->value.c_str();
        shots->createShot(params);
    } else if (!weapon) {
        logLine("WARNING", "TLPlayer::doCannonAttack: no weapon \"art_support_explo\"; the shell is not fired");
    }
    lastImpact = impact;

    // Tested after the shot, so a barrage set to zero shells still fires one: shellsLeft goes from
    // 0 to -1 and ends it.
    if (shellsLeft <= 0) {
        barrageRunning = false;
        if (player.getSupportCount(TLPlayer::SUPPORT_ARTILLERY) != 0 && player.isMyPlayer())
            if (SupportPanelFace* panel = SupportPanelFace::get()) panel->showSupportButton(TLPlayer::SUPPORT_ARTILLERY, true);
        // The barrage is over, so the ground that markBombed reserved around its target becomes
        // free for new targets again.
        impl->bombedAreas.removeOverlapping(barrageTarget, spreadRadius);
    }
}

// Finds where a plane enters the level: the line through sign and direction is cut with a
// rectangle around the map, and the cut nearer to sign is taken. direction is a second point on
// the line, not a vector. The entry's height of 102 is a placeholder that callSupport replaces.
void PlayerSupport::computePlaneEntry(const Vector3& sign, const Vector3& direction, Vector3& entry, Quaternion& rotation)
{
    MapGrid g;
    mapGrid(g);
    // Works on a copy, as the caller's point must not move. With sign.x 100 and p.x 98 the gap is
    // 2, so p.x becomes 108 and the gap 8; without this the slope below would divide by zero or by
    // almost nothing.
    Vector3 p = direction;
    // A line parallel to the z axis has no slope: it is tilted a little.
    while (std::fabs(sign.x - p.x) < 3.0f) p.x += 10.0f;
    const float D = supportNumber("d_deltaCreatePlane", 0, 2000.0f);
    // The map lies centred in the landscape, so half of the spare cells is on each side. With 200
    // cells, 160 of them in play, a tile of 20 and D 2000, xMin is 10 * 40 - 2000 = -1600 and xMax
    // 4000 - 400 + 2000 = 5600. The world's z runs downwards from 0, which gives 1600 and -5600.
    const float hx = float(int(g.sx) / 2), hz = float(int(g.sz) / 2);
    const float xMin = hx * float(g.W - g.w) - D;
    const float xMax = float(g.W) * g.sx - hx * float(g.W - g.w) + D;
    const float zMax = D - hz * float(g.H - g.h);
    const float zMin = -(float(g.H) * g.sz) + hz * float(g.H - g.h) - D;
    // The line is z = k * x + a. For sign (1000, -1000) and p (1200, -900) in x and z, k is 0.5
    // and a is -1500. In the rectangle of the example above it crosses xMin at z -2300 and xMax at
    // z 1300.
    const float k = (p.z - sign.z) / (p.x - sign.x);
    const float a = sign.z - k * sign.x;

    Vector3 slot[2] = {Vector3::ZERO, Vector3::ZERO};
    // Vector3::ZERO marks a free slot. The first crossing goes into slot 0, and each further one
    // overwrites slot 1.
    auto put = [&slot](const Vector3& c) {
        if (slot[0] == Vector3::ZERO) slot[0] = c;
        else slot[1] = c;
    };
    const float zAtMin = a + k * xMin, zAtMax = a + k * xMax;
    if (zAtMin > zMin && zAtMin < zMax) put(Vector3(xMin, 102.0f, zAtMin));
    if (zAtMax > zMin && zAtMax < zMax) put(Vector3(xMax, 102.0f, zAtMax));
    // A line parallel to the x axis never meets the two z edges, and dividing by its slope of 0
    // has to be avoided.
    if (k != 0.0f) {
        const float xAtZMax = (zMax - a) / k, xAtZMin = (zMin - a) / k;
        if (xAtZMax > xMin && xAtZMax < xMax) put(Vector3(xAtZMax, 102.0f, zMax));
        if (xAtZMin > xMin && xAtZMin < xMax) put(Vector3(xAtZMin, 102.0f, zMin));
    }
    // In the example the crossing at x -1600 is nearer to the sign than the one at 5600, so the
    // plane starts there. Which side it comes from thus depends on the sign's place and not on
    // which way the line was drawn.
    entry = (sign - slot[0]).squaredLength() < (sign - slot[1]).squaredLength() ? slot[0] : slot[1];
    Vector3 toSign = sign - entry;
    if (toSign.length() > 0.000001f) toSign.normalize();
    rotation = Vector3(0.0f, 0.0f, -1.0f).getRotationTo(toSign);
}

// Carries out a support call of one type at a point. A scripted call costs no charge, starts no
// reload and shows no smoke. Returns the charges left, or -1 when support is switched off, a
// barrage is already running, artillery has no charge or the type is out of range.
int PlayerSupport::callSupport(int type, const Vector3& point, bool scripted)
{
    if (!supportFlag("ai_tlAiSupportEnabled")) return -1;
    {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "TLPlayer::callSupport" << ' ' << point << ' ' << player.supportSign;
        OCC::LogStream::endl(log);
    }
    MapGrid g;
    mapGrid(g);
    const float d = supportNumber("ai_tlDeltaPlanesFromCorner", 0, 400.0f);
    // Half of the spare cells on each side. With 200 cells, 160 in play, a tile of 20 and d 400,
    // mx and my are 20: the local player's corner is x 0, z -4000, the other players' x 4000, z 0.
    // Only the scout branch uses the corner.
    const int mx = int(float(g.W - g.w) * 0.5f), my = int(float(g.H - g.h) * 0.5f);
    // The local player's planes come from the map's low x, low z corner, the others' from the opposite one.
    const Vector3 corner = player.isMyPlayer()
                               ? Vector3(float(mx) * g.sx - d, 0.0f, -(float(g.H - my) * g.sz) - d)
                               : Vector3(float(g.W - mx) * g.sx + d, 0.0f, d - float(my) * g.sz);
    const int id = player.getId();

    if (type == TLPlayer::SUPPORT_BOMBER) {
        if (TLBaseSquad* squad = makeSquadFor(supportText("ai_tlBomberSupportName"), id)) {
            // A copy, because the sign is cleared at the end of this branch.
            const Vector3 sign = player.supportSign;
            const float minLength = supportNumber("d_minBomberDirectionLineLength", 0, 50.0f);
            // A line that is too short gives no dependable direction, so the plane's path is then
            // laid along z instead.
            const Vector3 towards = (point - sign).length() <= minLength ? sign + Vector3(0.0f, 0.0f, 100.0f) : point;
            Vector3 entry;
            Quaternion rotation;
            computePlaneEntry(sign, towards, entry, rotation);
            entry.y = supportNumber("ai_tlSupporPlaneHeight", 0, 600.0f);
            Vector3 dir = point - sign;
            if (dir.length() > 0.000001f) dir.normalize();
            // The bombs are aimed at half the arrow's length from the sign, which is the middle of
            // the arrow drawSupportArrow shows. If point and sign coincide, dir stays zero and the
            // sign itself is bombed.
            const Vector3 bombAt = sign + dir * (supportNumber("d_bomberDirectionLineLength", 0, 800.0f) * 0.5f);
            rotation.normalize();
            for (int i = 0; i < squad->getUnitCount(); ++i) {
                TLBaseUnit* unit = squad->getUnit(i);
                if (!unit || unit->hasFlag(UF_DEAD)) continue;
                unit->setPosition(entry);
                unit->setRotation(rotation);
                // Old commands have to go first, so that bombing comes next and the flight home
                // after it.
                unit->clearCommands(false);
                unit->addCommand(new AIPlaneCommands::AICLevelBombing(bombAt));
                unit->addCommand(new AIPlaneCommands::AICReturnToBase);
                std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
                log << "TLPlayer::callSupport" << " real:" << entry << ' ' << bombAt;
                OCC::LogStream::endl(log);
            }
            if (!scripted) {
                player.setSupportDelay(type, supportInt("d_supportDelay", 1000));
                if (player.isMyPlayer()) showSmokeMarker(bombAt);
            }
            squad->setFlag(TLPlaneUnitEx::kSquadCalled | UF_ROOT_ONLY, true);
            if (!scripted) useSupportCharge(type);
            // The sign is used up by this call; clearing it also drops the sign flag and hides the
            // arrow.
            setSupportSign(Vector3(0, 0, 0), false);
        }
    } else if (type == TLPlayer::SUPPORT_SCOUT) {
        if (TLBaseSquad* squad = makeSquadFor(supportText("ai_tlScoutSupportName"), id)) {
            for (int i = 0; i < squad->getUnitCount(); ++i) {
                TLBaseUnit* unit = squad->getUnit(i);
                if (!unit || unit->hasFlag(UF_DEAD)) continue;
                const float r = RandomTable::nextFloat();
                // The same draw moves x and z, so the scouts start on a diagonal line near the
                // corner and not scattered over a square.
                unit->setPosition(Vector3(corner.x + 320.0f + 400.0f * r, corner.y + 600.0f, corner.z - 320.0f + 400.0f * r));
                unit->clearCommands(false);
                unit->addCommand(new AIPlaneCommands::AICAirScoutPoint(point));
            }
            if (!scripted) {
                player.setSupportDelay(type, supportInt("d_supportDelay", 1000));
                if (player.isMyPlayer()) showSmokeMarker(point);
            }
            squad->setFlag(TLPlaneUnitEx::kSquadCalled | UF_ROOT_ONLY, true);
            if (!scripted) useSupportCharge(type);
        }
    } else if (type == TLPlayer::SUPPORT_ARTILLERY) {
        // Only one barrage can run per player, because its target and counters are single fields;
        // a second call would overwrite them. This is tested before a charge is taken.
        if (barrageRunning) return -1;
        if (!scripted) {
            if (player.getSupportCount(type) == 0) return -1;
            useSupportCharge(type);
            player.setSupportDelay(type, supportInt("d_supportDelay", 1000));
            // Writes the new count back to the game parameters, so it has to come after
            // useSupportCharge. If the player has no such entry, nothing is written.
            if (const CBrenmoor* app = CBrenmoor::getInstance()) {
                const Attr::AttrPath path("Players.Player" + std::to_string(id) + ".Army.SupportArt");
                if (const Attr::IntPtr art = Attr::getIntByPath(app->GetGameParamsTree(), path, false))
                    art->setValue(player.getSupportCount(type));
            }
        }
        barrageRunning = true;
        exactFirstShell = true;
        if (!scripted && player.isMyPlayer())
            if (SupportPanelFace* panel = SupportPanelFace::get()) panel->showSupportButton(type, false);
        // The wait, the shell count and the spread are read anew for each barrage, so a changed
        // variable takes effect with the next call. Nothing is fired here: barrageStep does that
        // when the countdown runs out.
        shellCountdown = int(supportNumber("ai_tlArtSupportParams", 1, 0.0f));
        shellsLeft = int(supportNumber("ai_tlArtSupportParams", 2, 0.0f));
        barrageTarget = point;
        if (!scripted && player.isMyPlayer()) showSmokeMarker(point);
        spreadRadius = supportNumber("ai_tlArtSupportParams", 0, 0.0f) * 12.5f;
    }
    // Reinforcements and any other type dispatch nothing here.
    if (!scripted && player.isMyPlayer()) countsChanged();
    return validType(type) ? player.getSupportCount(type) : -1;
}

// Returns kSupportTypes when there is no cursor or its name is not in the table. callSupport then
// dispatches nothing and returns -1, so the value can be passed on unchecked.
int PlayerSupport::supportTypeFromCursor() const
{
    const CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
    const CMouseCursor* cursor = cursors ? cursors->getCurrentCursor() : nullptr;
    const std::string name = cursor ? cursor->getCursorName() : std::string();
    for (int k = 0; k < TLPlayer::kSupportTypes; ++k)
        if (name == kCursorNames[k]) return k;
    return TLPlayer::kSupportTypes;
}

int PlayerSupport::callSupportAtCursor(const Vector3& point) { return callSupport(supportTypeFromCursor(), point, false); }

// The cursor stays as it is when the type has no charge left, so the player cannot start aiming a
// support that is used up.
void PlayerSupport::setSupportCursor(int type)
{
    if (!validType(type) || player.getSupportCount(type) <= 0) return;
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance()) cursors->setCursor(kCursorNames[type]);
}

void PlayerSupport::setDefaultCursor()
{
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance()) cursors->setCursor("default");
}

void PlayerSupport::setSupportUnitName(const std::string& name) { player.supportUnitName = name; }

// Besides needing a charge, artillery must not be firing already, since callSupport would refuse
// the call anyway.
void PlayerSupport::armArtilleryCursor()
{
    if (barrageRunning || player.getSupportCount(TLPlayer::SUPPORT_ARTILLERY) <= 0) return;
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance())
        cursors->setCursor(kCursorNames[TLPlayer::SUPPORT_ARTILLERY]);
}

// With keep set, only the point changes, and the flag and the arrow stay as they are. Otherwise a
// zero point means "no sign".
void PlayerSupport::setSupportSign(const Vector3& point, bool keep)
{
    player.supportSign = point;
    if (keep) return;
    player.setFlag(TLPlayer::FLAG_BOMBER_SIGN, !(point == Vector3::ZERO));
    // Can only switch the arrow off: it stays visible if there is a sign and it was shown before.
    // Switching it on is left to drawSupportArrow.
    arrowShown = player.hasFlag(TLPlayer::FLAG_BOMBER_SIGN) && arrowShown;
    if (arrow) arrow->setVisible(arrowShown);
}

void PlayerSupport::drawSignArrow()
{
    const TacticHost* host = TacticHost::get();
    if (!host) return;
    drawSupportArrow(host->getCursorGroundPoint());
}

// Draws from the sign towards the cursor. The length is fixed, so the cursor only gives the
// direction: with a length of 800, a cursor 100 away along x still puts the end at 800.
void PlayerSupport::drawSupportArrow(const Vector3& cursor)
{
    const Vector3 sign = player.supportSign;
    const Vector3 toCursor = cursor - sign;
    // The same minimum length as in callSupport, so the arrow disappears exactly where a bomber
    // call would no longer follow the line.
    if (toCursor.length() <= supportNumber("d_minBomberDirectionLineLength", 0, 50.0f)) {
        arrowShown = false;
        if (arrow) arrow->setVisible(false);
        return;
    }
    const Vector3 end = sign + toCursor.normalizedCopy() * supportNumber("d_bomberDirectionLineLength", 0, 800.0f);
    // The points are laid anew only when the arrow turns or moves: the cursor often rests.
    const bool moved = !(arrowStart == sign) || !(arrowEnd == end) || (arrow && arrow->pointCount() == 0);
    arrowShown = true;
    arrowStart = sign;
    arrowEnd = end;
    if (!arrow) return;
    if (moved) arrow->setLine(8.0f, 8.0f, 16.0f, arrowStart, arrowEnd, kArrowTexture);
    arrow->setVisible(true);
}

// Asks the mission script for reinforcements through its __AddReinforcement function. The reload
// starts and a charge is taken only if that function exists, runs without an error and returns a
// true value.
bool PlayerSupport::callReinforcement()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    const CTacticLevel* level = CTacticLevel::getInstance();
    if (!L || !level || level->missionTableName.empty()) return false;
    // The stack height is remembered because the branches below leave different numbers of values
    // behind; lua_settop puts it back whichever way they went.
    const int top = lua_gettop(L);
    // Raw reads: a metatable of the script's cannot raise outside a protected call.
    ScriptMgr::pushRawGlobal(L, level->missionTableName.c_str());
    bool answered = false;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "__AddReinforcement");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            logLine("MESSAGE", "Call reinforcement");
            std::string error;
            if (missionlua::call(L, 0, 1, error) == 0) {
                // By Lua's rules only nil and false count as a refusal; a returned 0 is true.
                answered = lua_toboolean(L, -1) != 0;
            } else {
                logLine("ERROR", "TLPlayer::callReinforcement: " + error);
            }
        }
    }
    lua_settop(L, top);
    if (!answered) return false;
    player.setSupportDelay(TLPlayer::SUPPORT_REINFORCEMENT, supportInt("d_supportDelay", 1000));
    const int count = player.getSupportCount(TLPlayer::SUPPORT_REINFORCEMENT);
    if (count > 0) player.setSupportCount(TLPlayer::SUPPORT_REINFORCEMENT, count - 1);
    else if (player.isMyPlayer()) countsChanged();
    return true;
}

// Takes a plane squad into the player's support: reserve and count rise together, so the new plane
// is ready at once and starts no reload. Returns false for null or for any other unit type, and
// the squad then remains the caller's to deal with.
bool PlayerSupport::addSupportSquad(TLBaseSquad* squad)
{
    if (!squad || squad->getUnitType() != int(UnitType::plane)) return false;
    const int k = planeTypeOf(*squad);
    player.setSupportReserve(k, player.getSupportReserve(k) + 1);
    player.setSupportCount(k, player.getSupportCount(k) + 1);
    auto& entries = supportSquads[k];
    // Squads are grouped by name within a type, so two of the same name make one entry with count
    // 2. callSupportAI picks its unit name from these entries.
    auto found = std::find_if(entries.begin(), entries.end(), [&](const SupportSquad& e) { return e.name == squad->getName(); });
    if (found != entries.end()) ++found->count;
    else entries.push_back({squad->getName(), 1});
    airsupport::addSupportSquad(squad);
    return true;
}

void PlayerSupport::addSupportSquads(const std::string& templateName, int n)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; i < n && units; ++i) {
        TLBaseSquad* squad = units->createSquad(templateName, player.getId(), false);
        if (!squad) return;
        // A squad that is no plane is deleted again, or it would be left in the level without a
        // use. The template would fail the same way each time, so the loop ends here; planes added
        // before stay.
        if (!addSupportSquad(squad)) {
            units->deleteSquad(squad);
            return;
        }
        squad->updatePanelIcon(player.getId());
    }
}

// An empty template name calls artillery. A plane template adds its squad to the support and calls
// that type at once; any other squad is simply placed at the point, and 0 is returned.
int PlayerSupport::callSupportWithSquad(const std::string& templateName, const Vector3& point)
{
    if (templateName.empty()) return callSupport(TLPlayer::SUPPORT_ARTILLERY, point, false);
    TLBaseSquad* squad = makeSquadFor(templateName, player.getId());
    if (!squad) return 0;
    // addSupportSquad raises the count by one before the call, so the charge callSupport takes is
    // the one just granted.
    if (!addSupportSquad(squad)) {
        squad->placeAt(point);
        return 0;
    }
    player.supportUnitName = templateName;
    return callSupport(planeTypeOf(*squad), point, false);
}

// Rebuilds the plane counts from the plane squads the player has now. Artillery and reinforcements
// have no squads to count and are left alone.
void PlayerSupport::recountSupportSquads()
{
    for (int k = TLPlayer::SUPPORT_BOMBER; k <= TLPlayer::SUPPORT_SCOUT; ++k) {
        player.setSupportReserve(k, 0);
        player.setSupportCount(k, 0);
    }
    // Has to be emptied before addSupportSquad runs again, or each squad would be counted on top
    // of its old entry.
    supportSquads.clear();
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player.getId(), false);
    filter.unitType = int(UnitType::plane);
    PtrArray squads;
    units->getSquads(filter, &squads);
    for (int i = 0; i < squads.getCount(); ++i) addSupportSquad(static_cast<TLBaseSquad*>(squads[i]));
}

// Chooses where the computer player strikes. It uses up a pending target or an attack point, so
// callers test chance and charges first and call it last.
bool PlayerSupport::selectSupportTarget(Vector3& target)
{
    // A target set beforehand wins over any search and is good for one call only. A zero vector
    // means that none is set.
    if (!(player.pendingSupportTarget == Vector3::ZERO)) {
        target = player.pendingSupportTarget;
        player.pendingSupportTarget = Vector3(0, 0, 0);
        return true;
    }
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return false;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player.getId(), true);
    PtrArray squads;
    units->getSquads(filter, &squads);
    bool nearAttackPoint = false;
    Vector3 attackPoint;
    if (!player.getAttackPoints().empty()) {
        nearAttackPoint = true;
        attackPoint = player.getAttackPoints().front();
        // The point is taken off the list even if the search below finds no target near it, so the
        // next call moves on to the next point.
        player.popAttackPoint();
    }
    struct Scored {
        Vector3 centre;
        int score;
    };
    std::vector<Scored> scored;
    const float rho = spreadRadius;
    for (int i = 0; i < squads.getCount(); ++i) {
        auto* squad = static_cast<TLBaseSquad*>(squads[i]);
        // Planes are no ground target, and a squad counts only if at least one of its living units
        // is visible.
        if (!squad || squad->getUnitType() == int(UnitType::plane)) continue;
        bool seen = false;
        for (int u = 0; u < squad->getUnitCount() && !seen; ++u) {
            const TLBaseUnit* unit = squad->getUnit(u);
            seen = unit && unit->hasFlag(UF_VISIBLE) && !unit->hasFlag(UF_DEAD);
        }
        if (!seen) continue;
        const Vector3 centre = squad->calcCenter(false);
        if (nearAttackPoint && (centre - attackPoint).length() > 300.0f) continue;
        const int all = livingUnitsNear(centre, rho, -1);
        const int own = livingUnitsNear(centre, rho, player.getId());
        // A target must have more units of others than of one's own in the blast. With 10 living
        // units of which 3 are own, 3 < 7 holds and the score is 10 - 6 = 4; with 5 own ones the
        // squad is dropped.
        if (own < all - own) scored.push_back({centre, all - 2 * own});
    }
    // Sorted upwards and read from the back, so the highest score is tried first. Among equal
    // scores the squad listed last wins.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score < b.score; });
    for (auto it = scored.rbegin(); it != scored.rend(); ++it) {
        // A place that overlaps an area already marked as bombed is passed over for the next best,
        // so strikes are not piled on one spot.
        if (!impl->bombedAreas.isFree(it->centre, rho)) continue;
        target = it->centre;
        return true;
    }
    return false;
}

size_t PlayerSupport::bombedAreaCount() const { return impl->bombedAreas.getCircles().size(); }

// Marks the circle with the current spreadRadius, the same radius selectSupportTarget tests with.
// It has to run after the target was chosen, or the target would rule itself out.
void PlayerSupport::markBombed(const Vector3& centre) { impl->bombedAreas.add(centre, spreadRadius, nullptr, 0, false); }

// Lets the computer player make one support call of the given type. Returns true once a target was
// found and the call was passed on to callSupport.
bool PlayerSupport::callSupportAI(int type, bool useChance, bool allowAtomic)
{
    if (!supportFlag("ai_tlAiSupportEnabled")) return false;
    // The chance and the charges are tested before a target is chosen, so a call that is turned
    // down does not use up a pending target or an attack point.
    if (useChance && RandomTable::nextFloat() > supportNumber("ai_tlAiSupportProb", 0, 0.0f)) return false;
    if (player.getSupportCount(type) <= 0) return false;
    Vector3 target;
    if (type == TLPlayer::SUPPORT_BOMBER) {
        player.supportUnitName.clear();
        for (const SupportSquad& e : supportSquads[TLPlayer::SUPPORT_BOMBER]) {
            if (e.count <= 0) continue;
            std::string lower = e.name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            // The test is an equality: with allowAtomic set only names beginning with "atomic"
            // match, in upper or lower case, and without it only the others. If none matches, the
            // unit name stays empty and the call still goes ahead.
            if ((lower.rfind("atomic", 0) == 0) == allowAtomic) {
                player.supportUnitName = e.name;
                break;
            }
        }
        if (!selectSupportTarget(target)) return false;
        logLine("WARNING", std::string("TLPlayer::callSupportAI") + " call bomber" + player.supportUnitName);
        callSupport(type, target, false);
        markBombed(target);
        return true;
    }
    if (type == TLPlayer::SUPPORT_SCOUT) {
        player.supportUnitName.clear();
        // There is no break here, so the last entry with a count above zero gives the name.
        for (const SupportSquad& e : supportSquads[TLPlayer::SUPPORT_SCOUT])
            if (e.count > 0) player.supportUnitName = e.name;
        if (!selectSupportTarget(target)) return false;
        logLine("WARNING", std::string("TLPlayer::callSupportAI") + " call scout" + player.supportUnitName);
        callSupport(type, target, false);
        return true;
    }
    if (type == TLPlayer::SUPPORT_ARTILLERY) {
        // The running barrage is tested first, because choosing a target for a call that would be
        // refused would waste it.
        if (barrageRunning || !selectSupportTarget(target)) return false;
        callSupport(type, target, false);
        markBombed(target);
        return true;
    }
    return false;
}

// The artillery decision of a computer player; it does nothing for the local player, while the AI
// is stopped or when support is switched off.
void PlayerSupport::artilleryAI()
{
    if (player.isMyPlayer()) return;
    const TacticHost* host = TacticHost::get();
    if ((host && host->isAIStopped()) || !supportFlag("ai_tlAiSupportEnabled")) return;
    // Drawn before the other tests, so each call that gets this far takes one number from the
    // random table, whether or not artillery can fire.
    const float r = RandomTable::nextFloat();
    Vector3 target;
    // selectSupportTarget stands last in the chain because it has side effects: && keeps it from
    // running unless all the other conditions hold.
    if (r <= supportNumber("ai_tlAiSupportProb", 0, 0.0f) && player.getSupportCount(TLPlayer::SUPPORT_ARTILLERY) > 0 &&
        !barrageRunning && selectSupportTarget(target)) {
        callSupport(TLPlayer::SUPPORT_ARTILLERY, target, false);
        markBombed(target);
    }
}

void PlayerSupport::bomberAI()
{
    if (player.isMyPlayer()) return;
    const TacticHost* host = TacticHost::get();
    if (host && host->isAIStopped()) return;
    // Uses the random chance, and through allowAtomic looks only for bomber names that begin with
    // "atomic".
    callSupportAI(TLPlayer::SUPPORT_BOMBER, true, true);
}

void InstallPlayerSupport()
{
    // Static because install() is given its address, which has to stay valid after this function
    // returns. Calling the function again uses the same object.
    static SupportOrderHooks hooks;
    OrderHooks::install(&hooks);
    // Each player gets its own PlayerSupport from this maker. The part keeps a reference to the
    // player, so the player has to outlive it.
    TLPlayer::partMakers().support = [](TLPlayer& player) -> std::unique_ptr<PlayerSupportPart> {
        return std::make_unique<PlayerSupport>(player);
    };
}
