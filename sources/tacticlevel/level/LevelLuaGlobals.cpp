/** @file LevelLuaGlobals.cpp The level's own Lua globals (state, local player, artillery and support counts, saves). */
#include "tacticlevel/level/CTacticLevel.h"

#include <lua.hpp>

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "platform/Files.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "render/camera/CameraAffectors.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/mission/TLRandomTask.h"
#include "units/core/UnitNumbers.h"

namespace {

using ScriptMgr::detail::argNumber;
using ScriptMgr::detail::argString;

// The globals outlive the level that registered them: without a level they do nothing.
CTacticLevel* level() { return CTacticLevel::getInstance(); }

// Player ids, states, kinds and counts all pass through here, so a script's number becomes an int
// in one place and in one way.
int argInt(lua_State* L, int index) { return saturatingInt(argNumber(L, index)); }

int setStateBody(lua_State* L, void*)
{
    // Arguments are read before the level is looked up, so a call reads them the same way whether
    // or not a battle exists.
    const int state = argInt(L, 1);
    if (CTacticLevel* l = level()) l->setState(state);
    return 0;
}
int finishBody(lua_State*, void*)
{
    if (CTacticLevel* l = level()) l->finishLevelAndFadeout();
    return 0;
}
int setMyPlayerBody(lua_State* L, void*)
{
    const int id = argInt(L, 1);
    if (CTacticLevel* l = level()) l->setMyPlayer(id);
    return 0;
}
int setCannonAttackBody(lua_State* L, void*)
{
    // Sets the artillery count alone, with no call for the reserve; setSupportCountBody is the one
    // that sets both.
    const int player = argInt(L, 1), value = argInt(L, 2);
    if (CTacticLevel* l = level())
        if (TLPlayer* p = l->getTLPlayer(player)) p->setSupportCount(TLPlayer::SUPPORT_ARTILLERY, value);
    return 0;
}
int getCannonAttackBody(lua_State* L, void*)
{
    const int player = argInt(L, 1);
    const TLPlayer* p = level() ? level()->getTLPlayer(player) : nullptr;
    // Without a level, or for a player the level does not have, the script gets 0. One number is
    // pushed in every case to match the returned 1, and a script cannot tell a missing player from
    // a count of 0.
    lua_pushnumber(L, p ? p->getSupportCount(TLPlayer::SUPPORT_ARTILLERY) : 0);
    return 1;
}
int setSupportCountBody(lua_State* L, void*)
{
    const int player = argInt(L, 1), kind = argInt(L, 2), count = argInt(L, 3);
    if (CTacticLevel* l = level())
        if (TLPlayer* p = l->getTLPlayer(player)) {
            // The reserve and the count get the same number: a count of 3 for a kind sets both to
            // 3. An unknown player changes nothing.
            p->setSupportReserve(kind, count);
            p->setSupportCount(kind, count);
        }
    return 0;
}
int addCameraAffectorsBody(lua_State* L, void*)
{
    const std::string path = argString(L, 1);
    if (CTacticLevel* l = level()) l->addCameraAffectors(path);
    return 0;
}
int getRandomParamBody(lua_State* L, void*)
{
    const std::string name = argString(L, 1);
    const TLRandomTask* task = level() ? level()->getRandomTask() : nullptr;
    // -1 stands for "no level or no random task"; with a task, the answer is whatever its getParam
    // gives for the name.
    lua_pushnumber(L, task ? task->getParam(name) : -1.0f);
    return 1;
}
int saveGameBody(lua_State* L, void*)
{
    // The path comes first because a refused name throws, and then neither the folder is created
    // nor the level asked to save.
    const std::string path = CTacticLevel::scriptSavePath(argString(L, 1), "tl_save_game");
    plat::createDirectory(CTacticLevel::kScriptSaveFolder);
    // The script gets false when there is no level, just as when the save fails.
    lua_pushboolean(L, level() && level()->saveGame(path, nullptr));
    return 1;
}
int loadGameBody(lua_State* L, void*)
{
    // Built by the same method as in saveGameBody, so one name given to both functions means one
    // file.
    const std::string path = CTacticLevel::scriptSavePath(argString(L, 1), "tl_load_game");
    lua_pushboolean(L, level() && level()->loadGame(path, nullptr));
    return 1;
}

template <int (*Body)(lua_State*, void*)>
int guarded(lua_State* L)
{
    // Body is a template argument, so each global gets its own plain function without any stored
    // data, while guardedCall stays around every body, including those that throw ScriptError.
    return ScriptMgr::guardedCall(L, Body, nullptr);
}

}  // namespace

void CTacticLevel::registerLuaGlobals()
{
    // No level pointer is handed over here: each body looks the level up when it is called. The
    // names below are what scripts call, so changing one breaks the scripts that use it.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return;
    scripts->registerFunction("tl_set_state", guarded<setStateBody>);
    scripts->registerFunction("tl_finish_level_and_fadeout", guarded<finishBody>);
    scripts->registerFunction("tl_set_my_player", guarded<setMyPlayerBody>);
    scripts->registerFunction("set_cannon_attack_player", guarded<setCannonAttackBody>);
    scripts->registerFunction("get_cannon_attack_player", guarded<getCannonAttackBody>);
    scripts->registerFunction("tl_set_support_count", guarded<setSupportCountBody>);
    scripts->registerFunction("tl_add_camera_affectors", guarded<addCameraAffectorsBody>);
    scripts->registerFunction("tl_get_random_param", guarded<getRandomParamBody>);
    scripts->registerFunction("tl_save_game", guarded<saveGameBody>);
    scripts->registerFunction("tl_load_game", guarded<loadGameBody>);
}

std::string CTacticLevel::scriptSavePath(const std::string& name, const char* function)
{
    // Scripts come with maps, and a map's script must not write (or read) anything but a save: the name is
    // a plain file name of letters, digits, spaces, '_', '-' and '.', not starting with a point.
    constexpr size_t kMaxName = 64;
    const bool plain = !name.empty() && name.size() <= kMaxName && name[0] != '.' &&
                       name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-.") ==
                           std::string::npos;
    // The name is cut to 64 characters in the message, so an overlong one does not swell the error
    // text.
    if (!plain)
        throw ScriptMgr::ScriptError(std::string(function) + ": \"" + name.substr(0, kMaxName) +
                                     "\" is no save name (a plain file name in the save folder, at most 64 letters, digits, spaces, '_', '-' and '.')");
    // The comparison minds case: "a" and "a.sav" both give "a.sav", but "a.SAV" becomes
    // "a.SAV.sav". The ending is added after the length check, so a 64-character name can grow to
    // 68.
    const bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0;
    return std::string(kScriptSaveFolder) + "\\" + name + (hasExtension ? "" : ".sav");
}

void CTacticLevel::addCameraAffectors(const std::string& path)
{
    // Tries the same file as a flight and as a turn; either, both or neither may load.
    TLCamera* camera = getCamera();
    if (!camera) return;
    bool flown = false;
    if (CameraAffector* spline = camera->createAffector("CameraSpline")) {
        flown = spline->load(path, *camera);
        // An affector that could not load must not stay on the camera, so it is taken off again at
        // once.
        if (!flown) camera->removeAffector(spline);
    }
    CameraAffector* rotate = camera->createAffector("CameraRotate");
    const bool turned = rotate && rotate->load(path, *camera);
    if (!flown && !turned) {
        // A missing, damaged or empty file is said once; the camera stays as it was.
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CTacticLevel::addCameraAffectors: \"" << path << "\" holds no camera flight with points nor a turn";
        OCC::LogStream::endl(log);
    }
    if (!rotate) return;
    if (!turned) {
        camera->removeAffector(rotate);
        return;
    }
    CameraAffectorParams params;
    // The turn's centre starts as the point the camera looks at: from (0, 0, 100) with direction
    // (0, 0, -1) and distance 40 it is (0, 0, 60). getPivotPoint is then handed that point, so it
    // has to be filled in first.
    params.position = camera->getPosition() + camera->getDirection() * camera->distance;
    camera->getPivotPoint(params.position);
    rotate->init(params);
}

