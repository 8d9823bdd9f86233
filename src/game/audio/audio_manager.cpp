/*
 * Plays and stops a scene's sounds and the menu song through engine audio players. Both components
 * register themselves in a static reference when created and clear it when destroyed, and
 * instance() hides a registered one whose object is already on its way out. Set-up puts each
 * entry's clip and settings on a player and stores that player in the entry's Source; play and
 * stop do nothing audible for an entry whose Source is empty. A play request passes through start,
 * which applies the mute flags, while stop goes straight to the player.
 */
#include "game/audio/audio_manager.h"

#include <algorithm>

#include "game/audio/sound_names.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {

namespace {

engine::Ref<AudioManeger>& managerInstance() {
    static engine::Ref<AudioManeger> instance;
    return instance;
}

engine::Ref<BackgroundMusic>& musicInstance() {
    static engine::Ref<BackgroundMusic> instance;
    return instance;
}

// A registered component counts only while its object is not on its way out: a manager
// destroyed with its scene is gone by the time the next scene's manager is created.
template <class T>
T* live(const engine::Ref<T>& ref) {
    T* target = ref.get();
    return target != nullptr && !target->object().destroyRequested() ? target : nullptr;
}

// Through the game's logger like every other game line: on the error channel and in the
// records that may be shipped.
void missing(std::string_view soundName) {
    KelvoLogger::ErrorLog("Sound with name " + std::string(soundName) + " doesn't exist!");
}

// The flags are independent: with musicMute set and soundMute clear, a Music entry is refused and
// a Sound entry still plays.
bool audible(const Sound& entry, bool soundMute, bool musicMute) {
    switch (entry.audioType) {
        case AudioType::Sound:
            return !soundMute;
        case AudioType::Music:
            return !musicMute;
    }
    return false;  // a value outside the enumeration is never played
}

// The flags are consulted only at this moment, so raising one later does not silence a player that
// is already running; that takes a stop.
void start(const Sound& entry, bool soundMute, bool musicMute) {
    if (auto* player = entry.Source.get();
        player != nullptr && audible(entry, soundMute, musicMute))
        player->play();
}

void applySettings(engine::AudioPlayer& player, const Sound& entry) {
    player.volume(entry.volume);
    player.pitch(entry.pitch);
    player.loop(entry.loop);
}

// The entry set-up on a fresh player.
void setUpNew(Sound& entry, engine::AudioPlayer& player) {
    player.clip(entry.Clip.path);
    applySettings(player, entry);
    entry.Source = player;
    if (entry.playOnStart)
        player.play();
}

// The entry set-up again on the entry's own player: a changed clip stops what played before.
void setUpAgain(Sound& entry, engine::AudioPlayer& player) {
    // Compared before the new clip is assigned below, since afterwards the two paths would always
    // match and the old track would never be stopped.
    const bool clipChanged = player.clip() != entry.Clip.path;
    if (clipChanged && player.isPlaying())
        player.stop();
    player.clip(entry.Clip.path);
    applySettings(player, entry);
    entry.Source = player;
    // An unchanged loop that is still running is left alone instead of jumping back to its
    // beginning. After a clip change the player has been stopped, so a playOnStart entry starts
    // here with the new clip.
    if (entry.playOnStart && !player.isPlaying())
        player.play();
}

}  // namespace

std::vector<Sound> standardSounds() {
    std::vector<Sound> entries;
    for (const sound_names::Entry& named : sound_names::kAll) {
        // Skipped rows leave no gap in the result, so a table index is also valid here only for
        // rows that come before the first LevelTrack.
        if (named.kind == sound_names::Kind::LevelTrack)
            continue;
        Sound entry;
        entry.name = std::string(named.name);
        entry.Clip.path = std::string(named.path);
        const bool music = named.kind == sound_names::Kind::Music;
        entry.audioType = music ? AudioType::Music : AudioType::Sound;
        entry.loop = music;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// --- AudioManeger ---------------------------------------------------------------------------

AudioManeger* AudioManeger::instance() {
    return live(managerInstance());
}

void AudioManeger::onCreate() {
    // Set-up runs for every manager, including one that does not become instance() because another
    // live one is already registered.
    caricaSuoni();
    if (instance() == nullptr)
        managerInstance() = *this;
}

void AudioManeger::onDestroy() {
    // Compares the raw reference rather than instance(), which already answers nullptr once this
    // object's destruction was requested. The test also protects a successor: if the next scene's
    // manager has registered in the meantime, its registration stays.
    if (managerInstance().get() == this)
        managerInstance() = nullptr;
}

void AudioManeger::caricaSuoni() {
    // References whose player no longer exists go first, because the loops below dereference each
    // remaining one.
    std::erase_if(players_, [](const auto& p) { return !p; });
    // Players this manager added that no entry holds any more: stopped, then reused.
    std::vector<engine::AudioPlayer*> spare;
    for (const auto& p : players_) {
        const bool held = std::any_of(sounds.begin(), sounds.end(),
                                      [&](const Sound& s) { return s.Source.get() == p.get(); });
        if (!held) {
            if (p->isPlaying())
                p->stop();
            spare.push_back(p.get());
        }
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Sound& entry = sounds[i];
        engine::AudioPlayer* own = entry.Source.get();
        // Only players this manager added are reused. An entry whose Source points to some other
        // player is treated like one without any and gets a player from here.
        const bool ours =
            own != nullptr && std::any_of(players_.begin(), players_.end(),
                                          [&](const auto& p) { return p.get() == own; });
        // Two entries holding the same player (a copied entry): the later one gets its own.
        const bool shared =
            ours && std::any_of(sounds.begin(), sounds.begin() + static_cast<std::ptrdiff_t>(i),
                                [&](const Sound& s) { return s.Source.get() == own; });
        if (ours && !shared) {
            setUpAgain(entry, *own);
            continue;
        }
        engine::AudioPlayer* player = nullptr;
        // Spares are used up before a new player is added, which keeps the object from collecting
        // players over repeated set-ups.
        if (!spare.empty()) {
            player = spare.back();
            spare.pop_back();
        } else {
            player = &object().add<engine::AudioPlayer>();
            // Recorded so that the next set-up recognises this player as its own and reuses it.
            players_.emplace_back(*player);
        }
        setUpNew(entry, *player);
    }
}

Sound* AudioManeger::find(std::string_view soundName) {
    // With duplicate names the first entry wins and later ones cannot be reached by name. The
    // returned pointer points into sounds, so it must not be kept across a change to that vector.
    const auto it = std::find_if(sounds.begin(), sounds.end(),
                                 [&](const Sound& s) { return s.name == soundName; });
    return it == sounds.end() ? nullptr : &*it;
}

void AudioManeger::play(std::string_view soundName) {
    // Only an unknown name is reported; a known entry that is muted or has no player stays silent
    // without a log line.
    if (const Sound* entry = find(soundName))
        start(*entry, soundMute, musicMute);
    else
        missing(soundName);
}

void AudioManeger::stop(std::string_view soundName) {
    if (const Sound* entry = find(soundName); entry == nullptr)
        missing(soundName);
    else if (auto* player = entry->Source.get())
        player->stop();
}

// --- BackgroundMusic ------------------------------------------------------------------------

BackgroundMusic* BackgroundMusic::instance() {
    return live(musicInstance());
}

void BackgroundMusic::onCreate() {
    if (_backgroundMusic)
        setUpNew(*_backgroundMusic, object().add<engine::AudioPlayer>());
    // The first component to get here registers; a later copy finds a live instance and requests
    // its own destruction, leaving the running song with the first.
    if (instance() == nullptr)
        musicInstance() = *this;
    else
        object().destroy();
    object().keepAcrossLoads();
}

void BackgroundMusic::onDestroy() {
    if (musicInstance().get() == this)
        musicInstance() = nullptr;
}

void BackgroundMusic::onEnable() {
    playInMenus();
}

void BackgroundMusic::onStart() {
    playInMenus();
}

void BackgroundMusic::playInMenus() {
    const int scene = engine().activeSceneIndex();
    if (scene != 0 && scene != 1)
        return;
    // This reads the stored preference, not the member flag. play still checks the flag for the
    // entry's type, so either of them can keep the song silent.
    if (Savings::StoredInt("musicMute").value_or(0) == 0)
        play("game_song");
}

void BackgroundMusic::play(std::string_view soundName) {
    if (!_backgroundMusic)
        missing(soundName);
    else
        start(*_backgroundMusic, soundMute, musicMute);
}

void BackgroundMusic::stop(std::string_view soundName) {
    if (!_backgroundMusic)
        missing(soundName);
    else if (auto* player = _backgroundMusic->Source.get())
        player->stop();
}

void BackgroundMusic::build(engine::Engine& engine, const engine::Template& original) {
    (void)engine.instantiate(original, {0.0f, 0.0f});
}

}  // namespace melorix
