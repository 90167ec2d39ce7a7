/** @file EditorInstall.cpp The map editor's maker. */
#include "editor/EditorInstall.h"

#include "app/CBrenmoor.h"
#include "editor/level/CEditor.h"

void InstallEditor(CBrenmoor& app)
{
    app.SetEditorMaker([]() -> std::unique_ptr<GameLevel> { return std::make_unique<CEditor>("Editor"); });
}
