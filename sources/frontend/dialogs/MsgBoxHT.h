/** @file MsgBoxHT.h Queued message boxes with rich text, a caption and up to three buttons. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <deque>
#include <memory>
#include <string>

namespace gui_elements {
class GuiElement;
class HyperTextGuiElement;
}  // namespace gui_elements

/// "MsgBoxHTTemplate" for kind 1, "BigMsgBoxHTTemplate" for kind 2, "" for any other.
std::string GetMsgBoxHTTemplateName(int templateKind);

/**
 * Rich-text message boxes that wait their turn: while one is shown in the overlay "MsgBoxHT", each
 * further box queues and comes up when the shown one is answered. A box is an element made from
 * its template (children "Caption", "HyperText", "OK", "Yes", "No", "Button1".."Button3"); its
 * button script pairs names relative to the box ("Yes") with Lua texts.
 *
 * Made on first use and destroyed by the shut-down (after clear), so no box outlives the GUI.
 * Owns: the shown box and the queued ones, each owning its element. Main thread only.
 */
class MsgBoxHT : public OCC::Singleton<MsgBoxHT>, public gui_elements::ActionListener {
public:
    /// One queued or shown box.
    class Box {
    public:
        explicit Box(int templateKind);
        ~Box();
        Box(const Box&) = delete;
        Box& operator=(const Box&) = delete;
        bool isValid() const { return element != nullptr; }
        std::string getElementName() const;
        gui_elements::GuiElement* getElement() const { return element; }
        gui_elements::HyperTextGuiElement* getHyperText() const;
        gui_elements::GuiElement* getChild(const std::string& name) const;
        void init(MsgBoxHT& owner, const std::wstring& text, const std::wstring& attributes, int buttonKind,
                  const std::string& captionKeys, const std::string& buttonScript);
        void present();
        void destroyElement(MsgBoxHT& owner);
        const std::string& getScript() const { return script; }

    private:
        void setButtons(const std::string& captionKeys, int buttonKind);
        gui_elements::GuiElement* element = nullptr;
        std::string script;
        int kind;
    };

    MsgBoxHT() = default;
    ~MsgBoxHT() override;

    /// Queues (or shows at once) a new box; a template kind other than 1 or 2 shows nothing and logs an ERROR.
    void show(const std::wstring& text, const std::wstring& attributes, int templateKind, int buttonKind,
              const std::wstring& caption, const std::string& script, const std::string& captionKeys);
    /// The newest box's rich text (last queued, else the shown one), or null.
    gui_elements::HyperTextGuiElement* getHyperText() const;
    Box* getNewestBox() const;
    Box* getCurrentBox() const { return current.get(); }
    size_t getQueuedCount() const { return queue.size(); }
    void setButtonEnabled(const std::string& name, bool enabled);
    void setCaption(const std::wstring& caption);
    /// Destroys every box and hides the overlay.
    void clear();
    /// A box is shown or waiting.
    bool isVisible() const { return visible; }

    void actionPerformed(ActionEvent* event) override;

private:
    void showNext();
    void showOverlay(bool shown);

    std::deque<std::unique_ptr<Box>> queue;
    std::unique_ptr<Box> current;
    bool visible = false;
};

/// The one instance, made when first asked for.
MsgBoxHT& GetMsgBoxHT();
/// Clears and destroys the instance (shut-down).
void DestroyMsgBoxHT();
