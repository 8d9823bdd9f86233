/*
 * Builds the colour-to-symbol table from kRingColours once, on the first call; later calls share
 * that same read-only table.
 */
#include "scenes/palette.h"

#include <vector>

namespace melorix::scenes {

SymbolTable ringSymbolTable() {
    static const SymbolTable table = [] {
        std::vector<SymbolKey> keys;
        for (const RingColour& c : kRingColours)
            keys.push_back({c.colour, c.symbol});
        return std::make_shared<const std::vector<SymbolKey>>(std::move(keys));
    }();
    return table;
}

}  // namespace melorix::scenes
