/** @file WidgetFactories.cpp The standard widgets' factories. */
#include "gui/widgets/WidgetFactories.h"

#include "gui/widgets/BorderPanelGuiElement.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/FlyPanelGuiElement.h"
#include "gui/widgets/PanelGuiElement.h"
#include "gui/widgets/PictTextGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "gui/widgets/ToolTipGuiElement.h"

#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/MultiLineTextGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"

namespace gui_elements {

// Builds a fresh list of factories, one push per widget type, and hands the whole list to the
// caller. The position in the list is the registration order, so a new widget type needs a line
// here at the place where it should register. Nothing is kept between calls: each call allocates
// new factories, and the returned vector is their sole owner.
std::vector<std::unique_ptr<GuiElementFactory>> makeWidgetFactories()
{
    std::vector<std::unique_ptr<GuiElementFactory>> factories;
    // The factories named after their widget add no members to ElementFactory, so they behave just
    // like the template instances pushed further down.
    factories.push_back(std::make_unique<PanelGuiElementFactory>());
    factories.push_back(std::make_unique<ButtonGuiElementFactory>());
    factories.push_back(std::make_unique<BorderPanelGuiElementFactory>());
    factories.push_back(std::make_unique<TextAreaGuiElementFactory>());
    factories.push_back(std::make_unique<TextBoxGuiElementFactory>());
    factories.push_back(std::make_unique<ScrollBarGuiElementFactory>());
    factories.push_back(std::make_unique<ElementFactory<CMultiStringGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<CPictTextGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<CListBoxGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<CCheckBoxGuiElement>>());
    // The combo box is the exception: its factory is a class nested in the widget, not a direct
    // ElementFactory instance.
    factories.push_back(std::make_unique<CComboBoxGuiElement::Factory>());
    factories.push_back(std::make_unique<ElementFactory<CFlyBorderPanelGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<CFlyPanelGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<ProgressBarGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<CTooltipGuiElement>>());
    factories.push_back(std::make_unique<ElementFactory<HyperTextGuiElement>>());
    // unique_ptr elements cannot be copied, so the list leaves by move or elision and the pointers
    // stay valid.
    return factories;
}

}  // namespace gui_elements
