#pragma once
// Starts the social SDK when the start-up scene is built (or only reports an app activation
// when it is already running), and pauses the game while the SDK's own screens cover it.

#include "engine/object.h"

namespace melorix {

class FacebookSDK : public engine::Component {
  public:
    // Given to the SDK as its completion: an activation once initialised, else one error line.
    static void InitCallback();
    // Given to the SDK for its screens: time scale 1 when the game shows again, 0 while hidden.
    // Both handlers use no state of the component, so they stay safe after it is gone.
    static void OnHideKelvo(bool isGameShown);

  protected:
    void onCreate() override;
};

}  // namespace melorix
