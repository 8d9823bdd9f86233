#pragma once
// Sound: clips by resource path, players that play them, and the backend that makes them heard
// (SDL2_mixer on the desktop, a recorder when headless).

#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

class AudioPlayer;

// A sound by resource path ("musics/Rock1"), with its length when known.
struct AudioClip {
    std::string path;
    std::optional<double> duration;  // seconds
};

// Plays what the players ask for. Players are identified by their address; a backend forgets a
// player when it is stopped, and a playing player is stopped before it is destroyed.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts the player's clip from the beginning with its current settings.
    virtual void play(const AudioPlayer& player) = 0;
    virtual void stop(const AudioPlayer& player) = 0;
    // The player's volume, pitch, mute or loop changed while it may be playing.
    virtual void update(const AudioPlayer& player) = 0;
    virtual bool isPlaying(const AudioPlayer& player) const = 0;
    // The clip at a resource path; this default knows no length.
    virtual AudioClip clip(std::string_view path) const { return {std::string(path), {}}; }
};

// Plays one clip on its object through the engine's audio backend. Without a backend it plays
// nothing, silently.
class AudioPlayer : public Component {
  public:
    const std::string& clip() const { return clip_; }
    // Takes effect at the next play().
    void clip(std::string path) { clip_ = std::move(path); }
    float volume() const { return volume_; }
    void volume(float value);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void pitch(float value);
    bool loop() const { return loop_; }
    void loop(bool value);
    bool mute() const { return mute_; }
    void mute(bool value);

    // Plays the clip from the beginning (restarting it when it already plays).
    void play();
    void stop();
    bool isPlaying() const;
    // The clip's length when the backend knows it.
    std::optional<double> clipDuration() const;

  protected:
    void onDestroy() override;

  private:
    AudioBackend* backend() const;
    void changed();

    std::string clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
};

}  // namespace engine
