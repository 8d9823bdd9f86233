#pragma once
// The engine's audio backend on SDL2_mixer: a 1024-sample buffer, one mixer channel per playing
// player, clips loaded once by resource path (WAV or Ogg). SDL2_mixer cannot change pitch, so
// a player's pitch is not heard; a change of loop takes effect at the next play.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

// Plays the engine's audio players through SDL2_mixer.
class MixerAudio : public AudioBackend {
  public:
    static constexpr int kBufferSamples = 1024;

    // Opens the audio device; throws std::runtime_error when there is none.
    explicit MixerAudio(std::shared_ptr<const Resources> resources);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(const AudioPlayer& player) override;
    void stop(const AudioPlayer& player) override;
    void update(const AudioPlayer& player) override;
    bool isPlaying(const AudioPlayer& player) const override;
    AudioClip clip(std::string_view path) const override;

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };

    Mix_Chunk* load(std::string_view path) const;
    int channelOf(const AudioPlayer& player) const;  // -1: none
    int takeChannel(const AudioPlayer& player);

    std::shared_ptr<const Resources> resources_;
    std::vector<const AudioPlayer*> channels_;  // the player each mixer channel belongs to
    mutable std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> chunks_;
};

}  // namespace engine::sdl
