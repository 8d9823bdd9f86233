// The QA summary's level part: which dialog a trigger sequence leaves up, and how runs and
// triggers read in the one-line JSON.

#include "app/run_recorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/runner.h"

namespace {

TEST(RunRecorder, TheDialogUpIsTheLastShownUnlessItWasHidden) {
    struct Case {
        std::vector<std::string> triggers;
        std::string dialog;
    };
    const Case cases[] = {
        {{}, ""},
        {{"view start"}, "start"},
        {{"view start", "hiden start", "add score", "add score"}, ""},
        {{"view start", "hiden start", "view lose best record"}, "lose"},
        {{"view next", "add score"}, "next"},
        {{"view win best record", "hiden win best record", "view pause"}, "pause"},
        {{"view pause", "hiden pause and restart"}, ""},
        {{"click setting btn", "view guide"}, "guide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.triggers));
        EXPECT_EQ(app::shownDialog(c.triggers), c.dialog);
    }
}

// The watch reads a growing log a few triggers at a time and must agree, at every length, with
// reading the whole log afresh.
TEST(RunRecorder, TheDialogWatchAgreesWithTheWholeLogAsItGrows) {
    const std::vector<std::string> log = {"view start",
                                          "hiden start",
                                          "add score",
                                          "view pause",
                                          "add score",
                                          "hiden pause",
                                          "add score",
                                          "view lose best record",
                                          "hiden lose best record",
                                          "view guide",
                                          "click setting btn"};
    for (std::size_t stride : {1u, 2u, 3u}) {
        app::DialogWatch watch;
        std::vector<std::string> grown;
        for (std::size_t i = 0; i < log.size(); ++i) {
            grown.push_back(log[i]);
            if (grown.size() % stride != 0 && i + 1 != log.size())
                continue;
            SCOPED_TRACE(testing::Message() << "stride " << stride << ", " << grown.size());
            EXPECT_EQ(watch.shown(grown, 7), app::shownDialog(grown));
        }
    }
}

// A log that starts over (a new controller, or one clearing its log) is read from its start,
// even when it has grown past where the old one was read to.
TEST(RunRecorder, TheDialogWatchStartsOverOnANewEpoch) {
    app::DialogWatch watch;
    EXPECT_EQ(watch.shown({"view start", "hiden start", "view pause"}, 1), "pause");
    EXPECT_EQ(watch.shown({"add score", "add score", "add score", "add score"}, 2), "");
    EXPECT_EQ(watch.shown({"view next best record"}, 3), "next");
    // The same epoch with a shorter log can only be a cleared one: read again.
    EXPECT_EQ(watch.shown({}, 3), "");
}

TEST(RunRecorder, ALevelSummaryKeepsItsRunsAndTriggersOnOneJsonLine) {
    app::RunSummary summary;
    summary.scene = 3;
    summary.frames = 100;
    summary.counters = {{"clicks", 2}};
    summary.sawLevel = true;
    summary.runs = {{2, 31, 6, "next"}, {3, 61, 6, "next"}};
    summary.triggers = {"view start", "hiden start", "view next best record"};
    const std::string text = summary.toJson();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json["clicks"], 2);
    ASSERT_EQ(json["runs"].size(), 2u);
    EXPECT_EQ(json["runs"][0],
              nlohmann::ordered_json::parse(R"({"level":2,"score":31,"step":6,"outcome":"next"})"));
    EXPECT_EQ(json["triggers"].back(), "view next best record");
    // Outside level scenes none of it shows.
    app::RunSummary plain;
    const auto bare = nlohmann::ordered_json::parse(plain.toJson());
    EXPECT_FALSE(bare.contains("runs") || bare.contains("triggers"));
}

}  // namespace
