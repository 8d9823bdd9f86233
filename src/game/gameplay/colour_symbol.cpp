/*
 * Shows on a child object the shape that belongs to its parent's colour. Each late frame passes
 * the parent's colour through symbolOf to get a shape and through symbolInk to get the ink, then
 * writes both to the object's own sprite or image. When a stage has no answer, the frame ends in
 * hide(). The component itself keeps only the option read at start and the symbol last shown.
 */
#include "game/gameplay/colour_symbol.h"

#include <cmath>
#include <string>

#include "engine/render.h"
#include "engine/ui.h"
#include "game/config/savings.h"

namespace melorix {
namespace {

constexpr engine::Color kDarkInk{0.04f, 0.04f, 0.07f, 1.0f};
// Colours closer than this on every channel are the same palette colour.
constexpr float kSameChannel = 0.5f / 255.0f;

// Undoes the sRGB curve, because only linear light can be weighted and summed in luminance(). A
// channel of 0.5 becomes about 0.214.
double channelLuminance(float c) {
    const double v = c;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const engine::Color& c) {
    return 0.2126 * channelLuminance(c.r) + 0.7152 * channelLuminance(c.g) +
           0.0722 * channelLuminance(c.b);
}

// The colour its parent is painted in, when the parent shows it.
std::optional<engine::Color> parentColour(const engine::Object& object) {
    const engine::Object* parent = object.parent();
    if (parent == nullptr)
        return std::nullopt;
    // The sprite decides when there is one: if it is disabled the answer is none, and an image on
    // the same parent is not tried.
    if (const auto* sprite = parent->get<engine::SpriteRenderer>())
        return sprite->enabled() ? std::optional(sprite->color) : std::nullopt;
    if (const auto* image = parent->get<engine::ui::Image>())
        return image->enabled() ? std::optional(image->color) : std::nullopt;
    return std::nullopt;
}

}  // namespace

std::string_view symbolName(Symbol symbol) {
    switch (symbol) {
        case Symbol::Circle:
            return "circle";
        case Symbol::Triangle:
            return "triangle";
        case Symbol::Square:
            return "square";
        case Symbol::Diamond:
            return "diamond";
        case Symbol::Star:
            return "star";
        case Symbol::Cross:
            return "cross";
    }
    // Reached only by a value outside the enumeration; it keeps the function from ending without a
    // result.
    return "circle";
}

std::string_view symbolImage(Symbol symbol) {
    switch (symbol) {
        case Symbol::Circle:
            return "symbols/circle";
        case Symbol::Triangle:
            return "symbols/triangle";
        case Symbol::Square:
            return "symbols/square";
        case Symbol::Diamond:
            return "symbols/diamond";
        case Symbol::Star:
            return "symbols/star";
        case Symbol::Cross:
            return "symbols/cross";
    }
    return "symbols/circle";
}

std::optional<Symbol> symbolOf(const std::vector<SymbolKey>& table, const engine::Color& colour) {
    for (const SymbolKey& key : table) {
        // Half an 8-bit step absorbs float rounding but separates neighbours: 200/255 and 201/255
        // differ by a whole step and do not match. The first matching entry wins.
        if (std::abs(key.colour.r - colour.r) < kSameChannel &&
            std::abs(key.colour.g - colour.g) < kSameChannel &&
            std::abs(key.colour.b - colour.b) < kSameChannel)
            return key.symbol;
    }
    return std::nullopt;
}

engine::Color symbolInk(const engine::Color& colour) {
    // WCAG contrast against black and against white; the better one wins.
    const double l = luminance(colour);
    // For a grey of 0.5, l is about 0.214, which gives 5.28 on black and 3.98 on white, so the ink
    // is dark. A tie also goes to dark.
    const double onBlack = (l + 0.05) / 0.05;
    const double onWhite = 1.05 / (l + 0.05);
    return onBlack >= onWhite ? kDarkInk : engine::Color::white();
}

void ColourSymbol::onStart() {
    on_ = Savings::ColourSymbols();
    // Sets the picture at once, so that the scene's own setting does not stay until the first late
    // frame.
    onLateFrame();
}

void ColourSymbol::onLateFrame() {
    const std::optional<engine::Color> colour = parentColour(object());
    // The tests run left to right, so the table and the colour are dereferenced only when both
    // exist.
    const std::optional<Symbol> symbol =
        on_ && colour && table ? symbolOf(*table, *colour) : std::nullopt;
    if (!symbol) {
        hide();
        return;
    }
    // Upright whatever the ring's turn, so that a square never reads as a diamond.
    if (object().worldRotation() != 0.0f)
        object().worldRotation(0.0f);
    engine::Color ink = symbolInk(*colour);
    // With opacity 0.9 and a parent faded to 0.5, the ink's alpha is 0.45.
    ink.a = opacity * colour->a;
    // Compared as a view: no string is built in a frame where the symbol stays.
    const std::string_view image = symbolImage(*symbol);
    if (auto* sprite = object().get<engine::SpriteRenderer>()) {
        if (sprite->image != image)
            sprite->image = std::string(image);
        sprite->color = ink;
        if (!sprite->enabled())
            sprite->enabled(true);
    } else if (auto* picture = object().get<engine::ui::Image>()) {
        if (picture->sprite != image)
            picture->sprite = std::string(image);
        picture->color = ink;
        if (!picture->enabled())
            picture->enabled(true);
    }
    shown_ = symbol;
}

void ColourSymbol::hide() {
    shown_.reset();
    // Both kinds of renderer are switched off here, whereas showing uses the image only when there
    // is no sprite.
    if (auto* sprite = object().get<engine::SpriteRenderer>(); sprite && sprite->enabled())
        sprite->enabled(false);
    if (auto* picture = object().get<engine::ui::Image>(); picture && picture->enabled())
        picture->enabled(false);
}

}  // namespace melorix
