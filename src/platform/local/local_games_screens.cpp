/*
 * Builds one modal panel of text lines above the game and takes it down again. The constructor
 * does the drawing once, from the title and lines it is given: a dimmed backdrop, a centred box,
 * two text columns or the empty text, and a close button. The button and Escape close it through a
 * component on the overlay's root object, while the owner calls close() or drops the screen. Since
 * the first route bypasses this class, isOpen() asks the overlay and no flag is kept here.
 */
#include "platform/local/local_games_screens.h"

#include <algorithm>
#include <utility>

#include "engine/input.h"
#include "engine/ui.h"
#include "platform/local/overlay.h"

namespace platform::local {
namespace ui = engine::ui;
using engine::Color;
using engine::Object;

namespace {

constexpr float kPanelWidth = 940.0f;
constexpr float kPanelHeight = 1500.0f;
constexpr float kLineHeight = 96.0f;
constexpr float kFontSize = 50.0f;

ui::Text& line(Object& parent, std::string name, std::string value, ui::Rect r, ui::TextAlign align,
               float size = kFontSize) {
    ui::Text& text = OverlayPanel::text(parent, std::move(name), std::move(value), r, size);
    text.align = align;
    return text;
}

// Closes the screen on Escape; the close button calls close().
class ScreenCloser : public engine::Component {
  public:
    void close() {
        // The button and Escape can both ask before the object is gone; the test keeps the second
        // request from destroying it again.
        if (!object().destroyRequested())
            object().destroy();
    }

  protected:
    // The panel holds the input while it is open, so it reads its own frame.
    void onFrame() override {
        const auto& keys = engine().input().frameFor(&object()).keysDown;
        if (std::find(keys.begin(), keys.end(), engine::Key::Escape) != keys.end())
            close();
    }
};

}  // namespace

// Defined here so that the header needs no overlay types. The destructor is in this file for the
// same reason: unique_ptr must see the complete type to delete it.
struct LocalGamesScreens::Panel {
    OverlayPanel overlay;
};

LocalGamesScreens::LocalGamesScreens(engine::Engine& engine, GamesScreenKind kind,
                                     std::string title, std::vector<GamesScreenLine> lines,
                                     const std::string& emptyText)
    : kind_(kind),
      title_(std::move(title)),
      lines_(std::move(lines)),
      panel_(std::make_unique<Panel>()) {
    panel_->overlay = OverlayPanel(
        engine, kind_ == GamesScreenKind::Leaderboard ? "LeaderboardScreen" : "AchievementsScreen",
        kFullCanvas, OverlayPanel::Input::Modal);
    Object& root = *panel_->overlay.root();
    OverlayPanel::image(root, "Backdrop", {0.0f, 0.0f, kFullCanvas.width, kFullCanvas.height},
                        {0.0f, 0.0f, 0.0f, 0.7f});
    // Added to the root, so the object it destroys and whose input it reads is the modal overlay
    // itself.
    auto& closer = root.add<ScreenCloser>();

    const auto full = ui::kReferenceResolution;
    const ui::Rect box{(full.x - kPanelWidth) / 2, (full.y - kPanelHeight) / 2, kPanelWidth,
                       kPanelHeight};
    Object& panel = OverlayPanel::image(root, "Panel", box, {0.12f, 0.14f, 0.22f, 0.98f}).object();
    const float inset = 50.0f;
    // 940 - 2 × 50 leaves 840 for both columns: a leaderboard line splits into 336 and 504, an
    // achievement line into 604.8 and 235.2.
    const float width = kPanelWidth - 2 * inset;
    // The left column's share of a line: a rank and score beside a date, or a name beside its
    // progress.
    const float leftShare = kind_ == GamesScreenKind::Leaderboard ? 0.4f : 0.72f;
    // Rows go down the panel by lowering y. The title sits at 1350, the gap brings top to 1310,
    // and the first two lines land at 1214 and 1118.
    float top = kPanelHeight - 150.0f;
    line(panel, "Title", title_, {inset, top, width, 110.0f}, ui::TextAlign::Center, 68.0f);
    top -= 40.0f;
    if (lines_.empty()) {
        top -= kLineHeight;
        line(panel, "Empty", emptyText, {inset, top, width, kLineHeight}, ui::TextAlign::Center);
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        top -= kLineHeight;
        // Object names count from 1: the first line is Line1Left and Line1Right.
        const std::string n = std::to_string(i + 1);
        line(panel, "Line" + n + "Left", lines_[i].left,
             {inset, top, width * leftShare, kLineHeight}, ui::TextAlign::Left);
        line(panel, "Line" + n + "Right", lines_[i].right,
             {inset + width * leftShare, top, width * (1.0f - leftShare), kLineHeight},
             ui::TextAlign::Right);
    }
    const ui::Rect closeBox{(kPanelWidth - 420.0f) / 2, 50.0f, 420.0f, 130.0f};
    auto& close = OverlayPanel::button(panel, kCloseButtonName, "Close", closeBox,
                                       {0.2f, 0.55f, 0.95f, 1.0f});
    ui::bindClick(close, closer, &ScreenCloser::close);
}

LocalGamesScreens::~LocalGamesScreens() {
    close();
}

bool LocalGamesScreens::isOpen() const {
    return panel_->overlay.isOpen();
}

void LocalGamesScreens::close() {
    panel_->overlay.close();
}

}  // namespace platform::local
