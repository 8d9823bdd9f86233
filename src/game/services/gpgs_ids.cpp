/*
 * Both pointers take their text from macros that must expand to C strings.
 */
#include "game/services/gpgs_ids.h"

namespace melorix {

const char* const GPGSIds::leaderboard_zunker = MELORIX_GPGS_LEADERBOARD_ZUNKER;
const char* const GPGSIds::achievement_15_notes_in_a_row = MELORIX_GPGS_ACHIEVEMENT_15_NOTES;

}  // namespace melorix
