#pragma once
// Small interface components of the level and menu scenes.

#include <cstdint>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace melorix {

// Writes the best score into the text on its object every frame.
class ScoreView : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;  // found when it starts

    void onFrame() override;

  protected:
    void onStart() override;
};

// A number on a text that a button raises by 10.
class addScore : public engine::Component {
  public:
    std::int32_t score = 0;  // scene value
    engine::Ref<engine::ui::Text> text;

    void add();
    void Submit();

  protected:
    void onStart() override;
};

// Hides its object and makes the button on it non-interactive.
class deActive_btns : public engine::Component {
  public:
    void deActive();  // animation event or button

  protected:
    void onCreate() override;
};

// One instance across scene loads, through the start-up scene and the menu; it ends when a
// level starts.
class DontDestroyThis : public engine::Component {
  public:
    static DontDestroyThis* instance();

    void onFrame() override;

  protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace melorix
