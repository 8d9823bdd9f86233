/*
 * Turns the engine's play, stop and update calls into SDL2_mixer calls. A play first gives up the
 * player's hold on the music stream, then tries that stream for a long clip, and otherwise puts
 * the decoded clip on a mixer channel. Both clip caches fill on first request, also from const
 * calls, and keep failures as null entries. Players are remembered by address and only compared,
 * and since nothing tells this code that a sound ended by itself, ownership is checked against the
 * mixer's playing state.
 */
#include "engine/sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "engine/console.h"
#include "engine/resources.h"

namespace engine::sdl {
namespace {

constexpr int kInitialChannels = 16;

int mixerVolume(const AudioPlayer& player) {
    // The added half rounds to the nearest step instead of down: with a maximum of 128, volume 0.7
    // gives 89.6 + 0.5 and so 90, not 89.
    return player.mute() ? 0 : static_cast<int>(player.volume() * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerAudio::MixerAudio(std::shared_ptr<const Resources> resources)
    : resources_(std::move(resources)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(SDL_GetError());
    // Floats: SDL adds float samples up without cutting them off at full scale, so the limiter
    // sees the whole sum. SDL converts the limited floats to whatever the device takes.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, 2, kBufferSamples) != 0) {
        // The text is copied before the subsystem is stopped, which could replace it. The
        // destructor does not run when a constructor throws, so the subsystem has to be stopped
        // here.
        const std::string error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error(error);
    }
    // Sized by the count the mixer reports, so that an index into channels_ is a valid mixer
    // channel number.
    channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), nullptr);
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    // The limiter takes the rate and channel count the mixer reports, which can differ from those
    // asked for. The hook reads the bytes as floats, so it is installed only for that format.
    if (Mix_QuerySpec(&frequency, &format, &outputChannels) != 0 && format == AUDIO_F32SYS) {
        limiter_ = std::make_unique<PeakLimiter>(outputChannels, frequency);
        Mix_SetPostMix(&MixerAudio::limitMix, limiter_.get());
    } else {
        console::warning("sdl: the mixer does not mix in floats; its sum is not limited");
    }
}

void MixerAudio::limitMix(void* limiter, Uint8* stream, int bytes) {
    if (limiter == nullptr || stream == nullptr || bytes <= 0)
        return;
    // The size arrives in bytes and covers all output channels: 1024 stereo frames are 8192 bytes,
    // so 2048 floats.
    static_cast<PeakLimiter*>(limiter)->process(std::span<float>(
        reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

MixerAudio::~MixerAudio() {
    Mix_SetPostMix(nullptr, nullptr);  // before the limiter goes
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // Freed after the halts, so nothing still plays the data, and before the mixer closes, rather
    // than by the members' own destructors afterwards.
    streams_.clear();
    chunks_.clear();
    if (keepDevice_)
        return;  // silent from the next buffer on; the device goes with the process
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::load(std::string_view path) const {
    // A null entry is a hit too: a clip that failed once is not looked for again, and its error is
    // written once.
    if (const auto it = chunks_.find(path); it != chunks_.end())
        return it->second.get();
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    if (resources_ == nullptr) {
        console::error("sdl: no assets folder to load the sound " + std::string(path) + " from");
    } else if (const auto file = resources_->find(path, kAudioExtensions)) {
        chunk.reset(Mix_LoadWAV(file->c_str()));
        if (!chunk)
            console::error("sdl: cannot read the sound " + file->string() + ": " + Mix_GetError());
    }
    // Taken before the move empties the pointer. The cache keeps ownership, so callers must not
    // free the result.
    Mix_Chunk* raw = chunk.get();
    chunks_.emplace(std::string(path), std::move(chunk));
    return raw;
}

Mix_Music* MixerAudio::stream(std::string_view path) const {
    if (const auto it = streams_.find(path); it != streams_.end())
        return it->second.get();
    // A short clip, or one that cannot be found or opened, is remembered as not streamed.
    std::unique_ptr<Mix_Music, MusicDeleter> music;
    if (resources_ != nullptr) {
        if (const auto file = resources_->find(path, kAudioExtensions)) {
            std::error_code ec;
            // On failure file_size returns the largest value instead of throwing, so without the
            // test of ec an unreadable size would count as a long clip. A file of exactly 262144
            // bytes is streamed, one of 262143 is not.
            const std::uintmax_t bytes = std::filesystem::file_size(*file, ec);
            if (!ec && bytes >= kStreamedBytes)
                music.reset(Mix_LoadMUS(file->c_str()));
        }
    }
    Mix_Music* raw = music.get();
    streams_.emplace(std::string(path), std::move(music));
    return raw;
}

bool MixerAudio::streams(const AudioPlayer& player) const {
    // streaming_ stays set when a track ends by itself, so the address alone does not prove that
    // it is still heard.
    return streaming_ == &player && Mix_PlayingMusic() != 0;
}

bool MixerAudio::playStreamed(const AudioPlayer& player) {
    // play() has already released this player's own hold, so a holder found here is someone else.
    // One whose track has ended does not block the stream.
    if (streaming_ != nullptr && Mix_PlayingMusic() != 0)
        return false;  // another player has the stream
    Mix_Music* music = stream(player.clip());
    if (music == nullptr)
        return false;
    // The player may still sound on a channel from an earlier play. It is silenced only now that a
    // stream is at hand.
    stopChannel(player);
    Mix_VolumeMusic(mixerVolume(player));
    // 0 plays the track once; a stream that will not start is decoded and played as a chunk.
    if (Mix_PlayMusic(music, player.loop() ? -1 : 0) != 0) {
        streaming_ = nullptr;
        return false;
    }
    streaming_ = &player;
    return true;
}

int MixerAudio::channelOf(const AudioPlayer& player) const {
    const auto it = std::find(channels_.begin(), channels_.end(), &player);
    return it == channels_.end() ? -1 : static_cast<int>(it - channels_.begin());
}

// Finds a channel for the player: its own first, so that a replay does not overlap itself, then a
// free one, then a new one. The channel is recorded at once but not halted or started here.
int MixerAudio::takeChannel(const AudioPlayer& player) {
    if (const int own = channelOf(player); own >= 0)
        return own;
    // A channel whose player stopped or finished is free again.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // Overwriting the entry also ends the former player's claim, so its later stop or update
        // cannot touch this channel.
        if (channels_[i] == nullptr || Mix_Playing(static_cast<int>(i)) == 0) {
            channels_[i] = &player;
            return static_cast<int>(i);
        }
    }
    // With channels 0 to 15 busy, 32 are asked for and channel 16, the first new one, is taken. If
    // the mixer grants no more, the index is still out of range and the result is -1.
    const std::size_t index = channels_.size();
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(index * 2))),
                     nullptr);
    if (index >= channels_.size())
        return -1;
    channels_[index] = &player;
    return static_cast<int>(index);
}

void MixerAudio::play(const AudioPlayer& player) {
    stopStream(player);
    if (playStreamed(player))
        return;
    Mix_Chunk* chunk = load(player.clip());
    if (chunk == nullptr)
        return;
    const int channel = takeChannel(player);
    if (channel < 0)
        return;
    // Ends what the player's own channel was playing before the volume changes, so the old sound
    // is not heard at the new level.
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixerVolume(player));
    if (Mix_PlayChannel(channel, chunk, player.loop() ? -1 : 0) < 0) {
        console::error("sdl: cannot play " + player.clip() + ": " + Mix_GetError());
        // Gives the channel back, so the player does not keep a claim to a sound that never
        // started.
        channels_[static_cast<std::size_t>(channel)] = nullptr;
    }
}

void MixerAudio::stop(const AudioPlayer& player) {
    stopStream(player);
    stopChannel(player);
}

void MixerAudio::stopStream(const AudioPlayer& player) {
    // The halt acts on the one shared stream, so it must not run for a player that does not hold
    // it.
    if (streaming_ == &player) {
        Mix_HaltMusic();
        streaming_ = nullptr;
    }
}

void MixerAudio::stopChannel(const AudioPlayer& player) {
    const int channel = channelOf(player);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)] = nullptr;
}

void MixerAudio::update(const AudioPlayer& player) {
    if (streams(player))
        Mix_VolumeMusic(mixerVolume(player));
    // The channel may have finished already. Setting its volume then does no harm, because play()
    // sets it again before the next sound.
    if (const int channel = channelOf(player); channel >= 0)
        Mix_Volume(channel, mixerVolume(player));
}

bool MixerAudio::isPlaying(const AudioPlayer& player) const {
    if (streams(player))
        return true;
    const int channel = channelOf(player);
    // A finished sound leaves its entry in channels_, so the mixer has the last word.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

// Asking for a clip also opens or decodes it into the cache, so a later play finds it ready. The
// duration stays empty when it cannot be determined.
AudioClip MixerAudio::clip(std::string_view path) const {
    AudioClip clip{std::string(path), std::nullopt};
    // A streamed clip's length comes from its file, without decoding it.
    if (Mix_Music* music = stream(path)) {
        if (const double seconds = Mix_MusicDuration(music); seconds > 0.0)
            clip.duration = seconds;
        return clip;
    }
    const Mix_Chunk* chunk = load(path);
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    if (chunk != nullptr && Mix_QuerySpec(&frequency, &format, &outputChannels) != 0) {
        // Loaded chunks are already in the mixer's output format, so that format gives the length.
        // Stereo floats take 32 / 8 * 2 = 8 bytes a frame; at 44100 Hz, 705600 bytes last 2
        // seconds.
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * outputChannels;
        if (bytesPerFrame > 0 && frequency > 0)
            clip.duration = static_cast<double>(chunk->alen) / (bytesPerFrame * frequency);
    }
    return clip;
}

}  // namespace engine::sdl
