/** @file CVar.h Configuration variables: named, typed settings with defaults, read from config files. */
#pragma once

#include <cstdint>
#include <string>

class idLexer;
struct CVar;

/** Value types of a variable. */
enum CVarType { CVAR_STRING = 0, CVAR_BOOL = 1, CVAR_INT = 2, CVAR_FLOAT = 3, CVAR_VEC3 = 4, CVAR_VEC4 = 5 };

/** Group flags: which variables a saved configuration text holds. */
enum CVarGroup : uint32_t {
    CVAR_GROUP_GENERAL = 1,
    CVAR_GROUP_AI = 2,
    CVAR_GROUP_WORLD_QUALITY = 4,
    CVAR_GROUP_DEBUG_SELECT = 16,
    CVAR_GROUP_DEBUG = 32,
    CVAR_GROUP_STRATEGIC = 256,
    CVAR_GROUP_STRATEGIC_TEST = 512,
};

/** Told about every change made through the set operations. */
struct CVarCallback {
    virtual ~CVarCallback() = default;
    virtual void call(CVar* variable) = 0;
};

/** A callback that calls a plain function. */
struct CVarSimpleCallback : CVarCallback {
    void (*function)(CVar*) = nullptr;
    void call(CVar* variable) override
    {
        if (function) function(variable);
    }
};

/** The value fields; read the one that matches the type. */
struct CVarValue {
    bool b = false;           ///< CVAR_BOOL
    int32_t i = 0;            ///< CVAR_INT
    float f[4] = {0, 0, 0, 0};  ///< CVAR_FLOAT is f[0]; vectors use 3 or 4
};

/**
 * One variable. Registered once (usually by a static initialiser of its owner),
 * kept for the whole run; owners keep the pointer and read `value` directly.
 */
struct CVar {
    const char* name = "";         ///< points into the registry's own copy
    int type = CVAR_STRING;
    const char* description = "";  ///< points into the registry's own copy
    uint32_t flags = 0;            ///< CVarGroup bits
    CVarCallback* callback = nullptr;
    CVarSimpleCallback simpleCallback;
    std::string stringValue;
    CVarValue value;

    bool getBool() const { return value.b; }
    int getInt() const { return value.i; }
    float getFloat() const { return value.f[0]; }
    const std::string& getString() const { return stringValue; }

    /** Parses the text by type, then calls the change callback. */
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
    void setString(const std::string& text);
    /** Stores an integer (also used for booleans), then calls the change callback. */
    void setInt(int v);
    /** Attaches fn (null removes the callback); with callNow calls it once at once. */
    void setCallback(void (*fn)(CVar*), bool callNow);
    /** The value as text: strings as they are, "true"/"false", "%d", "%.3f" per number. */
    std::string getValueText() const;

    // Owned by the registry; the names are keys of its index.
    std::string ownName;
    std::string ownDescription;
};

/**
 * Registers a variable and sets it from the default text. Registering a name that
 * exists returns the existing record unchanged (a warning is logged when the type differs).
 */
CVar* CVar_Register(const char* name, int type, const char* defaultText, uint32_t flags, const char* description);
/** Exact, case-sensitive lookup; null when not registered. */
CVar* CVar_Find(const char* name);
/** The first variable in name order whose name begins with prefix; null when none. */
CVar* CVar_FindByPrefix(const char* prefix);
/** Number of variables, and the i-th in name order (byte order of names). */
int CVar_Count();
CVar* CVar_At(int index);

/**
 * Reads "name value" lines (vectors as 3 or 4 numbers) and sets the variables.
 * Unknown names skip their line; a line that does not start with a name ends the
 * load (values read so far stay). Each problem is logged as a WARNING with the
 * lexer's script name and line. Returns 1.
 */
int CVar_LoadFromLexer(idLexer& lexer);
/** Applies a configuration text; `name` appears in the log entries. */
int CVar_LoadText(const char* text, size_t length, const char* name);
/** Reads a configuration file from the game root; 0 when it cannot be read. */
int CVar_LoadFile(const char* fileName);
/**
 * The configuration text of every variable whose flags share a bit with the filter,
 * in name order: name TAB value TAB TAB "// " description LF, strings in quotes.
 */
std::string CVar_WriteConfigText(uint32_t filter);
/** Writes the configuration text of the filter to a file (created or replaced); false on failure. */
bool CVar_SaveFile(const char* fileName, uint32_t filter);
/** Group 1 into "data\config.cfg". */
bool CVar_SaveUserConfig();
