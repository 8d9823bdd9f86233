// The desktop game services: the SQLite store of scores and achievement progress, sign-in and
// its offline setting, completions that wait for the main thread, and the two screens.

#include "platform/local/local_game_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/local/local_games_screens.h"
#include "platform/local/local_games_store.h"
#include "platform/services.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::local::formatLocalDate;
using platform::local::GamesScreenKind;
using platform::local::GamesScreenLine;
using platform::local::LocalGameServices;
using platform::local::LocalGameServicesOptions;
using platform::local::LocalGamesScreens;
using platform::local::LocalGamesStore;
using platform::local::ScoreEntry;

// Times are counted in microseconds of local time since 1970-01-01 00:00, so a day is 86,400
// seconds times a million. Day 20,526 of that count is 2026-03-14.
constexpr std::int64_t kDay = 86'400'000'000;
constexpr std::int64_t kMinute = 60'000'000;
// 2026-03-14 09:26 local time.
constexpr std::int64_t kPiDay = 20'526 * kDay + (9 * 60 + 26) * kMinute;

// A clock the test moves by hand.
class ManualClock final : public platform::Clock {
  public:
    // Time stands still until a test writes to now, so the expected dates can be exact.
    std::int64_t localMicroseconds() const override { return now; }
    std::int64_t now = kPiDay;
};

// Keeps the order of the entries, so one comparison checks both which scores came back and how
// they were ranked.
std::vector<std::int64_t> scoresOf(const std::vector<ScoreEntry>& entries) {
    std::vector<std::int64_t> out;
    for (const auto& e : entries)
        out.push_back(e.score);
    return out;
}

std::vector<fs::path> keptAside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Matches by prefix because the rest of the name is not fixed here.
        if (entry.path().filename().string().starts_with("games.sqlite3.corrupt-"))
            out.push_back(entry.path());
    }
    return out;
}

TEST(LocalDates, ShowDayAndMinute) {
    EXPECT_EQ(formatLocalDate(kPiDay), "2026-03-14 09:26");
    EXPECT_EQ(formatLocalDate(0), "1970-01-01 00:00");
    // Times before 1970 need the day rounded down, not towards zero: minus one minute is day -1
    // with 1,439 minutes gone, which reads 23:59.
    EXPECT_EQ(formatLocalDate(-kMinute), "1969-12-31 23:59");
    // One microsecond before midnight still belongs to 23:59, so the minute is cut off and not
    // rounded up.
    EXPECT_EQ(formatLocalDate(20'527 * kDay - 1), "2026-03-14 23:59");
}

// Gives each test its own folder and a capture of the console. The stores are locals of the test
// bodies, so they are closed before the folder member is destroyed.
class GamesStoreTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir_;
    engine::ConsoleCapture console_;
};

TEST_F(GamesStoreTest, TopTenBestFirstWithTheirDatesAndTiesByDate) {
    LocalGamesStore store(dir_.path());
    ASSERT_TRUE(store.persistent());
    const std::int64_t scores[] = {5, 80, 12, 80, 3, 41, 99, 7, 60, 18, 22, 1};
    std::int64_t when = kPiDay;
    // The time moves on before each insert, so the first score is dated one minute after kPiDay.
    // The two 80s are the second and fourth scores, which gives the offsets of 2 and 4 minutes
    // checked below.
    for (std::int64_t s : scores)
        ASSERT_TRUE(store.addScore("board", s, when += kMinute));
    // This would lead the list if boards were mixed up.
    ASSERT_TRUE(store.addScore("other board", 1000, when));

    // With no limit given, ten entries come back, so of the twelve scores the 3 and the 1 are left
    // out.
    const auto top = store.topScores("board");
    EXPECT_EQ(scoresOf(top), (std::vector<std::int64_t>{99, 80, 80, 60, 41, 22, 18, 12, 7, 5}));
    // The earlier of two equal scores ranks first; each keeps its own date.
    EXPECT_EQ(top[1].postedLocalMicroseconds, kPiDay + 2 * kMinute);
    EXPECT_EQ(top[2].postedLocalMicroseconds, kPiDay + 4 * kMinute);
    EXPECT_EQ(scoresOf(store.topScores("board", 3)), (std::vector<std::int64_t>{99, 80, 80}));
    EXPECT_TRUE(store.topScores("no such board").empty());
    EXPECT_TRUE(console_.lines().empty());
}

// Pasted into the text of a statement, the quote in this id would end the string and the rest
// would run as SQL. Reading both boards back shows that the table is still there and that the odd
// id is stored as it was given.
TEST_F(GamesStoreTest, IdsAreDataNotSql) {
    LocalGamesStore store(dir_.path());
    const std::string hostile = "x'); DROP TABLE scores; --";
    ASSERT_TRUE(store.addScore(hostile, 4, kPiDay));
    ASSERT_TRUE(store.addScore("board", 9, kPiDay));
    EXPECT_EQ(scoresOf(store.topScores(hostile)), std::vector<std::int64_t>{4});
    EXPECT_EQ(scoresOf(store.topScores("board")), std::vector<std::int64_t>{9});
}

TEST_F(GamesStoreTest, ProgressOnlyGrowsAndIsKeptAcrossReopening) {
    struct Report {
        double percent;
        double kept;
    };
    // The rows build on each other, so their order matters: 25 is tried after 40, and NaN after
    // 100. NaN compares false with every number, so it needs its own row to show that it neither
    // replaces nor spoils the kept value.
    const Report reports[] = {
        {40.0, 40.0},   {25.0, 40.0},    // lower: what was reached stays
        {100.0, 100.0}, {100.0, 100.0},  // again: still unlocked
        {250.0, 100.0}, {std::numeric_limits<double>::quiet_NaN(), 100.0},
    };
    {
        LocalGamesStore store(dir_.path());
        EXPECT_FALSE(store.progress("ach").has_value());
        for (const Report& r : reports) {
            // A report that changes nothing still counts as a success.
            ASSERT_TRUE(store.reportProgress("ach", r.percent, kPiDay));
            EXPECT_EQ(store.progress("ach")->percent, r.kept) << r.percent;
        }
        store.addScore("board", 77, kPiDay);
    }
    // The first store was closed at the end of its block, so these values can only come from the
    // file.
    LocalGamesStore reopened(dir_.path());
    ASSERT_TRUE(reopened.progress("ach").has_value());
    EXPECT_EQ(reopened.progress("ach")->percent, 100.0);
    EXPECT_EQ(scoresOf(reopened.topScores("board")), std::vector<std::int64_t>{77});
    EXPECT_FALSE(reopened.progress("other").has_value());
}

TEST_F(GamesStoreTest, ADamagedFileIsMovedAsideWithOneErrorLine) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The second case passes the length 16 because the literal holds a zero byte, where a plain C
    // string would end. With 4,080 filler bytes it makes 4,096, a file that starts like a SQLite
    // database but has nonsense in the rest of its header.
    const Case cases[] = {
        {"not a database", "this is no database, just some text that is long enough"},
        {"a damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, separate from the fixture's, so that exactly one file moved
        // aside can be expected.
        testsupport::TempDir dir;
        const fs::path file = dir.path() / LocalGamesStore::kFileName;
        testsupport::writeBytes(file, c.bytes);
        console_.clear();

        LocalGamesStore store(dir.path());
        // The store carries on with a new file under the usual name, so the damage costs the old
        // contents but not the ability to save.
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.addScore("board", 3, kPiDay));
        const auto errors = console_.texts(engine::Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("moved it aside"), std::string::npos) << errors[0];
        const auto aside = keptAside(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testsupport::readBytes(aside[0]), c.bytes);  // kept exactly as found
    }
}

class GameServicesTest : public ::testing::Test {
  protected:
    std::unique_ptr<LocalGameServices> make(bool offline = false) {
        LocalGameServicesOptions options;
        options.dataDir = dir_.path();
        options.offline = offline;
        // Stands in for the main thread's queue: completions wait here until pump() runs them,
        // which lets a test look at the state before and after. The lambda refers to the fixture,
        // so the services must not outlive it.
        options.post = [this](std::function<void()> work) { posted_.push_back(std::move(work)); };
        options.clock = clock_;
        options.achievements = {"ach15", "achOther"};
        // There is deliberately no title for achOther, which then appears on screen under its id.
        options.titles = {{"board", "Best scores"}, {"ach15", "15 notes in a row"}};
        return std::make_unique<LocalGameServices>(std::move(options));
    }
    // Runs what was posted for the main thread.
    int pump() {
        int ran = 0;
        // The queue is looked at again after each piece of work, so anything posted by a
        // completion runs in the same pump() and is counted too.
        while (!posted_.empty()) {
            // Moved out and removed before it runs, so the work can post more while the queue is
            // in a consistent state.
            auto next = std::move(posted_.front());
            posted_.pop_front();
            next();
            ++ran;
        }
        return ran;
    }
    // The optional tells three outcomes apart: empty while the completion has not run, then true
    // or false. It is held by reference and must outlive the pump() that fills it.
    std::function<void(bool)> into(std::optional<bool>& outcome) {
        return [&outcome](bool success) { outcome = success; };
    }

    testsupport::TempDir dir_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::deque<std::function<void()>> posted_;
};

TEST_F(GameServicesTest, SignInCompletesLaterOnTheMainThread) {
    struct Case {
        bool offline;
        bool signedIn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.offline ? "offline" : "online");
        auto games = make(c.offline);
        std::optional<bool> outcome;
        // The throw comes straight from the call and nothing is posted for it, which is why the
        // later pump() finds exactly one completion.
        EXPECT_THROW(games->authenticate(into(outcome)), std::runtime_error);  // not initialised
        games->initialize();
        games->activate();
        games->authenticate(into(outcome));
        EXPECT_FALSE(outcome.has_value());  // never inside the call
        EXPECT_EQ(pump(), 1);
        // An empty optional equals neither true nor false, so this also proves that the completion
        // ran; when offline it reports false instead of staying silent.
        EXPECT_EQ(outcome, c.signedIn);
        EXPECT_EQ(games->isAuthenticated(), c.signedIn);
    }
}

TEST_F(GameServicesTest, OnlySignedInPlayersKeepScoresAndProgress) {
    auto games = make();
    games->initialize();
    std::optional<bool> posted, reported;
    // Signed out, the reports do not throw: their completions arrive with false and the store
    // stays untouched.
    games->reportScore(50, "board", into(posted));
    games->reportProgress("ach15", 100.0, into(reported));
    pump();
    EXPECT_EQ(posted, false);
    EXPECT_EQ(reported, false);
    EXPECT_TRUE(games->store().topScores("board").empty());
    EXPECT_FALSE(games->store().progress("ach15").has_value());

    // An empty completion is allowed.
    games->authenticate({});
    pump();
    // Moved a day ahead, so the date found in the store can only have been read from the clock at
    // the time of the report.
    clock_->now = kPiDay + kDay;
    games->reportScore(50, "board", into(posted));
    games->reportProgress("ach15", 100.0, into(reported));
    pump();
    EXPECT_EQ(posted, true);
    EXPECT_EQ(reported, true);
    const auto top = games->store().topScores("board");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].postedLocalMicroseconds, kPiDay + kDay);  // dated by the platform's clock
}

// Adds a running engine with two scenes to the services, as the screens are built as objects in
// its tree. Input is injected before the step, so it is heard in that same frame.
class GameScreensTest : public GameServicesTest {
  protected:
    GameScreensTest() {
        platform::Services services;
        services.engine = &e_;
        scope_.emplace(services);
        e_.registerScene(0, "game", [](engine::Engine&) {});
        e_.registerScene(1, "next", [](engine::Engine&) {});
        e_.start(0);
    }
    void frame(engine::FrameInput input = {}) {
        e_.input().inject(input);
        e_.step();
    }

    engine::Engine e_;
    // Declared after the engine and so destroyed first, which means the services in force never
    // point to an engine that is gone. It is optional because it can only be built once the engine
    // pointer is filled in.
    std::optional<platform::ScopedServices> scope_;
};

TEST_F(GameScreensTest, TheLeaderboardShowsTheTopTenWithDatesBestFirst) {
    auto games = make();
    games->initialize();
    games->authenticate({});
    pump();
    for (int i = 1; i <= 12; ++i) {
        clock_->now = kPiDay + i * kDay;
        // Nothing is pumped before the screen opens: the score is stored within the call, and only
        // completions wait for the main thread.
        games->reportScore(i * 10, "board", {});
    }
    games->showLeaderboardUI("board");
    const LocalGamesScreens* screen = games->screens();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->kind(), GamesScreenKind::Leaderboard);
    EXPECT_EQ(screen->title(), "Best scores");
    ASSERT_EQ(screen->lines().size(), 10u);
    // Score 120 comes from i = 12, twelve days after 14 March. The tenth row is 30 from i = 3,
    // dated the 17th, and the scores 20 and 10 fall off the end.
    EXPECT_EQ(screen->lines().front(), (GamesScreenLine{"1.  120", "2026-03-26 09:26"}));
    EXPECT_EQ(screen->lines().back(), (GamesScreenLine{"10.  30", "2026-03-17 09:26"}));
    // Drawn on the top canvas, the ten rows and the close button.
    EXPECT_NE(e_.findPath("/PlatformOverlay/LeaderboardScreen/Panel/Line10Left"), nullptr);
    EXPECT_EQ(e_.findPath("/PlatformOverlay/LeaderboardScreen/Panel/Line11Left"), nullptr);
    EXPECT_NE(e_.find(LocalGamesScreens::kCloseButtonName), nullptr);
}

TEST_F(GameScreensTest, AchievementsShowTheirProgress) {
    auto games = make();
    games->initialize();
    games->authenticate({});
    pump();
    games->reportProgress("achOther", 42.5, {});
    games->showAchievementsUI();
    ASSERT_NE(games->screens(), nullptr);
    EXPECT_EQ(games->screens()->kind(), GamesScreenKind::Achievements);
    // The rows follow the order of the configured achievements, not of the reports, and one never
    // reported shows 0%. The half of 42.5 is not shown.
    EXPECT_EQ(games->screens()->lines(),
              (std::vector<GamesScreenLine>{{"15 notes in a row", "0%"}, {"achOther", "42%"}}));
    games->reportProgress("ach15", 100.0, {});
    games->showAchievementsUI();  // replaces the one open
    EXPECT_EQ(games->screens()->lines().front(),
              (GamesScreenLine{"15 notes in a row", "Unlocked"}));
    frame();
    // Counts the screens under every overlay root, so a replaced screen left behind, or a second
    // overlay, would raise the number above one.
    int open = 0;
    for (const auto& root : e_.roots()) {
        if (root->name() == "PlatformOverlay")
            open += static_cast<int>(root->children().size());
    }
    EXPECT_EQ(open, 1);
}

TEST_F(GameScreensTest, EscapeOrTheCloseButtonClosesAScreenAndSceneLoadsKeepIt) {
    auto games = make();
    games->initialize();
    // Written directly to the store, past the sign-in check, so the empty list below is due to
    // being signed out and not to a lack of scores.
    games->store().addScore("board", 70, kPiDay);  // kept from an earlier session
    games->showLeaderboardUI("board");             // signed out: shown, but empty
    ASSERT_TRUE(games->screens()->isOpen());
    EXPECT_EQ(games->screens()->lines(), std::vector<GamesScreenLine>{});
    const auto* empty = e_.findPath("/PlatformOverlay/LeaderboardScreen/Panel/Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->get<engine::ui::Text>()->text, "Not signed in");

    e_.loadScene(1);
    frame();
    frame();
    EXPECT_TRUE(games->screens()->isOpen());  // above every scene

    // The first list of the input carries the keys and the fourth the clicked screen points, as
    // used for the close button further down.
    frame({{engine::Key::Escape}, {}, {}, {}});
    EXPECT_FALSE(games->screens()->isOpen());

    games->showAchievementsUI();
    frame();
    // The click goes to the button's actual place on screen, so this also fails if the button
    // cannot be found.
    const auto point = app::buttonScreenPoint(e_, LocalGamesScreens::kCloseButtonName);
    ASSERT_TRUE(point.has_value());
    frame({{}, {}, {}, {*point}});
    EXPECT_FALSE(games->screens()->isOpen());
    frame();
    EXPECT_FALSE(e_.input().captured());  // the game hears its input again
}

// Showing a screen without an engine logs one error for each call and leaves screens() null
// instead of throwing. The empty services are put in force explicitly, so the result does not
// depend on what was set before.
TEST_F(GameServicesTest, WithNoEngineTheScreensSayWhyTheyCannotOpen) {
    const platform::ScopedServices none(platform::Services{});
    engine::ConsoleCapture console;
    auto games = make();
    games->showLeaderboardUI("board");
    games->showAchievementsUI();
    EXPECT_EQ(games->screens(), nullptr);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 2u);
}

}  // namespace
