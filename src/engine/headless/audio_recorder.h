#pragma once
// The headless audio backend: plays nothing and records every play and stop for tests.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"

namespace engine::headless {

enum class AudioAction { Play, Stop };

// One play or stop, with the player's settings at that moment.
struct AudioEntry {
    AudioAction action = AudioAction::Play;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    std::int64_t frame = 0;  // the engine's frame count
    std::string object;      // path of the player's object
};

// Records plays and stops. A player counts as playing from play until stop, or, for a clip
// whose length was given and that does not loop, until that much unscaled time has passed.
class AudioRecorder : public AudioBackend {
  public:
    void play(const AudioPlayer& player) override;
    void stop(const AudioPlayer& player) override;
    void update(const AudioPlayer& player) override;
    bool isPlaying(const AudioPlayer& player) const override;
    AudioClip clip(std::string_view path) const override;

    // Gives a clip a length, as if it had been loaded.
    void clipDuration(std::string path, double seconds);

    const std::vector<AudioEntry>& entries() const { return entries_; }
    // The entries of one action, in order.
    std::vector<AudioEntry> entries(AudioAction action) const;
    void clear() { entries_.clear(); }

  private:
    struct Playing {
        double startTime;  // unscaled seconds
        std::optional<double> duration;
        bool loop;
    };

    void record(AudioAction action, const AudioPlayer& player);

    std::vector<AudioEntry> entries_;
    std::map<const AudioPlayer*, Playing> playing_;
    std::map<std::string, double, std::less<>> durations_;
};

}  // namespace engine::headless
