#include "palette.h"

#include <array>

namespace assetgen {

namespace {

// One row per level, in the order of the enumeration.
const std::array<Palette, 9> kPalettes{{
    // None: the game's own deep violet.
    {rgb(0x2b1055), rgb(0x0b0a2e), rgb(0x7b5cff), rgb(0xff4fd8), rgb(0xffd86b), rgb(0xffffff),
     rgb(0xffd86b), rgb(0x2a0d4a)},
    // Rock: burning red and orange.
    {rgb(0x8b0d0d), rgb(0x1c0303), rgb(0xff7a00), rgb(0xffe14d), rgb(0xffb040), rgb(0xfff3b0),
     rgb(0xffa000), rgb(0x3a0000)},
    // Pop: candy pink and violet.
    {rgb(0xff5fb8), rgb(0x7a2cc9), rgb(0xffffff), rgb(0x5ff4ff), rgb(0xffffff), rgb(0xffffff),
     rgb(0xffd1ef), rgb(0x6a1385)},
    // Reggae: green, gold and red on deep green.
    {rgb(0x1b6b2a), rgb(0x06210c), rgb(0xffd400), rgb(0xe8262a), rgb(0xffd400), rgb(0xfff6a8),
     rgb(0xffc400), rgb(0x0b3312)},
    // Classica: midnight blue with gold and ivory.
    {rgb(0x1f2e5c), rgb(0x0b1026), rgb(0xe9c46a), rgb(0xf7f1e1), rgb(0xe9c46a), rgb(0xfffaf0),
     rgb(0xe9c46a), rgb(0x121a3a)},
    // Disco80: magenta and purple with silver.
    {rgb(0xc2188b), rgb(0x2d0a5a), rgb(0xe6e9f5), rgb(0x3ff0ff), rgb(0xfce4ff), rgb(0xffffff),
     rgb(0xffa6f0), rgb(0x3d0050)},
    // Trap: near-black purple with neon magenta and cyan.
    {rgb(0x2a0a3f), rgb(0x07020d), rgb(0xff2bd6), rgb(0x22e8ff), rgb(0xff2bd6), rgb(0xffffff),
     rgb(0xf3a6ff), rgb(0x1a0026)},
    // Electro: dark blue with electric cyan and lime.
    {rgb(0x06335a), rgb(0x020a18), rgb(0x00e5ff), rgb(0x9dff3a), rgb(0x00e5ff), rgb(0xe8ffff),
     rgb(0x6ff7ff), rgb(0x001d33)},
    // Metal: dark steel with blood red.
    {rgb(0x5a6068), rgb(0x15171a), rgb(0xc8ced6), rgb(0xd01818), rgb(0xaab2bc), rgb(0xffffff),
     rgb(0x9aa3ad), rgb(0x0c0c0e)},
}};

const std::array<std::string_view, 9> kTitles{"MELORIX",  "ROCK", "POP",     "REGGAE", "CLASSICA",
                                              "DISCO 80", "TRAP", "ELECTRO", "METAL"};

}  // namespace

const Palette& paletteOf(Level level) {
    return kPalettes[static_cast<int>(level)];
}
std::string_view titleOf(Level level) {
    return kTitles[static_cast<int>(level)];
}

}  // namespace assetgen
