// The testbed scene driven headless: scripted clicks reach the counting button and not the
// disabled one, the bodies meet the sensor and the animator's events change the text.

#include "scenes/testbed.h"

#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/ui.h"

namespace {

using app::ScriptedClick;

TEST(ScriptedClick, ParsesNameAtFrame) {
    struct Case {
        const char* text;
        std::optional<ScriptedClick> expected;
    };
    const Case cases[] = {
        {"ClickButton@12", ScriptedClick{"ClickButton", 12}},
        {"continue btn@3", ScriptedClick{"continue btn", 3}},
        {"a@b@7", ScriptedClick{"a@b", 7}},
        {"ClickButton", std::nullopt},
        {"@5", std::nullopt},
        {"ClickButton@", std::nullopt},
        {"ClickButton@0", std::nullopt},
        {"ClickButton@5x", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = app::parseScriptedClick(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->button, c.expected->button) << c.text;
            EXPECT_EQ(got->frame, c.expected->frame) << c.text;
        }
    }
}

TEST(Testbed, CountsClicksContactsAndAnimationEvents) {
    struct Case {
        const char* name;
        std::vector<ScriptedClick> clicks;
        int expectedClicks;
    };
    const Case cases[] = {
        {"no click", {}, 0},
        {"two clicks", {{"ClickButton", 10}, {"ClickButton", 50}}, 2},
        {"the disabled button swallows its click", {{"DisabledButton", 10}}, 0},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        melorix::scenes::registerTestbed(e);
        const auto summary = app::runHeadless(e,
                                              {.headless = true,
                                               .scene = melorix::scenes::kTestbedScene,
                                               .frames = 120,
                                               .seed = 1,
                                               .dataDir = {}},
                                              c.clicks);
        const auto report = melorix::scenes::testbedReport(e);
        ASSERT_TRUE(report) << c.name;
        EXPECT_EQ(report->clicks, c.expectedClicks) << c.name;
        EXPECT_GE(report->contacts, 2) << c.name << ": both bodies reach the sensor";
        EXPECT_EQ(report->animationEvents, 3) << c.name << ": at 0 s, 1 s and 2 s";
        EXPECT_NE(summary.toJson().find("\"clicks\":" + std::to_string(c.expectedClicks)),
                  std::string::npos)
            << c.name;
        const auto* label = e.find("ClickButton")->child(0).get<engine::ui::Text>();
        EXPECT_EQ(label->text, "Clicks: " + std::to_string(c.expectedClicks)) << c.name;
        EXPECT_EQ(
            e.find("AnimatorText")->get<engine::ui::Text>()->text.rfind("Animator event: ", 0), 0u)
            << c.name;
    }
}

// A scripted click whose button is not there is a broken script: the run stops before its
// frame, having done the clicks before it.
TEST(Testbed, AClickWithNoSuchButtonStopsTheRunBeforeItsFrame) {
    engine::Engine e;
    melorix::scenes::registerTestbed(e);
    const auto summary =
        app::runHeadless(e,
                         {.headless = true,
                          .scene = melorix::scenes::kTestbedScene,
                          .frames = 120,
                          .seed = 1,
                          .dataDir = {}},
                         {{"ClickButton", 10}, {"NoSuchButton", 30}, {"ClickButton", 50}});
    ASSERT_TRUE(summary.missedClick.has_value());
    EXPECT_EQ(summary.missedClick->button, "NoSuchButton");
    EXPECT_EQ(summary.missedClick->frame, 30);
    EXPECT_EQ(summary.frames, 29);
    EXPECT_EQ(melorix::scenes::testbedReport(e)->clicks, 1);
}

}  // namespace
