/*
 * Starts one asynchronous decode per distinct picture file and hands each result over once,
 * blocking the taker until it is ready.
 */
#include "engine/sdl/picture_decodes.h"

#include <SDL_image.h>

#include "engine/resources.h"

namespace engine::sdl {

PictureDecodes::PictureDecodes(const Resources& resources, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const auto file = resources.find(path, kImageExtensions);
        // Keyed by the file found, so two paths that lead to the same file share one decode.
        if (!file || decodes_.contains(*file))
            continue;
        decodes_.emplace(*file, std::async(std::launch::async, [file = *file] {
            // SDL2_image's error text is kept per thread: read it on this one.
            DecodedPicture picture{SurfacePtr(IMG_Load(file.c_str())), {}};
            if (!picture.surface)
                picture.error = IMG_GetError();
            return picture;
        }));
    }
}

PictureDecodes::~PictureDecodes() {
    for (auto& [file, decode] : decodes_) {
        // A future already taken is no longer valid, and waiting on it would be undefined.
        if (decode.valid())
            decode.wait();
    }
}

std::optional<DecodedPicture> PictureDecodes::take(const std::filesystem::path& file) {
    const auto it = decodes_.find(file);
    if (it == decodes_.end() || !it->second.valid())
        return std::nullopt;
    // get() leaves the future invalid but the entry in place, so a second take returns none.
    return it->second.get();
}

}  // namespace engine::sdl
