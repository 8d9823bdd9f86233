/*
 * Keeps two records: a log of plays and stops, and a table of players that count as playing, keyed
 * by the player's address. A play writes both, a stop logs and then drops the table entry, and
 * isPlaying works from the table and the engine's clock. Clearing the log therefore leaves running
 * players as they are.
 */
#include "engine/headless/audio_recorder.h"

#include "engine/engine.h"

namespace engine::headless {

void AudioRecorder::record(AudioAction action, const AudioPlayer& player) {
    entries_.push_back({action, player.clip(), player.volume(), player.pitch(), player.loop(),
                        player.mute(), player.engine().time().frameCount, player.object().path()});
}

void AudioRecorder::play(const AudioPlayer& player) {
    record(AudioAction::Play, player);
    // Assigning replaces an earlier entry, so a second play restarts the clock. The length is
    // copied, so a later clipDuration does not change a play under way.
    playing_[&player] = {player.engine().time().unscaledTime, clip(player.clip()).duration,
                         player.loop()};
}

void AudioRecorder::stop(const AudioPlayer& player) {
    record(AudioAction::Stop, player);
    playing_.erase(&player);
}

void AudioRecorder::update(const AudioPlayer& player) {
    if (const auto it = playing_.find(&player); it != playing_.end())
        it->second.loop = player.loop();
}

bool AudioRecorder::isPlaying(const AudioPlayer& player) const {
    const auto it = playing_.find(&player);
    if (it == playing_.end())
        return false;
    const Playing& p = it->second;
    if (p.loop || !p.duration)
        return true;
    // With a length of 2 and a start at 10, 11.9 still counts as playing and 12 does not.
    return player.engine().time().unscaledTime - p.startTime < *p.duration;
}

AudioClip AudioRecorder::clip(std::string_view path) const {
    const auto it = durations_.find(path);
    if (it == durations_.end())
        return {std::string(path), {}};
    return {std::string(path), it->second};
}

void AudioRecorder::clipDuration(std::string path, double seconds) {
    durations_[std::move(path)] = seconds;
}

std::vector<AudioEntry> AudioRecorder::entries(AudioAction action) const {
    std::vector<AudioEntry> found;
    for (const AudioEntry& e : entries_) {
        if (e.action == action)
            found.push_back(e);
    }
    return found;
}

}  // namespace engine::headless
