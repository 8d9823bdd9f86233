#pragma once
// The game's two sound players, both engine components over engine::AudioPlayer:
//
// AudioManeger — one per scene that makes sounds: a table of named entries (effects and the
// level's music loops), each with its own player on the manager's object, played and stopped by
// name under two mute flags (effects, music). The current scene's manager is instance().
//
// BackgroundMusic — the menu song: one entry on the object "back_ground_music", which is kept
// across scene loads so the song runs on from the start-up scene into the level-select menu.
// The first one created stays for the whole run; a copy met when a scene loads again removes
// itself at the end of that frame.
//
// Unknown names are never fatal: "Sound with name <name> doesn't exist!" is written through the
// game's logger at error level and nothing plays or stops. The mute flags are set by the level
// controller from the preferences; these components only read them.
//
// Set-up again (caricaSuoni) reuses each entry's player rather than adding a second one: there
// is one player per entry at any time, so stop(name) always stops what play(name) started,
// however often a level restarts. A player whose clip changed is stopped and takes the new clip
// (starting again only if the entry plays on start); one whose clip is unchanged keeps playing
// and only takes the new volume, pitch and loop. Players left over when entries were removed
// from the table are stopped and handed to entries that have none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace melorix {

// Which mute flag applies to an entry.
enum class AudioType : int { Music = 0, Sound = 1 };

// Genre tag of an entry; nothing reads it.
enum class MusicGenre : int {
    ROCK = 0,
    POP = 1,
    REGGAE = 2,
    CLASSICAL = 3,
    DISCO = 4,
    TRAP = 5,
    ELECTRO = 6,
    METAL = 7,
};

// One sound entry, plain scene data. Source is filled in by the set-up.
struct Sound {
    std::string name;  // play/stop key, compared exactly
    AudioType audioType = AudioType::Music;
    engine::AudioClip Clip;
    MusicGenre genere = MusicGenre::ROCK;
    engine::Ref<engine::AudioPlayer> Source;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnStart = false;
};

// The entry type of BackgroundMusic: the same fields with the same meaning.
using Sound2 = Sound;

// Every named entry of sound_names::kAll, in that table's order (so the level music is at
// sound_names::kLevelMusicIndex): effects as AudioType::Sound, music as looping AudioType::Music.
std::vector<Sound> standardSounds();

class AudioManeger : public engine::Component {
  public:
    std::vector<Sound> sounds;  // scene data; entry 8 is the level music
    bool soundMute = false;
    bool musicMute = false;

    // The current scene's manager; none once its object is being destroyed.
    static AudioManeger* instance();

    // The set-up again for every entry (after the level controller changed a clip); instance()
    // is left alone.
    void caricaSuoni();
    // Starts (or restarts from the beginning) the first entry with this name, unless its mute
    // flag is set.
    void play(std::string_view soundName);
    // Stops the first entry with this name, mute flags regardless.
    void stop(std::string_view soundName);

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    Sound* find(std::string_view soundName);

    std::vector<engine::Ref<engine::AudioPlayer>> players_;  // every player this manager added
};

class BackgroundMusic : public engine::Component {
  public:
    std::optional<Sound2> _backgroundMusic;  // scene data; none: every call logs the error
    bool soundMute = false;                  // applies to an entry of type Sound
    bool musicMute = false;                  // applies to an entry of type Music

    // The surviving menu-song player; none before the first one is created.
    static BackgroundMusic* instance();

    // Both act on the one entry whatever the name (the name only shows in the error line).
    void play(std::string_view soundName);
    void stop(std::string_view soundName);

    // Makes a copy of the template at the origin.
    static void build(engine::Engine& engine, const engine::Template& original);

  protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDestroy() override;

  private:
    // play("game_song") in the start-up scene or the level-select menu (build index 0 or 1)
    // when the preference "musicMute" reads 0 (absent, or no preference store bound, counts as 0).
    void playInMenus();
};

}  // namespace melorix
