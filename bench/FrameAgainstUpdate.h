/** @file FrameAgainstUpdate.h A frame of the running program timed beside its floor: with the render, the update alone; the update, the window's events polled. */
#pragma once

#include <SDL.h>

#include "SideBySide.h"

namespace bench {

/// `app` has Update(ms) and Render(); `render` says whether the project side draws too.
template <class App>
void frameAgainstUpdate(benchmark::State& state, App& app, bool render)
{
    sideBySide(
        state,
        [&] {
            app.Update(1);
            if (render) app.Render();
        },
        [&] {
            if (render) {
                app.Update(1);
                return;
            }
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
        });
}

}  // namespace bench
