/*
 * Lays out and runs house ads on the overlay canvas. A banner is a static strip: its size and
 * position code become a rectangle, which is filled with the art and text of one genre. A
 * full-window ad is built the same way, but also carries a component that reads unscaled time each
 * frame, updates the labels and ends the ad through the settings' callback. Both openers hand the
 * panel to the caller, who holds it for as long as the ad should stay up.
 */
#include "platform/local/house_ad_screens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace platform::local {
namespace ui = engine::ui;
using engine::Color;
using engine::Object;
using engine::Vec2;

namespace {

// The index is the level number, so the order matters. Entries must stay lower case: scene names
// are lowered before they are compared, and the art paths use these strings as they stand.
constexpr const char* kGenres[kAdvertisedLevels] = {"rock",   "pop",   "disco", "electro",
                                                    "reggae", "metal", "trap",  "classical"};

// Plain letter arithmetic, valid only when the first character is 'a' to 'z', as it is in every
// genre name.
std::string titleCase(std::string s) {
    if (!s.empty())
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

Vec2 bannerSize(AdSize size) {
    const float canvasWidth = ui::kReferenceResolution.x;
    switch (size) {
        case AdSize::Banner:
            return Vec2{320.0f, 50.0f} * kCanvasPixelsPerPoint;
        case AdSize::MediumRectangle:
            return Vec2{300.0f, 250.0f} * kCanvasPixelsPerPoint;
        case AdSize::SmartBanner:
            return {canvasWidth, 50.0f * kCanvasPixelsPerPoint};
        case AdSize::Leaderboard: {
            const Vec2 s = Vec2{728.0f, 90.0f} * kCanvasPixelsPerPoint;
            // 728 × 90 points become 2184 × 270 pixels; the factor 1080 / 2184 then gives about
            // 1080 × 133.5. The cap of 1 means a wider canvas would never enlarge it.
            return s * std::min(1.0f, canvasWidth / s.x);
        }
    }
    return Vec2{320.0f, 50.0f} * kCanvasPixelsPerPoint;
}

// Runs a full-window ad: its clock, its close button and Escape.
class AdScreen final : public engine::Component {
  public:
    AdScreenSettings settings;
    ui::Button* close = nullptr;
    ui::Text* closeLabel = nullptr;
    ui::Text* countdown = nullptr;
    double openedAt = 0.0;

    void begin() {
        openedAt = engine().time().unscaledTime;
        close->onClick.subscribe(this, [this] { closeAsked(); });
        refresh();
    }

  protected:
    // The reward test comes before closeBySelf, so a rewarded ad that runs its full time earns its
    // reward even when screens close by themselves.
    void onFrame() override {
        if (done_ || object().destroyRequested())
            return;
        const double shown = elapsed();
        if (rewarded() && shown >= settings.showSeconds)
            return finish(true);
        if (settings.closeBySelf && shown >= settings.showSeconds)
            return finish(false);
        const auto& keys = engine().input().frameFor(&object()).keysDown;
        if (std::find(keys.begin(), keys.end(), engine::Key::Escape) != keys.end())
            closeAsked();
        // closeAsked() may just have finished the ad, and its callback can take the panel down, so
        // the labels are then left alone.
        if (!done_)
            refresh();
    }

  private:
    bool rewarded() const { return settings.kind == AdScreenSettings::Kind::Rewarded; }
    double elapsed() const { return engine().time().unscaledTime - openedAt; }
    bool closable() const { return rewarded() || elapsed() >= kInterstitialCloseDelay; }

    void closeAsked() {
        if (!done_ && closable())
            finish(false);
    }

    void refresh() {
        const double shown = elapsed();
        close->interactable = closable();
        if (rewarded()) {
            // Rounding up shows a started second as whole: with showSeconds 5 and 3.2 elapsed, 1.8
            // left reads "2 s".
            const int left = static_cast<int>(std::ceil(settings.showSeconds - shown));
            countdown->text = "Reward in " + std::to_string(std::max(left, 0)) + " s";
            closeLabel->text = "Skip";
        } else {
            // Reaches 0 at the same moment closable() turns true, so "X" appears just as the
            // button starts to work.
            const int left = static_cast<int>(std::ceil(kInterstitialCloseDelay - shown));
            closeLabel->text = left > 0 ? std::to_string(left) : "X";
        }
    }

    // Ends the ad once. done_ is set first to block a second ending, and the callback is moved
    // into a local so that it outlives this component if running it destroys the screen.
    void finish(bool earned) {
        done_ = true;
        if (auto finished = std::move(settings.finished))
            finished(earned);
    }

    bool done_ = false;
};

}  // namespace

ui::Rect bannerRect(AdSize size, int position) {
    const Vec2 s = bannerSize(size);
    const Vec2 canvas = ui::kReferenceResolution;
    const float left = 0.0f, centreX = (canvas.x - s.x) * 0.5f, right = canvas.x - s.x;
    // y grows upwards from the bottom edge. A 960 × 150 banner at the top centre sits at x 60, y
    // 1770.
    const float bottom = 0.0f, centreY = (canvas.y - s.y) * 0.5f, top = canvas.y - s.y;
    Vec2 at{centreX, top};
    switch (position) {
        case static_cast<int>(AdPosition::Bottom):
            at = {centreX, bottom};
            break;
        case static_cast<int>(AdPosition::TopLeft):
            at = {left, top};
            break;
        case static_cast<int>(AdPosition::TopRight):
            at = {right, top};
            break;
        case static_cast<int>(AdPosition::BottomLeft):
            at = {left, bottom};
            break;
        case static_cast<int>(AdPosition::BottomRight):
            at = {right, bottom};
            break;
        case static_cast<int>(AdPosition::Center):
            at = {centreX, centreY};
            break;
        // Code 0 and unknown codes keep the top-centre start value.
        default:
            break;
    }
    return {at.x, at.y, s.x, s.y};
}

std::string advertisedGenre(int level) {
    // The second modulo brings negative levels into range: -1 gives 7, and 9 gives 1.
    return kGenres[((level % kAdvertisedLevels) + kAdvertisedLevels) % kAdvertisedLevels];
}

int advertisedLevelOf(std::string_view sceneName) {
    std::string lower(sceneName);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int level = 0; level < kAdvertisedLevels; ++level) {
        // No genre is a prefix of another, so at most one can match; "Disco80" gives 2.
        if (lower.starts_with(kGenres[level]))
            return level;
    }
    return -1;
}

OverlayPanel openBanner(engine::Engine& engine, ui::Rect placement, int level) {
    OverlayPanel panel(engine, "HouseAdBanner", placement, OverlayPanel::Input::PassThrough);
    Object& root = *panel.root();
    const std::string genre = advertisedGenre(level);
    const float w = placement.width, h = placement.height;
    OverlayPanel::image(root, "Back", {0, 0, w, h}, Color::white(),
                        "backgrounds/" + genre + "_sfondo");
    OverlayPanel::image(root, "Shade", {0, 0, w, h}, {0.0f, 0.0f, 0.0f, 0.35f});
    // The title is three times as wide as it is tall, so limiting its height to 0.3 of the width
    // keeps it within 0.9 of the strip. A 960 × 150 strip gets a 405 × 135 title.
    const float titleH = std::min(h * 0.9f, w * 0.3f);
    OverlayPanel::image(root, "Title", {h * 0.1f, (h - titleH) * 0.5f, titleH * 3.0f, titleH},
                        Color::white(), "titles/" + genre + "_level");
    OverlayPanel::text(root, "Call", "Play " + titleCase(genre) + " now!",
                       {titleH * 3.0f + h * 0.1f, 0, w - titleH * 3.0f - h * 0.2f, h},
                       std::min(h * 0.35f, 56.0f));
    OverlayPanel::text(root, "Tag", "Ad", {w - 60.0f, h - 36.0f, 56.0f, 32.0f}, 26.0f,
                       {1.0f, 0.9f, 0.3f, 1.0f});
    return panel;
}

OverlayPanel openAdScreen(engine::Engine& engine, AdScreenSettings settings) {
    const bool rewarded = settings.kind == AdScreenSettings::Kind::Rewarded;
    OverlayPanel panel(engine, rewarded ? "HouseAdRewarded" : "HouseAdInterstitial", kFullCanvas,
                       OverlayPanel::Input::Modal);
    Object& root = *panel.root();
    const std::string genre = advertisedGenre(settings.level);
    OverlayPanel::image(root, "Back", kFullCanvas, Color::white(),
                        "backgrounds/" + genre + "_sfondo");
    OverlayPanel::image(root, "Shade", kFullCanvas, {0.0f, 0.0f, 0.0f, 0.25f});
    OverlayPanel::image(root, "Title", {90, 1100, 900, 300}, Color::white(),
                        "titles/" + genre + "_level");
    OverlayPanel::text(root, "Call", "Play " + titleCase(genre) + " now!", {90, 900, 900, 140},
                       84.0f);
    OverlayPanel::text(root, "Tag", "Ad", {30, 1830, 90, 60}, 44.0f, {1.0f, 0.9f, 0.3f, 1.0f});
    // Created for both kinds, but only a rewarded ad ever fills it in; on an interstitial it stays
    // empty.
    ui::Text& countdown = OverlayPanel::text(root, kAdCountdown, "", {140, 560, 800, 120}, 72.0f);
    // The rewarded video's close button says "Skip": it is wider, so the word fits on one line.
    const ui::Rect closeAt =
        rewarded ? ui::Rect{810, 1740, 240, 150} : ui::Rect{900, 1740, 150, 150};
    ui::Button& close =
        OverlayPanel::button(root, kAdCloseButton, "X", closeAt, {0.1f, 0.1f, 0.12f, 0.85f});
    auto& screen = root.add<AdScreen>();
    // Moved only here, after the last read of settings.level above.
    screen.settings = std::move(settings);
    screen.close = &close;
    // Relies on the button's first child being the object that carries its label.
    screen.closeLabel = close.object().children().front()->get<ui::Text>();
    screen.countdown = &countdown;
    // Must come last: it subscribes to the button and writes the labels through the pointers set
    // above.
    screen.begin();
    return panel;
}

}  // namespace platform::local
