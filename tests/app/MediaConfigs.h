/** @file MediaConfigs.h The media configuration and game parameters the media tests run with. */
#pragma once

#include "core/attr/AttrXml.h"

/// Sound effects "DefButtonClick" (one variant), "Fixed" (no number), "Tri" (three variants),
/// "NoPath", and "Engine" with start and end parts.
inline AttrHolder testMediaConfig(const char* extra = "")
{
    std::string xml = R"(<root><object name="mediacfg"><object name="SoundFX">
        <float name="CriticalDistance" value="3000"/>
        <integer name="MaxCountBuffers" value="8"/>
        <float name="Volume" value="40"/>
        <boolean name="SFXEnabled" value="true"/>
        <object name="DefButtonClick"><string name="Path" value="gui\m_click"/></object>
        <object name="Fixed"><string name="Path" value="m_fixed"/><integer name="SndCount" value="0"/></object>
        <object name="QuestFixed"><string name="Path" value="m_quest"/><integer name="SndCount" value="0"/></object>
        <object name="Tri"><string name="Path" value="m_tri"/><integer name="SndCount" value="3"/></object>
        <object name="NoPath"><integer name="SndCount" value="3"/></object>
        <object name="Engine"><string name="Path" value="eng_main"/><integer name="SndCount" value="4"/></object>
        <object name="EngineBegin"><string name="Path" value="eng_begin"/><integer name="SndCount" value="9"/></object>
        <object name="EngineEnd"><string name="Path" value="eng_end"/></object>)";
    xml += extra;
    xml += "</object></object></root>";
    return Attr::parseXmlText(xml.c_str());
}

/// "Spy" has sounds under PersonSkills and Quests; "Fort" only under Quests, without a failure sound.
inline AttrHolder testGameParams()
{
    return Attr::parseXmlText(R"(<root><object name="GameParams">
        <object name="PersonSkills"><object name="Spy">
            <string name="SoundSuccess" value="Fixed"/><string name="SoundFailure" value="Tri"/></object></object>
        <object name="Quests">
            <object name="Spy"><string name="SoundSuccess" value="QuestFixed"/></object>
            <object name="Fort"><string name="SoundSuccess" value="QuestFixed"/></object></object>
        </object></root>)");
}
