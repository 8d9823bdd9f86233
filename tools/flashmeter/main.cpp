// melorix_flashes: counts the large-area flashes in a folder of pictures of one run, taken a
// frame apart (melorix --headless --screenshot-series FOLDER), and prints the count as one line
// of JSON. The pictures are read in the order of their names.
//
//   melorix_flashes FOLDER [--whole-picture] [--fps N] [--skip N]
//
// --fps is the pictures per second of the series (60 for every frame, 30 for every second);
// --skip leaves out the first N pictures (the start dialog, say).
//
// Exit code 0 when nothing flashes more than three times in any one second, 3 when something
// does, 2 for bad arguments or pictures that cannot be read.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/flash_meter.h"
#include "engine/sdl/picture_luminance.h"
#include "engine/sdl/session.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: melorix_flashes FOLDER [--whole-picture] [--fps N] [--skip N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> folder;
    engine::FlashMeterSettings settings;
    std::size_t skip = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--whole-picture") {
            settings.wholePicture = true;
        } else if (arg == "--fps" && i + 1 < argc) {
            try {
                settings.framesPerSecond = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return usage();
            }
            if (settings.framesPerSecond < 1)
                return usage();
        } else if (arg == "--skip" && i + 1 < argc) {
            try {
                skip = std::stoul(argv[++i]);
            } catch (const std::exception&) {
                return usage();
            }
        } else if (!folder && !arg.starts_with("--")) {
            folder = arg;
        } else {
            return usage();
        }
    }
    if (!folder || !std::filesystem::is_directory(*folder))
        return usage();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    files.erase(files.begin(),
                files.begin() + static_cast<std::ptrdiff_t>(std::min(skip, files.size())));
    if (files.empty()) {
        std::fprintf(stderr, "melorix_flashes: no .png pictures in %s\n", folder->c_str());
        return 2;
    }
    const engine::sdl::OffscreenSession session;
    std::optional<engine::FlashMeter> meter;
    int width = 0;
    int height = 0;
    for (const auto& file : files) {
        const auto picture = engine::sdl::luminanceOfFile(file);
        if (!picture) {
            std::fprintf(stderr, "melorix_flashes: %s cannot be read as a picture\n", file.c_str());
            return 2;
        }
        if (!meter) {
            width = picture->width;
            height = picture->height;
            meter.emplace(width, height, settings);
        }
        if (!meter->add(picture->luminance)) {
            std::fprintf(stderr, "melorix_flashes: %s is %dx%d, the first picture %dx%d\n",
                         file.c_str(), picture->width, picture->height, width, height);
            return 2;
        }
    }
    const engine::FlashReport r = meter->report();
    nlohmann::ordered_json j;
    j["pictures"] = r.frames;
    j["flashes"] = r.flashes;
    j["mostInOneSecond"] = r.mostInOneSecond;
    j["largestShare"] = std::round(static_cast<double>(r.largestShare) * 1000.0) / 1000.0;
    j["flashFrames"] = r.flashFrames;
    std::printf("%s\n", j.dump().c_str());
    return r.mostInOneSecond > 3 ? 3 : 0;
}
