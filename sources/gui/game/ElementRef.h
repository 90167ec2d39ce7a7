/** @file ElementRef.h A pointer to a GUI element that turns null when the registry deletes the element. */
#pragma once

#include <string>

#include "gui/EventListeners.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"

namespace gui_elements {

/**
 * Holds an element that someone else owns (the element registry) and forgets it when the
 * element is deleted, so a controller that outlives its widgets never reaches freed memory.
 *
 * It watches through the element's action chain, where it ignores every event; an element
 * tells the listeners of its chains when it goes away. Not copyable: a copy would sit in no chain.
 */
template <class T = GuiElement>
class ElementRef : private ActionListener {
public:
    ElementRef() = default;
    explicit ElementRef(T* element) { reset(element); }
    ElementRef(const ElementRef&) = delete;
    ElementRef& operator=(const ElementRef&) = delete;
    ~ElementRef() override { reset(nullptr); }

    void reset(T* element)
    {
        if (m_element) m_element->ActionTarget::removeListener(this);
        m_element = element;
        m_target = element;
        if (m_element) m_element->ActionTarget::addListener(this);
    }
    T* get() const { return m_element; }
    T* operator->() const { return m_element; }
    explicit operator bool() const { return m_element != nullptr; }

private:
    void actionPerformed(ActionEvent*) override {}
    void targetDestroyed(EventTarget* target) override
    {
        if (target == m_target) m_element = nullptr, m_target = nullptr;
    }

    T* m_element = nullptr;
    EventTarget* m_target = nullptr;  ///< the same object as the target the chain reports
};

/// The registry's element of that name as a T, or null (no registry, no element, another type).
template <class T = GuiElement>
T* findGameElement(const std::string& name)
{
    GuiManager* registry = GuiManager::instance();
    return registry ? dynamic_cast<T*>(registry->getElement(name)) : nullptr;
}

/// Logs, once where it is found, that a controller's element does not exist.
void reportMissingElement(const char* where, const std::string& name);

}  // namespace gui_elements
