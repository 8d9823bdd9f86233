#include "scenes/session_services.h"

#include <string>

#include "game/audio/audio_manager.h"
#include "game/audio/sound_names.h"
#include "game/services/facebook_sdk.h"
#include "game/services/gp_manager.h"
#include "game/store/purchase.h"

namespace melorix::scenes {
namespace {

// As a template, so that the component's creation hook sees its song however it is made (a
// scene builder holds creation hooks; outside one they would run before the fields are set).
void menuMusic(engine::Object& root) {
    root.name("back_ground_music");
    auto& music = root.add<BackgroundMusic>();
    Sound2 song;
    song.name = "game_song";
    song.audioType = AudioType::Music;
    song.Clip.path = std::string(sound_names::pathOf("game_song"));
    song.loop = true;
    music._backgroundMusic = std::move(song);
}

void services(engine::Object& holder) {
    holder.add<FacebookSDK>();
    holder.add<GPManager>();
}

}  // namespace

engine::Object& addMenuMusic(engine::Engine& engine, engine::Object* parent) {
    const engine::Vec2 at = parent != nullptr ? parent->worldPosition() : engine::Vec2{};
    return engine.instantiate(&menuMusic, at, parent);
}

void startSessionServices(engine::Engine& engine, engine::Object& holder,
                          engine::Object* musicParent) {
    services(holder);
    if (BackgroundMusic::instance() == nullptr)
        addMenuMusic(engine, musicParent != nullptr ? musicParent : &holder);
}

void startSessionServicesBeforeScene(engine::Engine& engine) {
    engine.instantiate(
        [&engine](engine::Object& holder) {
            holder.name("session_services");
            // Kept, or the scene's build would remove it before the sign-in starts with its
            // first frame.
            holder.keepAcrossLoads();
            startSessionServices(engine, holder);
        },
        {});
    // The start-up scene makes the purchase service's object once the remote configuration
    // has answered; a run that skips it makes the object here, kept like the services above.
    engine.instantiate(
        [](engine::Object& holder) {
            holder.name("Purchase");
            holder.keepAcrossLoads();
            holder.add<Purchase>();
        },
        {});
}

}  // namespace melorix::scenes
