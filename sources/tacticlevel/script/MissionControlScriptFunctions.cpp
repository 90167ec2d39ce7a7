/** @file MissionControlScriptFunctions.cpp exec_script: a mission's further script files, only from the missions' folder. */
#include <algorithm>
#include <string>

#include "core/diag/LogStream.h"
#include "engine/script/LuaConfinement.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/MissionLua.h"
#include "tacticlevel/script/ScriptLibrary.h"

namespace {

void logExecScript(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "exec_script: " << text;
    OCC::LogStream::endl(log);
}

}  // namespace

bool IsMissionScriptName(const std::string& name)
{
    // Sub-folders of the missions' folder are fine; a way out of it (a parent step, a rooted or
    // drive path) is not, nor an empty name or a zero byte.
    if (name.empty() || name.find('\0') != std::string::npos || name.find(':') != std::string::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

namespace {

void execScript(std::string name)
{
    if (!IsMissionScriptName(name)) {
        logExecScript("the name " + name + " leaves the missions' folder; nothing is run");
        return;
    }
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    const std::string path = "Data\\Missions\\" + name + ".lua";
    std::string text;
    if (!plat::readFile(path, text)) {
        logExecScript("Cannot exec script " + path);
        return;
    }
    // The script manager steps over a first line beginning with "#": what follows it counts.
    size_t start = 0;
    if (!text.empty() && text[0] == '#') start = std::min(text.find('\n'), text.size());
    if (ScriptMgr::isCompiledChunk(text.data() + start, text.size() - start)) {
        logExecScript(path + " is a compiled chunk; mission scripts are run from their text only");
        return;
    }
    scripts->doFile(path.c_str());
}

}  // namespace

MISSION_SCRIPT_FUNCTION(exec_script, execScript)

bool MissionControlScriptFunctionsRegistered() { return ScriptFuncNamespaceexec_script::registered; }
