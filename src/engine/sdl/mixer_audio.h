#pragma once
// The engine's audio backend on SDL2_mixer: a 1024-sample buffer, one mixer channel per playing
// player, clips loaded once by resource path (WAV or Ogg). SDL2_mixer cannot change pitch, so
// a player's pitch is not heard; a change of loop takes effect at the next play.
//
// The mix is made in 32-bit floats, so the sum of the music and the effects playing at once is
// not cut off at full scale while it is added up; a peak limiter (engine/peak_limiter.h) on
// SDL2_mixer's post-mix hook then holds it under -1.2 dBFS before SDL converts it for the
// device. What is under that ceiling passes unchanged, so the loudness is what it was.
//
// Long clips (files of kStreamedBytes or more: the music) are streamed from their file through
// SDL2_mixer's one music stream instead of being decoded whole into memory: a decoded track at
// the device's rate is many megabytes and takes a while to convert, which the first frame of a
// scene that starts its music would wait for. There is one such stream, so a long clip asked for
// while another player streams is decoded and played on a channel as before. Short clips (sound
// effects) are decoded on their first use and kept.

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/peak_limiter.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

// Plays the engine's audio players through SDL2_mixer.
class MixerAudio : public AudioBackend {
  public:
    static constexpr int kBufferSamples = 1024;
    // Clip files from this size on are streamed when the music stream is free.
    static constexpr std::uintmax_t kStreamedBytes = 256 * 1024;

    // Opens the audio device; throws std::runtime_error when there is none.
    explicit MixerAudio(std::shared_ptr<const Resources> resources);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // For the end of the program: the destructor then stops every sound at once but leaves the
    // device open for the process's exit to end, and Session leaves SDL's audio running. Closing
    // the device joins SDL's audio thread, which first finishes the buffer it is waiting on and
    // then sleeps two buffers' length for the sound to drain (about 70 ms in all at 1024
    // samples), and SDL has no way to close it sooner.
    void keepDeviceUntilExit() { keepDevice_ = true; }

    void play(const AudioPlayer& player) override;
    void stop(const AudioPlayer& player) override;
    void update(const AudioPlayer& player) override;
    bool isPlaying(const AudioPlayer& player) const override;
    AudioClip clip(std::string_view path) const override;

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };

    Mix_Chunk* load(std::string_view path) const;
    // The opened stream of a long clip; null for a short or missing one or when it cannot be
    // opened (then it is decoded like a short one).
    Mix_Music* stream(std::string_view path) const;
    // Plays the clip on the music stream when it is long and the stream is free.
    bool playStreamed(const AudioPlayer& player);
    bool streams(const AudioPlayer& player) const;
    int channelOf(const AudioPlayer& player) const;  // -1: none
    int takeChannel(const AudioPlayer& player);
    void stopStream(const AudioPlayer& player);
    void stopChannel(const AudioPlayer& player);

    // The post-mix hook: limits the mixed floats in place (on SDL's audio thread).
    static void limitMix(void* limiter, Uint8* stream, int bytes);

    std::shared_ptr<const Resources> resources_;
    std::unique_ptr<PeakLimiter> limiter_;      // only the audio thread uses it once installed
    std::vector<const AudioPlayer*> channels_;  // the player each mixer channel belongs to
    mutable std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> chunks_;
    mutable std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>, std::less<>> streams_;
    const AudioPlayer* streaming_ = nullptr;  // the player the music stream was started for
    bool keepDevice_ = false;
};

}  // namespace engine::sdl
