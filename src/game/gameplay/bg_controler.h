#pragma once
// The background's colour sets: at every step change the component on a level's (or a
// minigame's) background object draws a number that picks the colour set the ring is painted
// from and drives the switching of the background images, which are the object's children
// (each with a Canvas, an Animator taking "bgView" and "bgHiden", and a bg_img).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace melorix {

// A colour set, shared by whoever paints from it (the background's fields, the ring).
using ColorSet = std::shared_ptr<const std::vector<engine::Color>>;

ColorSet makeColorSet(std::vector<engine::Color> colors);

// The colour at index of the set; none, with one error line "kelvo-script: <caller> ...", when
// the set is missing or holds fewer colours, so that the caller skips that element.
std::optional<engine::Color> colorOfSet(const ColorSet& set, std::int32_t index,
                                        std::string_view caller);

class Bg_Controler : public engine::Component {
  public:
    // Pool of numbers for the draw; refilled by set_random_array().
    std::vector<std::int32_t> number_for_random_bgColor;
    // The five colour sets (scene settings); each holds at least as many colours as the ring
    // has segments.
    ColorSet color1;
    ColorSet color2;
    ColorSet color3;
    ColorSet color4;
    ColorSet color5;
    // The set chosen last: one of color1 ... color5, shared, not copied. None before the first
    // set() that picks one.
    ColorSet curent_ring_colors;
    // Number drawn for the background shown before; -1 while none has been shown.
    std::int32_t last_random = -1;
    // Number drawn last.
    std::int32_t random = 0;

    // The pool becomes 0, 1, 2, 3.
    void set_random_array();
    // Draws r from 0 up to but not including the pool's size (0 for an empty pool), removes the
    // first pool entry whose value is r, if any, and returns r. The draw is of a position range
    // that narrows as the pool shrinks, not of the pool's values: a number already removed can
    // come again while it is below the pool's size, and once one entry is left every draw is 0.
    std::int32_t create_random_num();
    // random = create_random_num(); 0 to 4 pick color1 to color5, any other number keeps the
    // current set. (The pool starts at 0 to 3, so color5 is not reached by the draw.)
    void set();
    // Resets the sorting order of the image shown before (child last_random) to 0, then, when
    // a different number was drawn, fires "bgView" on child 0. A child that is missing or lacks
    // its Canvas or Animator is skipped with one error line.
    void setBg();
    // When an image was shown before and a different number was drawn, fires "bgHiden" on
    // child 0; then records random as last_random in every case.
    void last_random_hidener();

  protected:
    void onStart() override;
};

// On each background image: reports the image animation's end back to the background.
class bg_img : public engine::Component {
  public:
    // The Bg_Controler of the image's parent, found before the first frame.
    engine::Ref<Bg_Controler> bg_Controler;

    // Animation event of the image's animation: last_random_hidener() on the background.
    void last_random_gameObj_hidener();

  protected:
    void onCreate() override;
    void onStart() override;
};

}  // namespace melorix
