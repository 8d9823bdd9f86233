#pragma once
// The pictures of one level: menu buttons (playable, locked), reward card, title, background.

#include "palette.h"
#include "rng.h"
#include "text.h"

namespace assetgen {

void levelButton(Canvas& c, Level level, const Font& font, bool locked, Rng& rng);
void unlockedCard(Canvas& c, Level level, const Font& font, Rng& rng);
void levelTitle(Canvas& c, Level level, const Font& font, Rng& rng);
void levelBackground(Canvas& c, Level level, Rng& rng);

// The style of a level's title text at the given size.
TextStyle titleStyle(Level level, float size, float top, float bottom);

}  // namespace assetgen
