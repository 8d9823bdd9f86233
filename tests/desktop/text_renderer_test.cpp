// The text renderer's font: where it is looked for, and what a missing or broken one says.

#include "engine/sdl/text_renderer.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/console.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using engine::sdl::FontFile;
using engine::sdl::TextRenderer;

TEST(TextRendererFont, IsTheSettingsFileElseDejaVuSans) {
    // The last argument makes setenv replace a value already in the environment; without it, a
    // MELORIX_FONT set on the machine would decide the result.
    setenv("MELORIX_FONT", "/opt/fonts/Custom.ttf", 1);
    const FontFile custom = engine::sdl::fontFile();
    EXPECT_EQ(custom.path, "/opt/fonts/Custom.ttf");
    EXPECT_TRUE(custom.fromSetting);
    // A variable set to an empty string must count the same as one not set at all: both give the
    // system font, and neither is reported as chosen by the setting.
    for (bool empty : {false, true}) {
        if (empty)
            setenv("MELORIX_FONT", "", 1);
        else
            unsetenv("MELORIX_FONT");
        const FontFile system = engine::sdl::fontFile();
        EXPECT_EQ(system.path.filename(), "DejaVuSans.ttf");
        EXPECT_FALSE(system.fromSetting);
    }
}

// One error line names the file; only a font not chosen by the setting suggests setting it.
TEST(TextRendererFont, AFontThatCannotBeOpenedIsNamedOnce) {
    // SDL_ttf opens no font before it is initialised, so without this the real file errors would
    // be hidden.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    testsupport::TempDir dir;
    const auto missing = dir.path() / "Missing.ttf";
    const auto notAFont = dir.path() / "notes.ttf";
    testsupport::writeBytes(notAFont, "these are words, not glyphs");
    struct Case {
        FontFile font;
        std::string says;
        bool suggestsTheSetting;
    };
    // The third text stops after the colon because the library's own reason follows; the check
    // below looks for a part of the line, not all of it.
    const Case cases[] = {
        {{missing, true},
         "the font file " + missing.string() + " (MELORIX_FONT) does not exist",
         false},
        {{missing, false}, "the font file " + missing.string() + " does not exist", true},
        {{notAFont, true},
         "cannot open the font file " + notAFont.string() + " (MELORIX_FONT): ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.path.string() + (c.font.fromSetting ? " from the setting" : ""));
        ConsoleCapture console;
        // No font opens here, so no texture is ever made and a null SDL renderer is enough.
        TextRenderer texts(nullptr, c.font);
        EXPECT_EQ(texts.render("Score", 24, 0, engine::ui::TextAlign::Center).texture, nullptr);
        // Other words at another size, so the result of the first call cannot be reused; the
        // failure must still be reported only once.
        EXPECT_EQ(texts.render("Again", 32, 0, engine::ui::TextAlign::Center).texture, nullptr);
        const auto errors = console.texts(Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find("set MELORIX_FONT") != std::string::npos, c.suggestsTheSetting)
            << errors[0];
    }
    // Each renderer has gone out of scope by now, so the library is closed after its last user.
    TTF_Quit();
}

}  // namespace
