/** @file CStrategicLevel.cpp The strategic level's clock, control state, picking and the host's defaults. */
#include "StrategicLevel/map/shell/CStrategicLevel.h"

#include "StrategicLevel/map/tokens/SLFish.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/SLControlState.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "app/input/InputEvents.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "render/camera/Camera.h"
#include "render/scene/SceneManager.h"
#include "world/camera/SLCamera.h"

#include <cmath>

// --- the host's defaults: each call is recorded, nothing happens

bool SLLevelHost::getScreenSize(int&, int&) const { return false; }

bool SLLevelHost::saveGame(const AttrHolder&)
{
    record.add("saveGame");
    return false;  // nothing was stored: saying so keeps a save file from claiming a game it lacks
}

bool SLLevelHost::loadGame(const std::wstring&)
{
    record.add("loadGame");
    return false;
}

void SLLevelHost::autoSave(const std::wstring&) { record.add("autoSave"); }
void SLLevelHost::quickLoad() { record.add("quickLoad"); }
void SLLevelHost::setEnableAI(bool on) { record.add(on ? "setEnableAI true" : "setEnableAI false"); }
void SLLevelHost::updateMainBar() { record.add("updateMainBar"); }
void SLLevelHost::onSelectionCleared() { record.add("onSelectionCleared"); }
void SLLevelHost::onBattleLaunch() { record.add("onBattleLaunch"); }
void SLLevelHost::beforeBattleHandOver() { record.add("beforeBattleHandOver"); }

float SLLevelHost::distFromPersToCity(int personId, const std::string& cityName)
{
    record.add("distFromPersToCity " + std::to_string(personId) + " " + cityName);
    return 0.0f;
}

namespace {

// Shared by every level that has no host, so the calls of all of them land in the same record.
// Static, because host() hands out a reference to it.
SLLevelHost& defaultHost()
{
    static SLLevelHost host;
    return host;
}

}  // namespace

// --- the level

CStrategicLevel::CStrategicLevel(SLLevelHost* host, CSceneManager* scene)
    : m_host(host), m_scene(scene), m_state(std::make_unique<SLRecordingControlState>())
{
}

CStrategicLevel::~CStrategicLevel()
{
    // The managers go while the level they call still stands.
    m_host = nullptr;
    // With m_host already null, a call that reaches host() while the adopted host's managers are
    // being destroyed lands on the recording default and not on a half-destroyed object. The
    // control state goes after the host, so it still exists during that teardown.
    m_ownedHost.reset();
    m_state.reset();
}

SLLevelHost& CStrategicLevel::host() const { return m_host ? *m_host : defaultHost(); }

// Changes only the borrowed pointer: a host adopted earlier stays in m_ownedHost until the level
// goes or another is adopted.
void CStrategicLevel::setHost(SLLevelHost* host) { m_host = host; }

void CStrategicLevel::adoptHost(std::unique_ptr<SLLevelHost> host)
{
    // A host adopted earlier is deleted by this assignment. An empty pointer leaves m_host null,
    // which puts the level back on the recording defaults.
    m_ownedHost = std::move(host);
    m_host = m_ownedHost.get();
}

void CStrategicLevel::activate()
{
    if (m_state) m_state->activate();
}

void CStrategicLevel::frameUpdate(float seconds)
{
    // The host refreshes what lies under the cursor first; the state's hover reads it.
    host().frameUpdate(seconds);
    // The point is the last one a mouse event found on the map, so hover goes on with it after the
    // cursor has left the map.
    if (m_state) m_state->updateHover(m_cursorPoint);
}

void CStrategicLevel::update(float seconds)
{
    // The negated comparison also catches NaN, which would otherwise stay in m_dayTime for good.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) seconds = 0.0f;
    const float dayLength = slcvars::PositiveValue(slcvars::sl_secondsPerDay, 6.0f);
    m_dayTime += seconds;
    // One day at most per step: a long step does not skip the per-day work of the days it covers.
    if (m_dayTime >= dayLength) {
        // The excess is carried into the new day: with 6-second days, a clock at 5.9 and a step of
        // 0.3 start the next day at 0.2.
        m_dayTime -= dayLength;
        // With 6-second days, a step of 20 on an empty clock leaves 14, which is cut to 6. The
        // next step, even one of 0 seconds, then passes a second day, and the rest of the time is
        // dropped.
        if (m_dayTime > dayLength) m_dayTime = dayLength;
        // Days run on from a saved number that load bounds; the count holds at its end rather than wrap.
        if (m_day < kMaxDayNumber) ++m_day;
        // Date and number both move before dayPassed, so the host's daily work sees the new day.
        // While the date is not valid only the number advances.
        if (m_date.isValid()) m_date.addDays(1);
        host().dayPassed(m_day);
    }
    // Runs on each step, also on one whose time was turned into 0, and after the daily work when a
    // day has just ended.
    host().updateStep(seconds);
}

void CStrategicLevel::onMouseClick(input_events::MouseEvent& event)
{
    if (event.id != input_events::MOUSE_MOVED && event.id != input_events::MOUSE_RELEASED &&
        event.id != input_events::MOUSE_DRAGGED)
        return;
    Vector3 point;
    // The result goes into a local first, so a miss clears the flag but leaves the last good point
    // for hover to read.
    m_cursorOnMap = pickMapPoint(event.position.x, event.position.y, point);
    // Off the map a click means nothing on it.
    if (!m_cursorOnMap) return;
    m_cursorPoint = point;
    // A release over an interface element belongs to the interface.
    if (event.id != input_events::MOUSE_RELEASED || event.consumed || !m_state) return;
    SLControlState* next = nullptr;
    if (event.button == 0) next = m_state->onLeftClick(point);
    else if (event.button == 1) next = m_state->onRightClick(point);
    // The handlers run on the present state, which setControlState deletes, so the switch waits
    // until the handler has returned. A null result keeps the present state.
    if (next) setControlState(next, false);
}

int CStrategicLevel::getMyPlayerId() const { return SLPlayersFace::get().getMyPlayerId(); }

void CStrategicLevel::setMyPlayer(int id) { (void)id; }

void CStrategicLevel::moveCameraTo(const Vector3& point)
{
    if (!m_scene) return;
    // Does nothing when the scene has no camera or one of another kind.
    if (auto* camera = dynamic_cast<SLCamera*>(m_scene->getCamera())) camera->centreOn(point);
}

void CStrategicLevel::updateMainBar() { host().updateMainBar(); }

SLPlayer* CStrategicLevel::getPlayer(int number) const { return SLPlayersFace::get().getPlayer(number); }

SLPlayer* CStrategicLevel::getMyPlayer() const { return getPlayer(getMyPlayerId()); }

bool CStrategicLevel::setControlState(SLControlState* state, bool)
{
    // The level owns every state it is given, and the one it replaces goes.
    std::unique_ptr<SLControlState> next(state ? state : new SLRecordingControlState);
    // Deletes the previous state before the new one is activated. The pointer passed in must
    // therefore come from new and must not be the state already held.
    m_state = std::move(next);
    m_state->activate();
    return true;
}

bool CStrategicLevel::isGameplayOptionChecked(const std::string& name)
{
    const CStrategicLevel* level = getInstance();
    return level && level->host().isGameplayOptionChecked(name);
}

bool CStrategicLevel::isStrategicBattle() { return false; }

std::string CStrategicLevel::getMyPlayerNation() const { return getPlayerNation(getMyPlayerId()); }

std::string CStrategicLevel::getPlayerNation(int number) const { return SLPlayersFace::get().getPlayerKey(number); }

bool CStrategicLevel::setDate(const GameDate& date)
{
    // Normalizing a copy means a refusal leaves m_date untouched, and what gets stored on success
    // is the normalized form.
    GameDate checked = date;
    if (!checked.normalize()) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CStrategicLevel::setDate: \"" << date.toSaveText() << "\" is not a calendar date; the date stays "
            << m_date.toSaveText();
        OCC::LogStream::endl(log);
        return false;
    }
    m_date = checked;
    return true;
}

float CStrategicLevel::distFromPersToCity(int personId, const std::string& cityName) const
{
    return host().distFromPersToCity(personId, cityName);
}

float CStrategicLevel::getUnitRandom() const { return StrategicRandom::current().nextUnit(); }

float CStrategicLevel::getRangeRandom(float lower, float upper) const
{
    // One draw is spent, and as nextUnit stays below 1 the range is open at the upper end, float
    // rounding aside. For 10 and 20, a draw of 16384 is 0.5 and gives 15.
    return lower + (upper - lower) * StrategicRandom::current().nextUnit();
}

int CStrategicLevel::getGameSpeed(int step) const
{
    // The test also bounds the index into the table below, whose entry 0 is not read here.
    if (step < 1 || step > 3) return 1;
    // The value is rounded to the nearest whole number: 2.5 gives 3, while 0.9 lies under the
    // minimum and gives 1.
    const float steps = slcvars::sl_StrategGameSpeeds->value.f[step];
    // A table without a value for the step would stop the game: one step a frame then.
    return std::isfinite(steps) && steps >= 1.0f ? int(steps + 0.5f) : 1;
}

bool CStrategicLevel::saveGame(const AttrHolder& root) { return host().saveGame(root); }
bool CStrategicLevel::loadGame(const std::wstring& name) { return host().loadGame(name); }
std::wstring CStrategicLevel::getSaveDescription(const std::wstring&) { return {}; }
void CStrategicLevel::autoSave(const std::wstring& name) { host().autoSave(name); }
void CStrategicLevel::quickLoad() { host().quickLoad(); }
void CStrategicLevel::setEnableAI(bool on) { host().setEnableAI(on); }
void CStrategicLevel::onSelectionCleared() { host().onSelectionCleared(); }
void CStrategicLevel::onBattleLaunch() { host().onBattleLaunch(); }
void CStrategicLevel::beforeBattleHandOver() { host().beforeBattleHandOver(); }

bool CStrategicLevel::makePickRay(float screenX, float screenY, CRay& ray) const
{
    int width = 0, height = 0;
    const CGameCamera* camera = m_scene ? m_scene->getCamera() : nullptr;
    // The recording default host reports no screen size, so picking fails here until a host
    // supplies one. The size test also guards the divisions below.
    if (!camera || !host().getScreenSize(width, height) || width <= 0 || height <= 0) return false;
    // Pixels become fractions measured from the screen centre, with y flipped: on 800 by 600, the
    // point (600, 150) gives 0.25 and 0.25, and (0, 0) gives -0.5 and 0.5.
    camera->makePickRay(ray, screenX / float(width) - 0.5f, 0.5f - screenY / float(height));
    return true;
}

SLFish* CStrategicLevel::pickFish(float screenX, float screenY) const
{
    CRay ray;
    const SLFishManager* tokens = SLFishManager::getInstance();
    return tokens && makePickRay(screenX, screenY, ray) ? tokens->pick(ray) : nullptr;
}

bool CStrategicLevel::pickMapPoint(float screenX, float screenY, Vector3& out) const
{
    CRay ray;
    if (!makePickRay(screenX, screenY, ray)) return false;
    const CStrategicMap* map = CStrategicMap::getInstance();
    const float length = ray.direction.length();
    if (!(length > 0.0f)) return false;
    // Unit length makes t a distance in world units, which step and reach below rely on.
    const Vector3 dir = ray.direction * (1.0f / length);
    // March along the ray until it is below the ground, then narrow the crossing down.
    const float step = map && map->getHeightMap().isLoaded() ? map->getHeightMap().getCellWidth() * 0.5f : 50.0f;
    // Scene and camera are known to exist here, because makePickRay fails without them.
    const float reach = m_scene->getCamera()->getFar() * 2.0f;
    auto below = [&](float t) {
        const Vector3 p = ray.origin + dir * t;
        float ground = 0.0f;
        // Without a map the ground is the plane y = 0.
        if (map) map->getHeightAt(p, ground);
        return p.y <= ground;
    };
    float previous = 0.0f;
    for (float t = step; t <= reach; t += step) {
        if (!below(t)) {
            previous = t;
            continue;
        }
        float a = previous, b = t;
        // Bisection keeps b on or below the ground and moves a up to it; 24 halvings shrink a gap
        // of 50 to about 0.000003.
        for (int i = 0; i < 24; ++i) {
            const float m = 0.5f * (a + b);
            (below(m) ? b : a) = m;
        }
        out = ray.origin + dir * b;
        float ground = 0.0f;
        // The crossing found lies on or slightly under the surface, so its height is replaced by
        // the ground's own.
        if (map && map->getHeightAt(out, ground)) out.y = ground;
        return true;
    }
    return false;
}

void CStrategicLevel::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("StrategicLevel", true);
    m_date.toString(node.getStringAttribute("Date", true));
    node.getIntAttribute("DayNumber", true)->setValue(m_day);
    node.getFloatAttribute("DayTime", true)->setValue(m_dayTime);
}

bool CStrategicLevel::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("StrategicLevel", false);
    if (!node) return false;
    GameDate date;
    if (date.fromString(node.getStringAttribute("Date", false))) setDate(date);
    if (const Attr::IntPtr v = node.getIntAttribute("DayNumber", false)) {
        // No campaign runs a million days (some 2700 years); a larger number is no campaign's.
        if (v->getValue() > kMaxDayNumber) {
            OCC::LogStream::writeLine("WARNING", "CStrategicLevel::load: the day number " + std::to_string(v->getValue()) + " is past any campaign's");
            return false;
        }
        // Days count from 1, so zero and negative numbers become 1. A save without the attribute
        // leaves the present count.
        m_day = v->getValue() > 0 ? v->getValue() : 1;
    }
    // NaN, infinite and negative times start the day afresh. A time longer than a day is kept as
    // it is; the next update passes a day and trims it.
    if (const Attr::FloatPtr v = node.getFloatAttribute("DayTime", false))
        m_dayTime = std::isfinite(v->getValue()) && v->getValue() >= 0.0 ? float(v->getValue()) : 0.0f;
    return true;
}
