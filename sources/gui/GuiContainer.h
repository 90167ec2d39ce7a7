/** @file GuiContainer.h A GUI element that holds child elements in order and by name. */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/GuiElement.h"

namespace gui_elements {

/**
 * An element with children. The list order decides updating, queueing and picking; the
 * first child is drawn on top and picked first. Children are found by full name or by
 * the short name after this container's name and "/".
 *
 * Owns: nothing of its children's memory (the registry owns elements) except the
 * lighting child, which it creates and deletes itself. The owned-children list names the
 * children this container must destroy: clones of its template's children and, while it
 * is a template, every child added to it.
 */
class GuiContainer : public GuiElement {
public:
    explicit GuiContainer(const std::string& name);
    ~GuiContainer() override;

    virtual void addChild(GuiElement* child);
    virtual void addChildContainer(GuiContainer* child);
    virtual void addChildElement(GuiElement* child);
    /// Takes a child out of the lists (it is not destroyed and no longer has this parent).
    virtual void removeChild(const std::string& name);
    /// By full name, else by this container's name + "/" + name; null when absent.
    virtual GuiElement* getChild(const std::string& name) const;
    virtual bool raiseChild(GuiElement* child);
    /**
     * Moves the child to the front of this container's list and this container to the front of
     * its parent's, up to the root, which keeps its place among the overlay's roots (the front of
     * those is drawn below the others). False when the child is not this container's.
     */
    bool raiseChildWithinRoot(GuiElement* child);
    virtual void setChildrenProcessEvents(bool on) { m_childrenTakeEvents = on; }
    bool getChildrenProcessEvents() const { return m_childrenTakeEvents; }

    GuiElement* getChildAt(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    size_t getChildCount() const { return m_children.size(); }
    const std::vector<GuiElement*>& getChildren() const { return m_children; }
    const std::vector<GuiContainer*>& getChildContainers() const { return m_childContainers; }
    const std::vector<GuiElement*>& getOwnedChildren() const { return m_ownedChildren; }
    /// Marks a child as one this container destroys (template clones); once per child.
    void addOwnedChild(GuiElement* child);
    /// Removes every child and destroys each through the registry.
    void destroyAllChildren();

    // Element operations that reach the children.
    void destroyChildren() override;
    bool localizeTexts() override;
    void setLightingMaterial(const std::string& name) override;
    void invalidate() override;
    void update() override;
    void setParent(GuiContainer* parent, ElementOverlay* overlay) override;
    void assignZOrder(uint16_t& counter) override;
    GuiElement* findElementAt(float x, float y, bool respectTransparency) override;
    GuiElement* findElementAtDeep(float x, float y, bool respectTransparency) override;
    bool isContainer() const override { return true; }
    void updateRenderQueue(GuiRenderQueue& queue) override;

private:
    friend class GuiElement;
    /// A child is being deleted: it leaves every list without further notice.
    void forgetChild(GuiElement* child);
    GuiElement* findChild(const std::string& name) const;
    GuiElement* pick(float x, float y, bool respectTransparency, bool deep);

    std::vector<GuiElement*> m_children;
    std::map<std::string, GuiElement*> m_childrenByName;
    std::vector<GuiContainer*> m_childContainers;
    std::vector<GuiElement*> m_ownedChildren;
    bool m_childrenTakeEvents = true;
};

}  // namespace gui_elements
