/** @file main.cpp A window in which the game's cursor follows the mouse and every key and click is printed (see README.md). */

#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "core/attr/AttrXml.h"
#include "core/diag/LogStream.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "platform/input/InputSystem.h"
#include "platform/keycodes.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens a window, feeds keyboard and mouse events to printing callbacks, and draws the current
// cursor picture as a quad in each frame. Number keys pass from the keyboard callback to the
// cursor factory, which works through the host that main also asks to draw. Without --shot the
// loop runs until Esc is typed. With it, a fixed script of injected input runs for four frames and
// the last presented picture is written as a PNG.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kCursorSize = 32.0f;

/// Warnings and errors go to stderr: a missing picture or a bad binding says why there.
struct StderrLog : OCC::LogStream::Observer {
    void onLogEntry(const std::string& level, const std::string& text) override
    {
        if (level == "WARNING" || level == "ERROR") std::fprintf(stderr, "%s: %s\n", level.c_str(), text.c_str());
    }
};

/**
 * The cursor overlay as a plain textured quad: a material name is taken as the name of a picture
 * under Textures/Cursors. The game's interface draws the real overlay.
 */
class QuadCursorHost : public CursorOverlayHost {
public:
    QuadCursorHost(gfx::Device* device, std::string dataFolder) : m_device(device), m_data(std::move(dataFolder)) {}

    void prepareCursorOverlay(const std::string&, int) override {}
    void createCursorElement(const std::string&, const std::string&) override {}
    // The picture is looked up at once, so a name without a picture leaves a null texture and
    // draw() then shows nothing.
    void setCursorMaterial(const std::string& material) override { m_texture = texture(material); }
    void setCursorPosition(float x, float y) override
    {
        m_x = x;
        m_y = y;
    }
    void setCursorWidth(float width) override { m_width = width; }
    void setCursorHeight(float height) override { m_height = height; }
    void hideDeviceCursor() override {}

    void draw()
    {
        if (!m_texture) return;
        struct Vertex {
            float x, y, z, rhw, u, v;
        };
        // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels
        // up with pixels: x = 100 and width 32 give edges 99.5 and 131.5, which cover pixels 100
        // to 131.
        const float l = m_x - 0.5f, t = m_y - 0.5f, r = l + m_width, b = t + m_height;
        // The corners are already in screen space, hence rhw = 1, and follow triangle strip order:
        // top left, top right, bottom left, bottom right.
        const Vertex quad[4] = {{l, t, 0, 1, 0, 0}, {r, t, 0, 1, 1, 0}, {l, b, 0, 1, 0, 1}, {r, b, 0, 1, 1, 1}};
        m_device->SetRenderState(gfx::D3DRS_ZENABLE, 0);
        m_device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        m_device->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
        m_device->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
        m_device->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
        m_device->SetTexture(0, m_texture);
        m_device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
        m_device->SetFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1);
        m_device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->SetTexture(0, nullptr);
    }

private:
    // Loads a picture on first use and answers from the map afterwards. A failed load is stored as
    // a null entry too, so a missing picture is reported once per name and its file isn't tried
    // again.
    gfx::Texture* texture(const std::string& material)
    {
        auto it = m_textures.find(material);
        if (it != m_textures.end()) return it->second.get();
        gfx::Ref<gfx::Texture> tex;
        std::string bytes;
        const std::string path = m_data + "/Textures/Cursors/" + material + ".tga";
        if (!plat::readFile(path, bytes) ||
            gfx::FAILED(gfx::createTextureFromFileInMemoryEx(m_device, bytes.data(), bytes.size(), 0, 0, 1, 0,
                                                             gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, 1, 1, 0,
                                                             nullptr, tex.out())))
            std::fprintf(stderr, "inputviewer: no picture \"%s\"\n", path.c_str());
        return (m_textures[material] = std::move(tex)).get();
    }

    gfx::Device* m_device;
    std::string m_data;
    std::map<std::string, gfx::Ref<gfx::Texture>> m_textures;
    // Borrowed from m_textures, which keeps the reference; entries are never erased, so the
    // pointer stays good as long as the host lives.
    gfx::Texture* m_texture = nullptr;
    float m_x = 0, m_y = 0, m_width = kCursorSize, m_height = kCursorSize;
};

std::string describe(const input_events::KeyEvent& e)
{
    // A key without a name is printed as "-", so the columns keep their place.
    const std::string name = plat::keyNameOf(e.keyCode);
    char text[160];
    std::snprintf(text, sizeof text, "key %d %-9s code %3d (%s) char %04X mods %d after %u ms", e.id,
                  e.id == input_events::KEY_PRESSED ? "pressed" : e.id == input_events::KEY_RELEASED ? "released" : "typed",
                  e.keyCode, name.empty() ? "-" : name.c_str(), unsigned(e.character), e.modifiers, e.time);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = "data", shot;
    // The frame counter starts at 0 and is compared for inequality, so -1 sets no limit, while 4
    // runs frames 0 to 3.
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        // A trailing --shot without a file name fails this test and ends in the usage message,
        // because it starts with a dash.
        if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
            shot = argv[++i];
            frames = 4;
        } else if (argv[i][0] != '-') {
            data = argv[i];
        } else {
            std::fprintf(stderr, "usage: inputviewer [data folder] [--shot output.png]\n");
            return 2;
        }
    }
    StderrLog log;
    OCC::LogStream::addObserver(&log);

    std::unique_ptr<gfx::Window> window = gfx::Window::create("inputviewer: Esc ends, 1-9 and 0 choose the cursor", kWidth, kHeight, shot.empty());
    gfx::Ref<gfx::Direct3D> d3d;
    gfx::Ref<gfx::Device> device;
    if (window) d3d.reset(gfx::Direct3D::create());
    gfx::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = true;
    pp.PresentationInterval = gfx::D3DPRESENT_INTERVAL_ONE;
    // d3d is also null when the window could not be created, so this one test covers all three
    // steps.
    if (!d3d || gfx::FAILED(d3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window.get(),
                                              gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device.out()))) {
        std::fprintf(stderr, "inputviewer: no OpenGL 3.3 device (try SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }

    // Declared after the device, so its cached textures are released before the device is.
    QuadCursorHost host(device.get(), data);
    AttrHolder params = AttrHolder::createObject("GameParams");
    if (AttrHolder cursors = Attr::loadFromFile(data + "/xmlFiles/Cursors.xml", "")) params.addAttribute(cursors.asAttribute());
    // Ordered like the number row: the entry is the key code minus DIK_1. DIK_0 directly follows
    // DIK_9, so key 1 picks entry 0 and key 0 picks entry 9.
    const char* const kinds[] = {"default", "move", "attack", "attack_game", "rotate", "patrol", "go_to_house",
                                 "go_to_trench", "artilerry_support", "air_b_support"};
    bool quit = false;
    {
        // The inner scope ends the input and the cursor factory while the host and device they
        // work with still exist. The input is declared second and so goes first, as its keyboard
        // callback refers to the factory.
        CMouseCursorFactory cursors(params, &host);
        CDirectInput8 input;
        input.createDirectInput(nullptr);
        input.createKeyboard(nullptr, [&](input_events::KeyEvent& e) {
            // Presses are printed only when their time exceeds 200 ms; releases and typed events
            // are always printed. A press at 150 ms therefore stays silent.
            if (e.id != input_events::KEY_PRESSED || e.time > 200) std::printf("%s\n", describe(e).c_str());
            // The flag is read at the loop head, so the current frame is still drawn and
            // presented.
            if (e.id == input_events::KEY_TYPED && e.keyCode == DIK_ESCAPE) quit = true;
            if (e.id == input_events::KEY_TYPED && e.keyCode >= DIK_1 && e.keyCode <= DIK_0)
                std::printf("cursor \"%s\": %s\n", kinds[e.keyCode - DIK_1], cursors.setCursor(kinds[e.keyCode - DIK_1]) ? "shown" : "unknown");
        });
        input.createMouse(nullptr, 300, [&](input_events::MouseEvent& e) {
            // Moves would flood the output, and the drawn cursor shows them anyway.
            if (e.id == input_events::MOUSE_MOVED) return;
            std::printf("mouse %d button %d clicks %d at %.0f, %.0f, %.0f mods %d\n", e.id, e.button, e.clickCount,
                        e.position.x, e.position.y, e.position.z, e.modifiers);
        });
        input.acquire();
        input.loadKeyBindings(data + "/xmlFiles/KeyBinds.xml");
        input.fitMouseToScreen(kWidth, kHeight);
        cursors.setCursor("default");
        cursors.setPosition(input.mouse().CurPos);

        for (int frame = 0; !quit && frame != frames; ++frame) {
            plat::input::InputSystem& devices = *input.getInputSystem();
            if (!shot.empty()) {
                // A scripted hand: the mouse goes up and to the left, then an attack cursor is chosen.
                devices.injectMouseMotion(-40, -30, plat::processMs());
                // Press and release fall in separate frames, and frame 3 remains to draw the
                // result. Key 3 maps to entry 2, "attack", once its typed event arrives.
                if (frame == 1) devices.injectKey(DIK_3, true, plat::processMs());
                if (frame == 2) devices.injectKey(DIK_3, false, plat::processMs());
            }
            devices.pumpSdlEvents();
            input.update();
            device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF507050, 1.0f, 0);
            device->BeginScene();
            host.draw();
            device->EndScene();
            device->Present();
            // The scripted run needs no pacing and skips the pause.
            if (shot.empty()) plat::sleepMs(15);
        }
        input.release();
    }
    int status = 0;
    if (!shot.empty()) {
        std::vector<uint8_t> bgra;
        uint32_t w = 0, h = 0;
        // The PNG is written only if reading back the presented frame succeeded; either failure
        // gives exit code 1.
        status = device->readPresented(bgra, w, h) && gfx::writePng(shot, w, h, bgra.data()) ? 0 : 1;
        if (status) std::fprintf(stderr, "inputviewer: the frame could not be written to \"%s\"\n", shot.c_str());
    }
    // The log stream was given the address of a local object, so it is taken out before that
    // object goes away.
    OCC::LogStream::removeObserver(&log);
    return status;
}
