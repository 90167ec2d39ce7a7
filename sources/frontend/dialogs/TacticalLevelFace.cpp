/** @file TacticalLevelFace.cpp The level face over the running tactical level. */
#include "frontend/dialogs/TacticalLevelFace.h"

#include "frontend/dialogs/LevelFace.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"

namespace {

// Answers the front end's questions about the battle, looking up the running CTacticLevel anew on
// each call, so no level pointer is kept here beyond a battle's end.
class TacticalLevelFace : public FrontEndLevelFace {
public:
    float tacticalMiddlePanelHeight() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level ? level->getParts().hud->middlePanelHeight() : -1.0f;
    }
    void toggleTacticalRightPanel() override
    {
        if (CTacticLevel* level = CTacticLevel::getInstance()) level->getParts().hud->toggleRightPanel();
    }
    void setTacticalSceneDrawsInterface(bool on) override
    {
        const CTacticLevel* level = CTacticLevel::getInstance();
        // A missing level and a level without a scene both end here as null, and the call does
        // nothing.
        if (CSceneManager* scene = level ? level->getSceneManager() : nullptr) {
            scene->setDrawGui(on);
            scene->setDrawCursor(on);
        }
    }
};

}  // namespace

void InstallTacticalLevelFace()
{
    // Static because SetFrontEndLevelFace is given its address, which must stay valid after this
    // function returns.
    static TacticalLevelFace face;
    SetFrontEndLevelFace(&face);
}
