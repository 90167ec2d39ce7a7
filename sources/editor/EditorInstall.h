/** @file EditorInstall.h The map editor's maker, installed into the shell before the start-up. */
#pragma once

class CBrenmoor;

/// The shell's editor start makes a CEditor named "Editor" from now on.
void InstallEditor(CBrenmoor& app);
