#pragma once
// The lane markers: for every step one marker per ball lane, on the ring's circle where the
// lane's vertical line meets it (the lanes of BallCreter). An unset ring or marker template is
// skipped with one error line "kelvo-script: BallPathManeger.<operation> ...".

#include <cstdint>

#include "engine/engine.h"
#include "engine/object.h"

namespace melorix {

class BallPathManeger : public engine::Component {
  public:
    // Markers may be shown; written by the dialog relay.
    bool canViwed = false;
    std::int32_t curent_step = 0;
    // One marker: Path and an animator taking "view", "hiden" and "hiden and remove".
    engine::Template template_path;
    engine::Ref<engine::Object> main_ring;
    float main_ring_first_scale_x = 1.0f;
    float radius = 1.0f;
    float main_ring_Distanse_from_center = 0.0f;

    // Old markers hidden and removed, the step's markers made and shown (when allowed).
    void pathControler(std::int32_t step);
    void createPath();
    // view: "view" when canViwed (else nothing); otherwise "hiden and remove" or "hiden".
    void path_viwer(bool view, bool hidenAndRemove);

  protected:
    void onStart() override;
};

// On each lane marker: its animations end by removing it.
class Path : public engine::Component {
  public:
    void desroy();  // animation event

  protected:
    void onCreate() override;
};

}  // namespace melorix
