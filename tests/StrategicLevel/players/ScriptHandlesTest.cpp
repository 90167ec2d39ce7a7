// The handles script objects carry in place of game objects: one per object or id, emptied when it goes, never reused.
#include "StrategicLevel/players/script/SLScriptHandles.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ScriptHandles, AnObjectKeepsItsHandleUntilItGoesAndANewObjectAtItsAddressGetsAnother)
{
    slscript::ScriptHandles<int> handles;
    EXPECT_EQ(handles.handleOf(nullptr), nullptr);
    auto first = std::make_unique<int>(1);
    int* at = first.get();
    void* handle = handles.handleOf(at);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handles.handleOf(at), handle);
    EXPECT_EQ(handles.objectOf(handle), at);
    EXPECT_EQ(handles.objectOf(at), nullptr) << "an object's own address is no handle";
    handles.forget(at);
    EXPECT_EQ(handles.objectOf(handle), nullptr) << "a script that kept the object reaches nothing";
    // Whatever lives at that address now is another object, with a handle of its own.
    void* again = handles.handleOf(at);
    EXPECT_NE(again, handle);
    EXPECT_EQ(handles.objectOf(again), at);
    EXPECT_EQ(handles.objectOf(handle), nullptr);
}

TEST(ScriptIdHandles, AnIdKeepsItsHandleUntilAllAreForgottenAndAnUnknownAddressReachesNoId)
{
    slscript::ScriptIdHandles handles;
    void* seven = handles.handleOf(7);
    void* minus = handles.handleOf(-1);
    ASSERT_NE(seven, nullptr);
    EXPECT_NE(seven, minus);
    EXPECT_EQ(handles.handleOf(7), seven);
    int id = 0;
    ASSERT_TRUE(handles.idOf(seven, id));
    EXPECT_EQ(id, 7);
    ASSERT_TRUE(handles.idOf(minus, id));
    EXPECT_EQ(id, -1);
    id = 42;
    EXPECT_FALSE(handles.idOf(nullptr, id));
    EXPECT_FALSE(handles.idOf(&id, id));
    EXPECT_EQ(id, 42) << "a failed look-up leaves the id alone";
    handles.forgetAll();
    EXPECT_FALSE(handles.idOf(seven, id));
    void* later = handles.handleOf(7);
    EXPECT_NE(later, seven) << "an id asked for after the forgetting gets a new handle";
    ASSERT_TRUE(handles.idOf(later, id));
    EXPECT_EQ(id, 7);
}
