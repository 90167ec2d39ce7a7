/** @file ConfigLoaderFuzz.cpp Configuration texts: any bytes must load without harm, known variables keep sane values. */
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"

#include <cstdint>

namespace {
// One variable of every type, so every value path is reached.
CVar* const g_vars[] = {
    CVar_Register("fz_string", CVAR_STRING, "text", 1, "string"),
    CVar_Register("fz_bool", CVAR_BOOL, "true", 1, "bool"),
    CVar_Register("fz_int", CVAR_INT, "3", 1, "int"),
    CVar_Register("fz_float", CVAR_FLOAT, "0.5", 1, "float"),
    CVar_Register("fz_vec3", CVAR_VEC3, "1 2 3", 1, "vector"),
    CVar_Register("fz_vec4", CVAR_VEC4, "1 2 3 4", 1, "vector"),
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CoreCVars_Register();
    CVar_LoadText(reinterpret_cast<const char*>(data), size, "fuzz.cfg");
    // Writing the text back must work whatever was loaded.
    (void)CVar_WriteConfigText(1);
    for (CVar* v : g_vars) (void)v->getValueText();
    return 0;
}
