#pragma once
// Small pictures drawn on buttons and cards: padlocks, coins, a chest, play and video signs.

#include "shapes.h"

namespace assetgen {

// A padlock of height size centred on (cx, cy); open lifts the shackle out of the body.
void padlock(Canvas& c, float cx, float cy, float size, bool open);
// A gold coin seen from the front.
void coin(Canvas& c, float cx, float cy, float r);
// A stack of count coins seen from the side, the lowest resting on (cx, base).
void coinStack(Canvas& c, float cx, float base, float r, int count);
// Coin stacks of rising heights filling the box; more stacks for larger amounts.
void coinHeap(Canvas& c, Rect box, int stacks);
// An open treasure chest full of coins filling the box.
void chest(Canvas& c, Rect box);
// A round badge with a play triangle.
void playBadge(Canvas& c, float cx, float cy, float r, Color colour);
// A screen with a play triangle: a video to watch.
void videoSign(Canvas& c, float cx, float cy, float size);
// A four-pointed twinkle.
void twinkle(Canvas& c, float cx, float cy, float r, Color colour);

}  // namespace assetgen
