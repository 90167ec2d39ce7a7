/** @file LuaStringLimits.cpp string.rep bounded, and Lua's pattern matching with its steps spent from the call's budget. */
#include "engine/script/LuaStringLimits.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>

#include "engine/script/LuaGuard.h"
#include "engine/script/LuaWatchdog.h"
#include "engine/script/ScriptManager.h"

// Everything here may end in a Lua error (a longjmp through these frames): the frames hold plain values only.
namespace ScriptMgr {
namespace {

// Replaces functions of Lua's string library with bounded ones: a backtracking pattern matcher,
// and a repeat that refuses a result past a limit. The search functions set up one MatchState and
// try the pattern from successive subject positions; match and matchItems recurse through the
// expand and capture helpers, which return the end of the match, or null to make the caller
// backtrack. That state carries the captures, the nesting depth and the steps not yet spent.
// beginMatch must run before the first match, and level must be 0 again before each new start
// position.
constexpr char kEscape = '%';
// find treats a pattern holding none of these as plain text. A lone ']' needs no entry, since
// outside a set it matches itself.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Both markers are negative, so they cannot be confused with the length of a closed capture, which
// is 0 or more.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
/// Steps are handed to the budget in lots of this many (the budget's own step).
constexpr int kStepLot = ScriptManager::kBudgetStep;

// The <cctype> tests are defined only for unsigned char values and EOF; a plain char above 0x7F
// may be negative, so bytes pass through here first.
unsigned char uchar(char c) { return static_cast<unsigned char>(c); }

// The subject runs from srcInit up to, not including, srcEnd and may hold zero bytes. The pattern
// has no end pointer: it stops at its first '\0'.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    // Captures opened so far, closed or not; entries at or past this index are stale.
    int level;
    int depth;
    int steps;  ///< steps not yet spent from the budget
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

/// One step of matching; every lot of them is spent from the running call's budget (which may end the call).
void step(MatchState* ms, int count = 1)
{
    ms->steps += count;
    if (ms->steps < kStepLot) return;
    // A count larger than a lot is spent whole, not cut down to one lot.
    const int spent = ms->steps;
    ms->steps = 0;
    spendBudget(ms->L, spent);
}

// Declared ahead because the recursion is mutual: matchItems hands an item to a helper, and the
// helper calls match for the rest of the pattern.
const char* match(MatchState* ms, const char* s, const char* p);

// Turns the digit of a back reference into an index: '1' gives 0, while '0' gives -1 and is
// refused. A capture still open is refused too, so "(a%1)" raises the error once matching reaches
// the "%1".
int checkCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished) return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture back, so ')' closes the innermost open one: in "((a)b)" the
// first finds index 1, the second index 0.
int captureToClose(MatchState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCaptureUnfinished) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just past one single-character item, where a suffix such as '*' may stand:
// for "%a+" that is the '+', for "[^%]]x" the 'x'.
const char* classEnd(MatchState* ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^') p++;
        // The body runs before the test, so a ']' right after '[' or '[^' belongs to the set:
        // "[]]" holds just ']'.
        do {  // look for a ']'
            if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && *p != '\0') p++;  // skip escapes (e.g. '%]')
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

int matchClass(int c, int cl)
{
    int res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = (c == 0); break;
    // Returns past the negation below: an uppercase letter that names no class must match itself.
    default: return cl == c;
    }
    if (std::isupper(cl)) res = !res;
    return res;
}

// p stands on the '[' and ec on the closing ']'. sig is the answer for a hit; after '^' it is 0,
// so a hit fails and running out of entries succeeds.
int matchBracketClass(int c, const char* p, const char* ec)
{
    int sig = 1;
    if (*(p + 1) == '^') {
        sig = 0;
        p++;  // skip the '^'
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (matchClass(c, uchar(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs a character on both sides of the '-': "[a-z]" moves p from 'a' to 'z',
            // while in "[a-]" p + 2 equals ec and the '-' counts as itself.
            p += 2;
            if (uchar(*(p - 2)) <= c && c <= uchar(*p)) return sig;
        } else if (uchar(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// Callers check s < srcEnd first, as c cannot express the end of the subject. ep comes from
// classEnd, so for a set ep - 1 is its ']'.
int singleMatch(int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return 1;
    case kEscape: return matchClass(c, uchar(*(p + 1)));
    case '[': return matchBracketClass(c, p, ep - 1);
    default: return uchar(*p) == c;
    }
}

// p points at the two delimiters. With "()" on "(a(b)c)d", cont goes 1, 2, 1, 0 and the result
// points at the 'd'.
const char* matchBalance(MatchState* ms, const char* s, const char* p)
{
    if (*p == 0 || *(p + 1) == 0) luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->srcEnd || *s != *p) return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int cont = 1;
    while (++s < ms->srcEnd) {
        step(ms);
        // The closer is tested first, so with two equal delimiters the next one closes instead of
        // nesting.
        if (*s == e) {
            if (--cont == 0) return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    // Signed, because the loop below ends by counting past 0. For "a*ab" on "aaab", i reaches 3,
    // the rest "ab" fails there, and i = 2 succeeds.
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && singleMatch(uchar(*(s + i)), p, ep)) {
        step(ms);
        i++;
    }
    // Tries the longest run first, then shorter ones.
    while (i >= 0) {
        const char* res = match(ms, s + i, ep + 1);
        if (res) return res;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more byte only when that fails, so "<.->" on
// "<a><b>" stops at the first '>'. The steps are counted by match, which every round calls.
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        const char* res = match(ms, s, ep + 1);
        if (res) return res;
        if (s < ms->srcEnd && singleMatch(uchar(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

// The capture is recorded before the rest is matched, so that a later ')' or back reference finds
// it. `what` stands in for the length until the capture is closed; a position capture keeps it.
const char* startCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    if (!res) ms->level--;  // undo the capture
    return res;
}

const char* endCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = captureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;  // close it
    const char* res = match(ms, s, p);
    // Reopening lets a shorter repeat close the capture again: "(a*)a" on "aa" first closes it at
    // length 2, fails on the last 'a', then closes it at length 1.
    if (!res) ms->capture[l].len = kCaptureUnfinished;  // undo the closing
    return res;
}

const char* matchCapture(MatchState* ms, const char* s, int l)
{
    l = checkCapture(ms, l);
    const size_t len = size_t(ms->capture[l].len);
    // A comparison costs one step per 16 bytes, spent before it runs: 160 bytes make 10 steps.
    step(ms, int(len / 16));
    if (size_t(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
    return nullptr;
}

// Matches the pattern from p at s and returns where the match ends, or null. Items with one way to
// go on move s and p and jump to init; captures, repeats and '?' recurse, so that a failure
// further on can come back and try another way.
const char* matchItems(MatchState* ms, const char* s, const char* p)
{
init:  // the tail calls of the pattern's items, as a loop
    step(ms);
    switch (*p) {
    case '(':
        if (*(p + 1) == ')') return startCapture(ms, s, p + 2, kCapturePosition);
        return startCapture(ms, s, p + 1, kCaptureUnfinished);
    case ')':
        return endCapture(ms, s, p + 1);
    case kEscape:
        switch (*(p + 1)) {
        case 'b':
            s = matchBalance(ms, s, p + 2);
            if (!s) return nullptr;
            // Skips '%', 'b' and both delimiters; matchBalance has already refused a pattern that
            // ends before them.
            p += 4;
            goto init;
        case 'f': {
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = classEnd(ms, p);
            // Both ends of the subject count as '\0', so "%f[%w]" can match at the very start and
            // "%f[%W]" at the very end. The byte before s is looked at even when the search began
            // there.
            const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
            const char current = s < ms->srcEnd ? *s : '\0';
            if (matchBracketClass(uchar(previous), p, ep - 1) || !matchBracketClass(uchar(current), p, ep - 1)) return nullptr;
            // Only p moves: a frontier consumes no subject byte.
            p = ep;
            goto init;
        }
        default:
            if (std::isdigit(uchar(*(p + 1)))) {
                s = matchCapture(ms, s, uchar(*(p + 1)));
                if (!s) return nullptr;
                p += 2;
                goto init;
            }
            break;
        }
        break;
    case '\0':
        return s;
    case '$':
        // '$' anchors only as the last character of the pattern; elsewhere it is matched below as
        // itself.
        if (*(p + 1) == '\0') return s == ms->srcEnd ? s : nullptr;
        break;
    default:
        break;
    }
    const char* ep = classEnd(ms, p);
    // m is 0 at the subject's end, but that is no failure yet: '?', '*' and '-' accept no
    // occurrence at all.
    const int m = s < ms->srcEnd && singleMatch(uchar(*s), p, ep);
    switch (*ep) {
    case '?': {
        const char* res;
        if (m && (res = match(ms, s + 1, ep + 1)) != nullptr) return res;
        p = ep + 1;
        goto init;
    }
    case '*':
        return maxExpand(ms, s, p, ep);
    case '+':
        // m has matched the required first occurrence; what remains is '*' from the next byte.
        return m ? maxExpand(ms, s + 1, p, ep) : nullptr;
    case '-':
        return minExpand(ms, s, p, ep);
    default:
        if (!m) return nullptr;
        s++;
        p = ep;
        goto init;
    }
}

// Lowering depth on return makes it measure nesting, not the number of calls. It is back at 0
// after each outermost match, so start positions do not add up.
const char* match(MatchState* ms, const char* s, const char* p)
{
    // Each item that may match more than one way recurses; the C stack is no place to find its end.
    if (++ms->depth > kMaxPatternDepth) luaL_error(ms->L, "pattern too complex");
    const char* res = matchItems(ms, s, p);
    ms->depth--;
    return res;
}

// i counts from 0. In a pattern without captures index 0 is the whole match, which is why "%1"
// works in a gsub replacement without parentheses.
void pushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, size_t(e - s));  // the whole match
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
    if (l == kCapturePosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, size_t(l));
}

int pushCaptures(MatchState* ms, const char* s, const char* e)
{
    // find passes a null s: it has pushed the positions itself and wants explicit captures only.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    // 32 captures exceed the 20 free stack slots Lua guarantees a C function.
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++) pushOneCapture(ms, i, s, e);
    return levels;
}

void beginMatch(MatchState* ms, lua_State* L, const char* s, size_t length)
{
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + length;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

/// A relative string position: negative counts back from the end.
ptrdiff_t relativePosition(ptrdiff_t pos, size_t len)
{
    if (pos < 0) pos += ptrdiff_t(len) + 1;
    return pos >= 0 ? pos : 0;
}

int findOrMatch(lua_State* L, bool find)
{
    size_t l1 = 0, l2 = 0;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    // From a position counted from 1 to an offset: 1 gives 0, and -2 on "hello" becomes 4, then 3.
    ptrdiff_t init = relativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
    if (init < 0)
        init = 0;
    else if (size_t(init) > l1)
        init = ptrdiff_t(l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        // A plain search, in time linear in the lengths (no pattern, no steps to count).
        const void* found = l2 == 0 ? s + init : memmem(s + init, l1 - size_t(init), p, l2);
        if (found) {
            const ptrdiff_t at = static_cast<const char*>(found) - s;
            lua_pushinteger(L, at + 1);
            // The end is inclusive: "lo" in "hello" lies at offset 3 and gives 4 and 5.
            lua_pushinteger(L, at + ptrdiff_t(l2));
            return 2;
        }
    } else {
        MatchState ms;
        const bool anchor = *p == '^';
        if (anchor) p++;
        const char* s1 = s + init;
        beginMatch(&ms, L, s, l1);
        // The subject's end is tried as a start too, since an empty match can succeed there.
        do {
            ms.level = 0;
            if (const char* res = match(&ms, s1, p)) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);  // start
                    lua_pushinteger(L, res - s);     // end
                    return pushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return pushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);  // not found
    return 1;
}

int stringFind(lua_State* L) { return findOrMatch(L, true); }
int stringMatch(lua_State* L) { return findOrMatch(L, false); }

// The upvalues are the subject, the pattern and the offset of the next search, so the closure
// carries its place from call to call. A leading '^' is not stripped here and matches a literal
// '^'.
int gmatchNext(lua_State* L)
{
    MatchState ms;
    size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    beginMatch(&ms, L, s, ls);
    for (const char* src = s + size_t(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd; src++) {
        ms.level = 0;
        if (const char* e = match(&ms, src, p)) {
            lua_Integer next = e - s;
            if (e == src) next++;  // an empty match: go on at least one position
            // After an empty match at the subject's end the offset is the length plus 1, so the
            // next call's loop does not run and the iteration ends.
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(&ms, src, e);
        }
    }
    return 0;  // not found
}

int stringGmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // The closure takes the top three values as upvalues, so exactly the two strings must lie
    // below the offset.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchNext, 3);
    return 1;
}

// "%0" inserts the whole match, "%1" to "%9" a capture, and '%' before any other character that
// character: "<%0>" on a match "ab" adds "<ab>".
void addReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l = 0;
    const char* text = lua_tolstring(ms->L, 3, &l);
    step(ms, int(l / 16) + 1);
    for (size_t i = 0; i < l; i++) {
        if (text[i] != kEscape) {
            luaL_addchar(b, text[i]);
            continue;
        }
        i++;  // skip the escape
        if (!std::isdigit(uchar(text[i]))) {
            luaL_addchar(b, text[i]);
        } else if (text[i] == '0') {
            step(ms, int((e - s) / 16));
            luaL_addlstring(b, s, size_t(e - s));
        } else {
            pushOneCapture(ms, text[i] - '1', s, e);
            luaL_addvalue(b);  // the capture, into the result
        }
    }
}

// Function and table replacements leave one value on top of the stack, which the checks at the end
// replace or accept and luaL_addvalue consumes. The buffer may keep pieces on the stack itself, so
// pushes and pops must balance.
void addReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        addReplacementText(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = pushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        pushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    if (!lua_toboolean(L, -1)) {  // nil or false: the original text stays
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int stringGsub(lua_State* L)
{
    size_t srcl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    // The default is one more than the length because an empty pattern also matches at the end: on
    // "abc" it makes 4 replacements.
    const int maxReplacements = luaL_optint(L, 4, int(srcl + 1 > 0x7FFFFFFF ? 0x7FFFFFFF : srcl + 1));
    const bool anchor = *p == '^';
    if (anchor) p++;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    MatchState ms;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    beginMatch(&ms, L, src, srcl);
    int n = 0;
    while (n < maxReplacements) {
        ms.level = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            n++;
            addReplacement(&ms, &b, src, e);
        }
        // After an empty match or none, one byte is copied and skipped; without that the loop
        // would stay at the same place.
        if (e && e > src)
            src = e;  // the match's end
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor) break;
    }
    // Copies what the replacement limit or the anchor left unvisited.
    luaL_addlstring(&b, src, size_t(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);  // the number of replacements
    return 2;
}

int stringRep(lua_State* L)
{
    size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    // Kept as a floating-point number until it is bounded, since a huge count fits no integer. The
    // negated test below also takes NaN as no times.
    const lua_Number count = luaL_checknumber(L, 2);
    // Nothing to repeat, or no times: the empty text at once, however large the count.
    if (l == 0 || !(count >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    const size_t memory = scriptMemoryLimit();
    const size_t bound = memory != 0 ? memory : kMaxRepeatBytes;
    // With a bound of 1000 bytes and a piece of 3 the quotient is 333.3, so 333 copies pass and
    // 334 do not.
    if (count > lua_Number(bound) / lua_Number(l)) {
        // Past the scripts' memory it is the memory error the text would meet once it had grown that far, at once.
        if (memory != 0) lua_newuserdata(L, memory + 1);
        return luaL_error(L, "string.rep: the text would be longer than %d bytes", int(kMaxRepeatBytes));
    }
    const size_t n = size_t(count);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < n; i++) {
        luaL_addlstring(&b, s, l);
        // Charges one lot per 65536 pieces, so a long build can still be ended midway.
        if ((i & 0xFFFF) == 0xFFFF) spendBudget(L, kStepLot);
    }
    luaL_pushresult(&b);
    return 1;
}

}  // namespace

// Replaces the entries in the state's existing string table with raw writes, which run no
// metamethods; without such a table it leaves the state as it was.
void boundStringLibrary(lua_State* L)
{
    pushRawGlobal(L, "string");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const struct {
        const char* name;
        lua_CFunction function;
    } bounded[] = {
        {"rep", stringRep}, {"find", stringFind}, {"match", stringMatch}, {"gmatch", stringGmatch}, {"gsub", stringGsub},
    };
    for (const auto& row : bounded) {
        lua_pushstring(L, row.name);
        lua_pushcfunction(L, row.function);
        lua_rawset(L, -3);
    }
    // Lua 5.1's old name of gmatch.
    lua_pushliteral(L, "gfind");
    lua_pushcfunction(L, stringGmatch);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace ScriptMgr
