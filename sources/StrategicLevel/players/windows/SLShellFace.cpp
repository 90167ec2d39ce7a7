/** @file SLShellFace.cpp The installed shell face and its null object. */
#include "StrategicLevel/players/windows/SLShellFace.h"

#include "core/text/StringUtils.h"

namespace {
// Hands callers one process-wide shell: the installed pointer while it is set, otherwise a
// function-local null shell that records calls. The pointer is borrowed, so install nullptr before
// the installed object dies.
SLShellFace* g_shell = nullptr;
}

SLShellFace& SLShellFace::get()
{
    static SLNullShell none;
    return g_shell ? *g_shell : none;
}

void SLShellFace::install(SLShellFace* face) { g_shell = face; }

void SLNullShell::addGameMessage(int kind, const std::string& key, const std::wstring& nation, const std::wstring& tech)
{
    record.add("addGameMessage " + std::to_string(kind) + " " + key + " " + WStringToString(nation) + " / " +
               WStringToString(tech));
}
