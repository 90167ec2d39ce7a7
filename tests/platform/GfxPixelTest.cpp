/** @file GfxPixelTest.cpp The conventions of the graphics layer, pinned by reading pixels back. */

#include "GfxTestDevice.h"

#include "platform/gfx/Image.h"

#include <cstdio>
#include <filesystem>

using namespace gfx;
using gfxtest::TLVertex;

namespace {

// Colours are 0xAARRGGBB. Comparisons against these constants include alpha unless a test masks it
// off.
constexpr D3DCOLOR kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

}  // namespace

TEST(GfxPixels, ClearFillsTheViewportWithTheColour)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0), D3D_OK);
    // X 2, Y 3, width 4 and height 2 cover columns 2 to 5 and rows 3 to 4. The pixels read below
    // are the first and last ones inside, then the neighbours just past the right and bottom
    // edges.
    const D3DVIEWPORT9 vp{2, 3, 4, 2, 0.0f, 1.0f};
    d->SetViewport(&vp);
    // The half alpha has to arrive in the target unchanged, since a clear stores its colour
    // without blending.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80C0D0E0, 1.0f, 0);
    t->read();
    EXPECT_EQ(t->at(0, 0), 0xFF102030u);
    EXPECT_EQ(t->at(2, 3), 0x80C0D0E0u);  // top-left of the viewport: rows count from the top
    EXPECT_EQ(t->at(5, 4), 0x80C0D0E0u);
    EXPECT_EQ(t->at(6, 4), 0xFF102030u);
    EXPECT_EQ(t->at(5, 5), 0xFF102030u);
}

TEST(GfxPixels, PretransformedQuadCoversExactlyThePixelsWhoseCentresItHolds)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // Pixel centres sit on integer coordinates: [2, 6) × [1, 4) holds x 2..5 and y 1..3.
    t->drawQuad(2.0f, 1.0f, 6.0f, 4.0f, kRed);
    t->read();
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            // Left and top edges count as inside, right and bottom edges as outside, so quads that
            // share an edge neither overlap nor leave a gap. Checking the whole target catches a
            // shift in either direction.
            const bool inside = x >= 2 && x <= 5 && y >= 1 && y <= 3;
            EXPECT_EQ(t->at(x, y), inside ? kRed : kBlack) << "pixel " << x << "," << y;
        }
}

TEST(GfxPixels, CullModeDropsTheWindingItNames)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    // Clockwise as seen on screen (y down): top-left, top-right, bottom-left.
    const TLVertex cw[3] = {{0, 0, 0.5f, 1, kGreen, 0, 0}, {8, 0, 0.5f, 1, kGreen, 0, 0}, {0, 8, 0.5f, 1, kGreen, 0, 0}};
    // Swapping the last two corners reverses the winding but covers the same pixels, so a
    // difference in the result can only come from culling.
    const TLVertex ccw[3] = {cw[0], cw[2], cw[1]};
    const struct { const char* what; uint32_t cull; bool clockwise; bool drawn; } cases[] = {
        {"default CCW culling keeps clockwise", D3DCULL_CCW, true, true},
        {"CCW culling drops counter-clockwise", D3DCULL_CCW, false, false},
        {"CW culling drops clockwise", D3DCULL_CW, true, false},
        {"CW culling keeps counter-clockwise", D3DCULL_CW, false, true},
        {"no culling keeps clockwise", D3DCULL_NONE, true, true},
        {"no culling keeps counter-clockwise", D3DCULL_NONE, false, true},
    };
    // Read before the loop changes the state, so this sees the value the device starts with.
    uint32_t mode = 0;
    d->GetRenderState(D3DRS_CULLMODE, &mode);
    EXPECT_EQ(mode, D3DCULL_CCW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this clear, a triangle from an earlier case would still be green where a culled
        // one should leave black.
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        d->SetRenderState(D3DRS_CULLMODE, c.cull);
        d->SetFVF(gfxtest::kTLVertexFVF);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.clockwise ? cw : ccw, sizeof(TLVertex));
        t->read();
        EXPECT_EQ(t->at(1, 1), c.drawn ? kGreen : kBlack);
    }
}

TEST(GfxPixels, DefaultAlphaTestKeepsAlpha33AndDropsAlpha32)
{
    GFX_TEST_DEVICE(t, 4, 4);
    Device* d = t->device.get();
    // No alpha state is set in this test, so the cases pin the state the device is handed over in.
    // The threshold lies between 32 and 33, and the two extremes guard against a reversed
    // comparison.
    const struct { uint32_t alpha; bool drawn; } cases[] = {{32, false}, {33, true}, {255, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        // The texel is white with the tested alpha, 0x20FFFFFF for 32. A kept pixel therefore
        // turns fully white, which also shows that the alpha does not blend it with the black
        // background.
        auto tex = gfxtest::makeTexture(d, 1, 1, {c.alpha << 24 | 0x00FFFFFF});
        ASSERT_TRUE(tex);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        d->SetTexture(0, tex.get());
        t->drawQuad(0, 0, 4, 4, kWhite);
        d->SetTexture(0, nullptr);
        t->read();
        // Alpha is masked off because the case asks only whether the pixel was drawn.
        EXPECT_EQ(t->at(1, 1) & 0x00FFFFFF, c.drawn ? 0x00FFFFFFu : 0u);
    }
}

namespace {

/// A 2 × 2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
const std::vector<uint32_t> kCorners = {kRed, kGreen, kBlue, kWhite};

/// Draws the texture over the whole 8 × 8 target and checks each quadrant.
void expectCornersDrawn(gfxtest::TestDevice& t, Texture* tex)
{
    Device* d = t.device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    d->SetTexture(0, tex);
    // Half-pixel shift so texel centres meet pixel centres, as the renderer's screen quads do.
    const TLVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, kWhite, 0, 0}, {7.5f, -0.5f, 0.5f, 1, kWhite, 1, 0},
                           {7.5f, 7.5f, 0.5f, 1, kWhite, 1, 1}, {-0.5f, 7.5f, 0.5f, 1, kWhite, 0, 1}};
    d->SetFVF(gfxtest::kTLVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TLVertex)), D3D_OK);
    d->SetTexture(0, nullptr);
    t.read();
    // The pixels lie well inside their quadrants. Pixel 1 samples at 1.5 / 8 = 0.1875, which is in
    // the first texel, and pixel 6 at 6.5 / 8 = 0.8125, in the second. A flipped or mirrored
    // picture would swap at least two of the colours.
    EXPECT_EQ(t.at(1, 1), kRed);
    EXPECT_EQ(t.at(6, 1), kGreen);
    EXPECT_EQ(t.at(1, 6), kBlue);
    EXPECT_EQ(t.at(6, 6), kWhite);
}

}  // namespace

TEST(GfxPixels, TexturedQuadShowsTheTopRowAtTheTop)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    std::vector<uint8_t> bgra(16);
    // On a little-endian machine a 0xAARRGGBB value lies in memory as blue, green, red, alpha, the
    // byte order the encoders are given.
    std::memcpy(bgra.data(), kCorners.data(), 16);

    // The same picture is stored with different row orders and packings, and each must decode to
    // the same top row.
    const struct { const char* what; std::vector<uint8_t> file; } files[] = {
        {"bottom-up TGA", encodeTga(bgra.data(), 2, 2, true, false, false)},
        {"top-down RLE TGA", encodeTga(bgra.data(), 2, 2, true, true, true)},
        {"BMP", encodeBmp(bgra.data(), 2, 2, false)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        Ref<Texture> tex;
        ASSERT_EQ(createTextureFromFileInMemoryEx(d, f.file.data(), f.file.size(), 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, tex.out()), D3D_OK);
        expectCornersDrawn(*t, tex.get());
    }

    SCOPED_TRACE("render target drawn into, then sampled");
    Ref<Texture> rt;
    ASSERT_EQ(d->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, rt.out()), D3D_OK);
    Ref<Surface> rtSurface, back;
    rt->GetSurfaceLevel(0, rtSurface.out());
    // Holding the original target here allows it to be bound again once the small texture has been
    // filled.
    d->GetRenderTarget(0, back.out());
    ASSERT_EQ(d->SetRenderTarget(0, rtSurface.get()), D3D_OK);
    D3DVIEWPORT9 vp{};
    d->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 2u);  // binding a target resets the viewport to its size
    // Without a depth surface, the four small quads are drawn with no depth test involved.
    d->SetDepthStencilSurface(nullptr);
    // The index gives column i % 2 and row i / 2, so i = 2 fills the single pixel (0, 1) with
    // blue, the bottom-left corner. Rendering thus builds the same picture as the decoded files.
    for (uint32_t i = 0; i < 4; ++i) t->drawQuad(float(i % 2), float(i / 2), float(i % 2 + 1), float(i / 2 + 1), kCorners[i]);
    // The texture has to stop being the render target before it can be sampled.
    d->SetRenderTarget(0, back.get());
    Ref<Surface> depth;
    // One-level target under the default mip filter: must still sample (its level range is 0..0).
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    expectCornersDrawn(*t, rt.get());
}

TEST(GfxPixels, TransformedGeometryKeepsDirect3DClipSpace)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    // Position first, then colour, matches the layout that the vertex format below promises, and
    // its size serves as the vertex stride.
    struct V { float x, y, z; D3DCOLOR c; };
    // Clip y = +1 is the top of the target; z runs 0 (near) to 1 (far).
    const V top[4] = {{-1, 1, 0.25f, kRed}, {1, 1, 0.25f, kRed}, {1, 0, 0.25f, kRed}, {-1, 0, 0.25f, kRed}};
    const V behind[4] = {{-1, 1, 0.75f, kBlue}, {1, 1, 0.75f, kBlue}, {1, -1, 0.75f, kBlue}, {-1, -1, 0.75f, kBlue}};
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // No matrices are set here, so the test relies on the transforms being identity, which lets
    // positions pass through as clip coordinates.
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, top, sizeof(V)), D3D_OK);
    // The far quad is drawn last on purpose: without a working depth test it would paint over the
    // red one.
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, behind, sizeof(V)), D3D_OK);
    t->read();
    EXPECT_EQ(t->at(3, 1), kRed);   // nearer quad wins the depth test in the top half
    EXPECT_EQ(t->at(3, 6), kBlue);  // only the far quad covers the bottom half
}

TEST(GfxPixels, InstancedDrawRepeatsTheGeometryPerInstance)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    // Each vertex adds a per-instance offset to its position. The two location names correspond to
    // the POSITION 0 and TEXCOORD 1 elements of the declaration below, so both sides have to
    // change together.
    const char* vs = R"(
layout(location = GFX_LOC_POSITION) in vec2 aPos;
layout(location = GFX_LOC_TEXCOORD1) in vec2 aOffset;
void main() { gfx_emitPosition(vec4(aPos + aOffset, 0.5, 1.0)); }
)";
    const char* fs = "void main() { gfx_FragColor = gfx_finish(vec4(0.0, 1.0, 0.0, 1.0)); }\n";
    Ref<Program> prog;
    std::string errors;
    ASSERT_EQ(d->CreateProgram(vs, fs, prog.out(), &errors), D3D_OK) << errors;
    // The first number of an element is its stream: corners come from stream 0 and offsets from
    // stream 1, which lets the two advance at different rates.
    const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                      {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1}, D3DDECL_END()};
    Ref<VertexDeclaration> vd;
    ASSERT_EQ(d->CreateVertexDeclaration(decl, vd.out()), D3D_OK);
    // A quadrant-sized square at the top left; the instances move it right and down.
    const float quad[] = {-1, 1, 0, 1, 0, 0, -1, 0};
    // Two offset pairs, one per instance: (0, 0) leaves the square in place, and (1, -1) moves it
    // by its own size to the right and down, because clip y points up.
    const float offsets[] = {0, 0, 1, -1};
    const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
    Ref<VertexBuffer> vb, inst;
    Ref<IndexBuffer> ib;
    ASSERT_EQ(d->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, vb.out()), D3D_OK);
    // Dynamic usage in the default pool is what permits the discarding lock used to fill this
    // buffer.
    ASSERT_EQ(d->CreateVertexBuffer(sizeof offsets, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, inst.out()), D3D_OK);
    ASSERT_EQ(d->CreateIndexBuffer(sizeof idx, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.out()), D3D_OK);
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memcpy(p, quad, sizeof quad);
    vb->Unlock();
    inst->Lock(0, 0, &p, D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD);
    std::memcpy(p, offsets, sizeof offsets);
    inst->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    // The buffer holds 32 bytes, and 4 + 32 would end at 36. The lock fails, so no unlock follows.
    EXPECT_NE(vb->Lock(4, sizeof quad, &p, 0), D3D_OK);  // past the end

    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetProgram(prog.get());
    d->SetVertexDeclaration(vd.get());
    d->SetStreamSource(0, vb.get(), 0, 8);
    d->SetStreamSource(1, inst.get(), 0, 8);
    d->SetIndices(ib.get());
    // The indexed geometry is repeated twice, while the other stream moves on by one entry per
    // instance. The draw call itself still counts only the two triangles of one square.
    d->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 2);
    d->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
    ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Stream frequencies stay set on the device, so they return to 1 to keep later draws from
    // being instanced.
    d->SetStreamSourceFreq(0, 1);
    d->SetStreamSourceFreq(1, 1);
    d->SetProgram(nullptr);
    t->read();
    EXPECT_EQ(t->at(1, 1), kGreen);  // first instance, top left
    EXPECT_EQ(t->at(5, 5), kGreen);  // second instance, bottom right
    // The other two quadrants stay black only if the offset moved the square along both axes at
    // once.
    EXPECT_EQ(t->at(5, 1), kBlack);
    EXPECT_EQ(t->at(1, 5), kBlack);
}

TEST(GfxPixels, PresentAppliesTheGammaRampAndFlipsOnce)
{
    GFX_TEST_DEVICE(t, 4, 4);
    Device* d = t->device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0);
    t->drawQuad(0, 0, 4, 1, 0xFFC08000);  // the top row differs
    D3DGAMMARAMP ramp{};
    // The starting ramp is the identity: entry i is i * 257, which stretches 0 to 255 exactly over
    // 0 to 65535.
    d->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[0], 0);
    EXPECT_EQ(ramp.red[255], 65535);
    EXPECT_EQ(ramp.green[128], 128 * 257);
    for (int i = 0; i < 256; ++i) {
        // Each channel gets a different curve, so mixed-up channels would show in the result.
        ramp.red[i] = uint16_t((255 - i) * 257);  // inverted
        ramp.green[i] = uint16_t(i * 257);        // identity
        ramp.blue[i] = 0x8000;                    // constant half
    }
    d->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    std::vector<uint8_t> shown;
    uint32_t w = 0, h = 0;
    // Reads the picture with the ramp applied, while the back buffer itself keeps its drawn
    // colours.
    ASSERT_TRUE(d->readPresented(shown, w, h));
    ASSERT_EQ(w, 4u);
    // Rows are addressed from the top with four bytes per pixel and no padding. The mask drops
    // alpha, so the results read as 0xRRGGBB.
    auto px = [&](uint32_t x, uint32_t y) { uint32_t v; std::memcpy(&v, &shown[(y * w + x) * 4], 4); return v & 0xFFFFFF; };
    // Red 0xC0 is 192, and 255 - 192 = 63 is 0x3F. Being the differing row, it also proves that
    // row 0 is still at the top.
    EXPECT_EQ(px(0, 0), 0x3F8080u);  // red 0xC0 → 0x3F, green kept, blue constant 0x80
    EXPECT_EQ(px(0, 3), 0xBF4080u);  // red 0x40 → 0xBF
    ASSERT_EQ(d->Present(), D3D_OK);
}

TEST(GfxPixels, PresentShowsTheBackBufferOpaqueThroughEveryRampThatChangesNothing)
{
    GFX_TEST_DEVICE(t, 4, 4);
    Device* d = t->device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00010203, 1.0f, 0);  // alpha 0 below the quads
    t->drawQuad(0, 0, 4, 1, 0x80C07F01);
    t->drawQuad(0, 3, 2, 4, 0xFFFEFD80);
    t->read();
    // Copied as the reference before any ramp is set, so each case compares with what was drawn
    // and not with an earlier result.
    const std::vector<uint8_t> drawn = t->pixels;
    // The ramps the game sets: exact, and its own brightness-free ramp whose entries fall short by the truncation.
    const struct { const char* name; uint16_t (*entry)(int); int changed; } ramps[] = {
        {"exact", [](int i) { return uint16_t(i * 257); }, -1},
        {"truncated", [](int i) { return uint16_t(float(i) * (1.0f / 255.0f) * 65535.0f); }, -1},
        {"one value moved", [](int i) { return uint16_t(i == 0x7F ? 0x80 * 257 : i * 257); }, 0x7F},
    };
    for (const auto& r : ramps) {
        SCOPED_TRACE(r.name);
        D3DGAMMARAMP ramp{};
        for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = r.entry(i);
        d->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
        std::vector<uint8_t> shown;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(d->readPresented(shown, w, h));
        ASSERT_EQ(shown.size(), drawn.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            const bool alpha = i % 4 == 3;
            // The fourth byte of a pixel is alpha and must become 0xFF, even where 0x00 or 0x80
            // was drawn. Colour bytes keep their value unless they equal the altered one: the
            // green 0x7F of the top quad is expected as 0x80 under the third ramp.
            const uint8_t want = alpha ? 0xFF : (drawn[i] == r.changed ? 0x80 : drawn[i]);
            ASSERT_EQ(int(shown[i]), int(want)) << "byte " << i;
        }
        ASSERT_EQ(d->Present(), D3D_OK);
    }
}

TEST(GfxDevice, LostDeviceReportsUntilResetRecreatesTheBackBuffer)
{
    GFX_TEST_DEVICE(t, 8, 8);
    Device* d = t->device.get();
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
    d->simulateLostDevice();
    // This answer means the device may be reset now, while Present still reports it as lost.
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(d->Present(), D3DERR_DEVICELOST);
    // Starting from the current parameters changes only the size. Width and height differ from
    // each other and from the old 8, so swapped or stale values are noticed.
    D3DPRESENT_PARAMETERS pp = d->presentParameters();
    pp.BackBufferWidth = 12;
    pp.BackBufferHeight = 6;
    ASSERT_EQ(d->Reset(&pp), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
    // Fetched after the reset, because the earlier back buffer no longer counts.
    Ref<Surface> bb;
    ASSERT_EQ(d->GetBackBuffer(0, 0, 0, bb.out()), D3D_OK);
    D3DSURFACE_DESC desc{};
    bb->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 12u);
    EXPECT_EQ(desc.Height, 6u);
    D3DVIEWPORT9 vp{};
    d->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 12u);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    t->read();
    EXPECT_EQ(t->width, 12u);
    // The last pixel of the new size lies outside the old width, so a clear still limited to the
    // old viewport would miss it.
    EXPECT_EQ(t->at(11, 5), kBlue);
}

TEST(GfxDevice, CopiesAndLocksKeepTheTopRowFirst)
{
    GFX_TEST_DEVICE(t, 4, 4);
    Device* d = t->device.get();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    t->drawQuad(0, 0, 4, 1, kRed);
    Ref<Texture> copy;
    ASSERT_EQ(d->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, copy.out()), D3D_OK);
    Ref<Surface> dst, back, plain;
    copy->GetSurfaceLevel(0, dst.out());
    d->GetBackBuffer(0, 0, 0, back.out());
    // Top half of the back buffer (rows 0–1) into the whole copy, point filtered.
    const RECT top{0, 0, 4, 2};
    // The width shrinks from 4 to 2 while the two rows map one to one, so the copy must have red
    // above black. Counting rows from the bottom would give a different pair.
    ASSERT_EQ(d->StretchRect(back.get(), &top, dst.get(), nullptr, D3DTEXF_POINT), D3D_OK);
    // Reading a target back needs a system-memory surface of the same size and format.
    ASSERT_EQ(d->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, plain.out()), D3D_OK);
    ASSERT_EQ(d->GetRenderTargetData(dst.get(), plain.get()), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(plain->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t row0, row1;
    std::memcpy(&row0, lr.pBits, 4);
    // The second row starts one pitch further on, which may be more than the 8 bytes its two
    // pixels occupy.
    std::memcpy(&row1, static_cast<uint8_t*>(lr.pBits) + lr.Pitch, 4);
    plain->UnlockRect();
    EXPECT_EQ(row0, kRed);
    EXPECT_EQ(row1, kBlack);
    EXPECT_NE(d->StretchRect(back.get(), &top, back.get(), nullptr, D3DTEXF_POINT), D3D_OK);  // same surface
    // The right edge of 5 exceeds the 4-pixel width, and the copy is refused rather than cut to
    // fit.
    const RECT outside{0, 0, 5, 2};
    EXPECT_NE(d->StretchRect(back.get(), &outside, dst.get(), nullptr, D3DTEXF_POINT), D3D_OK);
}

TEST(GfxPixels, ExchangingTheBackBufferMovesBothPicturesAndRefusesWhatDoesNotMatch)
{
    GFX_TEST_DEVICE(t, 4, 4);
    Device* d = t->device.get();
    Ref<Surface> back;
    ASSERT_EQ(d->GetBackBuffer(0, 0, 0, back.out()), D3D_OK);
    const auto make = [&](uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT f) {
        Ref<Texture> texture;
        // An ASSERT cannot be used here, because it returns without a value and this lambda has to
        // return the texture.
        EXPECT_EQ(d->CreateTexture(w, h, levels, usage, f, D3DPOOL_DEFAULT, texture.out()), D3D_OK);
        return texture;
    };
    const auto picture = [&](Texture* texture) {  // the texture's pixels, or the back buffer's for null
        Ref<Surface> level;
        if (texture) texture->GetSurfaceLevel(0, level.out());
        d->SetRenderTarget(0, texture ? level.get() : back.get());
        t->read();
        // Binding the back buffer again lets the surrounding test go on drawing to it, whichever
        // picture was asked for.
        d->SetRenderTarget(0, back.get());
        return t->pixels;
    };
    const auto fill = [&](Texture* texture, D3DCOLOR c) {
        Ref<Surface> level;
        if (texture) texture->GetSurfaceLevel(0, level.out());
        // Binding a target resets the viewport to its size, so the clear below covers all of it.
        d->SetRenderTarget(0, texture ? level.get() : back.get());
        d->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.0f, 0);
        d->SetRenderTarget(0, back.get());
    };

    Ref<Texture> screen = make(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 1.0f, 0);
    t->drawQuad(0, 0, 2, 2, kGreen);
    const std::vector<uint8_t> scene = picture(nullptr);
    fill(screen.get(), kBlue);
    const std::vector<uint8_t> blue = picture(screen.get());
    ASSERT_EQ(d->exchangeBackBuffer(screen.get()), D3D_OK);
    EXPECT_EQ(picture(screen.get()), scene);
    // The surface fetched before the exchange is used again here, so it must go on naming the back
    // buffer although the picture behind it has changed.
    EXPECT_EQ(picture(nullptr), blue);
    t->drawQuad(2, 2, 4, 4, kWhite);  // the back buffer draws on as before
    t->read();
    EXPECT_EQ(t->at(3, 3), kWhite);
    EXPECT_EQ(t->at(0, 0), kBlue);
    // A second exchange brings the scene back, and the white square drawn in between leaves with
    // the other picture.
    ASSERT_EQ(d->exchangeBackBuffer(screen.get()), D3D_OK);  // and back
    EXPECT_EQ(picture(nullptr), scene);

    Ref<Texture> cube;
    ASSERT_EQ(d->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, cube.out()), D3D_OK);
    // Apart from the last two, each entry departs from the accepted texture in one respect: size,
    // usage, level count, format or kind. The back buffer's own texture gets an extra reference
    // first, which its Ref gives up again at the end.
    const struct { const char* name; Ref<Texture> texture; } refused[] = {
        {"other size", make(4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8)},
        {"not a target", make(4, 4, 1, 0, D3DFMT_A8R8G8B8)},
        {"two levels", make(4, 4, 2, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8)},
        {"other storage", make(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5)},
        {"cube", cube},
        {"the back buffer's own", [&] { back->texture()->AddRef(); return Ref<Texture>(back->texture()); }()},
        {"none", Ref<Texture>()},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(d->exchangeBackBuffer(r.texture.get()), D3DERR_INVALIDCALL);
        // A refused call must leave the back buffer's picture untouched as well as report the
        // error.
        EXPECT_EQ(picture(nullptr), scene);
    }
}

TEST(GfxPixels, WritesAScreenshotOfATexturedScene)
{
    GFX_TEST_DEVICE(t, 64, 48);
    Device* d = t->device.get();
    // A checker texture with a mip chain, a tinted copy through stage 1 and a translucent band.
    std::vector<uint32_t> checker(16 * 16);
    // Squares of four texels alternate: the sum of the two block numbers is odd for yellow and
    // even for blue.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) checker[y * 16 + x] = ((x / 4 + y / 4) & 1) ? 0xFFE0C040 : 0xFF2040A0;
    std::vector<uint8_t> bgra(checker.size() * 4);
    std::memcpy(bgra.data(), checker.data(), bgra.size());
    const auto file = encodeTga(bgra.data(), 16, 16, false, true, false);
    Ref<Texture> tex;
    ASSERT_EQ(createTextureFromFileInMemoryEx(d, file.data(), file.size(), 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                              D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, tex.out()), D3D_OK);
    // A level count of 0 in the call above asks for the full chain: 16, 8, 4, 2 and 1 make five.
    EXPECT_EQ(tex->GetLevelCount(), 5u);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203020, 1.0f, 0);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetTexture(0, tex.get());
    // The slanted outline and coordinates up to 2 repeat the checker twice in each direction.
    const TLVertex v[4] = {{4, 4, 0.5f, 1, kWhite, 0, 0}, {60, 8, 0.5f, 1, kWhite, 2, 0},
                           {56, 44, 0.5f, 1, kWhite, 2, 2}, {8, 40, 0.5f, 1, kWhite, 0, 2}};
    d->SetFVF(gfxtest::kTLVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TLVertex)), D3D_OK);
    d->SetTexture(0, nullptr);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // With no texture bound, the band's alpha has to come from the vertex colour.
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    t->drawQuad(0, 20, 64, 28, 0x80FFFFFF);
    t->read();
    // Row 24 lies within the band, rows 20 to 27, and column 2 is left of the textured quad, so
    // only the clear colour is underneath.
    const uint32_t band = t->at(2, 24);
    // Green mixes 48 and 255 to about 151; the tolerance absorbs rounding and 0x80 being slightly
    // more than half of 255.
    EXPECT_NEAR(int((band >> 8) & 0xFF), (0x30 + 0xFF) / 2, 2);  // half of white over the clear colour
    const std::string path = (std::filesystem::current_path() / "textured_scene.png").string();
    ASSERT_TRUE(writePng(path, t->width, t->height, t->pixels.data()));
    // The file reads back as the same picture.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    Image img;
    ASSERT_EQ(decodeImage(bytes.data(), bytes.size(), img), D3D_OK);
    EXPECT_EQ(img.info.Width, 64u);
    // Byte 1 of pixel (2, 24) is green. PNG is lossless, so the comparison is exact.
    EXPECT_EQ(img.level(0, 0)[(24 * 64 + 2) * 4 + 1], uint8_t((band >> 8) & 0xFF));
}
