/** @file UserPathTiles.h Changes made to the path map by hand (fords, blocked and cleared cells), kept with the map. */
#pragma once

#include <set>
#include <tuple>

namespace AI::Path {

/// One hand-made change to one cell of one layer.
struct UserPathTile {
    enum Type {
        Open = 0,           ///< user bits set and the blocked field cleared on every layer (a ford)
        CloseOpening = 1,   ///< user bits cleared on every layer; never recorded
        Block = 2,          ///< blocked field set
        Unblock = 3,        ///< blocked field cleared
        SlopeLevel = 4,     ///< slope class 0; 5, 6, 7 the gentle, medium and steep classes
        SlopeSteep = 7,
        Clear = 8,          ///< the word of the tile's layer set to 0
        TypeCount = 9
    };
    int column = 0;
    int row = 0;
    int type = 0;
    int layer = 0;

    /// Ordered by layer, then type, then row, then column.
    bool operator<(const UserPathTile& o) const
    {
        return std::tie(layer, type, row, column) < std::tie(o.layer, o.type, o.row, o.column);
    }
    bool operator==(const UserPathTile& o) const
    {
        return layer == o.layer && type == o.type && row == o.row && column == o.column;
    }
};

using UserPathTileSet = std::set<UserPathTile>;

}  // namespace AI::Path
