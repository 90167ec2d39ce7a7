/** @file MsgBox.h The game's one modal question: a text, its buttons, and a Lua text run by the button pressed. */
#pragma once

#include "gui/overlays/ModalOverlay.h"

#include <memory>
#include <string>
#include <vector>

/**
 * Button kinds of ShowMsgBox: 0 OK; 1 Yes and No; 2 three buttons; 3 none; 4 Yes and No with a line
 * of typed input (its text is MsgBoxInputText). Any other value behaves as 3.
 */
enum MsgBoxKind { MSGBOX_OK = 0, MSGBOX_YES_NO = 1, MSGBOX_THREE = 2, MSGBOX_NONE = 3, MSGBOX_INPUT = 4 };

/**
 * Opens the message box at once, replacing an open one (whose Lua never runs). `script` pairs button
 * names with Lua texts: "MsgBox/Yes|restart_mission()|MsgBox/No|resume()" ("|" separates, empty fields
 * are dropped, the first pair of the pressed button wins); the captions are string-table keys, empty
 * for the kind's default. A box of kind 0 is not shown while the local player is run by the AI.
 */
void ShowMsgBox(const std::wstring& text, int kind, const std::string& script, const std::string& caption1 = "",
                const std::string& caption2 = "", const std::string& caption3 = "");
/// Hides the box without running any Lua (it stays current until the next box); answers false.
bool CloseMsgBox();
/// As if the button of that full name was pressed on the current box ("" closes and runs nothing).
void PressMsgBoxButton(const std::string& buttonName);
/// The current box's text.
std::wstring GetMsgBoxText();
/// The template the last box was built on ("MsgBox" or "MsgBoxBig").
const std::string& GetMsgBoxTemplate();
/// Drops the current box (shut-down).
void DestroyMsgBox();
/// Splits a button script into its fields ("|" separates; empty fields dropped).
std::vector<std::string> SplitButtonScript(const std::string& script);

/// A box is open.
extern bool MsgBoxOpen;
/// The next box takes the big template whatever the length of its text.
extern bool MsgBoxUseBigTemplate;
/// The text of the input line: the start text of every input box, and what was typed once one is answered.
extern std::wstring MsgBoxInputText;

/**
 * One box over the overlay of its template ("MsgBox", or "MsgBoxBig" for texts of 750 characters
 * and more): the text in t + "/MultiString", the kind's buttons among the children of
 * t + "/BackPanel" shown and registered, the others hidden, the input line shown only for kind 4.
 * It sits clear of the running level's middle HUD panel. Owned by its listener.
 */
class MsgBox : public gui_elements::CModalOverlay {
public:
    MsgBox(const std::wstring& text, int kind, const std::string& caption1, const std::string& caption2,
           const std::string& caption3);
    ~MsgBox() override;
    gui_elements::Overlay* getOverlay() override;
    int getKind() const { return kind; }
    const std::string& getTemplate() const { return templateName; }

    /// Owns the box and its button script; hears which button closed it and runs that button's Lua.
    class MsgBoxListener : public gui_elements::CDlgListener {
    public:
        MsgBoxListener(const std::wstring& text, int kind, const std::string& script, const std::string& caption1,
                       const std::string& caption2, const std::string& caption3);
        void onDialogClosed(const std::string& buttonName) override;
        MsgBox& getBox() { return *box; }

    private:
        std::shared_ptr<MsgBox> box;
        std::string script;
    };

private:
    int kind;
    std::string templateName;
};
