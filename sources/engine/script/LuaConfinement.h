/** @file LuaConfinement.h What every script the game runs may reach of its Lua state. */
#pragma once

#include <cstddef>

struct lua_State;

namespace ScriptMgr {

/**
 * Scripts come with files the player may have taken from anywhere (maps, campaigns, saves, mods),
 * so every Lua state the game makes is confined when it is made, before any script runs in it:
 * it loses what reaches the file system, processes and native code — the libraries io, debug
 * and package, require, module, dofile, loadfile and newproxy, setfenv and getfenv (one chunk
 * could swap the globals of every script after it), and of os everything but time,
 * clock, date and difftime; loadstring and load take text only (a compiled chunk can be made to
 * break the interpreter); xpcall runs its handler under the instruction budget (Lua runs an
 * error handler with the count hook off, so a handler that never ends would stop the game); the
 * libraries' own metatables (strings', file handles') are sealed; the string library's
 * long-running C functions are bounded (LuaStringLimits.h). What runs in the state
 * afterwards (timers, message-box buttons, other scripts, the developer console and the debug
 * pipe) has none of them either. Repeating it changes nothing.
 *
 * The developer console and the debug pipe, which the player opens on purpose, could be given
 * more; they keep the same rules, since nothing typed there needs files or processes, and what a
 * line leaves in the state stays within reach of every script that runs after it.
 */
void confineState(lua_State* L);

/// The bytes are a compiled Lua chunk (they begin with Lua's signature).
bool isCompiledChunk(const char* bytes, size_t size);

/**
 * luaL_loadbuffer for text only: a compiled chunk is refused with a syntax error
 * ("a compiled chunk is refused ..."), else the chunk (or Lua's error) is pushed. Every chunk
 * the game loads from outside bytes comes in through here.
 */
int loadText(lua_State* L, const char* bytes, size_t size, const char* name);

}  // namespace ScriptMgr
