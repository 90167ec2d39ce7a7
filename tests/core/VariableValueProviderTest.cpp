/** @file VariableValueProviderTest.cpp Binding object fields to attributes for saving and loading. */
#include <gtest/gtest.h>

#include "core/attr/VariableValueProvider.h"

using namespace Attr;

// Binding with false as the last argument leaves the field as it is and makes the attribute read
// and write through the pointer. Changes therefore show in both directions, and the field has to
// stay alive while it is bound.
TEST(VariableValueProvider, SavingShowsTheFieldsCurrentValue)
{
    AttrHolder tree = AttrHolder::createObject("AbstractCmdQueue");
    int exitCode = 7;
    ASSERT_TRUE(bindVariable(tree, "LastCmdExitCode", &exitCode, false));
    EXPECT_EQ("7", tree.getAttribute("LastCmdExitCode")->getText());
    exitCode = 8;
    EXPECT_EQ("8", tree.getAttribute("LastCmdExitCode")->getText());
    tree.getAttribute("LastCmdExitCode")->setText("6");
    EXPECT_EQ(6, exitCode);

    float speed = 0.1f;
    bindVariable(tree, "speed", &speed, false);
    // Nine significant digits are enough to restore any float exactly, which is why 0.1f does not
    // print as 0.1.
    EXPECT_EQ("0.100000001", tree.getAttribute("speed")->getText());
    EXPECT_EQ(double(0.1f), tree.getFloatAttribute("speed", false)->access());
    // A decimal comma is accepted when text is set.
    tree.getAttribute("speed")->setText("2,5");
    EXPECT_EQ(2.5f, speed);
}

TEST(VariableValueProvider, LoadingCopiesStoredValuesOrDefaultsIntoFields)
{
    AttrHolder tree = AttrHolder::createObject("saved");
    tree.getIntAttribute("hp", true)->setValue(5);
    tree.getBoolAttribute("QuickFinish", true)->setValue(true);
    tree.getStringAttribute("name", true)->setValue("Ivan");
    tree.getWideStringAttribute("title", true)->setValue(L"\u0418\u0432\u0430\u043d");

    int hp = 0;
    // The starting values differ from the defaults, so a field that the binding failed to
    // overwrite would show up.
    long count = 99;
    bool quick = false, important = true;
    float f = 3.0f;
    std::string name, missingText = "x";
    std::wstring title;
    // With true, the stored value is copied into the field and the field then backs the attribute.
    bindVariable(tree, "hp", &hp, true);
    bindVariable(tree, "QuickFinish", &quick, true);
    bindVariable(tree, "name", &name, true);
    bindVariable(tree, "title", &title, true);
    bindVariable(tree, "count", &count, true);
    bindVariable(tree, "IsImportant", &important, true);
    bindVariable(tree, "f", &f, true);
    bindVariable(tree, "text", &missingText, true);
    EXPECT_EQ(5, hp);
    EXPECT_TRUE(quick);
    EXPECT_EQ("Ivan", name);
    EXPECT_EQ(L"\u0418\u0432\u0430\u043d", title);
    EXPECT_EQ(0, count);  // missing keys are created and their defaults land in the fields
    EXPECT_FALSE(important);
    EXPECT_EQ(0.0f, f);
    EXPECT_EQ("", missingText);
    EXPECT_TRUE(tree.getAttribute("count"));

    // The binding outlasts the load: setting the attribute later still changes the field.
    tree.getIntAttribute("hp", false)->setValue(6);
    EXPECT_EQ(6, hp);
    // Equal addresses prove that access() returns the field itself and not a copy.
    EXPECT_EQ(&name, &tree.getStringAttribute("name", false)->access());

    // A field's value must not be read as another type.
    std::string wrong;
    EXPECT_FALSE(bindVariable(tree, "hp", &wrong, true));
}

TEST(VariableValueProvider, RebindingTheSameProviderChangesNothing)
{
    const auto attr = OCC::SmartPtr<IntAttribute>::staticCast(createAttribute(TYPE_INTEGER, "n"));
    int field = 4;
    const auto provider = makeValueProvider(&field);
    // Neither flag may disturb a provider that is already in place: the field keeps its 4 both
    // times.
    attr->setValueProvider(provider, false);
    EXPECT_TRUE(attr->getValueHolder() == provider);
    attr->setValueProvider(provider, true);
    EXPECT_TRUE(attr->getValueHolder() == provider);
    EXPECT_EQ(4, field);

    // Detaching before the object goes away.
    attr->makeValueLocal();
    // The attribute took its own copy of 4 when it was made local, so this write no longer reaches
    // it.
    field = 1;
    EXPECT_EQ("4", attr->getText());
}
