#pragma once
// The game-services platform's resource identifiers of the game's leaderboard and achievement.
// They belong to the maker's account, so the build sets them (MELORIX_GPGS_* cache settings).

namespace melorix {

struct GPGSIds {
    static const char* const leaderboard_zunker;
    static const char* const achievement_15_notes_in_a_row;
};

}  // namespace melorix
