#pragma once
// Pictures decoded on worker threads ahead of their first draw. Decoding a full-screen picture
// (1080 × 1920 PNG) takes tens of milliseconds; the window starts the decodes of the pictures
// its first frame is known to show before it opens, so that they run while SDL and the GL
// driver set the window up instead of after, on the main thread. The texture cache then takes
// each decoded picture in place of reading its file (see TextureCache::decodedAhead).

#include <SDL.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace engine::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture as read from its file: the surface, or why there is none.
struct DecodedPicture {
    SurfacePtr surface;
    std::string error;  // SDL2_image's reason when surface is null
};

// Decodes pictures (by resource path, as TextureCache::image takes them) on worker threads.
// Needs SDL2_image started (Session) for as long as it lives; the destructor waits for the
// decodes still running.
class PictureDecodes {
  public:
    // Starts one decode per path that names a file; a missing one writes its error line now,
    // on the calling thread, as its first draw would have.
    PictureDecodes(const Resources& resources, const std::vector<std::string>& paths);
    ~PictureDecodes();
    PictureDecodes(const PictureDecodes&) = delete;
    PictureDecodes& operator=(const PictureDecodes&) = delete;

    // The decode of `file` started here, waited for; none when it was not started here or was
    // taken already (each is handed out once).
    std::optional<DecodedPicture> take(const std::filesystem::path& file);

  private:
    std::map<std::filesystem::path, std::future<DecodedPicture>> decodes_;
};

}  // namespace engine::sdl
