/** @file GuiElement.h The abstract base of everything the GUI shows: geometry, flags, texts, hit test, event routing. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/maths/Colour.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/GuiHost.h"
#include "gui/ParamDictionary.h"

namespace gui_elements {

class GuiContainer;
struct GuiRenderOp;  ///< the render record of drawing widgets
/// The GUI render pass's queue: records of the frame, drawn sorted by z-value.
using GuiRenderQueue = std::vector<const GuiRenderOp*>;

/// Element flag bits.
enum GuiElementFlag : unsigned {
    GEF_EVENT_TRANSPARENT = 0x1,  ///< skipped by hit tests that respect transparency
    GEF_VISIBLE = 0x2,            ///< the element's own visibility
    GEF_CLONEABLE = 0x4,          ///< copied when a template container is instantiated
    GEF_OFFSET_BY_PRESS = 0x8,
    GEF_POSITION_DIRTY = 0x10,  ///< the derived position must be recomputed
    GEF_GEOMETRY_DIRTY = 0x20,  ///< the vertices must be rebuilt
    GEF_ENABLED = 0x40,
    GEF_TEMPLATE = 0x80,  ///< lives in the registry's template map
    GEF_LIGHTING = 0x100, ///< the lighting blink runs
};

enum GuiMetricsMode { GMM_RELATIVE = 0, GMM_PIXELS = 1 };
enum GuiHorizontalAlignment { GHA_LEFT = 0, GHA_CENTER = 1, GHA_RIGHT = 2 };
enum GuiVerticalAlignment { GVA_TOP = 0, GVA_CENTER = 1, GVA_BOTTOM = 2 };

/// The face a drawing element hands its render record through.
class GuiRenderable {
public:
    virtual ~GuiRenderable() = default;
    /// The element's render record, or null for elements that draw nothing.
    virtual const GuiRenderOp* getRenderOp() const { return nullptr; }
};

/**
 * Base of every GUI object that can be shown.
 *
 * Geometry is kept in relative units (fractions of the viewport) or whole pixels, with
 * an alignment to the parent's frame; the derived position (relative screen units)
 * follows lazily from the dirty flag 0x10. Mouse, motion and action events arrive through
 * processEvent and go to the element's three listener chains; the "press" and "enter"
 * sounds of the sound map are played through the host's sound player.
 *
 * Owns: its texts, sound map and the multicaster nodes of its chains. The parent, the
 * overlay, the material and the listeners are not owned. Elements are created and
 * deleted by the element registry (GuiManager) and their factories; a destroyed element
 * leaves its listeners, its parent, its overlay and the event dispatchers at once.
 */
class GuiElement : public StringInterface,
                   public MouseTarget,
                   public MouseMotionTarget,
                   public ActionTarget,
                   public GuiRenderable,
                   public OCC::FlagObject<unsigned> {
public:
    explicit GuiElement(const std::string& name);
    ~GuiElement() override;
    GuiElement(const GuiElement&) = delete;
    GuiElement& operator=(const GuiElement&) = delete;

    using MouseTarget::addListener;
    using MouseTarget::removeListener;
    using ActionTarget::addListener;
    using ActionTarget::removeListener;

    // --- the element's operations
    virtual void updatePositionGeometry() = 0;
    virtual void addBaseParameters();
    virtual void updateLighting();
    /// One-time set-up right after creation.
    virtual void initialise() = 0;
    virtual void destroyChildren() {}
    /// Translates tooltip and caption; true when it translated.
    virtual bool localizeTexts();
    virtual void setLightingMaterial(const std::string& name) {}
    virtual void show();
    virtual void hide();
    virtual void setEnabled(bool on);
    virtual float getDerivedLeft(bool inPixels = false);
    virtual float getDerivedTop(bool inPixels = false);
    virtual std::string getMaterialName() const { return m_materialName; }
    virtual void setMaterialName(const std::string& name);
    virtual void invalidate();
    virtual void update();
    virtual void updateDerivedPosition();
    virtual void setParent(GuiContainer* parent, ElementOverlay* overlay);
    virtual void assignZOrder(uint16_t& counter);
    virtual void notifyViewportChanged();
    virtual void setCaption(const std::wstring& text);
    virtual std::wstring getCaption() const { return m_caption; }
    virtual void setToolTip(const std::wstring& text) { m_toolTip = text; }
    virtual std::wstring getToolTip() const { return m_toolTip; }
    virtual void setColour(const Colour& colour) { m_colour = colour; }
    virtual Colour getColour() const { return m_colour; }
    virtual void setMetricsMode(GuiMetricsMode mode);
    virtual GuiMetricsMode getMetricsMode() const { return m_metricsMode; }
    virtual void setHorizontalAlignment(GuiHorizontalAlignment alignment);
    virtual GuiHorizontalAlignment getHorizontalAlignment() const { return m_horzAlign; }
    virtual void setVerticalAlignment(GuiVerticalAlignment alignment);
    virtual GuiVerticalAlignment getVerticalAlignment() const { return m_vertAlign; }
    /// Point in relative screen units inside the rectangle (and the inscribed circle with a contain radius).
    virtual bool contains(float x, float y);
    virtual GuiElement* findElementAt(float x, float y, bool respectTransparency);
    virtual GuiElement* findElementAtDeep(float x, float y, bool respectTransparency);
    virtual bool isContainer() const { return false; }
    virtual bool isCloneable() const { return hasFlag(GEF_CLONEABLE); }
    virtual void setCloneable(bool on) { setFlag(GEF_CLONEABLE, on); }
    /// The base only runs the texture animation; drawing widgets queue their record.
    virtual void updateRenderQueue(GuiRenderQueue& queue);
    virtual std::wstring getHotkeyCaption() const { return std::wstring(); }
    virtual const std::string& getTypeName() const { return m_typeName; }

    // --- event faces
    void processEvent(GuiEvent& event) override;
    EventTarget* getParentTarget() const override;
    float getTargetLeft() const override;
    float getTargetTop() const override;
    void forgetListener(EventListener* listener) override;

    // --- geometry in the element's current metrics
    void setLeft(float x);
    void setTop(float y);
    void setWidth(float w);
    void setHeight(float h);
    void setPosition(float left, float top);
    void setDimensions(float width, float height);
    float getLeft() const;    ///< pixel left in pixel metrics, else relative
    float getTop() const;
    float getWidth() const;   ///< pixel width in pixel metrics, else relative
    float getHeight() const;
    float getRelativeLeft() const { return m_relLeft; }
    float getRelativeTop() const { return m_relTop; }
    float getRelativeWidth() const { return m_relWidth; }
    float getRelativeHeight() const { return m_relHeight; }

    void setVisible(bool on) { on ? show() : hide(); }
    /// Own flag, every parent and the overlay shown.
    bool isVisible() const;
    bool isEnabled() const { return hasFlag(GEF_ENABLED); }
    bool isEventTransparent() const { return hasFlag(GEF_EVENT_TRANSPARENT); }
    bool isTemplate() const { return hasFlag(GEF_TEMPLATE); }
    bool isHovered() const { return m_hover; }

    const std::string& getName() const { return m_name; }
    GuiContainer* getParent() const { return m_parent; }
    ElementOverlay* getOverlay() const { return m_overlay; }
    /// The draw and pick order within the overlay (the overlay's z-order in the high 16 bits).
    uint32_t getZValue() const
    {
        if (m_overlay) m_overlay->numberIfStale();
        return m_zValue;
    }

    Material* getMaterial() const { return m_material; }
    TextureUnit* getTextureUnit() const { return m_textureUnit; }
    int getCurrentFrame() const { return m_currentFrame; }

    int getToolTipKind() const { return m_toolTipKind; }
    void setToolTipKind(int kind) { m_toolTipKind = kind; }
    ToolTipListener* getToolTipListener() const { return m_toolTipListener; }
    void setToolTipListener(ToolTipListener* listener) { m_toolTipListener = listener; }
    float getContainRadius() const { return m_containRadius; }
    void setContainRadius(float radius) { m_containRadius = radius; }

    // --- sounds: "press" and "enter" are played
    std::string getSound(const std::string& key) const;
    std::string getSoundsText() const;
    void setSoundsText(const std::string& text);

    // --- blinking highlight (containers own the lighting child)
    void setLighting(uint32_t periodMs, uint32_t durationMs, const std::string& materialName, bool on);
    void enableLighting(bool on);
    GuiElement* getLightingChild() const { return m_lightingChild; }

protected:
    /// Concrete classes store their type name before registering their parameter table.
    void setTypeName(const std::string& typeName) { m_typeName = typeName; }
    void playSound(const std::string& key) const;

    std::string m_name;
    std::string m_typeName = "BasGuieElement";
    GuiMetricsMode m_metricsMode = GMM_RELATIVE;
    GuiHorizontalAlignment m_horzAlign = GHA_LEFT;
    GuiVerticalAlignment m_vertAlign = GVA_TOP;
    float m_relLeft = 0, m_relTop = 0, m_relWidth = 0, m_relHeight = 0;
    float m_pixLeft = 0, m_pixTop = 0, m_pixWidth = 0, m_pixHeight = 0;  ///< whole numbers in pixel metrics
    float m_derivedLeft = 0, m_derivedTop = 0;
    GuiContainer* m_parent = nullptr;
    ElementOverlay* m_overlay = nullptr;
    uint32_t m_zValue = 0;
    std::string m_materialName;
    Material* m_material = nullptr;
    TextureUnit* m_textureUnit = nullptr;
    int m_currentFrame = 0;
    uint32_t m_lastFrameSwitch = 0;
    std::wstring m_caption;
    std::wstring m_toolTip;
    int m_toolTipKind = 0;  ///< 0 "free", 1 "right"
    ToolTipListener* m_toolTipListener = nullptr;
    Colour m_colour{1, 1, 1, 1};
    std::map<std::string, std::string> m_sounds;
    float m_containRadius = -1;
    bool m_hover = false;
    GuiElement* m_lightingChild = nullptr;  ///< made and owned by containers
    std::string m_lightingMaterial;
    uint32_t m_blinkPeriod = 0;
    uint32_t m_blinkDuration = 0;  ///< 0: endless
    uint32_t m_blinkStart = 0;
    uint32_t m_lastToggle = 0;

private:
    friend class GuiContainer;
    bool storePixel(float& slot, float value);
};

/**
 * Deletes elements of one type. GUI start-up owns one factory per type name and the
 * registry maps names to them.
 */
class GuiElementFactory {
public:
    virtual ~GuiElementFactory() = default;
    /// A new element of the type, not registered anywhere.
    virtual GuiElement* createElement(const std::string& name) = 0;
    virtual void destroyElement(GuiElement* element) { delete element; }
    /// A string that lives as long as the program.
    virtual const std::string& getTypeName() const = 0;
};

/// The factory of element class T, whose type name is its static member TypeName.
template <class T>
class ElementFactory : public GuiElementFactory {
public:
    GuiElement* createElement(const std::string& name) override { return new T(name); }
    const std::string& getTypeName() const override { return T::TypeName; }
};

}  // namespace gui_elements
