#pragma once
// The ring's colours, each with its symbol, and what lies behind the ring while a level plays.
//
// Six colours, one per symbol, so that a colour keeps its symbol on every level and the symbols
// of a set are always six different shapes. They start from the Okabe–Ito colour-blind-safe
// palette and move in lightness where hue alone is not enough: the blue became a violet darker
// than the sky blue, the bluish green a deeper teal, the reddish purple a light pink. Every pair
// stays at least 20 apart (CIEDE2000) in normal vision and under protan, deutan and tritan
// simulation (Machado 2009, severity 1), whether the simulation runs on linear light or on the
// gamma-encoded values, and every colour stays at least 20 from every level's backdrop behind
// the ring (tests/scenes/level_settings_test.cpp measures both).

#include <array>
#include <string_view>

#include "engine/math.h"
#include "game/gameplay/colour_symbol.h"

namespace melorix::scenes {

namespace ring_colours {
inline constexpr engine::Color kSkyBlue{0x56 / 255.0f, 0xB4 / 255.0f, 0xE9 / 255.0f, 1.0f};
inline constexpr engine::Color kTeal{0x30 / 255.0f, 0x7C / 255.0f, 0x6C / 255.0f, 1.0f};
inline constexpr engine::Color kYellow{0xFE / 255.0f, 0xF6 / 255.0f, 0x51 / 255.0f, 1.0f};
inline constexpr engine::Color kViolet{0x6D / 255.0f, 0x4D / 255.0f, 0xC8 / 255.0f, 1.0f};
inline constexpr engine::Color kVermillion{0xF0 / 255.0f, 0x5B / 255.0f, 0x00 / 255.0f, 1.0f};
inline constexpr engine::Color kPink{0xF4 / 255.0f, 0xA8 / 255.0f, 0xAF / 255.0f, 1.0f};
}  // namespace ring_colours

struct RingColour {
    std::string_view name;
    engine::Color colour;
    Symbol symbol;
};

// Every ring colour with its symbol.
inline constexpr std::array<RingColour, 6> kRingColours{{
    {"sky blue", ring_colours::kSkyBlue, Symbol::Circle},
    {"teal", ring_colours::kTeal, Symbol::Square},
    {"yellow", ring_colours::kYellow, Symbol::Star},
    {"violet", ring_colours::kViolet, Symbol::Diamond},
    {"vermillion", ring_colours::kVermillion, Symbol::Triangle},
    {"pink", ring_colours::kPink, Symbol::Cross},
}};

// The table the symbols on segments, balls and notes look their colour up in.
SymbolTable ringSymbolTable();

// While a level plays, its picture is drawn tinted by kPictureDim, and a disc of kRingShade lies
// over it behind the ring, so that the ring and the balls stand out.
inline constexpr engine::Color kPictureDim{0.5f, 0.5f, 0.6f, 1.0f};
inline constexpr engine::Color kRingShade{0.0f, 0.0f, 0.02f, 0.55f};

}  // namespace melorix::scenes
