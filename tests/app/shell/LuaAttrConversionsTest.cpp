/** @file LuaAttrConversionsTest.cpp Positions, colours, attribute trees and string lists through a real Lua state. */
#include "app/shell/LuaAttrConversions.h"

#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

using namespace luaconv;

namespace {

// A running script manager that evaluates Lua expressions into objects.
struct LuaConversionScripts {
    ScriptMgr::ScriptManager scripts;
    // doString() gives back only a status, so the value travels through a global: "{x = 5}" runs
    // as "__conv_value = {x = 5}". If the script fails, the test is marked failed with the
    // expression, and whatever the global holds at that moment is returned.
    LuaPlus::LuaObject eval(const std::string& expression)
    {
        EXPECT_EQ(scripts.doString("__conv_value = " + expression), 0) << expression;
        return scripts.getGlobal("__conv_value");
    }
    // Lets Lua do the comparing, so a table is seen as a script would see it. A condition that
    // fails to run counts as false, because the global is read only after status 0.
    bool check(const std::string& condition)
    {
        return scripts.doString("__conv_ok = (" + condition + ")") == 0 && scripts.getGlobal("__conv_ok").getBoolean();
    }
};

} // namespace

TEST(LuaAttrConversions, VectorsAndColoursKeepTheDefaultForMissingFields)
{
    LuaConversionScripts lua;
    const Vector3 fallback(1, 2, 3);
    EXPECT_EQ(LuaTableToVector3(lua.eval("nil"), fallback), fallback);
    // The fallback works field by field: only x is given, so y and z stay 2 and 3.
    EXPECT_EQ(LuaTableToVector3(lua.eval("{x = 5}"), fallback), Vector3(5, 2, 3));
    EXPECT_EQ(LuaTableToVector3(lua.eval("{x = 5, y = -1, z = 0.5}"), fallback), Vector3(5, -1, 0.5f));
    EXPECT_EQ(LuaTableToVector3(lua.eval("42"), fallback), fallback);  // not a table: no fields

    const Colour white(1, 1, 1, 1);
    // A zero is a given value, not a missing one: alpha becomes 0 while r and b keep the 1 of the
    // default.
    EXPECT_EQ(LuaTableToColour(lua.eval("{g = 0.25, a = 0}"), white), Colour(1, 0.25f, 1, 0));

    // The numbers here are exact in binary, so the Lua side can compare with == and needs no
    // tolerance.
    lua.scripts.setGlobal("v", Vector3ToLuaTable(Vector3(1.5f, -2, 8)));
    EXPECT_TRUE(lua.check("v.x == 1.5 and v.y == -2 and v.z == 8"));
    lua.scripts.setGlobal("c", ColourToLuaTable(Colour(0.5f, 0.25f, 1, 0)));
    EXPECT_TRUE(lua.check("c.r == 0.5 and c.g == 0.25 and c.b == 1 and c.a == 0"));
}

TEST(LuaAttrConversions, AttributeTreeBecomesATableOfItsChildren)
{
    LuaConversionScripts lua;
    AttrHolder root = AttrHolder::createObject("root");
    root.getBoolAttribute("flag", true)->setValue(true);
    root.getIntAttribute("count", true)->setValue(7);
    root.getFloatAttribute("scale", true)->setValue(0.5);
    root.getStringAttribute("name", true)->setValue("Brenmoor");
    // The wide character U+00F6 becomes two UTF-8 bytes, 195 and 182, which the check below spells
    // as Lua decimal escapes.
    root.getWideStringAttribute("title", true)->setValue(L"K\u00f6nig");
    // Binary attributes have no counterpart in the table: the child exists here, but t.blob must
    // be nil.
    root.getBinaryAttribute("blob", true);
    root.getObjectAttribute("inner", true).getIntAttribute("depth", true)->setValue(2);

    LuaPlus::LuaObject table;
    AttributeToLuaTable(root, table);
    lua.scripts.setGlobal("t", table);
    EXPECT_TRUE(lua.check("t.flag == true and t.count == 7 and t.scale == 0.5 and t.name == 'Brenmoor'"));
    EXPECT_TRUE(lua.check("t.title == 'K\\195\\182nig' and t.blob == nil and t.inner.depth == 2"));

    // An empty holder must leave the target as it was, so the target starts as a string that would
    // be lost if a new table were assigned.
    LuaPlus::LuaObject untouched = lua.eval("'keep'");
    AttributeToLuaTable(AttrHolder(), untouched);
    EXPECT_EQ(untouched.getString(), "keep");
}

TEST(LuaAttrConversions, TableBecomesAnAttributeTree)
{
    LuaConversionScripts lua;
    const AttrHolder tree = LuaTableToAttribute(
        lua.eval("{name = 'a', n = 16777217, on = false, f = print, sub = {deep = 'x'}, 10, 20}"), "record");
    // The six are name, n, on, sub and the two array entries. The child "deep" belongs to sub and
    // is not counted here.
    EXPECT_EQ(tree->getAttributeCount(), 6);  // the function adds nothing
    EXPECT_EQ(tree.getStringAttribute("name", false)->getValue(), "a");
    // Numbers are floats: integers past 2^24 lose precision on the way.
    EXPECT_EQ(tree.getFloatAttribute("n", false)->getValue(), 16777216.0);
    EXPECT_FALSE(tree.getBoolAttribute("on", false)->getValue());
    EXPECT_EQ(tree.getObjectAttribute("sub", false).getStringAttribute("deep", false)->getValue(), "x");
    // Array entries are named by their index.
    EXPECT_EQ(tree.getFloatAttribute("1", false)->getValue(), 10.0);
    EXPECT_EQ(tree.getFloatAttribute("2", false)->getValue(), 20.0);

    // A value that is no table still gives a valid, empty object; the count is read through it
    // without a null check.
    EXPECT_EQ(LuaTableToAttribute(lua.eval("'text'"), "empty")->getAttributeCount(), 0);
}

TEST(LuaAttrConversions, RoundTripThroughTheAttributeTreeKeepsValues)
{
    LuaConversionScripts lua;
    // The 3 is stored as a float attribute on the way and returns as a Lua number, so it still
    // equals 3.
    const AttrHolder tree = LuaTableToAttribute(lua.eval("{a = 3, b = 'x', c = {d = true}}"), "t");
    LuaPlus::LuaObject back;
    AttributeToLuaTable(tree, back);
    lua.scripts.setGlobal("back", back);
    EXPECT_TRUE(lua.check("back.a == 3 and back.b == 'x' and back.c.d == true"));
}

TEST(LuaAttrConversions, ACyclicTableEnds)
{
    LuaConversionScripts lua;
    // The table reaches itself directly through self and again through child.up. The function is
    // called on the spot because eval() needs a single expression.
    const AttrHolder tree = LuaTableToAttribute(lua.eval("(function() local t = {v = 1}; t.self = t; "
                                                         "t.child = {up = t}; return t end)()"),
                                                "cyclic");
    EXPECT_EQ(tree.getFloatAttribute("v", false)->getValue(), 1.0);
    // A link back to a table still being converted is dropped, not stored as an empty object.
    // Child itself is new and is kept, but its only entry, up, is such a link, hence the count of
    // 0 below.
    EXPECT_FALSE(tree.getAttribute("self"));
    ASSERT_TRUE(tree.getObjectAttribute("child", false));
    EXPECT_EQ(tree.getObjectAttribute("child", false).getAttributeCount(), 0);
}

TEST(LuaAttrConversions, StringListsAsNumberedChildren)
{
    // The empty text still takes a number, so "third" is child "2". Numbering starts at 0 here,
    // while entries of a Lua array start at 1.
    const AttrHolder list = StringListToAttribute({"first", "", "third"}, "list");
    EXPECT_EQ(list.getAttributeCount(), 3);
    EXPECT_EQ(list.getStringAttribute("2", false)->getValue(), "third");

    // Holds an old entry to show that the list is replaced and not added to.
    std::vector<std::string> strings{"old"};
    AttributeToStringList(list, strings);
    EXPECT_EQ(strings, (std::vector<std::string>{"first", "", "third"}));

    // Children "0" and "2" (count 2): the value of "0" and an empty text for the missing "1".
    AttrHolder gaps = AttrHolder::createObject("gaps");
    gaps.getStringAttribute("0", true)->setValue("zero");
    // The reading goes by the child count, so with two children it asks for "0" and "1" and never
    // reaches "2"; this text is lost.
    gaps.getStringAttribute("2", true)->setValue("two");
    AttributeToStringList(gaps, strings);
    EXPECT_EQ(strings, (std::vector<std::string>{"zero", ""}));

    // An empty holder clears the list, whereas AttributeToLuaTable() leaves its target alone.
    AttributeToStringList(AttrHolder(), strings);
    EXPECT_TRUE(strings.empty());
}
