/*
 * Forwards a player's requests to the engine's audio backend, fetched again on each call, so
 * without one the settings are still stored and playback requests do nothing.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

AudioBackend* AudioPlayer::backend() const {
    return engine().audioBackend();
}

// A player that isn't playing needs no update, because play() hands over the whole player with its
// settings as they stand then.
void AudioPlayer::changed() {
    if (AudioBackend* b = backend(); b != nullptr && b->isPlaying(*this))
        b->update(*this);
}

void AudioPlayer::volume(float value) {
    volume_ = std::clamp(value, 0.0f, 1.0f);
    changed();
}

void AudioPlayer::pitch(float value) {
    pitch_ = value;
    changed();
}

void AudioPlayer::loop(bool value) {
    loop_ = value;
    changed();
}

void AudioPlayer::mute(bool value) {
    mute_ = value;
    changed();
}

void AudioPlayer::play() {
    if (AudioBackend* b = backend())
        b->play(*this);
}

void AudioPlayer::stop() {
    if (AudioBackend* b = backend())
        b->stop(*this);
}

bool AudioPlayer::isPlaying() const {
    const AudioBackend* b = backend();
    return b != nullptr && b->isPlaying(*this);
}

std::optional<double> AudioPlayer::clipDuration() const {
    const AudioBackend* b = backend();
    return b != nullptr ? b->clip(clip_).duration : std::nullopt;
}

// The backend knows the player by its address, which must not stay in use once the object is gone.
void AudioPlayer::onDestroy() {
    if (isPlaying())
        stop();
}

}  // namespace engine
