/** @file StateMgrTest.cpp The effect state manager: interface queries, references, forwarding and the texture-bind count. */
#include "render/device/StateMgr.h"

#include "platform/gfx/EffectNullDevice.h"

#include <gtest/gtest.h>

using rend::CStateMgr;

// A manager made with new starts at one reference, held by its creator. Each Release returns the
// count that is left, so the test can follow it step by step.
TEST(StateMgr, AnswersItsTwoInterfacesAndCountsReferences)
{
    gfx::EffectNullDevice device;
    auto* manager = new CStateMgr(&device);
    // Starts out non-null, so the null seen after the refused query proves that the call wrote it.
    void* out = &device;
    const rend::InterfaceId other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(manager->QueryInterface(other, &out), rend::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(manager->AddRef(), 2);  // the refused query took no reference
    EXPECT_EQ(manager->Release(), 1);
    // An accepted query adds a reference for the caller, which the Release at the end of each
    // round gives back.
    for (const rend::InterfaceId* id : {&rend::IID_IUnknown, &rend::IID_ID3DXEffectStateManager}) {
        EXPECT_EQ(manager->QueryInterface(*id, &out), rend::S_OK_CODE);
        EXPECT_EQ(out, static_cast<void*>(manager));
        EXPECT_EQ(manager->Release(), 1);
    }
    rend::IUnknown* asUnknown = manager;
    EXPECT_EQ(asUnknown->AddRef(), 2);
    EXPECT_EQ(asUnknown->Release(), 1);
    EXPECT_EQ(asUnknown->Release(), 0);  // deleted: the sanitizer build sees a leak or a double free otherwise
}

TEST(StateMgr, ForwardsEveryStateUnchangedAndCountsTextureBinds)
{
    gfx::EffectNullDevice device;
    // Lives on the stack, so its count must not be brought to zero: the last Release deletes the
    // object.
    CStateMgr manager(&device);
    std::string log;
    const uint32_t program = manager.createProgram("pass", "void main() {}", "void main() {}", log);
    manager.SetRenderState(7, 1);
    manager.SetSamplerState(0, 5, 2);
    EXPECT_EQ(device.renderStates[7], 1u);
    EXPECT_EQ((device.samplerStates[{0, 5}]), 2u);

    // Bound before any constant is set, because the values are looked up below under this program.
    manager.SetVertexShader(program);
    EXPECT_EQ(device.currentProgram, program);
    const float four[4] = {1, 2, 3, 4};
    const int ints[2] = {5, 6};
    const int calls = device.uniformCalls;
    // The count is in groups of four for floats, so 1 covers all of 1, 2, 3, 4. The integer and
    // boolean calls below count single values.
    manager.SetVertexShaderConstantF(1, four, 1);
    manager.SetPixelShaderConstantF(1, four, 1);
    manager.SetVertexShaderConstantI(2, ints, 2);
    manager.SetPixelShaderConstantI(2, ints, 2);
    manager.SetVertexShaderConstantB(3, ints, 1);
    manager.SetPixelShaderConstantB(3, ints, 1);
    // Vertex and pixel calls write the same registers with the same data, so the stored values
    // cannot show that both arrived; the six calls can.
    EXPECT_EQ(device.uniformCalls - calls, 6);
    EXPECT_EQ(device.programs[program].values[1], (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(device.programs[program].values[2], (std::vector<float>{5, 6}));
    EXPECT_EQ(device.programs[program].values[3], (std::vector<float>{5}));
    manager.SetPixelShader(0);
    EXPECT_EQ(device.currentProgram, 0u);

    // The counter is static and outlives this manager, so it is zeroed before counting and again
    // at the end.
    CStateMgr::textureBinds() = 0;
    // Ten calls over stages 0 to 3: null textures and repeated stages count as binds too, while
    // the device ends up with four entries.
    for (uint32_t stage = 0; stage < 10; ++stage) manager.SetTexture(stage % 4, nullptr);
    EXPECT_EQ(CStateMgr::textureBinds(), 10);
    EXPECT_EQ(device.textures.size(), 4u);
    CStateMgr::textureBinds() = 0;
}
