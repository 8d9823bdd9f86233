// Score sharing: the picture, the message per platform, the preferred app and the outcome.

#include "game/services/share_on_social_media.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/device_info.h"
#include "engine/engine.h"
#include "game/diagnostics/diagnostics_fixture.h"
#include "platform/services.h"
#include "support/recording_share_sheet.h"
#include "support/recording_social_sdk.h"
#include "support/temp_dir.h"

namespace {

using melorix::ShareOnSocialMedia;
using platform::ShareOutcome;

// Runs a share from the click to the reported outcome with recorders in place of the share sheet
// and the social SDK. A share first waits for the frame to be drawn, then writes a picture to the
// cache folder, opens the sheet with text and attachment, and reports an event once the sheet
// answers. The tests therefore click, step the engine and only then look at the sheet. Numbered
// pictures and a temporary cache folder make it possible to tell one capture from the next.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes "capture <n>" as the picture, so that each capture can be told apart.
class NumberedCapture : public engine::RenderBackend {
  public:
    void render(engine::Engine&) override {}
    bool capture(engine::Engine&, const std::filesystem::path& file) override {
        // The counter rises before it is written, so the first file reads "capture 1". The stream
        // is a temporary that closes at the end of the statement, so the file is complete before
        // true is returned.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "capture " << ++captures;
        return true;
    }
    int captures = 0;
};

// Points the cache folder at a temp folder for the test's life.
class CacheFolder {
  public:
    CacheFolder() {
        const char* old = std::getenv("MELORIX_CACHE_DIR");
        if (old != nullptr)
            previous_ = old;
        ::setenv("MELORIX_CACHE_DIR", dir_.path().c_str(), 1);
    }
    ~CacheFolder() {
        // The optional tells a variable that was unset from one that was set but empty, and each
        // is put back as it was.
        if (previous_)
            ::setenv("MELORIX_CACHE_DIR", previous_->c_str(), 1);
        else
            ::unsetenv("MELORIX_CACHE_DIR");
    }
    std::filesystem::path picture() const { return dir_.path() / ShareOnSocialMedia::kPicture; }

  private:
    testsupport::TempDir dir_;
    std::optional<std::string> previous_;
};

const nlohmann::json kLinks = {{"Link_app_android", "https://play.test/melorix"},
                               {"Link_app_ios", "https://apps.test/melorix"}};

class ShareTest : public ::testing::Test {
  protected:
    ShareTest() {
        game.renderBackend(std::make_shared<NumberedCapture>());
        social.initialized(true);
        auto& object = game.create("Panel_share");
        score = &object.add<engine::ui::Text>();
        score->text = "1234";
        share = &object.add<ShareOnSocialMedia>();
        // The component takes the score from this text, so the link must be set before the first
        // share.
        share->txtPanelScore = score;
    }
    // Clicks share and runs the frame in which the picture is taken.
    void shareOnce() {
        share->ShareScore();
        game.step();
    }

    engine::ConsoleCapture console;
    CacheFolder cache;
    engine::Engine game;
    testsupport::RecordingShareSheet sheet;
    testsupport::RecordingSocialSdk social;
    platform::ScopedServices bound{[this] {
        platform::Services s;
        s.engine = &game;
        s.share = &sheet;
        s.social = &social;
        return s;
    }()};
    engine::DeviceInfo device;
    // Optional so that the platform test can build it anew for each case; the other tests run
    // without remote settings.
    std::optional<diagtest::RemoteSettings> settings;
    engine::ui::Text* score = nullptr;
    ShareOnSocialMedia* share = nullptr;
};

TEST_F(ShareTest, TheMessageEndsWithThisPlatformsLink) {
    struct Case {
        engine::PlatformKind platform;
        std::string message;
    };
    // Only the two mobile platforms have a link. On the desktop the message simply ends after the
    // colon and its space.
    const std::vector<Case> cases = {
        {engine::PlatformKind::Android,
         "Ho totalizzato 1234 punti. Prova a battermi: https://play.test/melorix"},
        {engine::PlatformKind::IPhone,
         "Ho totalizzato 1234 punti. Prova a battermi: https://apps.test/melorix"},
        {engine::PlatformKind::Desktop, "Ho totalizzato 1234 punti. Prova a battermi: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::platformKindName(c.platform)));
        // Set before the settings are built, since they receive a pointer to this device.
        device.platform = c.platform;
        settings.reset();
        settings.emplace(kLinks, &device);
        sheet.opened.clear();
        shareOnce();
        ASSERT_EQ(sheet.opened.size(), 1u);
        EXPECT_EQ(sheet.opened[0].text, c.message);
        EXPECT_EQ(sheet.opened[0].subject, "This is my score");
        EXPECT_EQ(sheet.opened[0].attachment, cache.picture());
    }
}

TEST_F(ShareTest, TheEarliestInstalledPreferredAppIsTheOnlyTarget) {
    struct Case {
        const char* label;
        std::set<std::string> installed;
        std::optional<std::string> target;
    };
    // The set sorts com.ss.android.ugc.trill before com.whatsapp, yet com.whatsapp must win, so
    // the priority comes from the component's own list. With no listed app installed the target
    // stays empty and the sheet opens all the same.
    const std::vector<Case> cases = {
        {"messaging and video apps", {"com.ss.android.ugc.trill", "com.whatsapp"}, "com.whatsapp"},
        {"late apps only", {"com.twitter.android", "com.snapchat.android"}, "com.snapchat.android"},
        {"an app not in the list", {"org.example.chat"}, std::nullopt},
        {"nothing installed", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sheet.installed = c.installed;
        sheet.opened.clear();
        shareOnce();
        ASSERT_EQ(sheet.opened.size(), 1u);
        EXPECT_EQ(sheet.opened[0].target, c.target);
    }
}

TEST_F(ShareTest, ThePictureIsTakenAtTheEndOfTheFrameAndASecondShareReplacesIt) {
    share->ShareScore();
    EXPECT_TRUE(sheet.opened.empty()) << "the sheet opens only once the frame is drawn";
    game.step();
    ASSERT_EQ(sheet.opened.size(), 1u);
    EXPECT_EQ(contents(cache.picture()), "capture 1");
    // A frame without a click must not take a picture. If it did, the second share would read
    // "capture 3" instead of "capture 2".
    game.step();
    shareOnce();
    ASSERT_EQ(sheet.opened.size(), 2u);
    // Both shares use the same path, so only the file's contents can show that the picture was
    // replaced.
    EXPECT_EQ(sheet.opened[1].attachment, cache.picture());
    EXPECT_EQ(contents(cache.picture()), "capture 2");
}

TEST_F(ShareTest, TheOutcomeIsReportedWithItsNameAndTheChosenApp) {
    struct Case {
        ShareOutcome outcome;
        std::string result;
        std::string target;
    };
    // The target is whatever app the sheet names in its answer. An empty one is still sent as a
    // parameter and not left out.
    const std::vector<Case> cases = {{ShareOutcome::Shared, "Shared", "com.whatsapp"},
                                     {ShareOutcome::NotShared, "NotShared", ""},
                                     {ShareOutcome::Unknown, "Unknown", "com.instagram.android"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        social.events.clear();
        shareOnce();
        EXPECT_TRUE(social.events.empty()) << "nothing is reported before the sheet answers";
        // Plays the platform's reply, which is the moment the event is sent.
        sheet.answer(c.outcome, c.target);
        ASSERT_EQ(social.events.size(), 1u);
        EXPECT_EQ(social.events[0].name, "Challenge completed");
        const platform::EventParameters expected{{"fb_challenge_result", c.result},
                                                 {"fb_challenge_target", c.target}};
        EXPECT_EQ(social.events[0].parameters, expected);
    }
}

TEST_F(ShareTest, WithoutAPictureNothingIsShared) {
    // With no backend there is nothing to take the picture, so the share stops before the sheet
    // opens and leaves a console line as its only trace.
    game.renderBackend(nullptr);  // headless, no offscreen renderer
    shareOnce();
    EXPECT_TRUE(sheet.opened.empty());
    EXPECT_TRUE(console.contains("the screen could not be captured"));
}

}  // namespace
