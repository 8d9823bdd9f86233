#pragma once
// A test panel for the vibration helper (no scene of the game uses it): it shows the Android
// version and has one button per vibration operation. Before its first frame it runs
// Vibration::Init() and logs whether the engine reports a phone.
//
// Each button's failure (a text that is no number, a failing Android call) is caught in the
// handler and becomes one error line "kelvo-script: VibrationExample.<button> <message>";
// nothing vibrates then.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace melorix {

class VibrationExample : public engine::Component {
  public:
    // Scene settings: the texts the panel shows and the three typed values.
    engine::Ref<engine::ui::Text> txtAndroidVersion;
    engine::Ref<engine::ui::Text> inputTime;     // milliseconds, a whole number
    engine::Ref<engine::ui::Text> inputPattern;  // "0, 50, 50, 50"
    engine::Ref<engine::ui::Text> inputRepeat;   // the repeat index, -1 for once

    void TapVibrate();
    void TapVibrateCustom();
    void TapVibratePattern();
    void TapCancelVibrate();
    void TapPopVibrate();
    void TapPeekVibrate();
    void TapNopeVibrate();

  protected:
    void onStart() override;
};

// The pattern text with every space removed, split at commas, each part a 64-bit whole number
// ("30, 30" gives 30 and 30). Throws std::invalid_argument for an empty part or one that is no
// number (and so for an empty text), std::out_of_range past 64 bits.
std::vector<std::int64_t> parseVibrationPattern(std::string_view text);

}  // namespace melorix
