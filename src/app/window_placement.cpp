/*
 * Converts a window placement to JSON text and back, and keeps that text in a file inside a folder
 * the caller names. Loading reads a bounded number of bytes, passes them to the parser and falls
 * back to a default placement when the parser returns none. Saving writes the same JSON beside the
 * target and renames it into place. Fitting the position to the screens is a separate step that
 * loading does not take, so a caller has to run it on the loaded value with the current displays.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/bounded_json.h"
#include "engine/console.h"

namespace app {
namespace {

constexpr int kFormatVersion = 1;

void refuse(std::string_view source, const std::string& why) {
    engine::console::warning("melorix: the saved window in " + std::string(source) +
                             " is ignored: " + why);
}

// A missing field, a string and a fraction such as 540.5 all read as none. The bound of a million
// keeps the narrowing to int exact and leaves room for sums such as x + width.
std::optional<int> intField(const nlohmann::json& doc, const char* name) {
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_number_integer())
        return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < -1'000'000 || value > 1'000'000)
        return std::nullopt;
    return static_cast<int>(value);
}

// Length shared by two stretches on one axis. For a window at 1900, 540 wide, on a screen from 0
// to 1920: min(2440, 1920) - max(1900, 0) = 20. Disjoint stretches give a negative difference,
// raised to 0.
int overlap(int a, int aLength, int b, int bLength) {
    return std::max(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

}  // namespace

std::string windowPlacementJson(const WindowPlacement& placement) {
    nlohmann::json doc{{"version", kFormatVersion},
                       {"width", placement.width},
                       {"height", placement.height},
                       {"fullscreen", placement.fullscreen}};
    // Written as a pair or not at all, since the parser drops a lone coordinate.
    if (placement.x && placement.y) {
        doc["x"] = *placement.x;
        doc["y"] = *placement.y;
    }
    return doc.dump(2) + "\n";
}

std::optional<WindowPlacement> parseWindowPlacement(std::string_view text,
                                                    std::string_view source) {
    const auto parsed = engine::parseBoundedJson(text);
    if (!parsed) {
        refuse(source, parsed.faultText());
        return std::nullopt;
    }
    const nlohmann::json& doc = *parsed.value;
    if (!doc.is_object()) {
        refuse(source, "not a JSON object");
        return std::nullopt;
    }
    // An empty optional never equals a number, so a missing version is refused like a different
    // one.
    if (intField(doc, "version") != kFormatVersion) {
        refuse(source, "not version " + std::to_string(kFormatVersion));
        return std::nullopt;
    }
    const auto width = intField(doc, "width");
    const auto height = intField(doc, "height");
    // The presence tests come first because the range tests dereference both values.
    if (!width || !height || *width < kMinWindowSide || *width > kMaxWindowSide ||
        *height < kMinWindowSide || *height > kMaxWindowSide) {
        refuse(source, "no size between " + std::to_string(kMinWindowSide) + " and " +
                           std::to_string(kMaxWindowSide) + " pixels");
        return std::nullopt;
    }
    const auto fullscreen = doc.find("fullscreen");
    if (fullscreen == doc.end() || !fullscreen->is_boolean()) {
        refuse(source, "no fullscreen state");
        return std::nullopt;
    }
    WindowPlacement placement;
    placement.width = *width;
    placement.height = *height;
    placement.fullscreen = fullscreen->get<bool>();
    // A bad position does not refuse the file: with x at 2000000, intField gives none and the size
    // and fullscreen state are still kept.
    const auto x = intField(doc, "x");
    const auto y = intField(doc, "y");
    if (x && y) {  // a position is both coordinates or none
        placement.x = x;
        placement.y = y;
    }
    return placement;
}

WindowPlacement keepOnScreens(WindowPlacement placement, const std::vector<DesktopRect>& screens) {
    if (!placement.x || !placement.y)
        return placement;
    // A window narrower than the required strip can only be asked to show its whole width: 50
    // pixels wide needs 50, not 64.
    const int needW = std::min(kMinVisibleSide, placement.width);
    const int needH = std::min(kMinVisibleSide, placement.height);
    // One screen must satisfy both axes by itself; strips on two screens are not added up. An
    // empty screen list matches nothing, so the position is dropped.
    const bool shown = std::any_of(screens.begin(), screens.end(), [&](const DesktopRect& s) {
        return overlap(*placement.x, placement.width, s.x, s.w) >= needW &&
               overlap(*placement.y, placement.height, s.y, s.h) >= needH;
    });
    if (!shown) {
        engine::console::warning(
            "melorix: the saved window position (" + std::to_string(*placement.x) + ", " +
            std::to_string(*placement.y) + ") is off every screen; the window opens centred");
        placement.x.reset();
        placement.y.reset();
    }
    return placement;
}

WindowPlacement loadWindowPlacement(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kWindowPlacementFileName;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};  // the first run, or a folder without one
    // Far more than a placement takes: a huge file is not read whole into memory.
    constexpr std::size_t kMaxBytes = 4096;
    // The extra byte tells a full file from an oversized one: 4096 bytes pass, while a longer file
    // yields 4097 and is refused.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file leaves the stream in a failed state, so the byte count, not the state, says
    // what was read.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        refuse(file.string(), "larger than " + std::to_string(kMaxBytes) + " bytes");
        return {};
    }
    return parseWindowPlacement(text, file.string()).value_or(WindowPlacement{});
}

bool saveWindowPlacement(const std::filesystem::path& folder, const WindowPlacement& placement) {
    const std::filesystem::path file = folder / kWindowPlacementFileName;
    // The temporary file sits in the same folder, so the rename does not have to cross file
    // systems.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << windowPlacementJson(placement);
        // Closing flushes the buffer, so a write that fails only then still shows in the check
        // below. A failed open ends there too.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            engine::console::warning("melorix: the window's place could not be saved to " +
                                     file.string());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        engine::console::warning("melorix: the window's place could not be saved to " +
                                 file.string() + ": " + error.message());
        return false;
    }
    return true;
}

}  // namespace app
