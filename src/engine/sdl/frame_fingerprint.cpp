/*
 * Hashes what a frame would draw and decides from that hash whether to draw it. fingerprintScreen
 * runs the normal drawing passes with a null renderer and a FrameFingerprint in the context, then
 * adds the texture counts. RedrawGate compares the result with the last fingerprint it let
 * through. fingerprintScreen also leaves the engine's screen size set to the viewport of the given
 * drawable.
 */
#include "engine/sdl/frame_fingerprint.h"

#include <SDL.h>

#include <cstring>

#include "engine/sdl/draw_context.h"

namespace engine::sdl {
namespace {

// One 64-bit word into the hash: a multiply and a shift, enough to spread every input bit.
std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash ^= word;
    hash *= 0xff51afd7ed558ccdULL;
    return hash ^ (hash >> 32);
}

}  // namespace

void FrameFingerprint::add(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // The length goes in first, so the same bytes split differently over two calls give a
    // different sequence of words.
    std::uint64_t h = mix(hash_, size);
    for (; size >= 8; p += 8, size -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        h = mix(h, word);
    }
    if (size > 0) {
        std::uint64_t word = 0;
        // The rest is padded with zeros: 20 bytes make two whole words and a last one holding 4
        // bytes.
        std::memcpy(&word, p, size);
        h = mix(h, word);
    }
    hash_ = h;
}

void FrameFingerprint::addTriangles(std::span<const SDL_Vertex> vertices,
                                    std::span<const int> indices, const SDL_Texture* texture) {
    addValue(reinterpret_cast<std::uintptr_t>(texture));
    add(vertices.data(), vertices.size_bytes());
    add(indices.data(), indices.size_bytes());
}

std::uint64_t fingerprintScreen(Engine& engine, PixelRect drawable, TextureCache& textures,
                                TextRenderer& texts) {
    const PixelRect v = portraitViewport(drawable.w, drawable.h);
    engine.screenSize({static_cast<float>(v.w), static_cast<float>(v.h)});
    FrameFingerprint fingerprint;
    fingerprint.addValue(drawable);
    fingerprint.addValue(toSdl(engine.camera().background));
    DrawContext context{engine, nullptr, textures, texts, engine.screenSize()};
    context.fingerprint = &fingerprint;
    drawFrame(context);
    // Read after drawFrame, so that textures made during this very pass are counted.
    fingerprint.addValue(textures.loaded());
    fingerprint.addValue(texts.texturesMade());
    return fingerprint.value();
}

bool RedrawGate::needsDrawing(std::uint64_t fingerprint) {
    // stale_ starts true, so the first frame is drawn even if its fingerprint equals the initial
    // shown_ of 0.
    if (!stale_ && fingerprint == shown_)
        return false;
    stale_ = false;
    shown_ = fingerprint;
    return true;
}

}  // namespace engine::sdl
