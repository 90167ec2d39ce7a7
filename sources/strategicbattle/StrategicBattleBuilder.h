/** @file StrategicBattleBuilder.h A strategic battle's sides made tactical players and squads, and their fate written back. */
#pragma once

#include "core/attr/Attr.h"

#include <cstdint>
#include <string>
#include <vector>

class CTacticLevel;

/**
 * Turns the hand-over tree of a strategic battle ("InterModuleData" / "Players" / "Player<i>")
 * into the sides of a loaded tactical map: the offensive side takes the map's attacking player, the
 * other the defending one; each keeps its nation's map player but fights with its army's squads
 * (the same "Units" templates, each unit with its health and experience), carries its strategic id
 * and, when it is the campaign's local player, becomes the battle's local player. The map's own
 * squads of those players leave the battle. Every squad stays bound to its node in the tree, so at
 * the end writeBack puts the units' states there, with the winner ("Player.IsWin") and whether the
 * attackers hold the key areas ("IsKeyAreasCaptured").
 *
 * While a battle built here runs, the tactical level knows it has a strategic host (arrange mode
 * at the start, the strategic win check).
 */
class StrategicBattleBuilder {
public:
    explicit StrategicBattleBuilder(AttrHolder interModuleData) : tree(std::move(interModuleData)) {}
    ~StrategicBattleBuilder();
    StrategicBattleBuilder(const StrategicBattleBuilder&) = delete;
    StrategicBattleBuilder& operator=(const StrategicBattleBuilder&) = delete;

    /**
     * False with `why` when the tree has no two sides, the map has no attacking and defending
     * player, or a side's army brings no squad the tactical level can make (its templates are
     * unknown); the map may then have lost forces of its own and is not to be played.
     */
    bool build(CTacticLevel& level, std::string& why);
    /**
     * The links of the battle on the field to the tree, for a save ("Links"): each side's tactical
     * player, and for each of the sides' squads its node in the army ("Squad<k>" of "ArmySquads"),
     * that squad's strategic "Id" and the number of each of its men ("Unit<i>"), 0 for a man no
     * longer on the field. False before build or resume.
     */
    bool storeLinks(const AttrHolder& node) const;
    /**
     * Binds a battle loaded from a save to this tree by the links it was saved with: the sides'
     * players carry their strategic ids again, the local player is the campaign's, and each man is
     * found by the number he had in the save. False, with why and nothing bound, when the links
     * name a player the map lacks or a squad the tree does not hold.
     */
    bool resume(CTacticLevel& level, const AttrHolder& links, std::string& why);
    /**
     * The units' states, the winner and the key areas into the tree; the level loses its strategic host.
     * A battle bound by resume reports each man by his link: a man, or a whole squad, gone from the field
     * (not in the save, or deleted since) goes back dead.
     */
    void writeBack(CTacticLevel& level);
    /// The tactical player of side 0 or 1 (the hand-over's "Player0", "Player1"); −1 before build.
    int getTacticalPlayer(int side) const { return side == 0 || side == 1 ? tlPlayers[side] : -1; }

private:
    /// A squad of the tree on the field: its side, its number in the army, its strategic id and its men's unit numbers.
    struct Link {
        int side = -1;
        int node = -1;
        int id = -1;
        std::vector<uint32_t> men;
    };
    AttrHolder squadNode(int side, int node) const;
    std::vector<Link> currentLinks() const;

    AttrHolder tree;
    int tlPlayers[2] = {-1, -1};
    AttrHolder sides[2];
    bool built = false;
    /// Set by resume: the squads on the field carry no node of their own, these links stand for them.
    bool resumed = false;
    std::vector<Link> links;
};
