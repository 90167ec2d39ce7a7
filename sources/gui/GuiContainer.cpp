/** @file GuiContainer.cpp Children, their order and names, picking, numbering and the lighting child. */
#include "gui/GuiContainer.h"

#include <algorithm>

#include "gui/GuiManager.h"

namespace gui_elements {

namespace {

// Keeps a container's children in a draw-order list, a map by full name and two side lists, and
// carries element operations down the tree. Every successful add goes through addChildElement,
// which refuses bad candidates before it touches the lists and then links the child with
// setParent. The front child gets the highest z-value, so reordering the list must be followed by
// renumbering, which picking and drawing rely on. Detaching a child, deleting it and being told of
// its deletion are separate paths, and each clears the parent link or the list entries first so
// that a dying child does not call back.
template <class T>
void eraseValue(std::vector<T*>& list, const GuiElement* value)
{
    // The cast to the base lets a GuiElement pointer be compared with entries of a GuiContainer
    // list too. An absent value leaves the list unchanged.
    list.erase(std::remove_if(list.begin(), list.end(), [&](T* e) { return static_cast<const GuiElement*>(e) == value; }),
               list.end());
}

const char* const kDefaultLightingMaterial = "default_lighting_mat";

}  // namespace

GuiContainer::GuiContainer(const std::string& name) : GuiElement(name) {}

GuiContainer::~GuiContainer()
{
    if (GuiElement* lighting = m_lightingChild) {
        m_lightingChild = nullptr;
        forgetChild(lighting);
        // With the parent still set, the child's destructor would call forgetChild on this
        // half-destroyed container.
        lighting->m_parent = nullptr;
        lighting->m_overlay = nullptr;  // never a root: it has no overlay entry to leave
        GuiManager::deleteElement(lighting);
    }
    // Must precede the copy below, or the copy would hold pointers to children deleted here.
    if (isTemplate()) destroyChildren();
    // The remaining children stay alive and registered; they only lose this parent.
    const std::vector<GuiElement*> children = m_children;
    m_children.clear();
    m_childrenByName.clear();
    m_childContainers.clear();
    m_ownedChildren.clear();
    for (GuiElement* child : children) child->setParent(nullptr, child->getOverlay());
}

// --- children

void GuiContainer::addChild(GuiElement* child)
{
    if (!child) return;
    if (child->isContainer())
        addChildContainer(static_cast<GuiContainer*>(child));
    else
        addChildElement(child);
    if (m_overlay) m_overlay->renumber();
}

void GuiContainer::addChildElement(GuiElement* child)
{
    // Names are unique within a container; a second child of the same name is refused without
    // notice.
    if (!child || m_childrenByName.count(child->getName())) return;
    // A container never holds itself or one of its ancestors: the tree must stay a tree.
    for (const GuiElement* up = this; up; up = up->getParent())
        if (up == child) return;
    m_childrenByName[child->getName()] = child;
    m_children.push_back(child);
    // The call is virtual, so a container added here hands the overlay to its whole subtree.
    child->setParent(this, m_overlay);
    if (isTemplate()) addOwnedChild(child);
}

void GuiContainer::addChildContainer(GuiContainer* child)
{
    if (!child) return;
    // addChildElement returns nothing, so a longer list is the only sign that the child was
    // accepted.
    const size_t before = m_children.size();
    addChildElement(child);
    if (m_children.size() == before) return;  // refused: a child of that name is here already
    m_childContainers.push_back(child);
}

void GuiContainer::addOwnedChild(GuiElement* child)
{
    // A double entry would make destroyChildren delete the same template child twice.
    if (child && std::find(m_ownedChildren.begin(), m_ownedChildren.end(), child) == m_ownedChildren.end())
        m_ownedChildren.push_back(child);
}

GuiElement* GuiContainer::findChild(const std::string& name) const
{
    auto it = m_childrenByName.find(name);
    if (it == m_childrenByName.end()) it = m_childrenByName.find(m_name + "/" + name);
    return it == m_childrenByName.end() ? nullptr : it->second;
}

GuiElement* GuiContainer::getChild(const std::string& name) const { return findChild(name); }

void GuiContainer::removeChild(const std::string& name)
{
    GuiElement* child = findChild(name);
    if (!child) return;
    if (isTemplate()) eraseValue(m_ownedChildren, child);
    // The map key is the child's full name, while the argument may have been the short form.
    m_childrenByName.erase(child->getName());
    eraseValue(m_children, child);
    eraseValue(m_childContainers, child);
    // Without this the child would keep a pointer to a parent that may be deleted first, and its
    // subtree one to an overlay it is no longer on (and which may go first too).
    if (child->m_parent == this) child->setParent(nullptr, nullptr);
    if (m_overlay) m_overlay->renumber();
}

void GuiContainer::forgetChild(GuiElement* child)
{
    // Runs from the child's own destructor, so it uses just the name and the address and leaves
    // the parent link and z-values alone.
    m_childrenByName.erase(child->getName());
    eraseValue(m_children, child);
    eraseValue(m_childContainers, child);
    eraseValue(m_ownedChildren, child);
    if (m_lightingChild == child) m_lightingChild = nullptr;
}

void GuiContainer::destroyAllChildren()
{
    GuiManager* registry = GuiManager::instance();
    while (!m_children.empty()) {
        GuiElement* child = m_children.front();
        // A copy is needed: getName refers into the child, which is gone once the registry has
        // destroyed it. Without a registry the children are merely detached.
        const std::string name = child->getName();
        removeChild(name);
        if (registry) registry->destroyElementByName(name);
    }
}

void GuiContainer::destroyChildren()
{
    // Iterates over a copy, because forgetChild edits the owned list while the loop runs.
    const std::vector<GuiElement*> owned = m_ownedChildren;
    m_ownedChildren.clear();
    GuiManager* registry = GuiManager::instance();
    for (GuiElement* child : owned) {
        if (isTemplate()) {
            // Template children are in no map: they die here, at once.
            forgetChild(child);
            child->m_parent = nullptr;
            // Grandchildren go first, while the child can still reach its own lists.
            child->destroyChildren();
            GuiManager::deleteElement(child);
        } else if (registry) {
            registry->destroyElementByName(child->getName());
        }
    }
}

bool GuiContainer::raiseChild(GuiElement* child)
{
    if (!child) return false;
    auto it = m_childrenByName.find(child->getName());
    if (it == m_childrenByName.end() || it->second != child) return false;
    // A child already in front ends the climb with false, and the containers above are not asked
    // to move.
    if (!m_children.empty() && m_children.front() == child) return false;
    eraseValue(m_children, child);
    m_children.insert(m_children.begin(), child);
    bool moved = false;
    if (m_parent)
        moved = m_parent->raiseChild(this);
    else if (m_overlay)
        moved = m_overlay->moveRootToFront(this);
    if (moved) return true;
    uint16_t counter = static_cast<uint16_t>((getZValue() & 0xFFFFu) - 1u);
    assignZOrder(counter);
    return true;
}

bool GuiContainer::raiseChildWithinRoot(GuiElement* child)
{
    auto it = child ? m_childrenByName.find(child->getName()) : m_childrenByName.end();
    if (it == m_childrenByName.end() || it->second != child) return false;
    // Being found in the map means the list is not empty, so front() is valid here. Unlike
    // raiseChild, the climb goes on even if the child is already in front.
    if (m_children.front() != child) {
        eraseValue(m_children, child);
        m_children.insert(m_children.begin(), child);
    }
    if (m_parent) return m_parent->raiseChildWithinRoot(this);
    // Reached at the root alone, so the overlay is renumbered once for the whole climb.
    if (m_overlay) m_overlay->renumber();
    return true;
}

// --- passing things down

bool GuiContainer::localizeTexts()
{
    // The base result is dropped: the children are visited even when this element translated
    // nothing, and the caller gets true either way.
    GuiElement::localizeTexts();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->localizeTexts();
    return true;
}

void GuiContainer::invalidate()
{
    GuiElement::invalidate();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->invalidate();
}

void GuiContainer::update()
{
    // Parent before children: their derived positions are computed from this one's, so a move
    // reaches the whole subtree in the same pass.
    GuiElement::update();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->update();
}

void GuiContainer::setParent(GuiContainer* parent, ElementOverlay* overlay)
{
    GuiElement::setParent(parent, overlay);
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->setParent(this, overlay);
}

void GuiContainer::assignZOrder(uint16_t& counter)
{
    GuiElement::assignZOrder(counter);
    // Back to front, so the first child ends with the highest number. With counter 10 and leaf
    // children A, B, C, the container gets 10, C 11, B 12 and A 13.
    for (size_t i = m_children.size(); i-- > 0;) m_children[i]->assignZOrder(counter);
}

void GuiContainer::updateRenderQueue(GuiRenderQueue& queue)
{
    if (!hasFlag(GEF_VISIBLE)) return;
    GuiElement::updateRenderQueue(queue);
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateRenderQueue(queue);
}

// --- picking

GuiElement* GuiContainer::pick(float x, float y, bool respectTransparency, bool deep)
{
    if (!hasFlag(GEF_VISIBLE)) return nullptr;
    GuiElement* candidate = nullptr;
    // The container itself is just the fallback; any child that is hit replaces it, even one lying
    // outside the container's rectangle.
    if (!(respectTransparency && isEventTransparent()) && contains(x, y)) candidate = this;
    if (!deep && !m_childrenTakeEvents) return candidate;
    uint32_t best = 0;
    for (GuiElement* child : m_children) {
        // The deep search skips this test, so it can return a hidden leaf; a hidden container
        // still returns null by its own check.
        if (!deep && !child->isVisible()) continue;
        if (child->getZValue() < best) continue;
        GuiElement* hit = deep ? child->findElementAtDeep(x, y, respectTransparency)
                               : child->findElementAt(x, y, respectTransparency);
        if (hit) {
            candidate = hit;
            // Siblings compete by their own z-values, not by that of the element found deeper
            // down, since each subtree is numbered as one block.
            best = child->getZValue();
        }
    }
    return candidate;
}

GuiElement* GuiContainer::findElementAt(float x, float y, bool respectTransparency)
{
    return pick(x, y, respectTransparency, false);
}

GuiElement* GuiContainer::findElementAtDeep(float x, float y, bool respectTransparency)
{
    return pick(x, y, respectTransparency, true);
}

// --- lighting

void GuiContainer::setLightingMaterial(const std::string& name)
{
    // An empty name on a container without lighting material still sets the default one.
    if (!m_lightingMaterial.empty() && name == m_lightingMaterial) return;
    const std::string effective = name.empty() ? kDefaultLightingMaterial : name;
    // The default name can fill an empty slot but does not replace a material already set: after
    // "glow", an empty name leaves "glow".
    if (m_lightingMaterial.empty())
        m_lightingMaterial = effective;
    else if (effective != kDefaultLightingMaterial)
        m_lightingMaterial = effective;
    if (!m_lightingChild) {
        GuiManager* registry = GuiManager::instance();
        GuiElement* child = registry ? registry->createElementRaw("Panel", m_name + "_lighting") : nullptr;
        if (!child) return;
        child->setFlag(GEF_EVENT_TRANSPARENT, true);
        // The mode comes first, because the setters below read their numbers in the child's
        // current metrics and getWidth answers in this container's.
        child->setMetricsMode(m_metricsMode);
        child->setPosition(0, 0);
        child->setDimensions(getWidth(), getHeight());
        m_lightingChild = child;
        addChild(child);
    }
    m_lightingChild->setMaterialName(m_lightingMaterial);
    // Stays hidden until enableLighting shows it.
    m_lightingChild->hide();
}

}  // namespace gui_elements
