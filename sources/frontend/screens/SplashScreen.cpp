/** @file SplashScreen.cpp The loading screen's pictures, quotation, progress steps, fades and frames. */
#include "frontend/screens/SplashScreen.h"

#include "app/CBrenmoor.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringTable.h"
#include "frontend/FrontEndElements.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "platform/Clock.h"
#include "render/device/Texture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace SplashScreen {

namespace {

constexpr const char* kOverlay = "SplashOverlay";
constexpr const char* kFadeMaterial = "splash_fade";

// Shared by every function of the namespace. A quoteCount of -1 means init has not counted yet, a
// currentBackground of -1 means no picture is held, and steps is a queue that nextStep consumes
// from the front.
struct State {
    std::vector<std::string> backgrounds;
    int currentBackground = -1;
    int quoteCount = -1;
    std::vector<float> steps;
    float fade = 0.0f;
    bool fadingOut = false;  ///< coming out of black
    bool fadingIn = false;   ///< going to black
    bool shown = false;
    int framesDrawn = 0;
    std::wstring stage;
    FrameDrawer drawer;
};

State& state()
{
    // Built on the first call, so it does not depend on the order in which the program's statics
    // are set up.
    static State s;
    return s;
}

gui_elements::ProgressBarGuiElement* progressBar()
{
    return dynamic_cast<gui_elements::ProgressBarGuiElement*>(FrontEndElement("SplashOverlay/Progress"));
}

gui_elements::TextureUnit* firstUnit(gui_elements::Material* material)
{
    gui_elements::Technique* technique = material ? material->getTechnique(0) : nullptr;
    gui_elements::Pass* pass = technique ? technique->getPass(0) : nullptr;
    return pass ? pass->getTextureUnit(0) : nullptr;
}

void releaseTexture(const std::string& name)
{
    if (CTextureContainer* textures = CTextureContainer::getInstance()) textures->removeByName(name);
}

/// The veil's opacity follows the fade.
void applyFade()
{
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    gui_elements::Material* material = materials ? materials->getMaterial(kFadeMaterial) : nullptr;
    gui_elements::Technique* technique = material ? material->getTechnique(0) : nullptr;
    if (gui_elements::Pass* pass = technique ? technique->getPass(0) : nullptr) pass->m_diffuse.a = state().fade;
    if (gui_elements::GuiElement* veil = FrontEndElement("SplashOverlay/Fade")) {
        // Hidden only at exactly 0, so a fade that stops at 0.005 leaves the veil up until hide
        // sets the value to 0.
        if (state().fade > 0.0f) veil->show();
        else veil->hide();
    }
}

void updateMedia()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (MediaCenter* media = MediaCenter::getInstance()) media->update(app ? app->GetFrameStep() : 0.0f);
}

}  // namespace

void setFrameDrawer(FrameDrawer drawer) { state().drawer = std::move(drawer); }

void init()
{
    State& s = state();
    // Runs once: after the first call quoteCount is 0 or more, even when no quotation exists.
    // reset puts it back to -1, which lets init run again.
    if (s.quoteCount != -1 || !s.backgrounds.empty()) return;
    s.currentBackground = -1;
    // Quotations are numbered from 1 without gaps: with 1, 2 and 4 in the table the count is 2.
    s.quoteCount = 0;
    while (globalTextRecords().hasTitle("IDS_SPLASH_QUOTE_" + std::to_string(s.quoteCount + 1))) ++s.quoteCount;
    collectBackgrounds();
}

// Appends without clearing the list, so a second call would enter the same pictures again; the
// guard in init prevents that.
void collectBackgrounds()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return;
    for (int n = 1;; ++n) {
        const std::string name = "LoadingBack" + std::to_string(n) + ".dds";
        // The first missing number ends the search, so the pictures must be numbered without gaps.
        if (!textures->GetTexture(name)) break;
        state().backgrounds.push_back(name);
        // The texture was fetched only to learn that it exists; the list keeps just the name.
        releaseTexture(name);
    }
}

void chooseBackground(const std::string& name)
{
    State& s = state();
    if (s.currentBackground >= 0 && size_t(s.currentBackground) < s.backgrounds.size())
        releaseTexture(s.backgrounds[size_t(s.currentBackground)]);
    // Cleared before the early returns below, so that a picture already released is not released a
    // second time.
    s.currentBackground = -1;
    gui_elements::GuiElement* panel = FrontEndElement("SplashPanel");
    if (!panel) return;
    int index;
    if (!name.empty()) {
        auto it = std::find(s.backgrounds.begin(), s.backgrounds.end(), name);
        // A picture named by the caller joins the list and can later be drawn at random too.
        // insert returns the new element's position, which stays right when the vector
        // reallocates.
        if (it == s.backgrounds.end()) it = s.backgrounds.insert(s.backgrounds.end(), name);
        index = int(it - s.backgrounds.begin());
    } else {
        if (s.backgrounds.empty()) return;
        index = RandomGenerator::next() % int(s.backgrounds.size());
    }
    if (gui_elements::TextureUnit* unit = firstUnit(panel->getMaterial())) {
        unit->setTextureName(s.backgrounds[size_t(index)]);
        unit->m_addressMode = gui_elements::d3dv::TADDRESS_CLAMP;
    }
    s.currentBackground = index;
}

void show(int, const std::string& name)
{
    State& s = state();
    // The display keeps its mode: the profile's mode was applied when the profile became current.
    if (gui_elements::GuiElement* back = FrontEndElement("SplashPanel_Back")) {
        back->setMetricsMode(gui_elements::GMM_RELATIVE);
        back->setPosition(0.0f, 0.0f);
        back->setDimensions(1.0f, 1.0f);
    }
    gui_elements::Overlay* overlay = getOverlay();
    // A screen that is already up keeps its picture, quotation and progress.
    if (!overlay || overlay->isVisible()) return;
    overlay->show();
    s.shown = true;
    chooseBackground(name);
    if (gui_elements::GuiElement* text = FrontEndElement("SplashOverlay/Text")) {
        if (!name.empty()) {
            text->hide();
        } else {
            std::wstring quote = L"No message";
            if (s.quoteCount > 0) {
                // The keys start at 1, hence the added 1: with 5 quotations a random 12 gives 12 %
                // 5 + 1 = 3.
                const std::string key = "IDS_SPLASH_QUOTE_" + std::to_string(RandomTable::nextInt() % s.quoteCount + 1);
                std::wstring body = GetRecordText(key);
                while (!body.empty() && (body.back() == L'\n' || body.back() == L'\r')) body.pop_back();
                quote = body + L" (" + GetRecordTitle(key) + L")";
            }
            text->setCaption(quote);
            text->show();
        }
    }
    applyFade();
    // Besides emptying the bar this draws the first frame, so it comes after the picture, text and
    // veil are set.
    setProgress(0.0f, false, false);
}

void setSteps(const std::string& text)
{
    State& s = state();
    // Steps left over from an earlier load are dropped. "0.1 0.25 0.4" gives three steps; a word
    // that is no number counts as a step of 0.
    s.steps.clear();
    std::istringstream words(text);
    for (std::string word; words >> word;) s.steps.push_back(std::strtof(word.c_str(), nullptr));
}

void nextStep(const std::string& textKey)
{
    State& s = state();
    // Once the steps are used up, further calls do nothing: no text, no frame, no media update.
    if (s.steps.empty()) return;
    // A stage the string table has no text for keeps the text of the last one.
    if (HasString(textKey)) setText(GetString(textKey));
    const float increment = s.steps.front();
    if (gui_elements::ProgressBarGuiElement* bar = progressBar()) bar->setProgress(increment, true, true);
    renderFrame();
    updateMedia();
    // Removed after the frame is drawn, so a frame drawer that asks getStepsLeft still counts the
    // step in progress.
    s.steps.erase(s.steps.begin());
}

bool setProgress(float value, bool add, bool allowFull)
{
    if (gui_elements::ProgressBarGuiElement* bar = progressBar()) bar->setProgress(value, add, allowFull);
    renderFrame();
    updateMedia();
    return true;
}

bool setProgress(float value, const std::wstring& stage, bool add, bool allowFull)
{
    // Set first, so that the frame drawn by the call below already shows the new stage.
    setText(stage);
    return setProgress(value, add, allowFull);
}

void hide()
{
    State& s = state();
    // One last frame with a full bar is drawn before the overlay goes away.
    if (gui_elements::ProgressBarGuiElement* bar = progressBar()) bar->setProgress(1.0f, false, true);
    renderFrame();
    updateMedia();
    if (gui_elements::Overlay* overlay = getOverlay(); overlay && overlay->isVisible()) overlay->hide();
    s.shown = false;
    setText(std::wstring());  // the next load names its own stages
    s.fade = 0.0f;
    s.fadingIn = s.fadingOut = false;
    applyFade();
    if (s.currentBackground >= 0 && size_t(s.currentBackground) < s.backgrounds.size())
        releaseTexture(s.backgrounds[size_t(s.currentBackground)]);
    s.currentBackground = -1;
}

// Only sets the starting value and direction: a negative step starts black and clears, any other
// starts clear and darkens. fade does the moving and returns at once without a flag set here.
void startFade(float stepSize)
{
    State& s = state();
    if (stepSize < 0.0f) {
        s.fade = 1.0f;
        s.fadingOut = true;
    } else {
        s.fade = 0.0f;
        s.fadingIn = true;
    }
    applyFade();
}

// Blocks until the fade ends, drawing its own frames. stepSize needs the same sign as in
// startFade, because each sign clears only its own flag and the loop would otherwise not end.
void fade(bool withMusic, float stepSize)
{
    State& s = state();
    MediaCenter* media = MediaCenter::getInstance();
    BackgroundMusic* music = media ? media->mBackground.get() : nullptr;
    if (music) music->setFlag(BGM_FADE_BY_POSITION, false);
    const uint32_t start = plat::processMs();
    // Each frame is computed from this fixed start and not from the previous value, so rounding
    // errors do not add up.
    const float from = s.fade;
    int frames = 0;
    while (s.fadingOut || s.fadingIn) {
        renderFrame();
        ++frames;
        // A step per frame drawn, but never slower than the time limit allows: slow frames move the
        // veil by the clock instead, so a fade never takes longer than kFadeLimitMs.
        const float byFrames = std::fabs(stepSize) * float(frames);
        const float byClock = float(plat::processMs() - start) / float(kFadeLimitMs);
        // With a step of 0.05, four frames give 0.2; if half of kFadeLimitMs has passed by then,
        // the clock's 0.5 wins.
        const float moved = std::max(byFrames, byClock);
        s.fade = std::clamp(stepSize > 0.0f ? from + moved : from - moved, 0.0f, 1.0f);
        // The margin of 0.01 keeps rounding just short of the end from costing another frame. A
        // step of 0.3 gives 0.3, 0.6, 0.9 and then 1.2 clamped to 1, ending after four frames.
        if (stepSize > 0.0f && s.fade > 0.99f) s.fadingIn = false;
        if (stepSize < 0.0f && s.fade < 0.01f) s.fadingOut = false;
        // A zero step has no end to reach, so it stops after one frame.
        if (stepSize == 0.0f) s.fadingIn = s.fadingOut = false;
        applyFade();
        if (withMusic && media) media->updateMusic();
    }
    if (music) music->setFlag(BGM_FADE_BY_POSITION, true);
}

void renderFrame()
{
    State& s = state();
    // Counted even when no drawer is set.
    ++s.framesDrawn;
    if (s.drawer) s.drawer(getOverlay());
}

bool isVisible()
{
    gui_elements::Overlay* overlay = getOverlay();
    return overlay && overlay->isVisible();
}

gui_elements::Overlay* getOverlay() { return FrontEndOverlay(kOverlay); }

const std::vector<std::string>& getBackgrounds() { return state().backgrounds; }

void setText(const std::wstring& text)
{
    // Kept even when the overlay has no such line, so getText still returns it.
    state().stage = text;
    if (gui_elements::GuiElement* line = FrontEndElement("SplashOverlay/Stage")) {
        line->setCaption(text);
        if (text.empty()) line->hide();
        else line->show();
    }
}

const std::wstring& getText() { return state().stage; }

float getProgress()
{
    const gui_elements::ProgressBarGuiElement* bar = progressBar();
    return bar ? bar->getProgress() : 0.0f;
}
float getFade() { return state().fade; }
int getQuoteCount() { return state().quoteCount; }
int getCurrentBackground() { return state().currentBackground; }
size_t getStepsLeft() { return state().steps.size(); }
int getFramesDrawn() { return state().framesDrawn; }

void reset()
{
    // The drawer is carried across because the fresh State would drop it, and renderFrame would
    // then draw nothing.
    FrameDrawer drawer = std::move(state().drawer);
    state() = State();
    state().drawer = std::move(drawer);
}

}  // namespace SplashScreen
