/** @file ProgressBarGuiElement.h A border panel with a progress part stretched to a position between 0 and 1. */
#pragma once

#include <string>

#include "gui/widgets/BorderPanelGuiElement.h"

namespace gui_elements {

/**
 * A bar holding a progress part ("<name>/ProgressPart") sized to the position inside a
 * margin, growing along the width or (vertical) up from the bottom, optionally from the
 * right; and a text part ("<name>/TextPart") laid over the whole bar. The progress part is
 * placed when the position or a parameter changes, not when the bar is resized.
 *
 * Owns: both parts.
 */
class ProgressBarGuiElement : public CContainerHelper<BorderPanelGuiElement> {
public:
    static inline const std::string TypeName = "ProgressBar";

    explicit ProgressBarGuiElement(const std::string& name);

    void addBaseParameters() override;
    void destroyChildren() override;

    /// value (or position + value with add), within [0, 1]; held at 0.95 unless toEnd.
    void setProgress(float value, bool add, bool toEnd);
    float getProgress() const { return m_position; }
    void setText(const std::wstring& text);
    GuiElement* getProgressPart() const { return m_progressPart; }
    GuiElement* getTextPart() const { return m_textPart; }

    // Parameter texts.
    std::string getTextElement() const { return m_textTemplate; }
    void setTextElement(const std::string& value);
    std::string getProgressElement() const { return m_progressTemplate; }
    void setProgressElement(const std::string& value);
    std::string getMarginsText() const;
    void setMarginsText(const std::string& value);
    std::string getHorizontalText() const { return paramBoolText(m_horizontal); }
    void setHorizontalText(const std::string& value);
    std::string getRightToLeftText() const { return paramBoolText(m_rightToLeft); }
    void setRightToLeftText(const std::string& value) { m_rightToLeft = paramTextIsTrue(value); }

private:
    void placeProgressPart();
    void destroyOwnPart(GuiElement*& part);

    GuiElement* m_progressPart = nullptr;
    std::string m_progressTemplate;
    GuiElement* m_textPart = nullptr;
    std::string m_textTemplate;
    float m_position = 0;
    float m_marginY = 2.0f;
    float m_marginX = 2.0f;
    bool m_horizontal = true;
    bool m_rightToLeft = false;
};

}  // namespace gui_elements
