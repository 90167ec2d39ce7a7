/** @file GuiStartup.cpp Start-up and shut-down order of the GUI toolkit and its widget factories. */
#include "gui/GuiStartup.h"

#include <fnmatch.h>

#include <memory>

#include "core/text/StringUtils.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/Files.h"

namespace gui_elements {

namespace {

// Owned here: the registry only maps type names to the factories.
struct Toolkit {
    std::unique_ptr<HotkeysManager> hotkeys;
    std::unique_ptr<GuiManager> registry;
    std::vector<std::unique_ptr<GuiElementFactory>> factories;
};

Toolkit& toolkit()
{
    static Toolkit t;
    return t;
}

}  // namespace

void uninitialize()
{
    Toolkit& t = toolkit();
    // Deleting an element goes through the factory of its type, which the registry holds only as a
    // raw pointer, so the factories must outlive this reset.
    t.registry.reset();
    t.factories.clear();
    t.hotkeys.reset();
}

GuiElement* createSubElement(const std::string& name, const std::string& templateName, GuiContainer* parent,
                             GuiElement* owner)
{
    GuiManager* registry = GuiManager::instance();
    if (!registry) return nullptr;
    // No type name is given, so the type comes from the template. The owner decides whether the
    // part is registered; parent, which may be another element, is only where it gets attached.
    GuiElement* element = registry->createPart(owner, name, templateName, std::string());
    if (element && parent) parent->addChild(element);
    return element;
}

void destroySubElement(GuiContainer* parent, GuiElement* child, GuiElement* owner)
{
    if (GuiManager* registry = GuiManager::instance()) registry->destroyPart(parent, child, owner);
}

std::vector<std::string> ListDirectory(const std::string& pattern, unsigned attributes)
{
    std::string folder(1, '.');
    std::string mask(pattern);
    const size_t cut = pattern.find_last_of("/\\");
    if (cut != std::string::npos) {
        // For "save/a*" cut is 4, giving folder "save" and mask "a*". For "/a*" cut is 0 and the
        // folder would come out empty, so the root is set by hand.
        folder.assign(pattern, 0, cut);
        if (cut == 0) folder.assign(1, '/');
        mask.assign(pattern, cut + 1, std::string::npos);
    }
    std::vector<std::string> names;
    for (const std::string& name : plat::listDirectory(folder)) {
        // FNM_PERIOD lets only a literal dot match a leading one, so "*" passes over names such as
        // ".cache".
        if (::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        if (attributes != 0) {
            std::string path(folder);
            path.push_back('/');
            path.append(name);
            const unsigned bits = plat::directoryExists(path) ? LD_DIRECTORY : plat::fileExists(path) ? LD_FILE : 0u;
            // An entry carries at most one bit, so asking for both (0x30) keeps nothing: a
            // directory gives 0x10 & 0x30 = 0x10.
            if ((bits & attributes) != attributes) continue;
        }
        names.push_back(name);
    }
    return names;
}

std::string IntToDecimalText(int value) { return StreamIntToString(value); }

}  // namespace gui_elements

bool initGuiManagers()
{
    using namespace gui_elements;
    Toolkit& t = toolkit();
    if (t.registry) return true;
    t.hotkeys = std::make_unique<HotkeysManager>();
    t.registry = std::make_unique<GuiManager>();
    for (std::unique_ptr<GuiElementFactory>& factory : makeWidgetFactories()) {
        // This raw pointer stays valid after the move below, which changes the owner but not the
        // factory's address.
        t.registry->registerFactory(factory.get());
        t.factories.push_back(std::move(factory));
    }
    return true;
}
