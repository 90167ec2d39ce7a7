/** @file PictTextGuiElement.h A panel with a text part and a picture part side by side or on top of each other. */
#pragma once

#include <string>

#include "gui/widgets/PanelGuiElement.h"

namespace gui_elements {

/**
 * A panel holding two parts made from templates: the text part ("<name>/TextPart") and
 * the picture part ("<name>/PicturePart"). With picture mode 0 the picture sits at the
 * left and the text takes the rest; with mode 1 the text covers the whole element; any
 * other mode puts the picture at the right edge under full-width text. Caption and
 * colour are the text part's. Mouse and action listeners added to the element are added
 * to both parts too, so clicks on either part reach them.
 *
 * Owns: both parts (destroyed with the element's children).
 */
class CPictTextGuiElement : public CContainerHelper<PanelGuiElement> {
public:
    static inline const std::string TypeName = "PictText";
    static constexpr float kUnset = -4096.0f;

    explicit CPictTextGuiElement(const std::string& name);
    ~CPictTextGuiElement() override;

    void addBaseParameters() override;
    void destroyChildren() override;
    void setCaption(const std::wstring& text) override;
    std::wstring getCaption() const override;
    void setColour(const Colour& colour) override;
    Colour getColour() const override;
    void layoutChildren() override;
    void addListener(MouseListener* listener) override;
    void removeListener(MouseListener* listener) override;
    void addListener(ActionListener* listener) override;
    void removeListener(ActionListener* listener) override;

    GuiElement* getTextPart() const { return m_textPart; }
    GuiElement* getPicturePart() const { return m_picturePart; }

    // Parameter texts.
    std::string getTextElement() const;
    void setTextElement(const std::string& value);
    std::string getPictureElement() const { return m_pictureTemplate; }
    void setPictureElement(const std::string& value);
    float getPictureMode() const { return m_pictureMode; }
    void setPictureMode(float v);
    float getPictureLeft() const { return m_pictureRect[0]; }
    void setPictureLeft(float v);
    float getPictureTop() const { return m_pictureRect[1]; }
    void setPictureTop(float v);
    float getPictureWidth() const { return m_pictureRect[2]; }
    void setPictureWidth(float v);
    float getPictureHeight() const { return m_pictureRect[3]; }
    void setPictureHeight(float v);
    std::string getPictureMaterial() const;
    void setPictureMaterial(const std::string& name);

protected:
    /// The element's own mouse and action listeners onto part, or off it.
    void forwardListeners(GuiElement* part, bool add);
    void destroyPart(GuiElement*& part);

    std::string m_textTemplate;
    GuiElement* m_textPart = nullptr;
    std::string m_pictureTemplate;
    GuiElement* m_picturePart = nullptr;
    float m_pictureMode = 0;
    float m_pictureRect[4] = {kUnset, kUnset, kUnset, kUnset};  ///< left, top, width, height
    std::string m_pictureMaterial;
};

}  // namespace gui_elements
