/** @file WidgetFactories.h The factories of the standard widgets, in the order GUI start-up registers them. */
#pragma once

#include <memory>
#include <vector>

#include "gui/GuiElement.h"
#include "gui/widgets/BorderPanelGuiElement.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/PanelGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"

namespace gui_elements {

// The base widgets have factory classes of their own name; the others use ElementFactory of their class.
class PanelGuiElementFactory final : public ElementFactory<PanelGuiElement> {};
class ButtonGuiElementFactory final : public ElementFactory<ButtonGuiElement> {};
class BorderPanelGuiElementFactory final : public ElementFactory<BorderPanelGuiElement> {};
class TextAreaGuiElementFactory final : public ElementFactory<TextAreaGuiElement> {};
class TextBoxGuiElementFactory final : public ElementFactory<TextBoxGuiElement> {};
class ScrollBarGuiElementFactory final : public ElementFactory<ScrollBarGuiElement> {};

/// One new factory per standard widget type, in the order start-up registers them.
std::vector<std::unique_ptr<GuiElementFactory>> makeWidgetFactories();

}  // namespace gui_elements
