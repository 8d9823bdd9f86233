// Social start-up: initialise once, then only activations; the SDK's screens pause the game.

#include "game/services/facebook_sdk.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"
#include "engine/engine.h"
#include "platform/services.h"
#include "support/recording_social_sdk.h"

namespace {

using melorix::FacebookSDK;

// Enters a scene holding the component and checks what it asks of a recording SDK. The SDK's
// answer comes only when a test calls finishInit, so the state between request and answer can be
// checked too. Showing and hiding the game then acts on the engine's time scale.
class FacebookSdkTest : public ::testing::Test {
  protected:
    // What a start-up scene does: an object with the component.
    void enterScene() { game.create("FacebookSDK").add<FacebookSDK>(); }
    // Adds up booleans, so a line counts once however often it holds the text.
    std::size_t failureLines() const {
        std::size_t count = 0;
        for (const auto& line : console.texts(engine::Channel::Error))
            count += line.find("kelvo-facebook: Caricamento SDK fallito") != std::string::npos;
        return count;
    }

    engine::ConsoleCapture console;
    engine::Engine game;
    testsupport::RecordingSocialSdk sdk;
    platform::ScopedServices bound{[this] {
        platform::Services s;
        s.engine = &game;
        s.social = &sdk;
        return s;
    }()};
};

TEST_F(FacebookSdkTest, TheFirstEntryInitialisesAndActivatesOnceReady) {
    enterScene();
    EXPECT_EQ(sdk.initCalls, 1);
    EXPECT_EQ(sdk.activations, 0);
    sdk.finishInit(true);
    EXPECT_EQ(sdk.activations, 1);
    EXPECT_EQ(failureLines(), 0u);
}

TEST_F(FacebookSdkTest, EnteringAgainAfterInitialisationOnlyActivates) {
    enterScene();
    sdk.finishInit(true);
    enterScene();
    enterScene();
    EXPECT_EQ(sdk.initCalls, 1);
    // One activation follows the finished initialisation and one comes from each of the two later
    // entries, which makes three.
    EXPECT_EQ(sdk.activations, 3);
}

TEST_F(FacebookSdkTest, AFailedInitialisationIsLoggedOnceAndNotActivated) {
    enterScene();
    sdk.finishInit(false);
    EXPECT_EQ(failureLines(), 1u);
    EXPECT_EQ(sdk.activations, 0);
}

TEST_F(FacebookSdkTest, TheSdksScreensPauseAndResumeTheGame) {
    enterScene();
    sdk.finishInit(true);
    sdk.showGame(false);
    EXPECT_EQ(game.timeScale(), 0.0f);
    game.step();
    // A time scale of 0 lets frames go on running, but each passes no game time.
    EXPECT_EQ(game.time().deltaTime, 0.0f);
    sdk.showGame(true);
    EXPECT_EQ(game.timeScale(), 1.0f);
}

TEST_F(FacebookSdkTest, WithoutAnSdkTheSceneStillStarts) {
    // Replaces the fixture's binding, so the recorder must see no call at all.
    const platform::ScopedServices none{platform::Services{}};
    EXPECT_NO_THROW(enterScene());
    EXPECT_EQ(sdk.initCalls, 0);
}

}  // namespace
