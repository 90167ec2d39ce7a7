/** @file DrawQueueTest.cpp Draw-queue sequencing through a recording device: passes, batches, categories. */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/RenderTestSupport.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/Profiler.h"

using namespace rend;
using rendtest::LogWatch;
using rendtest::RenderFixture;

namespace {

// Writes small effects as text, queues mesh copies that use them, and compares the calls logged by
// the recording device with expected strings. effectFile supplies the effect source, and
// DrawQueueScene turns the loaded effect into one geometry, one material and a TechniqueRef per
// copy. The tests share one order: create the fixture, store the effect text, get the effect,
// build the scene, queue, flush, then look at the log. DrawQueue is a single instance with static
// switches and counters, so tests that depend on these set them or compare against an earlier
// reading.
std::string effectFile(int passes, bool annotated, int arrayLength)
{
    // The compile statement names Fx whatever file the text is stored under, so a test that uses
    // another file name has to patch it.
    std::string text = "FxHeader { Params { mWorld, tAlbedo, mViewProj } Techs { compile Fx (); } }\n";
    // With INSTANCING defined, mWorld becomes an array, and its length is the batch limit under
    // test: arrayLength 2 allows two copies in one draw call.
    text += "#ifdef INSTANCING\nfloat4x4 mWorld[" + std::to_string(arrayLength) + "];\nint mWorldSize;\n#else\nfloat4x4 mWorld;\n#endif\n";
    text += R"(shared float4x4 mViewProj;
sampler2D tAlbedo;
vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
#ifdef INSTANCING
layout(location = ATTR_BINORMAL) in vec2 inInstance;
void vsMain() { gl_Position = vec4(inPos, 1.0) * mWorld[int(inInstance.x)] * mViewProj; }
#else
void vsMain() { gl_Position = vec4(inPos, 1.0) * mWorld * mViewProj; }
#endif
}
fragment { void psMain() { tv_FragColor = texture(tAlbedo, vec2(0.0)); } }
)";
    // The annotation is the effect's consent to batching. Without it the expected log has one draw
    // per copy, even with instancing on.
    text += std::string("technique Opaque ") + (annotated ? "< bool instanced = true; > " : "") + "{\n";
    // All passes use the same shaders, so a recorded draw shows its pass by the trailing number
    // alone, such as /0 or /1.
    for (int p = 0; p < passes; ++p) text += " pass P" + std::to_string(p) + " { VertexShader = vsMain; PixelShader = psMain; }\n";
    text += "}\n";
    return text;
}

/** A mesh and one draw item per copy, all with one material. */
struct DrawQueueScene {
    // Both pool regions belong to the scene: the constructor allocates them and the destructor
    // gives them back.
    PoolRegion* vertices = nullptr;
    PoolRegion* indices = nullptr;
    Geometry geometry;
    EffectMaterial material;
    std::vector<TechniqueRef> refs;
    // Matrix storage that refs points into. It must keep its size after construction, because a
    // reallocation would leave the objectParams pointers dangling.
    std::vector<std::array<float, 16>> worlds;

    // The effect may be null, which is how a material whose effect failed to load is set up.
    DrawQueueScene(rend::Effect* e, int copies)
    {
        // Four vertices and six indices make two triangles, hence "dip 4" and "prims 2" in the
        // expected draws.
        vertices = VertexPool::allocate(4, 1);
        indices = IndexPool::allocate(6);
        geometry.addStream(vertices);
        geometry.setIndexRegion(indices);
        material.init("m", e);
        // Both vectors reach their final size before the loop takes addresses inside them.
        refs.resize(static_cast<size_t>(copies));
        worlds.resize(static_cast<size_t>(copies));
        for (int i = 0; i < copies; ++i) {
            rend::Effect::buildTechniqueRef(refs[i], &material);
            // Matrix i consists of sixteen floats of value i, so uploaded data shows which copy it
            // came from.
            worlds[i].fill(static_cast<float>(i));
            refs[i].objectParams[0] = {worlds[i].data(), 1};
        }
    }
    ~DrawQueueScene()
    {
        // The geometry refers to both regions, so it lets go of them before they return to their
        // pools.
        geometry.clear();
        VertexPool::release(vertices);
        IndexPool::release(indices);
    }
    void queue()
    {
        // Passes addresses into this scene, in the order of refs. A second call after a flush
        // queues the same items again.
        for (auto& r : refs) DrawQueue::instance().append(&geometry, &r);
    }
};

} // namespace

TEST(DrawQueue, BatchesCopiesUpToTheLimit)
{
    // With limit 2 and three copies, two go out as one instanced call, the stream frequencies
    // return to 1, and the leftover copy is drawn plainly. With 100 copies the array is long
    // enough, but 100 matrices are 1600 floats; 1024 / 16 gives 64, so the calls carry 64 and 36.
    const struct { const char* what; bool instancing; bool annotated; int array; int copies; std::vector<std::string> draws; } cases[] = {
        {"limit 2 over three copies", true, true, 2, 3,
         {"freq 0 indexed 2", "freq 1 instance 1", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "freq 0 1", "freq 1 1",
          "dip 4 start 0 prims 2 Fx.ofx/Opaque/0"}},
        {"instancing switched off", false, true, 2, 3,
         {"dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0"}},
        {"no annotation: never batched", true, false, 2, 2,
         {"dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0"}},
        {"a batch exactly at the limit", true, true, 3, 3,
         {"freq 0 indexed 3", "freq 1 instance 1", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "freq 0 1", "freq 1 1"}},
        {"100 matrices would overflow 1024 floats: 64 per call", true, true, 100, 100,
         {"freq 0 indexed 64", "freq 1 instance 1", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "freq 0 1", "freq 1 1",
          "freq 0 indexed 36", "freq 1 instance 1", "dip 4 start 0 prims 2 Fx.ofx/Opaque/0", "freq 0 1", "freq 1 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        // The device supports instancing in all rows, so the outcome depends on the queue's
        // switch, the annotation and the sizes.
        f.device.instancing = true;
        DrawQueue::instancingEnabled() = c.instancing;
        f.files.files["Fx.ofx"] = effectFile(1, c.annotated, c.array);
        rend::Effect* e = rend::Effect::get("Fx");
        ASSERT_NE(e, nullptr);
        DrawQueueScene s(e, c.copies);
        s.queue();
        // Drops what loading and building recorded, so that the comparison sees the flush alone.
        f.device.calls.clear();
        DrawQueue::instance().flush(kOpaque, true);
        std::vector<std::string> draws = f.device.draws();
        for (auto& d : draws) {
            size_t inst = d.find("Fx.ofx+INSTANCING");  // the variant compiles from the same file
            // 17 is the length of "Fx.ofx+INSTANCING". Cutting it back lets batched and plain
            // draws share one expected spelling.
            if (inst != std::string::npos) d.replace(inst, 17, "Fx.ofx");
        }
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(DrawQueue::instance().count(), 0);
    }
}

TEST(DrawQueue, InstancedArraysCarryEveryCopy)
{
    RenderFixture f;
    f.files.files["Fx.ofx"] = effectFile(1, true, 4);
    rend::Effect* e = rend::Effect::get("Fx");
    DrawQueueScene s(e, 3);
    s.queue();
    DrawQueue::instance().flush(kOpaque, false);
    // The last instanced program saw three matrices: 0s, 1s and 2s, and the size 1.
    bool found = false;
    for (auto& [id, prog] : f.device.programs) {
        // Just the instancing variant declares mWorld as an array, which tells its program from
        // the plain one.
        if (prog.vertex.find("uniform mat4 mWorld[4];") == std::string::npos) continue;
        int loc = prog.locations.count("mWorld") ? prog.locations["mWorld"] : -1;
        ASSERT_GE(loc, 0);
        const auto& v = prog.values[loc];
        // Three matrices of 16 floats are uploaded although the array has room for four. Index 16
        // starts the second copy's matrix and index 47 ends the third's.
        ASSERT_EQ(v.size(), 48u);
        EXPECT_EQ(v[0], 0.f);
        EXPECT_EQ(v[16], 1.f);
        EXPECT_EQ(v[47], 2.f);
        found = true;
    }
    // Without this flag the test would pass when no instanced program was built at all.
    EXPECT_TRUE(found);
}

// For a run of items with the same two-pass technique, pass 0 is drawn for all items before pass 1
// begins, so the pass changes once rather than once per item.
TEST(DrawQueue, MultiPassRunsAreDrawnPassByPass)
{
    RenderFixture f;
    DrawQueue::instancingEnabled() = false;
    f.files.files["A.ofx"] = effectFile(1, false, 1);
    f.files.files["B.ofx"] = effectFile(2, false, 1);
    for (auto* n : {"A.ofx", "B.ofx"}) {
        std::string& t = f.files.files[n];
        // Replaces the ten characters "compile Fx" with the file's own letter, so that A.ofx and
        // B.ofx each compile from themselves.
        t.replace(t.find("compile Fx"), 10, std::string("compile ") + n[0]);
    }
    rend::Effect* a = rend::Effect::get("A");
    rend::Effect* b = rend::Effect::get("B");
    ASSERT_TRUE(a && b);
    // The second scene's index region follows the six indices of the first, which is why B's draws
    // start at 6.
    DrawQueueScene sa(a, 2), sb(b, 2);
    sa.queue();
    sb.queue();
    f.device.calls.clear();
    // The counters keep adding up over flushes, so they are zeroed before the one that is
    // measured.
    DrawQueue::counters() = {};
    DrawQueue::instance().flush(kOpaque, true);
    EXPECT_EQ(f.device.draws(), (std::vector<std::string>{
                                    "dip 4 start 0 prims 2 A.ofx/Opaque/0", "dip 4 start 0 prims 2 A.ofx/Opaque/0",
                                    "dip 4 start 6 prims 2 B.ofx/Opaque/0", "dip 4 start 6 prims 2 B.ofx/Opaque/0",
                                    "dip 4 start 6 prims 2 B.ofx/Opaque/1", "dip 4 start 6 prims 2 B.ofx/Opaque/1"}));
    // One pass of A and two of B make 3 technique changes, 2 + 2 * 2 copies make 6 draws, and two
    // triangles per draw make 12.
    EXPECT_EQ(DrawQueue::counters().techs, 3);
    EXPECT_EQ(DrawQueue::counters().dips, 6);
    EXPECT_EQ(DrawQueue::counters().tris, 12);
}

// Three copies with a limit of two form a batch of two and a single item. Both must be drawn in
// pass 0 and again in pass 1, which gives four draws.
TEST(DrawQueue, MultiPassInstancedRunsDrawEveryBatchInEveryPass)
{
    RenderFixture f;
    f.files.files["Fx.ofx"] = effectFile(2, true, 2);
    rend::Effect* e = rend::Effect::get("Fx");
    DrawQueueScene s(e, 3);
    s.queue();
    f.device.calls.clear();
    DrawQueue::instance().flush(kOpaque, true);
    std::vector<std::string> dips;
    // Drops the stream frequency entries and keeps the text from the last slash, so neither the
    // variant's name nor the batching calls matter here.
    for (const auto& d : f.device.draws())
        if (d.rfind("dip", 0) == 0) dips.push_back(d.substr(d.rfind('/')));
    EXPECT_EQ(dips, (std::vector<std::string>{"/0", "/0", "/1", "/1"}));
}

TEST(DrawQueue, SkipsItemsWithoutTheCategoryAndEmptyQueues)
{
    RenderFixture f;
    f.files.files["Fx.ofx"] = effectFile(1, true, 2);
    rend::Effect* e = rend::Effect::get("Fx");
    DrawQueueScene s(e, 2);
    f.device.calls.clear();
    // Flushing an empty queue must not reach the device at all, not even to set state.
    DrawQueue::instance().flush(kOpaque, true);
    EXPECT_TRUE(f.device.calls.empty());
    s.queue();
    // The effect has an Opaque technique and no Shadowcast one. The items are not drawn, yet they
    // still leave the queue.
    DrawQueue::instance().flush(kShadowcast, true);
    EXPECT_EQ(f.device.drawCalls(), 0);
    EXPECT_EQ(DrawQueue::instance().count(), 0);
}

TEST(DrawQueue, ItemsWithoutATechniqueAreSkippedWhereverTheyStand)
{
    // A material whose effect failed to load has no effect at all; one whose effect is not
    // compiled yet fails to compile. Neither may stop the items around it.
    const struct { const char* what; bool missingEffect; std::vector<int> order; } cases[] = {
        {"no effect, first", true, {0, 1, 1}}, {"no effect, between", true, {1, 0, 1}},
        {"broken technique, first", false, {0, 1}}, {"broken technique, last", false, {1, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        f.files.files["Fx.ofx"] = effectFile(1, false, 1);
        // The header is well formed and the shader functions it names do not exist, so the fault
        // shows at compile time and not in Effect::get.
        f.files.files["Bad.ofx"] = "FxHeader { Params { mWorld } Techs { compile Bad (); } }\n"
                                  "technique Opaque { pass P0 { VertexShader = nowhere; PixelShader = nothing; } }\n";
        DrawQueueScene good(rend::Effect::get("Fx"), 1);
        DrawQueueScene bad(c.missingEffect ? nullptr : rend::Effect::get("Bad"), 1);
        for (int k : c.order) DrawQueue::instance().append(k ? &good.geometry : &bad.geometry, k ? &good.refs[0] : &bad.refs[0]);
        f.device.calls.clear();
        DrawQueue::instance().flush(kOpaque, false);
        // Without the annotation nothing is batched, so the number of draws equals the number of
        // good items: {1, 0, 1} gives 2.
        EXPECT_EQ(f.device.drawCalls(), int(std::count(c.order.begin(), c.order.end(), 1)));
        EXPECT_EQ(DrawQueue::instance().count(), 0);
    }
}

// The queue accepts exactly kCapacity items and reports the next one by returning false.
TEST(DrawQueue, RefusesItemsPastItsCapacity)
{
    RenderFixture f;
    f.files.files["Fx.ofx"] = effectFile(1, false, 1);
    DrawQueueScene s(rend::Effect::get("Fx"), 1);
    for (int i = 0; i < DrawQueue::kCapacity; ++i) ASSERT_TRUE(DrawQueue::instance().append(&s.geometry, &s.refs[0]));
    EXPECT_FALSE(DrawQueue::instance().append(&s.geometry, &s.refs[0]));
    f.device.record = false;
    // The queue outlives the test, so it is emptied while the scene behind its items still exists.
    DrawQueue::instance().flush(kOpaque, false);
}

TEST(DrawQueue, AFullQueueToldHowItIsFlushedDrawsWhatItHoldsAndGoesOn)
{
    RenderFixture f;
    f.files.files["Fx.ofx"] = effectFile(1, false, 1);
    DrawQueueScene s(rend::Effect::get("Fx"), 1);
    DrawQueue& queue = DrawQueue::instance();
    // Both counters are static and may hold values from earlier tests, so the checks use
    // differences.
    const int flushesBefore = DrawQueue::fullFlushes();
    const int dipsBefore = DrawQueue::counters().dips;
    queue.setFlushWhenFull(kOpaque, false);
    // Ten appends past the capacity force one flush on the way. They all succeed, and the last ten
    // items remain queued.
    for (int i = 0; i < DrawQueue::kCapacity + 10; ++i) ASSERT_TRUE(queue.append(&s.geometry, &s.refs[0])) << i;
    EXPECT_EQ(DrawQueue::fullFlushes(), flushesBefore + 1);
    EXPECT_EQ(queue.count(), 10) << "the full queue was drawn and emptied";
    EXPECT_GT(DrawQueue::counters().dips, dipsBefore);
    queue.clearFlushWhenFull();
    // Starts at 10 because that many items are still queued; the loop then fills the queue
    // exactly.
    for (int i = 10; i < DrawQueue::kCapacity; ++i) ASSERT_TRUE(queue.append(&s.geometry, &s.refs[0]));
    EXPECT_FALSE(queue.append(&s.geometry, &s.refs[0])) << "without the flush it refuses again";
    f.device.record = false;
    queue.flush(kOpaque, false);
}

TEST(DrawQueue, MissingInstancingVariantMeansNoBatching)
{
    RenderFixture f;
    LogWatch log;
    f.files.files["Fx.ofx"] = effectFile(1, true, 2);
    rend::Effect* e = rend::Effect::get("Fx");
    DrawQueueScene s(e, 2);
    // Fill the effect table so the variant has no position.
    for (int i = rend::Effect::count(); i < rend::Effect::kMaxEffects; ++i) rend::Effect::get("Fx+F" + std::to_string(i));
    s.queue();
    f.device.calls.clear();
    DrawQueue::instance().flush(kOpaque, true);
    // The limit of two would have put both copies in one call; two draws show the fallback to
    // plain drawing.
    EXPECT_EQ(f.device.drawCalls(), 2);
    EXPECT_TRUE(log.errorContains("all 32 effect positions are taken"));
}

TEST(DrawQueue, EachStepIsAProfiledScopeUnderTheOneAroundIt)
{
    RenderFixture f;
    f.device.instancing = true;
    DrawQueue::instancingEnabled() = true;
    f.files.files["Fx.ofx"] = effectFile(1, true, 2);
    rend::Effect* e = rend::Effect::get("Fx");
    ASSERT_NE(e, nullptr);
    DrawQueueScene s(e, 3);  // one batch of two and one item alone
    Profiler_InstallCallbacks();
    // Runs one profiled frame under the given selection and returns the names of the timed scopes,
    // sorted so that the order of the nodes does not matter. It queues again on each run because
    // the flush empties the queue.
    auto timedUnder = [&](const char* selection) {
        cvars::d_profile->setString(selection);
        Profiler_BeginFrame();
        s.queue();
        DrawQueue::instance().flush(kOpaque, true);
        DrawQueue::instance().drawImmediate();
        Profiler_EndFrame();
        std::vector<std::string> names;
        for (int i = 0; i < Profiler_ActiveCount(); ++i) names.push_back(Profiler_ActiveNode(i)->name);
        std::sort(names.begin(), names.end());
        return names;
    };
    timedUnder("");  // the scopes exist once they have run
    // The scene gives one batch and one single item, so a flush passes through the instanced and
    // the plain drawing scopes alike.
    const struct { const char* selection; std::vector<std::string> timed; } cases[] = {
        {"render flush", {"can be batched", "flush batch", "set mat params", "tech change"}},
        {"flush batch", {"draw geometry", "draw geometry inst", "inst set params", "inst set params arr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(timedUnder(c.selection), c.timed);
    }
    const std::vector<std::string> top = timedUnder("");
    EXPECT_NE(std::find(top.begin(), top.end(), "render flush"), top.end());
    EXPECT_NE(std::find(top.begin(), top.end(), "render draw"), top.end());
    cvars::d_profile->setString("");
}
