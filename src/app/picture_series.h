#pragma once
// Pictures of a headless run frame after frame (--screenshot-series): every nth frame is drawn
// with no display, as saveHeadlessScreenshot draws the last one, and saved as
// frame-000001.png, frame-000002.png, ... (the frame's number) in a folder. Drawing a picture
// changes nothing the run computes, so a run with a series gives the summary it gives without.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop.h"
#include "engine/engine.h"

namespace app {

class PictureSeries {
  public:
    // Makes the folder; throws std::runtime_error with the reason when it cannot be made or
    // nothing can be drawn.
    PictureSeries(std::filesystem::path folder, std::int64_t every);
    ~PictureSeries();
    PictureSeries(const PictureSeries&) = delete;
    PictureSeries& operator=(const PictureSeries&) = delete;

    // After a frame: saves its picture when its number is a multiple of `every`. After the
    // first failure nothing more is saved.
    void afterFrame(engine::Engine& engine);
    // Why saving failed, or none.
    const std::optional<std::string>& error() const { return error_; }
    std::int64_t saved() const { return saved_; }

    // The file name of a frame's picture: frame-000042.png.
    static std::string fileName(std::int64_t frame);

  private:
    std::filesystem::path folder_;
    std::int64_t every_;
    std::unique_ptr<HeadlessPictures> pictures_;
    std::optional<std::string> error_;
    std::int64_t saved_ = 0;
};

}  // namespace app
