#pragma once
// Every clip the game plays: the level tracks, the menu and dialog music and the effects, with
// the resource path each is written under and, for music, the tempo it is written at.
//
// All clips are mono at kSampleRate: the whole set (about nine minutes of music) then takes
// some 25 MB as 16-bit PCM, and mono costs nothing on a phone speaker.

#include <span>
#include <string_view>

namespace audiogen {

inline constexpr int kSampleRate = 22050;

enum class ClipKind {
    Track,   // a level's music loop, "musics/<Genre><1|2>"
    Music,   // the menu song and the music under dialogs, also loops
    Effect,  // a short one-shot sound, under two seconds
};

struct ClipEntry {
    std::string_view path;  // resource path without extension, e.g. "musics/Rock1"
    ClipKind kind;
    float bpm;  // quarter notes a minute for music; 0 for effects
};

// The clips in the order they are written and listed in the manifest.
std::span<const ClipEntry> clipCatalogue();

}  // namespace audiogen
