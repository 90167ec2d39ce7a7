/** @file SLQuestsFace.cpp The quests' face and its recording null object. */
#include "StrategicLevel/quests/SLQuestsFace.h"

#include "core/text/StringUtils.h"

// Turns calls on the quests' interface into plain text lines: the method's name, then its
// arguments, with wide strings narrowed and flags spelled out as true or false. Scripts handed
// over with a box are written down and not run, so a headless quest waits until its daily check or
// a caller ends it.
SL_DEFINE_FACE_SLOT(SLQuestsUiFace, SLNullQuestsUi)

gui_elements::HyperTextGuiElement* SLNullQuestsUi::showQuestBox(const std::wstring& caption, int layout, const std::string& script,
                                                                const std::string& captionKeys)
{
    record.add("showQuestBox " + WStringToString(caption) + " " + std::to_string(layout) + " " + script + " " + captionKeys);
    // With null, openQuestBox skips filling in the description.
    return nullptr;
}

void SLNullQuestsUi::setQuestBoxButtonEnabled(const std::string& button, bool on)
{
    record.add("setQuestBoxButtonEnabled " + button + (on ? " true" : " false"));
}

void SLNullQuestsUi::showMessageBox(const std::wstring& text, const std::string& script)
{
    record.add("showMessageBox " + WStringToString(text) + " " + script);
}

void SLNullQuestsUi::showSmallBox(const std::wstring& caption1, const std::wstring& caption2, const std::wstring& text,
                                  const std::wstring&, const std::string& background)
{
    // Bars part the fields because captions and texts may hold spaces themselves. The unnamed
    // attributes argument is left out of the line.
    record.add("showSmallBox " + WStringToString(caption1) + "|" + WStringToString(caption2) + "|" + WStringToString(text) + "|" +
               background);
}

void SLNullQuestsUi::playEventSound(const std::string& key, bool success)
{
    record.add("playEventSound " + key + (success ? " true" : " false"));
}

void SLNullQuestsUi::setTutorialGameMode() { record.add("setTutorialGameMode"); }
void SLNullQuestsUi::updateMainBar() { record.add("updateMainBar"); }
void SLNullQuestsUi::setElementLighting(const std::string& name, bool on) { record.add("setElementLighting " + name + (on ? " true" : " false")); }
void SLNullQuestsUi::enableElement(const std::string& name) { record.add("enableElement " + name); }
void SLNullQuestsUi::stopPersonFlash() { record.add("stopPersonFlash"); }
