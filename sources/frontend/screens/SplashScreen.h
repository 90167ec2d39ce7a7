/** @file SplashScreen.h The loading screen: a picture, a quotation and a progress bar drawn while a level loads. */
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gui_elements {
class Overlay;
}

/**
 * The loading screen, one process-wide state over the overlay "SplashOverlay": the background
 * picture ("LoadingBack" + n + ".dds", chosen at random or by name) in the panel "SplashPanel", a
 * quotation ("IDS_SPLASH_QUOTE_" + n, body and source) in "SplashOverlay/Text", the stage the load
 * is in (a text of the string table) in "SplashOverlay/Stage", the progress in
 * "SplashOverlay/Progress", and a black veil "SplashOverlay/Fade" whose opacity fades the screen in
 * from black and out to black.
 *
 * A long load drives the bar: setSteps gives the increments, each nextStep adds the next one and
 * draws a frame at once (the run loop is blocked meanwhile); setProgress sets the bar directly.
 * A fade draws frames until the veil is clear (or black), at most kFadeLimitMs of clock time.
 *
 * Main thread only.
 */
namespace SplashScreen {

/// Draws one frame of the interface with the loading screen on top (installed by the front end).
using FrameDrawer = std::function<void(gui_elements::Overlay* overlay)>;
void setFrameDrawer(FrameDrawer drawer);

/// The longest a fade may take, in milliseconds of clock time.
constexpr unsigned kFadeLimitMs = 1000;

/// Counts the quotations and finds the pictures, once.
void init();
void collectBackgrounds();
void chooseBackground(const std::string& name);
/// Shows the screen (the mode has no effect); with a name, that picture and no quotation.
void show(int mode, const std::string& name);
void setSteps(const std::string& text);
/// Adds the next increment (nothing once they are used up) and draws a frame; the key names the
/// stage, whose text (when the string table has one) the screen shows from then on.
void nextStep(const std::string& textKey);
/// Sets (or with add, changes) the bar, stopping at 0.95 unless allowFull, and draws a frame.
bool setProgress(float value, bool add = false, bool allowFull = false);
/// The same, with the text of the stage the load is in shown over the bar.
bool setProgress(float value, const std::wstring& stage, bool add = false, bool allowFull = false);
/// Fills the bar, draws a last frame and hides the screen, releasing its picture.
void hide();
/// Starts a fade: out of black (step < 0, the veil starts black) or to black (step > 0).
void startFade(float stepSize);
/// Runs the fade loop until the veil is clear or black (or the time limit passes).
void fade(bool withMusic, float stepSize);
void renderFrame();
bool isVisible();
gui_elements::Overlay* getOverlay();
const std::vector<std::string>& getBackgrounds();
/// The text of the stage the load is in, shown over the bar ("SplashOverlay/Stage"); empty hides it.
void setText(const std::wstring& text);
const std::wstring& getText();

// What the screen holds (for the game and its tests).
float getProgress();
float getFade();
int getQuoteCount();
int getCurrentBackground();
size_t getStepsLeft();
int getFramesDrawn();
/// Forgets everything (the next init starts afresh).
void reset();

}  // namespace SplashScreen
