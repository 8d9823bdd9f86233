#pragma once
// The start-up scene's conductor. It loads the level and product catalogues, waits for two
// things, the remote configuration's answer and the end of the intro animation, and then opens
// the level-select menu. On the answer it also loads the daily rewards, loads the product
// catalogue again (the remote list applies only once the answer is in), preloads the rewarded
// videos the menu offers (doubling today's reward, claiming coins) and starts the vibration
// helper.
//
// The answer can come before this component could hear it: Savings raises it at once when a
// configuration is already in use (a second visit to the start-up scene, say). So the handler
// is subscribed when the component is created, before the level controller starts any fetch,
// and a configuration already in use counts as the answer at once. A source that never answers
// is ended by the remote service's own time-out, which answers Failed.
//
// Whichever of the two events comes second loads the menu, once.

#include "engine/object.h"
#include "platform/remote_config.h"

namespace melorix {

class Intro : public engine::Component {
  public:
    bool loadingCompleted = false;  // the remote configuration answered and the loading is done
    bool animCompleted = false;     // the intro animation ended

    // Animation event at the end of the intro animation.
    void goToLevel();
    // Handler of Savings::RemoteConfigLoadedCompleted; the status only shows in the log.
    void Savings_RemoteConfigLoadedCompleted(platform::ConfigRequestStatus status);
    // Loads the menu (the catalogue's first Menu scene) once both flags are set.
    void ChangeScene();

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    bool menuRequested_ = false;
};

}  // namespace melorix
