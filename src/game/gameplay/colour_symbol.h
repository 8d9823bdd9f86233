#pragma once
// The symbol that goes with a colour, so that colour is never the only cue: every colour of a
// set has its own shape (circle, triangle, square, diamond, star, cross), drawn over the
// segments, the balls and the minigame notes painted in it.
//
// A ColourSymbol sits on a child of the coloured object. Each frame, after the animators, it
// reads the colour its parent is painted in (the parent's sprite, or its image on a canvas),
// looks the colour up in its table (red, green and blue; the alpha is the fade of the parent)
// and shows that colour's symbol picture on its own sprite or image: dark ink on a light colour,
// white on a dark one, faded with the parent. A colour not in the table, a hidden parent, or the
// player's colour-symbols option off hides the symbol. The option is read when the symbol starts,
// so a change in the options panel shows from the next level on.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace melorix {

enum class Symbol { Circle, Triangle, Square, Diamond, Star, Cross };

// Every symbol, in the order of the enumeration.
inline constexpr Symbol kSymbols[] = {Symbol::Circle,  Symbol::Triangle, Symbol::Square,
                                      Symbol::Diamond, Symbol::Star,     Symbol::Cross};

// The symbol's name ("circle", ...) and its white picture ("symbols/circle", ...), to be tinted.
std::string_view symbolName(Symbol symbol);
std::string_view symbolImage(Symbol symbol);

struct SymbolKey {
    engine::Color colour;
    Symbol symbol;
};
using SymbolTable = std::shared_ptr<const std::vector<SymbolKey>>;

// The symbol of the colour (compared on red, green and blue); none when the table has no entry.
std::optional<Symbol> symbolOf(const std::vector<SymbolKey>& table, const engine::Color& colour);

// The ink a symbol is drawn in over the colour: near-black or white, whichever contrasts more
// (relative luminance), at full opacity.
engine::Color symbolInk(const engine::Color& colour);

class ColourSymbol : public engine::Component {
  public:
    SymbolTable table;
    // How opaque the ink is at the parent's full opacity.
    float opacity = 0.9f;

    // The symbol shown at the last look; none while hidden.
    std::optional<Symbol> shown() const { return shown_; }

    void onLateFrame() override;

  protected:
    void onStart() override;

  private:
    void hide();

    bool on_ = true;
    std::optional<Symbol> shown_;
};

}  // namespace melorix
