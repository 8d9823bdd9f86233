// The SDL2_mixer backend on SDL's dummy audio device: long clips stream through the one music
// stream, everything else (and a long clip while the stream is taken) plays on channels.

#include "engine/sdl/mixer_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioPlayer;
using engine::sdl::MixerAudio;

constexpr int kRate = 22050;

// A 16-bit mono PCM WAV file of a square wave (quiet unless `high` is given), seconds long.
std::string wavOf(double seconds, std::uint16_t high = 0x0400) {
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
        u16((i / 50) % 2 == 0 ? high : static_cast<std::uint16_t>(0x10000 - high));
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

// What the mixer hands the device, recorded by SDL's file-writing driver: the music and two
// effects at -1.2 dBFS each add up to almost three times full scale, and the limiter holds the
// sum under its ceiling instead of letting it clip.
TEST(MixerAudioRecording, LoudSoundsPlayingTogetherStayUnderMinusOneDecibel) {
    testsupport::TempDir dir;
    const std::filesystem::path recording = dir.path() / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.string().c_str(), 1);
    std::filesystem::create_directories(dir.path() / "musics");
    std::filesystem::create_directories(dir.path() / "sounds");
    const std::uint16_t loud = 0x7200;  // 0.89 of full scale
    const double longSeconds = 1.0 + static_cast<double>(MixerAudio::kStreamedBytes) / (2 * kRate);
    testsupport::writeBytes(dir.path() / "musics/loud.wav", wavOf(longSeconds, loud));
    testsupport::writeBytes(dir.path() / "sounds/one.wav", wavOf(0.5, loud));
    testsupport::writeBytes(dir.path() / "sounds/two.wav", wavOf(0.3, loud));
    engine::Engine e;
    {
        auto audio = std::make_shared<MixerAudio>(std::make_shared<engine::Resources>(dir.path()));
        e.audioBackend(audio);
        std::vector<AudioPlayer*> players;
        for (const char* clip : {"musics/loud", "sounds/one", "sounds/two"}) {
            auto& p = e.create("player").add<AudioPlayer>();
            p.clip(clip);
            p.loop(true);
            p.play();
            players.push_back(&p);
        }
        // Half a second of the mix (float stereo, 8 bytes a frame at the device's 44.1 kHz);
        // the limit only catches a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::error_code ec;
        while (std::filesystem::file_size(recording, ec) < 44100u * 8u / 2u &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (AudioPlayer* p : players)
            p->stop();
        e.audioBackend(nullptr);
    }  // the device is closed and the file complete
    const std::string bytes = testsupport::readBytes(recording);
    ASSERT_GE(bytes.size(), 44100u * 8u / 2u) << "half a second was not recorded";
    float peak = 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        peak = std::max(peak, std::abs(sample));
        sum += static_cast<double>(sample) * sample;
    }
    EXPECT_LE(peak, std::pow(10.0f, -1.0f / 20.0f)) << "the mix went past -1 dBFS";
    // Turned down, not silenced: the three squares in step still come out loud.
    EXPECT_GT(std::sqrt(sum / static_cast<double>(bytes.size() / 4)), 0.25);
}

}  // namespace
