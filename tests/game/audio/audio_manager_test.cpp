// The scene's sound player and the menu song, heard through the headless recorder: names, mute
// flags, restarts, one registered player per scene and per run, and the set-up done again.

#include "game/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/preference_store.h"
#include "game/audio/sound_names.h"
#include "platform/services.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioPlayer;
using engine::Channel;
using engine::ConsoleCapture;
using engine::Engine;
using engine::Object;
using engine::headless::AudioAction;
using engine::headless::AudioEntry;
using engine::headless::AudioRecorder;
using melorix::AudioManeger;
using melorix::AudioType;
using melorix::BackgroundMusic;
using melorix::Sound;
using melorix::Sound2;

// Builds one table row for the tests. Volume, pitch and loop keep the defaults of Sound, so a test
// that needs other values sets them on the result before handing it to a manager.
Sound entry(std::string name, AudioType type, std::string clip, bool playOnStart = false) {
    Sound s;
    s.name = std::move(name);
    s.audioType = type;
    s.Clip.path = std::move(clip);
    s.playOnStart = playOnStart;
    return s;
}

// The line the game's logger writes for an unknown name: tagged like every other game line.
std::string unknownLine(const std::string& name) {
    // The two spaces after the colon are part of the line. The tests compare whole lines, so a
    // change in the logged wording or spacing fails them.
    return "kelvo-script:  Sound with name " + name + " doesn't exist!";
}

// Counts the players attached to the object whether or not they are playing, and skips other
// components such as the manager itself. A player that no entry points to any more still counts,
// which is how the tests notice leftovers.
std::size_t playersOn(const Object& object) {
    std::size_t n = 0;
    for (const auto& c : object.components())
        n += dynamic_cast<const AudioPlayer*>(c.get()) != nullptr ? 1 : 0;
    return n;
}

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() { e.audioBackend(recorder); }

    // A manager made by a builder, so that its creation sees the entries.
    AudioManeger& manager(std::vector<Sound> sounds, const char* name = "AudioManeger") {
        AudioManeger* made = nullptr;
        // The builder runs before instantiate returns, so made is set by the time it is
        // dereferenced below. The entries are moved in through a reference capture. The returned
        // reference is good only as long as the object lives.
        e.instantiate(
            [&](Object& root) {
                root.name(name);
                made = &root.add<AudioManeger>();
                made->sounds = std::move(sounds);
            },
            {0.0f, 0.0f});
        return *made;
    }
    // Keeps the recorded order and any repeats, so comparing the result with a list also checks
    // how many times each clip was played.
    std::vector<std::string> clips(AudioAction action) const {
        std::vector<std::string> out;
        for (const AudioEntry& a : recorder->entries(action))
            out.push_back(a.clip);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.step();
    }

    // Declared before the engine, so it exists when the constructor hands it over and outlives the
    // engine's use of it. The pointer is shared, so a test can give the same recorder to a second
    // engine.
    std::shared_ptr<AudioRecorder> recorder = std::make_shared<AudioRecorder>();
    Engine e;
};

// Tests reach these rows by position: 0 is an effect, 1 the level's track, 2 the dialog music.
// None plays on start, so with this table a recorded play comes from a call in the test.
std::vector<Sound> levelTable() {
    return {entry("btns sound", AudioType::Sound, "sounds/btns_sound"),
            entry("gm background", AudioType::Music, "musics/Rock1"),
            entry("meno background", AudioType::Music, "musics/meno_background")};
}

// Nothing here calls play, so the single play recorded at the end can only come from the set-up
// acting on playOnStart.
TEST_F(AudioTest, SetUpGivesEachEntryItsOwnPlayerWithItsSettings) {
    Sound loud = entry("btns sound", AudioType::Sound, "sounds/btns_sound");
    loud.volume = 0.5f;
    loud.pitch = 1.25f;
    Sound song = entry("gm background", AudioType::Music, "musics/Rock1", true);
    song.loop = true;
    AudioManeger& m = manager({loud, song});

    ASSERT_EQ(playersOn(m.object()), 2u);
    const AudioPlayer* effect = m.sounds[0].Source.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(&effect->object(), &m.object());
    EXPECT_EQ(effect->clip(), "sounds/btns_sound");
    EXPECT_FLOAT_EQ(effect->volume(), 0.5f);
    EXPECT_FLOAT_EQ(effect->pitch(), 1.25f);
    EXPECT_FALSE(effect->loop());
    EXPECT_FALSE(effect->isPlaying());
    ASSERT_NE(m.sounds[1].Source.get(), effect);
    EXPECT_TRUE(m.sounds[1].Source->loop());
    EXPECT_TRUE(m.sounds[1].Source->isPlaying());  // plays on start
    EXPECT_EQ(clips(AudioAction::Play), std::vector<std::string>{"musics/Rock1"});
}

// The flags are changed after the set-up, so play has to read them at each call. With effects
// muted, for example, "btns sound" stays silent while "gm background" starts.
TEST_F(AudioTest, MuteFlagsGateOnlyPlayOfTheirOwnKind) {
    struct Case {
        const char* label;
        bool soundMute, musicMute;
        bool effectPlays, musicPlays;
    };
    const Case cases[] = {
        {"nothing muted", false, false, true, true},
        {"effects muted", true, false, false, true},
        {"music muted", false, true, true, false},
        {"both muted", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioManeger& m = manager(levelTable());
        m.soundMute = c.soundMute;
        m.musicMute = c.musicMute;
        m.play("btns sound");
        m.play("gm background");
        EXPECT_EQ(m.sounds[0].Source->isPlaying(), c.effectPlays);
        EXPECT_EQ(m.sounds[1].Source->isPlaying(), c.musicPlays);
        // Destroying the object clears the registered instance at once, so the manager of the next
        // case does not arrive as a second one.
        m.object().destroy();
    }
}

// Both players are started before the flags go up. Muted first, neither would start, and the
// checks after stop would pass without proving anything.
TEST_F(AudioTest, StopIgnoresTheMuteFlags) {
    AudioManeger& m = manager(levelTable());
    m.play("gm background");
    m.play("btns sound");
    m.musicMute = true;
    m.soundMute = true;
    m.play("gm background");  // muted now: no restart
    EXPECT_EQ(recorder->entries(AudioAction::Play).size(), 2u);
    m.stop("gm background");
    m.stop("btns sound");
    EXPECT_FALSE(m.sounds[1].Source->isPlaying());
    EXPECT_FALSE(m.sounds[0].Source->isPlaying());
}

// Six frames for 0.1 s means 60 frames a second. The first start would end at frame 6; the restart
// at frame 4 runs until frame 10. The check at frame 8 therefore holds only if the second play
// began from zero. The restart shows up as a second play with no stop between.
TEST_F(AudioTest, PlayOfAPlayingEntryRestartsItFromTheBeginning) {
    recorder->clipDuration("musics/Rock1", 0.1);  // six frames
    AudioManeger& m = manager(levelTable());
    m.play("gm background");
    frames(4);
    m.play("gm background");
    frames(4);  // past the first start's end, not the restart's
    EXPECT_TRUE(m.sounds[1].Source->isPlaying());
    EXPECT_EQ(recorder->entries(AudioAction::Play).size(), 2u);
    EXPECT_TRUE(recorder->entries(AudioAction::Stop).empty());
}

// The value 7 is neither Sound nor Music. The set-up starts the entry from playOnStart without
// looking at its type, play finds no kind to match and adds nothing to the one recorded start, and
// stop works by name alone.
TEST_F(AudioTest, AnEntryOfAnUnknownTypeIsNeverPlayedButCanBeStopped) {
    Sound odd = entry("odd", static_cast<AudioType>(7), "sounds/odd", true);
    AudioManeger& m = manager({odd});
    ASSERT_TRUE(m.sounds[0].Source->isPlaying());  // started by its set-up, not by play
    m.play("odd");
    EXPECT_EQ(recorder->entries(AudioAction::Play).size(), 1u);
    m.stop("odd");
    EXPECT_FALSE(m.sounds[0].Source->isPlaying());
}

// The names differ from the entries by case, by a trailing space, by being empty or altogether.
// Two entries share one name, which shows that the search takes the first match in table order.
TEST_F(AudioTest, NamesAreExactAndUnknownOnesOnlyLogAnError) {
    Sound first = entry("scaling", AudioType::Sound, "sounds/first");
    Sound second = entry("scaling", AudioType::Sound, "sounds/second");
    AudioManeger& m = manager({first, second});
    ConsoleCapture console;
    std::vector<std::string> expected;
    for (const char* name : {"Scaling", "scaling ", "", "nope"}) {
        m.play(name);
        m.stop(name);
        // One line for play and one for stop, so the four names give eight lines in call order.
        expected.insert(expected.end(), 2, unknownLine(name));
    }
    EXPECT_TRUE(recorder->entries().empty());
    // Written through the game's logger: on the error channel with the game's tag.
    EXPECT_EQ(console.texts(Channel::Error), expected);

    m.play("scaling");  // the first entry of that name
    EXPECT_EQ(clips(AudioAction::Play), std::vector<std::string>{"sounds/first"});
}

// --- one registered manager per scene --------------------------------------------------------

TEST_F(AudioTest, EachScenesManagerRegistersItselfAsTheOneBeforeGoesWithItsScene) {
    AudioManeger* made[3] = {};
    for (int index = 0; index < 3; ++index) {
        // The index is captured by value because the builder runs after the loop has moved on,
        // while made is captured by reference so that the builder can fill it.
        e.registerScene(index, "scene", [&made, index](Engine& engine) {
            Object& o = engine.create("AudioManeger");
            made[index] = &o.add<AudioManeger>();
            made[index]->sounds = levelTable();
        });
    }
    e.start(0);
    EXPECT_EQ(AudioManeger::instance(), made[0]);

    manager(levelTable(), "second in the scene");  // a second one does not take over
    EXPECT_EQ(AudioManeger::instance(), made[0]);

    // A load is only a request until the frame ends, so the old scene's manager stays registered
    // until the step below.
    e.loadScene(1);
    EXPECT_EQ(AudioManeger::instance(), made[0]);  // until the end of the frame
    frames(1);
    EXPECT_EQ(AudioManeger::instance(), made[1]);
    e.loadScene(2);
    frames(1);
    EXPECT_EQ(AudioManeger::instance(), made[2]);
}

// The registration goes with the destroy request, not with the removal at the end of the frame.
// Code that asks for the instance must be ready for null in between. The reference m is not used
// after the step.
TEST_F(AudioTest, NoManagerIsRegisteredOnceItsObjectIsDestroyed) {
    AudioManeger& m = manager(levelTable());
    ASSERT_EQ(AudioManeger::instance(), &m);
    m.object().destroy();
    EXPECT_EQ(AudioManeger::instance(), nullptr);
    frames(1);
    EXPECT_EQ(AudioManeger::instance(), nullptr);
}

// --- the set-up again -------------------------------------------------------------------------

// The level controller's restart from the pause dialog: the dialog music plays, the level's
// track is swapped into entry 1 here, and the set-up runs again.
TEST_F(AudioTest, SetUpAgainKeepsOnePlayerPerEntrySoStopStopsWhatPlayStarted) {
    AudioManeger& m = manager(levelTable());
    // Each pass changes the clip: Rock1 to Pop1, Pop1 to Pop2, and back to Pop1. Returning to an
    // earlier track must not bring a further player with it.
    for (const char* track : {"musics/Pop1", "musics/Pop2", "musics/Pop1"}) {
        SCOPED_TRACE(track);
        m.play("meno background");
        m.sounds[1].Clip.path = track;
        // Runs while the dialog music is playing. If the set-up gave that entry a new player, the
        // old one would play on with no entry pointing to it, and the stop below would miss it.
        m.caricaSuoni();
        EXPECT_EQ(playersOn(m.object()), m.sounds.size());

        m.stop("meno background");
        for (const Sound& s : m.sounds)
            EXPECT_FALSE(s.Source->isPlaying()) << s.name;
        m.play("gm background");
        EXPECT_EQ(recorder->entries(AudioAction::Play).back().clip, track);
        m.stop("gm background");
    }
    EXPECT_EQ(AudioManeger::instance(), &m);
}

// In the last case the first set-up plays Rock1, the changed clip ends that play, and the second
// set-up starts Metal1, giving two plays. With the clip unchanged, the second set-up leaves the
// running player alone, so playOnStart adds no second play.
TEST_F(AudioTest, SetUpAgainKeepsAPlayingEntryPlayingOnlyWhenItsClipIsUnchanged) {
    struct Case {
        const char* label;
        bool playOnStart;
        bool changeClip;
        bool playingAfter;
        std::vector<std::string> playedClips;  // every play recorded, set-ups included
    };
    const std::vector<Case> cases = {
        {"same clip", false, false, true, {"musics/Rock1"}},
        {"new clip", false, true, false, {"musics/Rock1"}},
        {"plays on start, same clip", true, false, true, {"musics/Rock1"}},
        {"plays on start, new clip", true, true, true, {"musics/Rock1", "musics/Metal1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The recorder is shared by the cases and the set-up may play at once, so it has to be
        // emptied before the manager is made.
        recorder->clear();
        Sound song = entry("gm background", AudioType::Music, "musics/Rock1", c.playOnStart);
        song.loop = true;
        AudioManeger& m = manager({song});
        if (!c.playOnStart)
            m.play("gm background");
        const AudioPlayer* before = m.sounds[0].Source.get();

        // Changed in every case to show that new settings reach the player even when its playback
        // is left undisturbed.
        m.sounds[0].volume = 0.3f;
        if (c.changeClip)
            m.sounds[0].Clip.path = "musics/Metal1";
        m.caricaSuoni();

        const AudioPlayer* after = m.sounds[0].Source.get();
        EXPECT_EQ(after, before);
        EXPECT_EQ(after->clip(), m.sounds[0].Clip.path);
        EXPECT_FLOAT_EQ(after->volume(), 0.3f);
        EXPECT_EQ(after->isPlaying(), c.playingAfter);
        EXPECT_EQ(clips(AudioAction::Play), c.playedClips);
        EXPECT_EQ(playersOn(m.object()), 1u);
        m.object().destroy();
    }
}

// Three entries make three players. Dropping one entry stops its player but leaves it on the
// object, so the count stays 3 and the pointer in dialog stays valid. The entry added next takes
// over that spare player with its own clip, and no fourth is made.
TEST_F(AudioTest, SetUpAgainStopsAndReusesPlayersOfRemovedEntries) {
    AudioManeger& m = manager(levelTable());
    m.play("meno background");
    const AudioPlayer* dialog = m.sounds[2].Source.get();
    m.sounds.pop_back();
    m.caricaSuoni();
    EXPECT_FALSE(dialog->isPlaying());
    EXPECT_EQ(playersOn(m.object()), 3u);

    m.sounds.push_back(entry("win vfx", AudioType::Sound, "sounds/win_vfx"));
    m.caricaSuoni();
    EXPECT_EQ(m.sounds[2].Source.get(), dialog);
    EXPECT_EQ(dialog->clip(), "sounds/win_vfx");
    EXPECT_EQ(playersOn(m.object()), 3u);
}

// Copying an entry copies its player pointer too, so until the next set-up two entries share one
// player. The set-up must notice this and add a fourth. Otherwise playing "copy" would make the
// first entry report that it is playing.
TEST_F(AudioTest, ACopiedEntryGetsAPlayerOfItsOwn) {
    AudioManeger& m = manager(levelTable());
    m.sounds.push_back(m.sounds[0]);  // holds the first entry's player
    m.sounds.back().name = "copy";
    m.caricaSuoni();
    EXPECT_NE(m.sounds[3].Source.get(), m.sounds[0].Source.get());
    m.play("copy");
    EXPECT_FALSE(m.sounds[0].Source->isPlaying());
    EXPECT_EQ(playersOn(m.object()), 4u);
}

TEST_F(AudioTest, TheStandardTableFollowsTheNamesTable) {
    const std::vector<Sound> sounds = melorix::standardSounds();
    const Sound& level = sounds.at(melorix::sound_names::kLevelMusicIndex);
    EXPECT_EQ(level.name, "gm background");
    EXPECT_EQ(level.audioType, AudioType::Music);
    EXPECT_TRUE(level.loop);
    for (const Sound& s : sounds) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.name.empty());
        // Comparing the two conditions checks both directions: every music entry has its clip
        // under musics/, and no other entry does.
        EXPECT_EQ(s.audioType == AudioType::Music, s.Clip.path.starts_with("musics/"));
    }
}

// --- the menu song ----------------------------------------------------------------------------

class MenuSongTest : public AudioTest {
  protected:
    // Scenes 0, 1 and 2 stand for start-up, menu and a level. Each builds its own song object, so
    // every load brings a rival copy for the one already running.
    MenuSongTest() {
        for (int index = 0; index < 3; ++index) {
            e.registerScene(index, "scene", [this](Engine& engine) {
                engine.create("ground");
                build(engine);
            });
        }
    }

    void build(Engine& engine) {
        BackgroundMusic::build(engine, [this](Object& root) {
            root.name("back_ground_music");
            auto& music = root.add<BackgroundMusic>();
            // Read when a scene is built, not when it is registered, so a test can clear it at any
            // point before start. The song is then left unset.
            if (withSong) {
                Sound2 song = entry("menu song", AudioType::Music, "musics/game_song");
                song.loop = true;
                music._backgroundMusic = song;
            }
        });
    }
    // Leaves out objects already marked for destruction, since they can stay among the roots until
    // the frame ends.
    std::size_t songs() const {
        std::size_t n = 0;
        for (const auto& root : e.roots())
            n += root->name() == "back_ground_music" && !root->destroyRequested() ? 1 : 0;
        return n;
    }

    bool withSong = true;
    // The order matters: the store lives in this directory and the binding points at the store, so
    // each is made after what it needs and torn down before it.
    testsupport::TempDir dir;
    engine::PreferenceStore preferences{dir.path()};
    platform::ScopedServices bound{{.preferences = &preferences}};
};

TEST_F(MenuSongTest, OneSongRunsOnFromTheStartUpSceneIntoTheMenu) {
    e.start(0);
    BackgroundMusic* first = BackgroundMusic::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->object().keptAcrossLoads());
    frames(2);
    const auto playsAtStart = recorder->entries(AudioAction::Play).size();
    EXPECT_GE(playsAtStart, 1u);
    EXPECT_TRUE(first->_backgroundMusic->Source->isPlaying());

    // Going back to scene 0 builds the start-up song once more, so the first instance has to win
    // on a return as well as on a new scene.
    for (int scene : {1, 0, 1}) {
        e.loadScene(scene);
        frames(2);
        EXPECT_EQ(BackgroundMusic::instance(), first);
        EXPECT_EQ(songs(), 1u);
        EXPECT_TRUE(first->_backgroundMusic->Source->isPlaying());
    }
    // The copies that came with each load went without being heard past their frame.
    for (const AudioEntry& play : recorder->entries(AudioAction::Play))
        EXPECT_EQ(play.clip, "musics/game_song");
    EXPECT_TRUE(first->_backgroundMusic->Source->isPlaying());
}

TEST_F(MenuSongTest, TheSongStartsOnlyInTheMenusAndOnlyWhenMusicIsNotMutedInThePreferences) {
    struct Case {
        const char* label;
        int scene;
        std::optional<int> storedMute;
        bool plays;
    };
    const Case cases[] = {
        {"start-up scene", 0, std::nullopt, true},
        {"menu", 1, 0, true},
        {"menu, music muted", 1, 1, false},
        {"a level", 2, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The stored value is set or removed before the scene starts, because the song decides at
        // its start. Removing the key keeps one case's value out of the next and tests the
        // default, which is not muted.
        if (c.storedMute)
            preferences.setInt("musicMute", *c.storedMute);
        else
            preferences.remove("musicMute");
        // The song is kept across loads, so each case needs an engine of its own. In a shared one,
        // the first case's song would stay the instance and the later scenes would never be
        // judged.
        Engine fresh;
        fresh.audioBackend(recorder);
        recorder->clear();
        fresh.registerScene(c.scene, "scene", [this](Engine& engine) { build(engine); });
        fresh.start(c.scene);
        fresh.step();
        EXPECT_EQ(BackgroundMusic::instance()->_backgroundMusic->Source->isPlaying(), c.plays);
    }
}

// There is only one song, so the name selects nothing, and even an empty one works without an
// error line. Of the two flags only musicMute holds it back.
TEST_F(MenuSongTest, PlayAndStopActOnTheSongWhateverTheName) {
    e.start(2);  // a level: nothing starts by itself
    BackgroundMusic& music = *BackgroundMusic::instance();
    const AudioPlayer& player = *music._backgroundMusic->Source;
    ConsoleCapture console;
    for (const char* name : {"game_song", "anything", ""}) {
        SCOPED_TRACE(name);
        music.play(name);
        EXPECT_TRUE(player.isPlaying());
        music.stop(name);
        EXPECT_FALSE(player.isPlaying());
    }
    EXPECT_TRUE(console.texts(Channel::Error).empty());

    music.musicMute = true;
    music.play("game_song");
    EXPECT_FALSE(player.isPlaying());
    music.musicMute = false;
    music.soundMute = true;  // not the song's kind
    music.play("game_song");
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(MenuSongTest, WithoutASongEveryCallLogsTheNameItWasGiven) {
    withSong = false;
    // Capturing begins before the start, so the exact comparison below also shows that setting up
    // without a song logs no error.
    ConsoleCapture console;
    e.start(2);
    BackgroundMusic& music = *BackgroundMusic::instance();
    music.play("game_song");
    music.stop("other");
    const std::vector<std::string> expected = {unknownLine("game_song"), unknownLine("other")};
    EXPECT_EQ(console.texts(Channel::Error), expected);
    EXPECT_TRUE(recorder->entries().empty());
}

}  // namespace
