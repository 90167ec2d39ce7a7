/** @file GuiManager.h The element registry: creation by type name, global names, templates, deferred deletion. */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "gui/GuiElement.h"

namespace gui_elements {

class GuiContainer;

/**
 * The one registry of GUI elements. Elements are created by type name through the
 * factories GUI start-up registers; every named element and every template is kept in
 * one of two maps, and a name is taken at most once across both. Game code reaches its
 * widgets by their full names here.
 *
 * Destroying an element unlinks it at once (from its maps, its parent, its overlay and
 * the event dispatchers) and deletes it at the next flush, so an element may be
 * destroyed from inside its own event handler. While a HandlerScope is alive (the
 * dispatcher keeps one around every event) a flush waits; when the outermost scope
 * ends, whatever waits is deleted, so elements destroyed by handlers never pile up.
 *
 * Owns: every registered element and template and the elements waiting for deletion.
 * The factories are owned by GUI start-up.
 */
class GuiManager : public OCC::Singleton<GuiManager> {
public:
    GuiManager() = default;
    /// Destroys every element, then every template, flushing after each.
    ~GuiManager() override;

    static GuiManager* instance() { return getInstance(); }

    /// Maps the factory's type name to it (replacing an earlier factory of that name).
    void registerFactory(GuiElementFactory* factory);
    /// Drops a factory's mapping (start-up does this before deleting it).
    void unregisterFactory(GuiElementFactory* factory);
    GuiElementFactory* getFactory(const std::string& typeName) const;
    const std::map<std::string, GuiElementFactory*>& getFactories() const { return m_factories; }

    bool isNameTaken(const std::string& name) const;
    /// Created and initialised, but in no map; null for an unknown type or a taken name.
    GuiElement* createElementRaw(const std::string& typeName, const std::string& name);
    GuiElement* createElement(const std::string& typeName, const std::string& name, bool isTemplate);
    /// An element filled from a template (empty type: the template's); null when the template is absent.
    GuiElement* createElementFromTemplate(const std::string& templateName, const std::string& typeName,
                                          const std::string& name, bool isTemplate);
    GuiElement* getElement(const std::string& name, bool isTemplate = false) const;
    /// Appends, in name order, every element whose name contains text; true when the list is not empty.
    bool findElements(const std::string& text, std::vector<GuiElement*>& list) const;

    void destroyElementByName(const std::string& name, bool isTemplate = false);
    void destroyElement(GuiElement* element, bool isTemplate = false);
    /// Deletes the elements waiting for it (later, while a HandlerScope is alive).
    void flushPendingDeletes();
    void destroyAll(bool isTemplate);
    size_t getPendingCount() const { return m_pending.size(); }
    bool isPendingDelete(const GuiElement* element) const;

    /// Copies the template's parameters and clones its cloneable children into element.
    static void copyFromTemplate(GuiElement* element, GuiElement* templ);
    /// Elements one outermost template copy may make (the rest are refused, with one WARNING):
    /// a copy of a template that contains itself, or one far beyond any screen, stays bounded.
    static constexpr size_t kDefaultTemplateElementLimit = 20000;
    static void setTemplateElementLimit(size_t elements);
    static size_t templateElementLimit();
    /// A part of a widget named parent's name + "/" + shortName, made not cloneable and
    /// added to attachTo when given. Under a template parent the part is an unregistered
    /// template element. Null when it cannot be made.
    GuiElement* createChildElement(GuiElement* parent, const std::string& templateName, const std::string& typeName,
                                   const std::string& shortName, GuiContainer* attachTo);
    void detachAndDestroyChild(GuiElement* child, GuiElement* owner);
    /// A part named name for the widget owner: unregistered under a template owner, else
    /// registered; made from templateName (or of typeName when no template is named).
    GuiElement* createPart(GuiElement* owner, const std::string& name, const std::string& templateName,
                           const std::string& typeName);
    /// Removes child from parent (when given) and destroys it: at once for a template
    /// owner, else through the registry.
    void destroyPart(GuiContainer* parent, GuiElement* child, GuiElement* owner);

    /// Deletes an element now through the factory of its type (unregistered parts).
    static void deleteElement(GuiElement* element);

    /// Holds flushes back while event handlers run.
    class HandlerScope {
    public:
        HandlerScope();
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
    };

private:
    void flushNow();
    std::map<std::string, GuiElement*>& mapOf(bool isTemplate) { return isTemplate ? m_templates : m_elements; }
    const std::map<std::string, GuiElement*>& mapOf(bool isTemplate) const
    {
        return isTemplate ? m_templates : m_elements;
    }

    std::map<std::string, GuiElementFactory*> m_factories;
    std::map<std::string, GuiElement*> m_elements;
    std::map<std::string, GuiElement*> m_templates;
    std::vector<GuiElement*> m_pending;
    bool m_flushWanted = false;
};

}  // namespace gui_elements
