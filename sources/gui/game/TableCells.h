/** @file TableCells.h The cells of the game's tables (text, picture, picture with text) and the base of their rows. */
#pragma once

#include <string>

#include "gui/game/ElementRef.h"

namespace gui_elements {
class GuiContainer;
class TextAreaGuiElement;
}  // namespace gui_elements

/**
 * One cell of a table row: a border panel made from a template, placed and sized by its
 * row, with the selected or the normal material. Every element of a cell is in pixel
 * metrics. Kinds find their inner parts (text area, picture) in the cell's template copy
 * by the names "<cell element>/<part>"; the cell makes none itself.
 *
 * Owns: its element (and through it the parts), destroyed with the cell. When the element
 * was destroyed by someone else first (its parent went away), the cell lets it be.
 */
class CBaseCell {
public:
    /// The element is named after the template and a number unique to the cell.
    CBaseCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& selectedMaterial,
              const std::string& normalMaterial);
    virtual ~CBaseCell();
    CBaseCell(const CBaseCell&) = delete;
    CBaseCell& operator=(const CBaseCell&) = delete;

    virtual void setPosition(float x, float y);
    virtual void setSize(float w, float h);
    virtual void show();
    virtual void hide();
    virtual void setSelected(bool selected);
    virtual void setToolTip(const std::wstring& text);

    gui_elements::GuiElement* getElement() const { return m_element.get(); }
    const std::string& getSelectedMaterial() const { return m_selectedMaterial; }
    const std::string& getNormalMaterial() const { return m_normalMaterial; }

protected:
    /// The template part "<cell element>/<part>" as a T, or null (logged).
    template <class T>
    T* findPart(const std::string& partName) const
    {
        const std::string name = m_element ? m_element->getName() + "/" + partName : partName;
        T* part = gui_elements::findGameElement<T>(name);
        if (!part) gui_elements::reportMissingElement("CBaseCell::findPart", name);
        return part;
    }
    /// Destroys a part through the registry (kinds call it for their parts first).
    static void destroyCellPart(gui_elements::GuiElement* part);

    gui_elements::ElementRef<> m_element;
    std::string m_selectedMaterial;
    std::string m_normalMaterial;
};

/** A cell with a word-wrapped text area 7 pixels in from its left edge. */
class CTextCell : public CBaseCell {
public:
    CTextCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& selectedMaterial,
              const std::string& normalMaterial, const std::string& textPartName);
    ~CTextCell() override;

    void setPosition(float x, float y) override;
    void setSize(float w, float h) override;
    void setText(const std::wstring& text);
    gui_elements::TextAreaGuiElement* getTextArea() const { return m_text.get(); }

private:
    gui_elements::ElementRef<gui_elements::TextAreaGuiElement> m_text;
};

/** A cell with a picture centred in it. */
class CPicCell : public CBaseCell {
public:
    CPicCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& selectedMaterial,
             const std::string& normalMaterial, const std::string& pictureName);
    ~CPicCell() override;

    void setPicture(const std::string& material, float w, float h);
    void centrePicture();
    gui_elements::GuiElement* getPicture() const { return m_picture.get(); }

    /// Where a w × h picture goes in a W × H cell: centred, or at 0 where it does not fit.
    static void centredPlace(float W, float H, float w, float h, float& x, float& y);

private:
    gui_elements::ElementRef<> m_picture;
};

/** A cell with a picture 7 pixels in from the left, vertically centred, and the text 7 pixels after it. */
class CPicTextCell : public CBaseCell {
public:
    CPicTextCell(gui_elements::GuiContainer* parent, const std::string& templateName, const std::string& selectedMaterial,
                 const std::string& normalMaterial, const std::string& pictureName, const std::string& textPartName);
    ~CPicTextCell() override;

    void setSize(float w, float h) override;
    void setText(const std::wstring& text);
    void setPicture(const std::string& material, float w, float h);
    void layout();
    gui_elements::GuiElement* getPicture() const { return m_picture.get(); }
    gui_elements::TextAreaGuiElement* getTextArea() const { return m_text.get(); }

    struct Layout {
        float pictureX, pictureY;
        float textX, textY, textWidth, textHeight;
    };
    /// The places of picture (w × h) and text in a W × H cell.
    static Layout layoutFor(float W, float H, float w, float h);

private:
    gui_elements::ElementRef<> m_picture;
    gui_elements::ElementRef<gui_elements::TextAreaGuiElement> m_text;
};

/** The base of the table rows: a row passes its selection on to its cells. */
class CBaseTableRow {
public:
    virtual void applySelection(bool selected) {}
    virtual ~CBaseTableRow() = default;
    virtual void show() {}
    virtual void hide() {}

    void setSelected(bool selected)
    {
        m_selected = selected;
        applySelection(selected);
    }
    bool isSelected() const { return m_selected; }

protected:
    bool m_selected = false;
};
