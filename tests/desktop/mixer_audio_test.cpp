// The SDL2_mixer backend on SDL's dummy audio device: long clips stream through the one music
// stream, everything else (and a long clip while the stream is taken) plays on channels.

#include "engine/sdl/mixer_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioPlayer;
using engine::sdl::MixerAudio;

constexpr int kRate = 22050;

// A 16-bit mono PCM WAV file of a quiet square wave, seconds long.
std::string wavOf(double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t dataBytes = frames * 2;
    std::string out;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16((i / 50) % 2 == 0 ? 0x0400 : 0xfc00);
    return out;
}

class MixerAudioTest : public ::testing::Test {
  protected:
    MixerAudioTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(dir.path() / "musics");
        std::filesystem::create_directories(dir.path() / "sounds");
        // Just over the streaming size, and well under it.
        const double longSeconds =
            1.0 + static_cast<double>(MixerAudio::kStreamedBytes) / (2 * kRate);
        testsupport::writeBytes(dir.path() / "musics/long1.wav", wavOf(longSeconds));
        testsupport::writeBytes(dir.path() / "musics/long2.wav", wavOf(longSeconds));
        testsupport::writeBytes(dir.path() / "sounds/click.wav", wavOf(0.25));
        audio = std::make_shared<MixerAudio>(std::make_shared<engine::Resources>(dir.path()));
        e.audioBackend(audio);
    }
    ~MixerAudioTest() override { e.audioBackend(nullptr); }

    AudioPlayer& player(const char* clip) {
        auto& p = e.create("player").add<AudioPlayer>();
        p.clip(clip);
        p.loop(true);  // stays playing however slowly the device runs
        return p;
    }

    testsupport::TempDir dir;
    engine::Engine e;
    std::shared_ptr<MixerAudio> audio;
};

TEST_F(MixerAudioTest, AStreamedTrackAndChannelSoundsPlayAndStopIndependently) {
    AudioPlayer& music = player("musics/long1");
    AudioPlayer& click = player("sounds/click");
    music.play();
    click.play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(click.isPlaying());
    music.volume(0.5f);
    music.mute(true);
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(click.isPlaying());
    music.play();  // the stream is free again
    EXPECT_TRUE(music.isPlaying());
    click.stop();
    EXPECT_FALSE(click.isPlaying());
    EXPECT_TRUE(music.isPlaying());
}

// Only one clip streams; a second long one plays from a decoded copy, and neither stops the
// other. A streaming player given a short clip gives the stream up.
TEST_F(MixerAudioTest, LongClipsPlayTogetherAndTheStreamPassesOn) {
    AudioPlayer& first = player("musics/long1");
    AudioPlayer& second = player("musics/long2");
    first.play();
    second.play();
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    second.stop();
    EXPECT_TRUE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());

    first.clip("sounds/click");
    first.play();
    EXPECT_TRUE(first.isPlaying());
    second.play();
    EXPECT_TRUE(second.isPlaying());
    first.stop();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    first.play();   // restarting a player on a channel does not touch the stream
    second.play();  // nor restarting the one on the stream
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
}

TEST_F(MixerAudioTest, ClipLengthsComeFromStreamedAndDecodedClipsAlike) {
    const double longSeconds = 1.0 + static_cast<double>(MixerAudio::kStreamedBytes) / (2 * kRate);
    const auto streamed = audio->clip("musics/long1").duration;
    const auto decoded = audio->clip("sounds/click").duration;
    ASSERT_TRUE(streamed.has_value());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_NEAR(*streamed, longSeconds, 0.01);
    EXPECT_NEAR(*decoded, 0.25, 0.01);
    EXPECT_FALSE(audio->clip("musics/none").duration.has_value());
}

}  // namespace
