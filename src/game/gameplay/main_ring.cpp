#include "game/gameplay/main_ring.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
void Main_Ring::Create_Ring() {}
std::int32_t Main_Ring::create_random_number_for_color() {
    return {};
}
void Main_Ring::set_bg_img_and_Colors_ring() {}
void Main_Ring::start_path_create() {}
void Main_Ring::chenge_stete_can_ball_Create() {}
void Main_Ring::set_scaling_bool(std::int32_t) {}
void Main_Ring::send_scaling_bool_to_other_scripts() {}
void Main_Ring::onCreate() {}
void Main_Ring::onStart() {}
}  // namespace melorix
