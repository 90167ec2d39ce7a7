/** @file WidgetFactories.h The factories of the standard widgets, in the order GUI start-up registers them. */
#pragma once

#include <memory>
#include <vector>

#include "gui/GuiElement.h"

namespace gui_elements {

/// One new factory per standard widget type.
std::vector<std::unique_ptr<GuiElementFactory>> makeWidgetFactories();

}  // namespace gui_elements
