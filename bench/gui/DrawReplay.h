/** @file DrawReplay.h The floor of an interface frame: the draws it made, replayed straight on the recording device. */
#pragma once

#include <algorithm>
#include <vector>

#include "GuiRecordingDevice.h"

namespace guibench {

using guitest::GuiRecordingDevice;

/// Keeps one frame's draws and issues them again with no element walked or sorted.
struct DrawReplay {
    std::vector<GuiRecordingDevice::Draw> frame;
    std::vector<gui_elements::GuiVertex> vertices;

    explicit DrawReplay(const GuiRecordingDevice& device) : frame(device.draws)
    {
        size_t most = 0;
        for (const auto& d : frame) most = std::max<size_t>(most, size_t(d.primitives) * 3 + 2);
        vertices.resize(most);
    }
    void operator()(GuiRecordingDevice& device) const
    {
        device.draws.clear();
        for (const auto& d : frame)
            device.drawPrimitiveUP(d.type, d.primitives, vertices.data(), sizeof(gui_elements::GuiVertex));
    }
};

}  // namespace guibench
