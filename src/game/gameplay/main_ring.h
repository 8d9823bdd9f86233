#pragma once
// The ring in the middle of a level: coloured segments (children copied from one template) laid
// out evenly on a circle, rebuilt for every step. The ring's step clip calls the operations
// below as animation events; the level controller writes curent_step and fires
// "mainRingTriggerAnim" on the ring's animator.
//
// Segments are only moved here (to their point on the circle); each segment's SegmentArc turns
// its own arc from where it sits. The scene settings may be short: a colour set with fewer
// colours than segments, a color_seted with fewer entries, degrees without an entry for the
// step, or a segment without a sprite. Each such element is skipped with one error line
// "kelvo-script: Main_Ring.<operation> ..."; so is every use of an unset scene reference.

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/gameplay/bg_controler.h"

namespace melorix {

class BallPathManeger;
class BallCreter;
class MainRing_Controler;

// 360 / segments in whole-number division, as a float (3 -> 120, 7 -> 51); 0 for no segments.
float ringSpacing(std::int32_t segments);

class Main_Ring : public engine::Component {
  public:
    // Current step, 1 to 6; written by the level controller before each step change.
    std::int32_t curent_step = 0;
    // Segments laid out by the current build.
    std::int32_t curent_ring = 0;
    // Segment count of steps 1 to 5 (scene setting).
    std::int32_t num_rings = 3;
    // In steps 4 to 6 one segment is added while the ring has at most this many.
    std::int32_t x = 3;
    // In steps 1 to 3 the segments from index 3 on are removed once the ring has at least this
    // many (and at least 4).
    std::int32_t nextNumToUnlock = 4;
    // Start angle of the ring for each step, in degrees: entry 0 for step 1 ... entry 5 for 6.
    std::vector<float> degrees;
    // True while the ring plays its step-change clip.
    bool scaling = false;
    // One segment: a sprite, a trigger collider and an animator taking "view" and "hiden".
    engine::Template template_rings;
    engine::Ref<engine::Object> pathmaneger;
    engine::Ref<BallPathManeger> pathManeger_script;  // found before the first frame
    engine::Ref<engine::Object> ball_Creater;
    engine::Ref<BallCreter> ball_creater_script;                // found before the first frame
    engine::Ref<MainRing_Controler> mainRing_Controler_script;  // on the parent, found at start
    // Circle radius in the ring's unscaled units.
    float radius = 1.0f;
    engine::Ref<Bg_Controler> bg_Controler_script;
    // The colour set the segments are painted from.
    ColorSet curent_color;
    // Every segment's colour after the last build, by child index.
    std::vector<engine::Color> color_seted;
    // The ring's horizontal scale when it started.
    float main_ring_first_scale_x = 1.0f;
    // Segments the ring had when the current build began.
    std::int32_t Childs_number = 0;
    // Colour indices not yet given out in the current build.
    std::vector<std::int32_t> number_for_Create_random_color;

    // Builds the ring for curent_step: count, layout, start angle, colours. Animation event.
    void Create_Ring();
    // Draws one colour index from the pool and removes it; -1 (one error line) when it is empty.
    std::int32_t create_random_number_for_color();
    // Shows the background's chosen image and takes its colour set (kept as it is, with one
    // error line, while the background has chosen none). Animation event.
    void set_bg_img_and_Colors_ring();
    // The path display shows the lanes of curent_step. Animation event.
    void start_path_create();
    // The spawner takes the step's spawn points and timing. Animation event.
    void chenge_stete_can_ball_Create();
    // 1 freezes play (the "scaling" sound when the first segment is visible), 0 releases it,
    // anything else keeps the flag; the flag is relayed in every case. Animation event.
    void set_scaling_bool(std::int32_t scaling);
    // The spawner takes the flag and fades its balls out; turning follows the flag's opposite.
    void send_scaling_bool_to_other_scripts();

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    // A segment from the template at the ring's centre, as the ring's last child; none without
    // a template, with one error line unless reported is already set (then it is set).
    engine::Object* addSegment(bool& reported);
};

}  // namespace melorix
