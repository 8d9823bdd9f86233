#pragma once
// A picture being drawn: an owned RGBA surface with straight alpha, and colour arithmetic.

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace assetgen {

// A straight-alpha colour with channels from 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

Color rgb(std::uint32_t hex, float alpha = 1.0f);
Color mix(Color from, Color to, float t);
Color withAlpha(Color c, float alpha);
Color lighter(Color c, float amount);
Color darker(Color c, float amount);

// An owned 32-bit RGBA picture; pixels start fully transparent.
class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    SDL_Surface* surface() const { return surface_.get(); }

    Color at(int x, int y) const;
    void set(int x, int y, Color c);
    // Draws c over the pixel, weighted by coverage (0 to 1).
    void blend(int x, int y, Color c, float coverage);

  private:
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::uint8_t* pixel(int x, int y) const;
    std::unique_ptr<SDL_Surface, FreeSurface> surface_;
};

// Draws src over dst at (x, y), multiplied by opacity.
void composite(Canvas& dst, const Canvas& src, int x = 0, int y = 0, float opacity = 1.0f);
// Moves every pixel toward its grey value by amount and darkens it by darken (both 0 to 1).
void desaturate(Canvas& c, float amount, float darken);

// A canvas's size as floats, for the drawing arithmetic of the art.
inline float w(const Canvas& c) {
    return static_cast<float>(c.width());
}
inline float h(const Canvas& c) {
    return static_cast<float>(c.height());
}

}  // namespace assetgen
