// Audio players through the headless recorder, and players without a backend.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"

namespace {

using engine::AudioPlayer;
using engine::Engine;
using engine::headless::AudioAction;
using engine::headless::AudioRecorder;

class AudioTest : public ::testing::Test {
  protected:
    // The fixture keeps its own pointer to the backend it hands over, so the tests can read what
    // was recorded.
    AudioTest() { e.audioBackend(recorder); }

    // Puts each player on a new root object named "music", so its recorded path is "/music".
    // Several players in a test share that name.
    AudioPlayer& player(const char* clip) {
        auto& p = e.create("music").add<AudioPlayer>();
        p.clip(clip);
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.step();
    }

    // Declared before the engine, so the engine is destroyed first, while the fixture still holds
    // the recorder.
    std::shared_ptr<AudioRecorder> recorder = std::make_shared<AudioRecorder>();
    Engine e;
};

TEST_F(AudioTest, RecordsPlayAndStopWithTheSettingsOfThatMoment) {
    AudioPlayer& p = player("musics/Rock1");
    p.volume(0.25f);
    p.pitch(1.5f);
    p.loop(true);
    // Moves off frame 0, so the recorded frame number 2 cannot be just a default.
    frames(2);
    p.play();
    EXPECT_TRUE(p.isPlaying());
    frames(1);
    p.volume(3.0f);  // clamped
    p.stop();
    EXPECT_FALSE(p.isPlaying());

    const auto& entries = recorder->entries();
    // Changing the volume while playing adds no entry of its own; it shows up in the Stop entry,
    // clamped from 3 to 1, while the Play entry keeps 0.25.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].action, AudioAction::Play);
    EXPECT_EQ(entries[0].clip, "musics/Rock1");
    EXPECT_FLOAT_EQ(entries[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(entries[0].pitch, 1.5f);
    EXPECT_TRUE(entries[0].loop);
    EXPECT_EQ(entries[0].frame, 2);
    EXPECT_EQ(entries[0].object, "/music");
    EXPECT_EQ(entries[1].action, AudioAction::Stop);
    EXPECT_FLOAT_EQ(entries[1].volume, 1.0f);
    EXPECT_EQ(entries[1].frame, 3);
}

TEST_F(AudioTest, PlayRestartsAPlayingClip) {
    recorder->clipDuration("sfx/hit", 0.1);  // six frames
    AudioPlayer& p = player("sfx/hit");
    p.play();
    frames(4);
    p.play();
    frames(4);
    EXPECT_TRUE(p.isPlaying());  // eight frames after the first play, four after the restart
    // Seven frames after the restart, past the six that the clip lasts.
    frames(3);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(recorder->entries(AudioAction::Play).size(), 2u);
    // Neither the restart nor the natural end is recorded as a Stop.
    EXPECT_TRUE(recorder->entries(AudioAction::Stop).empty());
}

TEST_F(AudioTest, AKnownLengthEndsOnlyAClipThatDoesNotLoop) {
    recorder->clipDuration("sfx/hit", 0.1);
    AudioPlayer& once = player("sfx/hit");
    AudioPlayer& looping = player("sfx/hit");
    AudioPlayer& unknown = player("sfx/other");
    looping.loop(true);
    EXPECT_EQ(once.clipDuration(), 0.1);
    EXPECT_EQ(unknown.clipDuration(), std::nullopt);
    for (AudioPlayer* p : {&once, &looping, &unknown})
        p->play();
    // Ten frames exceed the six of "sfx/hit". The looping player goes on regardless, and a clip of
    // unknown length has no end to reach.
    frames(10);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_TRUE(unknown.isPlaying());
}

TEST_F(AudioTest, DestroyingAPlayingPlayerStopsIt) {
    AudioPlayer& playing = player("musics/Rock1");
    AudioPlayer& silent = player("musics/Pop1");
    playing.play();
    playing.object().destroy();
    silent.object().destroy();
    // Destruction takes effect during the frame, so the Stop is read after a step. The player that
    // never played adds none.
    frames(1);
    const auto stops = recorder->entries(AudioAction::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].clip, "musics/Rock1");
}

TEST(AudioWithoutBackend, PlayersAreHarmlessAndSilent) {
    Engine e;
    auto& p = e.create("music").add<AudioPlayer>();
    p.clip("musics/Rock1");
    p.play();
    p.volume(0.5f);
    // With no backend play() does not take, so no player is left waiting for a sound to end.
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.clipDuration(), std::nullopt);
    p.stop();
    p.object().destroy();
    // The destroyed object is removed by this step, which brings the count to 0.
    e.step();
    EXPECT_EQ(e.objectCount(), 0u);
}

}  // namespace
