// The script-class binding: names, script objects, argument checks and objects that die.
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using LuaPlus::LuaObject;
using ScriptMgr::ScriptManager;

namespace {

// Drives C++ objects from Lua through script classes. A binding registers its methods under script
// names, and createObject wraps a game object in a Lua table holding those functions and "_ptr".
// When a script calls one, the binding checks the table and the argument types first; the method
// then gets its object back through getObjectPtr. A refusal or a C++ exception becomes a Lua
// error, which doString reports by returning 1 and the fixture collects through _ALERT. The
// fixture's manager must outlive the bindings and the Lua values they keep.
struct Squad {
    int level = 1;
    std::string name = "first";
};

class SquadSC : public ScriptMgr::ScriptClass<Squad> {
public:
    SquadSC()
    {
        registerMethod("get_level", this, &SquadSC::getLevel);
        registerMethod("set_level", this, &SquadSC::setLevel);
        registerMethod("rename", this, &SquadSC::rename);
        registerMethod("get_name", this, &SquadSC::getName);
        registerMethod("fail", this, &SquadSC::fail);
        registerMethod("keep", this, &SquadSC::keep);
    }
    LuaObject getLevel(LuaObject self)
    {
        Squad* s = squad(self);
        return s ? ScriptManager::getInstance()->createNumberObject(s->level) : ScriptManager::getInstance()->createNilObject();
    }
    // The script's self is argument 1, so level is argument 2 and loud argument 3 in error
    // messages.
    void setLevel(LuaObject self, int level, bool loud)
    {
        if (Squad* s = squad(self)) s->level = loud ? level * 10 : level;
    }
    void rename(LuaObject self, std::wstring name)
    {
        if (Squad* s = squad(self)) s->name = plat::wideToUtf8(name);
    }
    std::string getName(LuaObject self)
    {
        Squad* s = squad(self);
        return s ? s->name : std::string();
    }
    int fail(LuaObject) { throw std::runtime_error("squad exploded"); }
    // Copies one value and moves the other, so that both ways of keeping a LuaObject beyond the
    // call are covered.
    void keep(LuaObject self, LuaObject other)
    {
        kept = self;
        movedIn = std::move(other);
    }
    LuaObject kept, movedIn;

private:
    // Null when the table names no game object, which the callers test for. The cast from void*
    // checks nothing and depends on the binding having refused objects of other classes
    // beforehand.
    static Squad* squad(const LuaObject& self) { return static_cast<Squad*>(ScriptMgr::getObjectPtr(self)); }
};

struct Fixture : testing::Test {
    void SetUp() override
    {
        // Collects the messages of failed chunks in a Lua table, in order, so that lastAlert can
        // fetch the newest one.
        ASSERT_EQ(m.doString("alerts = {} function _ALERT(msg) alerts[#alerts + 1] = msg end"), 0);
    }
    std::string lastAlert()
    {
        m.doString("last = alerts[#alerts]");
        return m.getGlobal("last").getString();
    }
    // Built anew for each test, so globals and alerts do not carry over. As a fixture member it
    // also outlives the bindings, which are locals of the test bodies.
    ScriptManager m;
};

}  // namespace

using ScriptClass = Fixture;

TEST_F(ScriptClass, NamesItsGlobalsByANumberFromOneCounter)
{
    SquadSC a;
    ScriptMgr::ScriptClassBase b;
    EXPECT_EQ(a.getPrefix(), "class" + std::to_string(a.getNumber()) + "_");
    // Compared relative to the first number, as the counter's starting point depends on the
    // bindings made before.
    EXPECT_EQ(b.getNumber(), a.getNumber() + 1);
    EXPECT_TRUE(m.getGlobal(a.globalName("get_level")).isFunction());
    EXPECT_EQ(b.createObject(nullptr).type(), m.createNilObject().type());

    Squad s;
    const LuaObject bare = b.createObject(&s);  // no methods: "_ptr" only
    m.setGlobal("bare", bare);
    EXPECT_EQ(m.doString("n = 0 for k in pairs(bare) do n = n + 1 end"), 0);
    EXPECT_EQ(m.getGlobal("n").getNumber(), 1);
    EXPECT_EQ(ScriptMgr::getObjectPtr(bare), &s);
}

TEST_F(ScriptClass, ScriptObjectsCallMethodsOnTheirGameObject)
{
    SquadSC sc;
    Squad s;
    m.setGlobal("a", sc.createObject(&s));
    m.setGlobal("b", sc.createObject(&s));
    EXPECT_EQ(m.doString("same = (a ~= b) and (a._ptr == b._ptr)"), 0);
    EXPECT_TRUE(m.getGlobal("same").getBoolean());

    EXPECT_EQ(m.doString("a:set_level(4, false) lvl = b:get_level()"), 0);
    EXPECT_EQ(m.getGlobal("lvl").getNumber(), 4);
    EXPECT_EQ(m.doString("a:set_level(4, true)"), 0);
    EXPECT_EQ(s.level, 40);
    // The two escaped bytes are one accented letter in UTF-8. The name goes to the method as wide
    // text and is stored as UTF-8 again, so the same bytes must come back.
    EXPECT_EQ(m.doString("a:rename('\xC3\xA9quipe') nm = a:get_name()"), 0);
    EXPECT_EQ(m.getGlobal("nm").getString(), "\xC3\xA9quipe");

    // The object keeps the function it was made with.
    EXPECT_EQ(m.doString(sc.globalName("get_level") + " = function() return 'changed' end lvl = a:get_level()"), 0);
    EXPECT_EQ(m.getGlobal("lvl").getNumber(), 40);

    // A table with the methods but no "_ptr" gets nil and changes nothing.
    EXPECT_EQ(m.doString("c = {get_level = a.get_level, set_level = a.set_level} c:set_level(9, false)"
                         " lvl = c:get_level()"),
              0);
    EXPECT_TRUE(m.getGlobal("lvl").isNil());
    EXPECT_EQ(s.level, 40);
}

TEST_F(ScriptClass, RefusesWrongArgumentTypesBeforeCallingAndTurnsFailuresIntoLuaErrors)
{
    SquadSC sc;
    Squad s;
    m.setGlobal("a", sc.createObject(&s));
    const struct {
        const char* text;
        const char* alert;
    } cases[] = {
        {"a:set_level('7', false)", "bad argument #2 to `set_level' (bad argument)"},  // numeric text is no number
        {"a:set_level(7, 1)", "bad argument #3 to `set_level' (bad argument)"},
        {"a:set_level(7)", "bad argument #3 to `set_level' (bad argument)"},
        {"a:rename({})", "bad argument #2 to `rename' (bad argument)"},
        {"a:fail()", "squad exploded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.doString(c.text), 1);
        EXPECT_EQ(lastAlert(), c.alert);
        // Still the initial level: a refused call must not have reached the method, not even with
        // its valid arguments.
        EXPECT_EQ(s.level, 1);
    }
    EXPECT_EQ(m.doString("ok, msg = pcall(a.fail, a) after = 1"), 0);  // scripts can catch it too
    EXPECT_EQ(m.getGlobal("after").getNumber(), 1);
}

TEST_F(ScriptClass, AScriptHoldingADeadObjectGetsAnErrorEvenWhenItsAddressIsReused)
{
    SquadSC sc;
    sc.trackObjects(true);
    // One allocation serves as both the dead and the new object, which guarantees the reused
    // address. Deleting and allocating again would leave that to chance.
    auto storage = std::make_unique<Squad>();
    Squad* s = storage.get();
    m.setGlobal("old", sc.createObject(s));
    EXPECT_EQ(m.doString("lvl = old:get_level()"), 0);
    EXPECT_EQ(m.getGlobal("lvl").getNumber(), 1);

    sc.forgetObject(s);  // the game object dies
    EXPECT_EQ(m.doString("lvl = old:get_level()"), 1);
    EXPECT_NE(lastAlert().find("no longer exists"), std::string::npos) << lastAlert();

    s->level = 7;  // a new object at the same address
    m.setGlobal("young", sc.createObject(s));
    EXPECT_EQ(m.doString("lvl = young:get_level()"), 0);
    EXPECT_EQ(m.getGlobal("lvl").getNumber(), 7);
    // The address is in use again, yet the old table stays refused. Its validity hangs on the
    // object it was made for, not on the address.
    EXPECT_EQ(m.doString("old:set_level(3, false)"), 1);
    EXPECT_EQ(s->level, 7);
}

TEST_F(ScriptClass, MethodsOfADestroyedBindingRaiseAnError)
{
    Squad s;
    {
        SquadSC sc;
        m.setGlobal("a", sc.createObject(&s));
    }
    // The table and its functions live on in Lua after the binding's destruction, so the call has
    // to end in an error without touching the binding.
    EXPECT_EQ(m.doString("a:get_level()"), 1);
    EXPECT_NE(lastAlert().find("no longer exists"), std::string::npos);
}

TEST_F(ScriptClass, ValuesAMethodKeepsStayValidAfterTheCall)
{
    Squad s;
    {
        SquadSC sc;
        m.setGlobal("a", sc.createObject(&s));
        // After this the script holds neither table, and the collector has run. What keep stored
        // must hold its own references, or both values would be gone.
        EXPECT_EQ(m.doString("a:keep({name = 'other'}) a = nil collectgarbage()"), 0);
        EXPECT_TRUE(sc.kept.isTable());
        EXPECT_EQ(ScriptMgr::getObjectPtr(sc.kept), &s);
        EXPECT_EQ(sc.movedIn.getByName("name").getString(), "other");
        EXPECT_EQ(m.doString("x = 1 y = 2"), 0);  // a changed stack does not change what was kept
        EXPECT_EQ(ScriptMgr::getObjectPtr(sc.kept), &s);
    }
}

namespace {

/// A second class whose methods write into what they are handed, as a binding of another game class does.
struct Gauge {
    float value = 0;
};

class GaugeSC : public ScriptMgr::ScriptClass<Gauge> {
public:
    GaugeSC() { registerMethod("set_value", this, &GaugeSC::setValue); }
    void setValue(LuaObject self, float value)
    {
        if (auto* g = static_cast<Gauge*>(ScriptMgr::getObjectPtr(self))) g->value = value;
    }
};

}  // namespace

TEST_F(ScriptClass, AMethodRefusesEveryTableItsOwnBindingDidNotMakeBeforeReadingIt)
{
    SquadSC squads;
    GaugeSC gauges;
    Squad squad;
    Gauge gauge;
    m.setGlobal("squad", squads.createObject(&squad));
    m.setGlobal("gauge", gauges.createObject(&gauge));
    // The global function can be called with an arbitrary value as self, which the colon syntax on
    // a proper object would not allow.
    const std::string setValue = gauges.globalName("set_value");
    const struct {
        const char* what;
        std::string call;
        const char* error;
    } cases[] = {
        {"another class's object", setValue + "(squad, 5)", "is not one of its class's"},
        {"another class's object by its own method", "squad.set_level(gauge, 5, false)", "is not one of its class's"},
        {"a table holding another object's address", setValue + "({_ptr = rawget(squad, '_ptr')}, 5)", "no object the game made"},
        {"a copy of its own object", "local c = {} for k, v in pairs(gauge) do c[k] = v end c:set_value(5)", "no object the game made"},
        {"a table holding a number as address", setValue + "({_ptr = 12345}, 5)", "no object the game made"},
    };
    // What counts is the identity of the table, not its contents: even a full copy of gauge with
    // the right "_ptr" is refused. The values are checked after each call because a float written
    // through a Squad's address would change its level instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.doString(c.call), 1);
        EXPECT_NE(lastAlert().find(c.error), std::string::npos) << lastAlert();
        EXPECT_NE(lastAlert().find("set_"), std::string::npos) << "the error names the method: " << lastAlert();
        EXPECT_EQ(squad.level, 1);
        EXPECT_EQ(squad.name, "first");
        EXPECT_EQ(gauge.value, 0);
    }
    // A rewritten "_ptr" reaches nothing new: the method gets the address its object was made for.
    EXPECT_EQ(m.doString("rawset(gauge, '_ptr', rawget(squad, '_ptr')) gauge:set_value(5)"), 0);
    EXPECT_EQ(gauge.value, 5);
    EXPECT_EQ(squad.level, 1);
    // A table without "_ptr" holds nothing: the method answers as for none.
    EXPECT_EQ(m.doString(setValue + "({}, 6) " + setValue + "(nil, 6)"), 0);
    EXPECT_EQ(gauge.value, 5);
}

TEST_F(ScriptClass, AnObjectArgumentNamesAGameObjectOnlyWhenItsOwnBindingMadeIt)
{
    SquadSC squads;
    GaugeSC gauges;
    Squad squad;
    Gauge gauge;
    const LuaObject ownObject = gauges.createObject(&gauge);
    const LuaObject otherObject = squads.createObject(&squad);
    m.setGlobal("squad", otherObject);
    ASSERT_EQ(m.doString("forged = {_ptr = rawget(squad, '_ptr')}"), 0);
    EXPECT_EQ(gauges.objectOf(ownObject), &gauge);
    EXPECT_EQ(gauges.objectOf(otherObject), nullptr);
    EXPECT_EQ(gauges.objectOf(m.getGlobal("forged")), nullptr);
    EXPECT_EQ(gauges.objectOf(m.createNilObject()), nullptr);
    // getObjectPtr accepts tables of whichever binding made them, while objectOf accepts its own
    // binding's alone. This table holds the right address but was made by a script, so both give
    // null.
    EXPECT_EQ(ScriptMgr::getObjectPtr(m.getGlobal("forged")), nullptr);
    EXPECT_EQ(ScriptMgr::getObjectPtr(otherObject), &squad);
}
