/** @file ToolPanels.h The editor's tool panels that the menu opens: landscape, objects, map files, settings, areas. */
#pragma once

#include <cstdint>
#include <string>

#include "core/maths/Vector.h"
#include "editor/panels/EditorPanel.h"
#include "gui/EventListeners.h"

class CSaveLoadMapListener : public EditorPanel, public gui_elements::ActionListener {
public:
    CSaveLoadMapListener(CEditor& editor, const std::string& extension, bool saveMode);
    void actionPerformed(ActionEvent* event) override;
    bool isSaveMode() const { return saveMode; }

private:
    std::string extension;
    bool saveMode;
};

class CCreateNewMapListener : public EditorPanel, public gui_elements::ActionListener {
public:
    CCreateNewMapListener(CEditor& editor, bool changeSet);
    void actionPerformed(ActionEvent* event) override;
    bool isChangeSetMode() const { return changeSet; }

private:
    bool changeSet;
};

class CLandTexturesListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CLandTexturesListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    /// The brush combo's selection (relative: moved by the index; below 0 selects 0).
    void selectBrushItem(int index, bool relative);
    float readMaxIntensity() const;
    float readIntensityStep() const;
    void writeMaxIntensity(float value);
    void writeIntensityStep(float value);
    int getPaintMode() const { return paintMode; }
    /// The colour the colour mode paints (alpha 255).
    uint32_t getColour() const { return 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }

private:
    int paintMode = 0;
    uint8_t red = 255, blue = 255, green = 255;
};

class CSplineObjectsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CSplineObjectsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
};

class CEditorHeightsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CEditorHeightsListener(CEditor& editor);
    ~CEditorHeightsListener() override;
    void actionPerformed(ActionEvent* event) override;
    /// The bar (and tool value 2) at the height.
    void scrollToHeight(int height);
    /// The heights of black and white for a picture import.
    float readLoadMin() const;
    float readLoadMax() const;
};

class CEditorHousesListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CEditorHousesListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
};

class CEditorUnitsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CEditorUnitsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
    /// The unit name chosen in the list (empty when none).
    std::string getSelectedUnitName() const;
};

class CEditorObjectsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CEditorObjectsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
};

class CEditorSettingsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CEditorSettingsListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
};

class CEditorWaterListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit CEditorWaterListener(CEditor& editor);
    void actionPerformed(ActionEvent* event) override;
};

/** The deployment-area editor; while it exists the editor's left presses and releases over the map are its. */
class EditorArrangeListener : public EditorPanel, public gui_elements::ActionListener {
public:
    explicit EditorArrangeListener(CEditor& editor);
    ~EditorArrangeListener() override;
    void actionPerformed(ActionEvent* event) override;
    void press(const Vector3& point);
    void release(const Vector3& point);
    static EditorArrangeListener* instance();

private:
    Vector3 pressPoint{0, 0, 0};
    Vector3 releasePoint{0, 0, 0};
};
