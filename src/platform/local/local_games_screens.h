#pragma once
// The desktop game services' two screens, drawn above every game canvas: a leaderboard (rank
// and score on the left, the date it was posted on the right, best first) and the
// achievements (name on the left, progress on the right). Each is modal while open: the game
// under it hears nothing. The close button or Escape closes it, as does dropping this object.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace platform::local {

enum class GamesScreenKind { Leaderboard, Achievements };

struct GamesScreenLine {
    std::string left;
    std::string right;
    friend bool operator==(const GamesScreenLine&, const GamesScreenLine&) = default;
};

class LocalGamesScreens {
  public:
    static constexpr const char* kCloseButtonName = "GamesScreenClose";

    // `emptyText` shows when there are no lines.
    LocalGamesScreens(engine::Engine& engine, GamesScreenKind kind, std::string title,
                      std::vector<GamesScreenLine> lines, const std::string& emptyText);
    ~LocalGamesScreens();
    LocalGamesScreens(const LocalGamesScreens&) = delete;
    LocalGamesScreens& operator=(const LocalGamesScreens&) = delete;

    GamesScreenKind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    const std::vector<GamesScreenLine>& lines() const { return lines_; }
    bool isOpen() const;
    void close();

  private:
    struct Panel;
    GamesScreenKind kind_;
    std::string title_;
    std::vector<GamesScreenLine> lines_;
    std::unique_ptr<Panel> panel_;
};

}  // namespace platform::local
