#pragma once
// What tells the desktop loop whether a frame would look like the last one shown: the drawing
// passes run with a fingerprint instead of a renderer, and every triangle batch they would
// submit (vertices, indices, texture) is folded into one 64-bit hash, together with the
// drawable size and the colours the screen is cleared to. Whatever reaches the screen (a moved
// or turned object, a colour, a text, an animator's track, a particle, a trail, a pressed
// button) reaches the hash, because it is the same code that draws; nothing has to remember to
// mark itself dirty. The passes still build their meshes, but rasterising and presenting, the
// costly part, is skipped when the hash has not changed.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/engine.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/sdl/window.h"

struct SDL_Vertex;
struct SDL_Texture;

namespace engine::sdl {

// A running 64-bit hash of what one frame would draw.
class FrameFingerprint {
  public:
    void add(const void* bytes, std::size_t size);
    template <class T>
    void addValue(const T& value) {
        add(&value, sizeof value);
    }
    // One triangle batch as drawTriangles would submit it.
    void addTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                      const SDL_Texture* texture);
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0x9e3779b97f4a7c15ULL;
};

// The hash of the frame drawScreen would draw now over a drawable of this size. A texture
// address alone does not say what is in it, so the caches' counts of textures made are part of
// the hash too: a frame that needed a new image or text texture always counts as changed.
std::uint64_t fingerprintScreen(Engine& engine, PixelRect drawable, TextureCache& textures,
                                TextRenderer& texts);

// Decides, frame by frame, whether drawing is needed: only when the fingerprint differs from
// the one of the frame last shown, or after invalidate() (the window was exposed and its
// pixels may be gone).
class RedrawGate {
  public:
    // True when a frame with this fingerprint must be drawn; it then counts as shown.
    bool needsDrawing(std::uint64_t fingerprint);
    // The next frame draws whatever its fingerprint.
    void invalidate() { stale_ = true; }

  private:
    std::uint64_t shown_ = 0;
    bool stale_ = true;
};

}  // namespace engine::sdl
