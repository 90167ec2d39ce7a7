/** @file GuiStartup.h Bringing the GUI toolkit up and down, widget parts, and two small helpers. */
#pragma once

#include <string>
#include <vector>

namespace gui_elements {

class GuiContainer;
class GuiElement;

/// Tears the toolkit down: the registry first (every element dies while the factories
/// exist), then the factories, then the managers; absent ones are skipped.
void uninitialize();

/// A part of the widget owner named name, from the template templateName. Under a
/// template owner it is an unregistered template element; otherwise it is registered.
/// Added to parent when given. Null when the template or type is unknown or the name taken.
GuiElement* createSubElement(const std::string& name, const std::string& templateName, GuiContainer* parent,
                             GuiElement* owner);
/// Removes child from parent (when given) and destroys it: at once under a template owner,
/// else through the registry.
void destroySubElement(GuiContainer* parent, GuiElement* child, GuiElement* owner);

/// Attribute bits of ListDirectory entries.
enum : unsigned { LD_DIRECTORY = 0x10, LD_FILE = 0x20 };
/// Names (without folder) of the entries matching a pattern such as "save\*" ('*' and '?',
/// letters in any case); with attributes not 0, only entries having all of those bits.
std::vector<std::string> ListDirectory(const std::string& pattern, unsigned attributes);
/// The value in decimal ("-25").
std::string IntToDecimalText(int value);

}  // namespace gui_elements

/// Creates the GUI's managers in order (hot keys, element registry) and registers one
/// factory per widget type. True when the toolkit is up (also when it already was).
bool initGuiManagers();
