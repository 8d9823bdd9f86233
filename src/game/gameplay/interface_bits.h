#pragma once
// Small interface components of the level and menu scenes.
//
// A component that needs the text (or button) on its own object and finds none writes one
// error line "kelvo-script: <Class>.<operation> no <what> on <object>" and does nothing more.

#include <cstdint>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace melorix {

// Writes the best score (Savings::Bestscore) into the text on its object every frame.
class ScoreView : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;  // found when it starts

    void onFrame() override;

  protected:
    void onStart() override;
};

// A number on a text that a button raises by 10. The number stops at the largest 32-bit value
// rather than wrapping round to a negative one.
class addScore : public engine::Component {
  public:
    std::int32_t score = 0;              // scene value
    engine::Ref<engine::ui::Text> text;  // the text on its object, found when it starts

    void add();     // button
    void Submit();  // nothing

  protected:
    void onStart() override;

  private:
    void show();
};

// Hides its object and makes the button on it non-interactive; "deActive" goes to the engine
// log. Offered to animation events as "deActive".
class deActive_btns : public engine::Component {
  public:
    void deActive();  // animation event or button

  protected:
    void onCreate() override;
};

// One instance across scene loads, through the start-up scene and the menu; it ends when a
// level starts. The first one created registers itself and moves its object to the root, kept
// across loads; any later one removes its own object. The registration reads as none once the
// registered object is gone, so the next one created takes over.
class DontDestroyThis : public engine::Component {
  public:
    static DontDestroyThis* instance();

    void onFrame() override;

  protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace melorix
