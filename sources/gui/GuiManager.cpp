/** @file GuiManager.cpp The element registry. */
#include "gui/GuiManager.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/diag/LogStream.h"
#include "gui/EventDispatcher.h"
#include "gui/GuiContainer.h"

namespace gui_elements {

namespace {

// Event handlers now running (main thread only); flushes wait while it is above 0.
int s_handlerDepth = 0;

// The template copy now running (main thread only). A template whose parts name the template
// itself, directly or around a loop, would copy without end: in depth, and, when two parts do,
// in breadth too (2^depth copies). A copy of a template already being copied is refused, the
// nesting is bounded, and so is what one outermost copy may make.
struct TemplateCopy {
    std::vector<const GuiElement*> templates;  ///< being copied, outermost first
    size_t made = 0;                           ///< elements made since the outermost copy began
    bool boundReported = false;
};
TemplateCopy s_copy;
// Templates already named in a WARNING, by name (a template's name is unique in its registry):
// each is named once while the registry lives, however often it is made.
std::set<std::string> s_reportedTemplates;
constexpr size_t kTemplateCopyDepthLimit = 64;
size_t s_templateElementLimit = GuiManager::kDefaultTemplateElementLimit;

void copyWarning(const GuiElement* templ, const std::string& what)
{
    if (!s_reportedTemplates.insert(templ->getName()).second) return;
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "GuiManager::copyFromTemplate: " << what;
    OCC::LogStream::endl(log);
}

}  // namespace

GuiManager::HandlerScope::HandlerScope() { ++s_handlerDepth; }

GuiManager::HandlerScope::~HandlerScope()
{
    if (--s_handlerDepth != 0) return;
    GuiManager* registry = GuiManager::instance();
    // The outermost handler is done: nothing can still be running inside a destroyed element.
    if (registry && (registry->m_flushWanted || !registry->m_pending.empty())) registry->flushNow();
}

GuiManager::~GuiManager()
{
    destroyAll(false);
    destroyAll(true);
    flushNow();
    s_reportedTemplates.clear();
}

// --- factories

void GuiManager::registerFactory(GuiElementFactory* factory)
{
    if (factory) m_factories[factory->getTypeName()] = factory;
}

void GuiManager::unregisterFactory(GuiElementFactory* factory)
{
    for (auto it = m_factories.begin(); it != m_factories.end();) {
        if (it->second == factory)
            it = m_factories.erase(it);
        else
            ++it;
    }
}

GuiElementFactory* GuiManager::getFactory(const std::string& typeName) const
{
    auto it = m_factories.find(typeName);
    return it == m_factories.end() ? nullptr : it->second;
}

void GuiManager::deleteElement(GuiElement* element)
{
    if (!element) return;
    GuiManager* registry = instance();
    GuiElementFactory* factory = registry ? registry->getFactory(element->getTypeName()) : nullptr;
    if (factory)
        factory->destroyElement(element);
    else
        delete element;
}

// --- creation

bool GuiManager::isNameTaken(const std::string& name) const
{
    return m_elements.count(name) != 0 || m_templates.count(name) != 0;
}

GuiElement* GuiManager::createElementRaw(const std::string& typeName, const std::string& name)
{
    GuiElementFactory* factory = getFactory(typeName);
    if (!factory || isNameTaken(name)) return nullptr;
    if (!s_copy.templates.empty() && ++s_copy.made > s_templateElementLimit) {
        if (!s_copy.boundReported) {
            s_copy.boundReported = true;
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "GuiManager::copyFromTemplate: making \"" << s_copy.templates.front()->getName() << "\" takes more than "
                << s_templateElementLimit << " elements; \"" << name << "\" and the rest are not made";
            OCC::LogStream::endl(log);
        }
        return nullptr;
    }
    GuiElement* element = factory->createElement(name);
    if (element) element->initialise();
    return element;
}

void GuiManager::setTemplateElementLimit(size_t elements) { s_templateElementLimit = elements; }

size_t GuiManager::templateElementLimit() { return s_templateElementLimit; }

GuiElement* GuiManager::createElement(const std::string& typeName, const std::string& name, bool isTemplate)
{
    GuiElement* element = createElementRaw(typeName, name);
    if (element) mapOf(isTemplate)[name] = element;
    return element;
}

GuiElement* GuiManager::createElementFromTemplate(const std::string& templateName, const std::string& typeName,
                                                  const std::string& name, bool isTemplate)
{
    if (templateName.empty()) return createElement(typeName, name, isTemplate);
    GuiElement* templ = getElement(templateName, true);
    if (!templ) return nullptr;
    GuiElement* element = createElement(typeName.empty() ? templ->getTypeName() : typeName, name, isTemplate);
    if (!element) return nullptr;
    element->setFlag(GEF_TEMPLATE, isTemplate);
    copyFromTemplate(element, templ);
    if (!isTemplate && GuiHost::current().getLocalise()) element->localizeTexts();
    return element;
}

void GuiManager::copyFromTemplate(GuiElement* element, GuiElement* templ)
{
    if (!element || !templ || element == templ) return;
    if (std::find(s_copy.templates.begin(), s_copy.templates.end(), templ) != s_copy.templates.end()) {
        copyWarning(templ, "template \"" + templ->getName() + "\" contains itself through its parts; \"" +
                               element->getName() + "\" is left as made");
        return;
    }
    if (s_copy.templates.size() >= kTemplateCopyDepthLimit) {
        copyWarning(templ, "templates nest deeper than " + std::to_string(kTemplateCopyDepthLimit) + " at \"" +
                               templ->getName() + "\"; \"" + element->getName() + "\" is left as made");
        return;
    }
    struct CopyScope {
        explicit CopyScope(const GuiElement* t) { s_copy.templates.push_back(t); }
        ~CopyScope()
        {
            s_copy.templates.pop_back();
            if (s_copy.templates.empty()) s_copy = TemplateCopy();
        }
    } scope(templ);
    templ->copyParametersTo(element);
    if (!element->isContainer() || !templ->isContainer()) return;
    auto* target = static_cast<GuiContainer*>(element);
    GuiManager* registry = instance();
    // A copy: cloning never changes the template, but the walk must not depend on that.
    const std::vector<GuiElement*> children = static_cast<GuiContainer*>(templ)->getChildren();
    for (GuiElement* child : children) {
        if (!child->isCloneable()) continue;
        GuiElement* clone = nullptr;
        if (element->isTemplate()) {
            clone = registry ? registry->createElementRaw(child->getTypeName(), child->getName()) : nullptr;
            if (clone) clone->setFlag(GEF_TEMPLATE, true);
        } else if (registry) {
            clone = registry->createElement(child->getTypeName(), element->getName() + "/" + child->getName(), false);
        }
        if (!clone) continue;  // name taken or type unknown: this child is skipped
        target->addOwnedChild(clone);
        copyFromTemplate(clone, child);
        target->addChild(clone);
    }
}

GuiElement* GuiManager::getElement(const std::string& name, bool isTemplate) const
{
    const auto& map = mapOf(isTemplate);
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

bool GuiManager::findElements(const std::string& text, std::vector<GuiElement*>& list) const
{
    for (const auto& [name, element] : m_elements)
        if (name.find(text) != std::string::npos) list.push_back(element);
    return !list.empty();
}

// --- widget parts

GuiElement* GuiManager::createPart(GuiElement* owner, const std::string& name, const std::string& templateName,
                                   const std::string& typeName)
{
    if (owner && owner->isTemplate()) {
        GuiElement* templ = nullptr;
        std::string type = typeName;
        if (!templateName.empty()) {
            templ = getElement(templateName, true);
            if (!templ) return nullptr;
            type = templ->getTypeName();
        }
        GuiElement* part = createElementRaw(type, name);
        if (!part) return nullptr;
        part->setFlag(GEF_TEMPLATE, true);
        if (templ) copyFromTemplate(part, templ);
        return part;
    }
    if (!templateName.empty()) return createElementFromTemplate(templateName, "", name, false);
    return createElement(typeName, name, false);
}

GuiElement* GuiManager::createChildElement(GuiElement* parent, const std::string& templateName,
                                           const std::string& typeName, const std::string& shortName,
                                           GuiContainer* attachTo)
{
    if (!parent) return nullptr;
    GuiElement* child = createPart(parent, parent->getName() + "/" + shortName, templateName, typeName);
    if (!child) return nullptr;
    // Not cloneable: instantiating the parent's template makes the part afresh.
    child->setCloneable(false);
    if (attachTo) attachTo->addChild(child);
    return child;
}

void GuiManager::destroyPart(GuiContainer* parent, GuiElement* child, GuiElement* owner)
{
    if (!child) return;
    if (parent) parent->removeChild(child->getName());
    if (owner && owner->isTemplate()) {
        if (GuiContainer* p = child->getParent()) p->removeChild(child->getName());
        child->destroyChildren();
        deleteElement(child);
    } else {
        destroyElementByName(child->getName());
    }
}

void GuiManager::detachAndDestroyChild(GuiElement* child, GuiElement* owner)
{
    if (child) destroyPart(child->getParent(), child, owner);
}

// --- destruction

void GuiManager::destroyElement(GuiElement* element, bool isTemplate)
{
    if (element) destroyElementByName(element->getName(), isTemplate);
}

void GuiManager::destroyElementByName(const std::string& name, bool isTemplate)
{
    auto& map = mapOf(isTemplate);
    auto it = map.find(name);
    if (it == map.end()) return;
    GuiElement* element = it->second;
    EventDispatcher::forgetTargetEverywhere(element);
    element->destroyChildren();
    if (GuiContainer* parent = element->getParent())
        parent->removeChild(element->getName());
    else if (ElementOverlay* overlay = element->getOverlay())
        overlay->removeRoot(element);
    element->setParent(nullptr, nullptr);
    // destroyChildren may have changed the map: look the name up again.
    map.erase(name);
    // Only a mapped element gets here, and it has just left its map: it waits once.
    m_pending.push_back(element);
}

bool GuiManager::isPendingDelete(const GuiElement* element) const
{
    return std::find(m_pending.begin(), m_pending.end(), element) != m_pending.end();
}

void GuiManager::flushPendingDeletes()
{
    if (s_handlerDepth > 0) {
        m_flushWanted = true;
        return;
    }
    flushNow();
}

void GuiManager::flushNow()
{
    m_flushWanted = false;
    // Deleting one element may destroy others (a container's lighting child): loop until none wait.
    while (!m_pending.empty()) {
        std::vector<GuiElement*> batch;
        batch.swap(m_pending);
        for (GuiElement* element : batch) deleteElement(element);
    }
}

void GuiManager::destroyAll(bool isTemplate)
{
    auto& map = mapOf(isTemplate);
    while (!map.empty()) destroyElementByName(map.begin()->first, isTemplate);
    flushPendingDeletes();
}

}  // namespace gui_elements
