#pragma once
// Image resources as textures, loaded once by resource path. A missing or unreadable image
// gives one error line and a magenta-and-black checker in its place.
//
// A texture is kept at the size it is drawn at, not at the size of its file: the pictures are
// drawn for the 1080 × 1920 reference canvas while the window shows 540 × 960, and some are
// drawn far smaller still (the testbed shows a full-screen background in a 106-pixel square).
// Each draw says how many texels across and down it shows on screen (drawnTexels below); the
// first draw loads the picture scaled down to that, never up past its file's own size. A later
// draw that shows more texels than the kept copy has (a bigger window, a zoom) reloads the
// picture at the larger size, with a quarter to spare so that a window being dragged larger
// does not decode the file on every frame; the cache never shrinks a texture again. So no
// picture is drawn blurrier than it was at full size, and the memory of a texture follows what
// the screen shows of it.
//
// Scaling down halves the decoded picture while it stays at least twice the wanted size (each
// halving averages 2 × 2 texels, as a mipmap level does) and stretches the rest linearly: a
// far smaller copy thus shimmers less than the full picture sampled sparsely by the renderer.

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {
class Resources;
}

namespace engine::sdl {

class PictureDecodes;

// Owns one SDL texture.
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Texels across and down. A zero (or negative) side means "not known": the full picture.
struct TexelSize {
    int width = 0;
    int height = 0;
    bool operator==(const TexelSize&) const = default;
};

// How many texels across and down a whole texture needs so that, drawn as these indexed
// triangles, none of its texels covers more than one screen pixel: for each triangle, the
// screen length of the texture's full width (u from 0 to 1) and full height, rounded up; the
// largest over the triangles. Turned, mirrored and sliced drawings are measured along the
// texture's own axes. Triangles without extent in texture coordinates say nothing.
TexelSize drawnTexels(std::span<const SDL_Vertex> vertices, std::span<const int> indices);

// The size to keep a picture of size source at when drawn at wanted: wanted, at most source,
// sides not known taking the source's.
TexelSize keptSize(TexelSize source, TexelSize wanted);

// Loads image resources into textures for one renderer.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);

    // The texture of the image at a resource path ("backgrounds/sfondo"), or the placeholder,
    // holding at least the texels that drawn asks for (up to the file's size; see the top).
    // resources may be null (no assets folder): every image is then the placeholder.
    SDL_Texture* image(std::string_view path, const Resources* resources, TexelSize drawn = {});
    SDL_Texture* placeholder() const { return placeholder_.get(); }
    // Images looked up so far; each keeps its texture for the cache's life.
    std::size_t loaded() const { return images_.size(); }

    // The size of the kept texture of a path already loaded; {0, 0} for none or the placeholder.
    TexelSize keptSizeOf(std::string_view path) const;

    // Pictures being decoded ahead: a load takes its file's decode from there, once, instead of
    // reading the file (a later, larger reload reads the file as before).
    void decodedAhead(std::shared_ptr<PictureDecodes> decodes) { decodes_ = std::move(decodes); }

  private:
    struct Entry {
        TexturePtr texture;  // null: shows the placeholder
        TexelSize kept;      // the texture's size
        TexelSize source;    // the file's size
    };

    Entry load(std::string_view path, const Resources* resources, TexelSize drawn) const;

    SDL_Renderer* renderer_;
    TexturePtr placeholder_;
    std::map<std::string, Entry, std::less<>> images_;
    std::shared_ptr<PictureDecodes> decodes_;
};

}  // namespace engine::sdl
