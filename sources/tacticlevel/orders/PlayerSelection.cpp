/** @file PlayerSelection.cpp A player's selection part in the running level: the player's own selection of the level's orders. */
#include "tacticlevel/orders/CTLSelect.h"

#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/squads/TLBaseSquad.h"

namespace {

/**
 * What the player's orders, keys, scripts and deployment ask of his selection is answered by the selection the
 * mouse made (the level's orders keep one per player): the mini-map's order goes to the squads the frame chose.
 */
class LevelPlayerSelection : public PlayerSelectionPart {
public:
    explicit LevelPlayerSelection(TLPlayer& owner) : player(owner) {}
    void selectedSquads(std::vector<uint32_t>& out) const override
    {
        out.clear();
        if (CTLSelect* s = selection())
            for (const TLBaseSquad* squad : s->getSelected())
                if (squad) out.push_back(squad->getUnikalNumber());
    }
    void clear() override
    {
        if (CTLSelect* s = selection()) s->clearSelection();
    }
    void assignGroup(int g, bool clearFirst) override
    {
        if (CTLSelect* s = selection()) s->assignGroup(g, clearFirst);
    }
    bool isGroupSelected(int g) const override
    {
        CTLSelect* s = selection();
        return s && s->countGroup(g) > 0 && s->isGroupSelected(g);
    }
    void selectGroup(int g, bool clearFirst) override
    {
        if (CTLSelect* s = selection()) s->selectGroup(g, clearFirst);
    }
    void deselectGroup(int g) override
    {
        if (CTLSelect* s = selection()) s->deselectGroup(g);
    }
    void focusGroup(int g) override
    {
        if (CTLSelect* s = selection()) s->focusGroup(g);
    }

private:
    /// The level's selection of this player; none outside the running level (or for a player it no longer has).
    CTLSelect* selection() const
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        CTLSelect* s = level ? level->getSelection(player.getId()) : nullptr;
        return s && s->getOwner() == &player ? s : nullptr;
    }
    TLPlayer& player;
};

}  // namespace

void InstallPlayerSelection()
{
    TLPlayer::partMakers().selection = [](TLPlayer& player) -> std::unique_ptr<PlayerSelectionPart> {
        return std::make_unique<LevelPlayerSelection>(player);
    };
}
