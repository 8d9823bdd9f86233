/*
 * Saves PNGs of a running game at regular frame numbers. The constructor prepares the folder
 * before it opens the drawing backend; afterFrame then picks frames by number and, once a save has
 * failed, leaves the reason in error_ and draws no more.
 */
#include "app/picture_series.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace app {

// An interval below 1 becomes 1, which keeps the remainder in afterFrame from dividing by zero.
PictureSeries::PictureSeries(std::filesystem::path folder, std::int64_t every)
    : folder_(std::move(folder)), every_(every < 1 ? 1 : every) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_))
        throw std::runtime_error("the folder " + folder_.string() +
                                 " for the pictures cannot be made: " + error.message());
    pictures_ = openHeadlessPictures();
}

PictureSeries::~PictureSeries() = default;

std::string PictureSeries::fileName(std::int64_t frame) {
    // Six digits is a minimum, so frame 1234567 gives frame-1234567.png.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

void PictureSeries::afterFrame(engine::Engine& engine) {
    const std::int64_t frame = engine.time().frameCount;
    if (error_ || frame % every_ != 0)
        return;
    const std::filesystem::path file = folder_ / fileName(frame);
    // Drawn by the backend itself, not attached to the engine: the run goes on as without it.
    if (!pictures_->save(engine, file)) {
        error_ = "the picture could not be saved to " + file.string();
        return;
    }
    ++saved_;
}

}  // namespace app
