#pragma once
// The game's shared pictures: menu backgrounds, the dialog panel, reward pictures, shop buttons.

#include "rng.h"
#include "text.h"

namespace assetgen {

void menuBackground(Canvas& c, Rng& rng);
void gameOverlay(Canvas& c, Rng& rng);
void panel(Canvas& c, Rng& rng);
void coinReward(Canvas& c);
void coinHeapReward(Canvas& c);
void chestReward(Canvas& c);
void noAdsProduct(Canvas& c, const Font& font, Rng& rng);
void coinProduct(Canvas& c, const Font& font, int amount, Rng& rng);
void specialOffer(Canvas& c, const Font& font, int amount, Rng& rng);
void claimProduct(Canvas& c, const Font& font, int amount, Rng& rng);

}  // namespace assetgen
