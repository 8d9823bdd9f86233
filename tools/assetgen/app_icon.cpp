#include "app_icon.h"

#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "shapes.h"

namespace assetgen {

void appIcon(Canvas& c) {
    const float size = std::min(w(c), h(c));
    const float cx = w(c) / 2, cy = h(c) / 2;
    const Rect area{0, 0, w(c), h(c)};
    // The tile: a dark night-blue square with rounded corners, lighter at the top.
    const Shape tile =
        roundRect({size * 0.03f, size * 0.03f, size * 0.94f, size * 0.94f}, size * 0.2f);
    fill(c, tile, linear({cx, 0}, rgb(0x2a2f5c), {cx, size}, rgb(0x11132b)));
    // The ring: four coloured arcs with small gaps between them, like the ring the player turns.
    const float radius = size * 0.3f;
    const float band = std::max(size * 0.06f, 1.2f);
    const Shape ring = outline(circle(cx, cy + size * 0.05f, radius), band);
    const Color colours[] = {rgb(0xff4d6d), rgb(0xffc93c), rgb(0x3ddc97), rgb(0x4ea8ff)};
    for (int i = 0; i < 4; ++i) {
        const Shape arc = clipped(ring, rays({cx, cy + size * 0.05f}, 1, 0.235f,
                                             45.0f + 90.0f * static_cast<float>(i), area));
        fill(c, arc, colours[i]);
    }
    // The ball, in the colour of the arc it falls toward, with a small highlight.
    const float ballR = std::max(size * 0.085f, 1.5f);
    const Shape ball = circle(cx, cy + size * 0.05f, ballR);
    if (size >= 48)
        glow(c, ball, withAlpha(colours[1], 0.6f), size * 0.05f);
    fill(c, ball,
         radial({cx - ballR * 0.3f, cy + size * 0.05f - ballR * 0.3f}, ballR * 1.3f,
                lighter(colours[1], 0.5f), colours[1]));
}

void writeAppIcons(const std::filesystem::path& outdir) {
    for (const int n : kAppIconSizes) {
        const std::string side = std::to_string(n);
        const std::filesystem::path file =
            outdir / "icons" / "hicolor" / (side + "x" + side) / "apps" / "melorix.png";
        std::filesystem::create_directories(file.parent_path());
        Canvas c(n, n);
        appIcon(c);
        if (IMG_SavePNG(c.surface(), file.c_str()) != 0)
            throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
    }
}

}  // namespace assetgen
