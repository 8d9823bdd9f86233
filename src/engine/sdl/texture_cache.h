#pragma once
// Image resources as textures, loaded once by resource path. A missing or unreadable image
// gives one error line and a magenta-and-black checker in its place.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Resources;
}

namespace engine::sdl {

// Owns one SDL texture.
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Loads image resources into textures for one renderer.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);

    // The texture of the image at a resource path ("backgrounds/sfondo"), or the placeholder.
    // resources may be null (no assets folder): every image is then the placeholder.
    SDL_Texture* image(std::string_view path, const Resources* resources);
    SDL_Texture* placeholder() const { return placeholder_.get(); }
    // Images looked up so far; each keeps its texture for the cache's life.
    std::size_t loaded() const { return images_.size(); }

  private:
    TexturePtr load(std::string_view path, const Resources* resources) const;

    SDL_Renderer* renderer_;
    TexturePtr placeholder_;
    std::map<std::string, TexturePtr, std::less<>> images_;  // null: shows the placeholder
};

}  // namespace engine::sdl
