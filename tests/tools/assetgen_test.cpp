// The art generator: every named picture is written at its size, the same bytes on every run,
// levels look different from each other, locked buttons are greyed, and the minigame pictures
// are light grey to take the game's tint.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "generate.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using assetgen::AssetEntry;

// Reads generated pictures back from disk and judges them by their pixels. The fixture writes the
// whole set once, fileOf turns a catalogue path into a file name, load decodes it into an owned
// surface, and pixelAt feeds the measures that the tests compare with their limits. The owning
// pointer uses this deleter, so a surface is released even when a failed ASSERT leaves a test
// early. The tests share the fixture's folder and font and only read from that folder; those that
// generate again write to a folder of their own.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, FreeSurface>;

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Null when the file cannot be decoded or converted, so callers assert on the result before using
// it.
Picture load(const fs::path& file) {
    Picture raw(IMG_Load(file.c_str()));
    if (!raw) {
        return nullptr;
    }
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order, which
    // pixelAt relies on. The decoded original is freed on return.
    return Picture(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Red, green, blue and alpha of one pixel.
struct Pixel {
    int r, g, b, a;
};

// Needs a surface from load, at four bytes a pixel, and does no bounds check. Rows are stepped by
// pitch, which may include padding: with a pitch of 400, pixel (3, 2) starts at byte 2 * 400 + 3 *
// 4 = 812.
Pixel pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Mean of max(r, g, b) - min(r, g, b) over opaque pixels: 0 for a grey picture.
double meanChroma(const SDL_Surface* s) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Pixel p = pixelAt(s, x, y);
            // Faint pixels, such as soft edges, are left out. An opaque (200, 150, 100) adds 100
            // to the sum.
            if (p.a > 200) {
                sum += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                ++count;
            }
        }
    }
    // A picture with no opaque pixel counts as grey instead of dividing by zero.
    return count ? sum / count : 0;
}

// Generates the whole set once into a shared folder; tests read it.
class AssetgenTest : public ::testing::Test {
  protected:
    // Runs once before the suite's first test. The font is kept as well, so that a test can
    // generate a second set from the same one.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        font_ = new assetgen::Font(assetgen::defaultFontPath());
        assetgen::generateAll(dir_->path(), *font_);
    }
    static void TearDownTestSuite() {
        delete font_;
        delete dir_;
    }
    static fs::path fileOf(std::string_view path) {
        // The path may hold folders: "buttons/rock_button" becomes buttons/rock_button.png under
        // the shared folder.
        return dir_->path() / (std::string(path) + ".png");
    }

    static testsupport::TempDir* dir_;
    static assetgen::Font* font_;
};

testsupport::TempDir* AssetgenTest::dir_ = nullptr;
assetgen::Font* AssetgenTest::font_ = nullptr;

TEST_F(AssetgenTest, EveryCataloguePathIsAPngOfItsSize) {
    for (const AssetEntry& entry : assetgen::assetCatalogue()) {
        const Picture p = load(fileOf(entry.path));
        // Stops at the first picture that fails to load, since the size checks below read through
        // the pointer.
        ASSERT_NE(p, nullptr) << entry.path << ": " << IMG_GetError();
        EXPECT_EQ(p->w, entry.width) << entry.path;
        EXPECT_EQ(p->h, entry.height) << entry.path;
    }
}

TEST_F(AssetgenTest, GeneratingAgainGivesTheSameBytes) {
    testsupport::TempDir again;
    assetgen::generateAll(again.path(), *font_);
    for (const AssetEntry& entry : assetgen::assetCatalogue()) {
        const std::string file = std::string(entry.path) + ".png";
        EXPECT_EQ(bytesOf(dir_->path() / file), bytesOf(again.path() / file)) << entry.path;
    }
    EXPECT_EQ(bytesOf(dir_->path() / "manifest.txt"), bytesOf(again.path() / "manifest.txt"));
}

TEST_F(AssetgenTest, ManifestListsEveryPictureOnce) {
    std::ifstream in(dir_->path() / "manifest.txt");
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        listed.push_back(line);
    }
    std::vector<std::string> expected;
    for (const AssetEntry& entry : assetgen::assetCatalogue()) {
        expected.emplace_back(entry.path);
    }
    // Compares order as well as content, so the manifest must follow the catalogue line by line.
    EXPECT_EQ(listed, expected);
    // A path repeated in the catalogue would be repeated in both lists and pass the comparison
    // above; the set drops repeats and shows it.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
}

// Paths the game's level catalogue, menus, rewards and shop name.
TEST_F(AssetgenTest, CatalogueHoldsThePathsTheGameNames) {
    const char* const mustHave[] = {
        "buttons/rock_button",
        "buttons/metal_button",
        "buttons/Blocked/rock_ButtonLocked",
        "buttons/Blocked/classical_ButtonLocked",
        "buttons/unlocked/Pop_ButtonUnlocked",
        "buttons/unlocked/Metal_ButtonUnlocked",
        "titles/rock_level",
        "titles/classical_level",
        "backgrounds/rock_sfondo",
        "backgrounds/disco_sfondo",
        "backgrounds/sfondo",
        "backgrounds/sfondo_gm_transp",
        "panel",
        "rewards/moneta",
        "rewards/mucchiomonete",
        "rewards/tesoro",
        "purchase/noads",
        "purchase/coins_100",
        "purchase/coins_10000",
        "purchase/specialoffer",
        "purchase/50claim",
        "minigame/note",
        "minigame/platform",
        "symbols/circle",
        "symbols/cross",
    };
    const auto all = assetgen::assetCatalogue();
    for (const std::string_view path : mustHave) {
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const AssetEntry& s) {
            return s.path == path;
        })) << path;
        EXPECT_TRUE(fs::exists(fileOf(path))) << path;
    }
}

// The loop bounds come from the rock picture but index both, so the pop picture must be at least
// as large.
TEST_F(AssetgenTest, LevelButtonsAreColourfulAndDifferBetweenLevels) {
    const Picture rock = load(fileOf("buttons/rock_button"));
    const Picture pop = load(fileOf("buttons/pop_button"));
    ASSERT_TRUE(rock && pop);
    const Pixel first = pixelAt(rock.get(), 0, 0);
    bool varied = false;
    long difference = 0;
    for (int y = 0; y < rock->h; ++y) {
        for (int x = 0; x < rock->w; ++x) {
            const Pixel a = pixelAt(rock.get(), x, y), b = pixelAt(pop.get(), x, y);
            // One pixel unlike the top left corner is enough to rule out a flat fill.
            varied = varied || a.r != first.r || a.g != first.g || a.b != first.b || a.a != first.a;
            difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    }
    EXPECT_TRUE(varied);
    // The average is per pixel over three channels summed, in whole numbers: 30.9 becomes 30 and
    // fails, so about 10 a channel is the least that passes.
    EXPECT_GT(difference / (rock->w * rock->h), 30);
}

// Each locked button is much greyer than the playable button of its level (the padlock keeps
// some colour). Metal is steel grey when playable too, so it is left out.
TEST_F(AssetgenTest, LockedButtonsAreGreyedAgainstTheirPlayableOnes) {
    const struct {
        const char* playable;
        const char* locked;
    } pairs[] = {
        {"buttons/rock_button", "buttons/Blocked/rock_ButtonLocked"},
        {"buttons/pop_button", "buttons/Blocked/Pop_ButtonLocked"},
        {"buttons/reggae_button", "buttons/Blocked/Reggae_ButtonLocked"},
        {"buttons/classical_button", "buttons/Blocked/classical_ButtonLocked"},
        {"buttons/disco_button", "buttons/Blocked/Disco_ButtonLocked"},
        {"buttons/trap_button", "buttons/Blocked/Trap_ButtonLocked"},
        {"buttons/electro_button", "buttons/Blocked/Electro_ButtonLocked"},
    };
    for (const auto& pair : pairs) {
        const Picture playable = load(fileOf(pair.playable));
        const Picture locked = load(fileOf(pair.locked));
        ASSERT_TRUE(playable && locked) << pair.locked;
        // If the playable button measures 80, the locked one must stay below 40. A playable button
        // with no colour at all fails too, as 0 is not below 0.
        EXPECT_LT(meanChroma(locked.get()), 0.5 * meanChroma(playable.get())) << pair.locked;
    }
}

TEST_F(AssetgenTest, GameOverlayIsSeeThrough) {
    const Picture overlay = load(fileOf("backgrounds/sfondo_gm_transp"));
    ASSERT_TRUE(overlay);
    const Pixel centre = pixelAt(overlay.get(), overlay->w / 2, overlay->h / 2);
    EXPECT_GT(centre.a, 0);
    EXPECT_LT(centre.a, 255);
}

int brightness(Pixel p) {
    return (p.r + p.g + p.b) / 3;
}

// The game tints the minigame pictures by multiplying their colour, so they are grey and
// mostly near white. The note is a disc, transparent outside, with a dark glyph in the middle.
TEST_F(AssetgenTest, MinigameNoteIsALightDiscWithADarkGlyph) {
    const Picture note = load(fileOf("minigame/note"));
    ASSERT_TRUE(note);
    // Serves as both the middle and the radius, so the disc is expected to fill a square picture.
    const float centre = note->w / 2.0f;
    int inside = 0, light = 0, dark = 0;
    for (int y = 0; y < note->h; ++y) {
        for (int x = 0; x < note->w; ++x) {
            const Pixel p = pixelAt(note.get(), x, y);
            // Measured from the pixel's own middle, hence the half. In a picture 128 wide, pixel
            // (0, 0) lies about 89.8 from the centre, beyond the radius of 64, and must be
            // transparent.
            const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            if (r > centre) {
                ASSERT_EQ(p.a, 0) << x << "," << y;
                continue;
            }
            if (r > centre - 8)
                continue;  // the anti-aliased edge
            ASSERT_EQ(p.a, 255) << x << "," << y;
            ASSERT_LE(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 12) << x << "," << y;
            ++inside;
            light += brightness(p) >= 200 ? 1 : 0;
            // Dark pixels count only within half the radius, so a dark rim cannot pass for the
            // glyph.
            dark += brightness(p) < 60 && r < centre / 2 ? 1 : 0;
        }
    }
    // Over four fifths of the inner disc must be light, while the glyph must darken more than a
    // twentieth of it.
    EXPECT_GT(light, inside * 8 / 10);
    EXPECT_GT(dark, inside / 20);
}

// The platform is a rounded light bar, its top edge lighter than its bottom.
TEST_F(AssetgenTest, MinigamePlatformIsARoundedLightBar) {
    const Picture bar = load(fileOf("minigame/platform"));
    ASSERT_TRUE(bar);
    // The first pair sets the element type that the braced ones after it take.
    for (const auto& [x, y] : {std::pair{0, 0}, {bar->w - 1, 0}, {0, bar->h - 1}}) {
        EXPECT_EQ(pixelAt(bar.get(), x, y).a, 0) << x << "," << y;
    }
    const Pixel top = pixelAt(bar.get(), bar->w / 2, 6);
    // Mirrors row 6: both sampled rows have six rows between them and their edge.
    const Pixel bottom = pixelAt(bar.get(), bar->w / 2, bar->h - 7);
    EXPECT_EQ(top.a, 255);
    EXPECT_EQ(bottom.a, 255);
    EXPECT_GE(brightness(bottom), 190);
    // With the bottom at 190 or more, the top has to reach at least 201.
    EXPECT_GT(brightness(top), brightness(bottom) + 10);
}

// The colour symbols are white shapes on a transparent square, to be tinted; each covers a
// good part of its square, and no two cover the same pixels (a copied drawing would).
TEST_F(AssetgenTest, ColourSymbolsAreSixDifferentWhiteShapes) {
    const char* const names[] = {"circle", "triangle", "square", "diamond", "star", "cross"};
    std::vector<std::vector<bool>> masks;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Picture symbol = load(fileOf(std::string("symbols/") + name));
        ASSERT_TRUE(symbol);
        std::vector<bool> mask;
        int covered = 0;
        for (int y = 0; y < symbol->h; ++y) {
            for (int x = 0; x < symbol->w; ++x) {
                const Pixel p = pixelAt(symbol.get(), x, y);
                if (p.a > 0) {
                    // Holds for the faintest edge pixels too; a darker colour there would show as
                    // a dirty rim once tinted.
                    EXPECT_GE(std::min({p.r, p.g, p.b}), 250) << x << "," << y;
                }
                // Half opacity or more counts as covered. The mask is filled row by row, so equal
                // indexes mean equal positions in symbols of one size.
                mask.push_back(p.a >= 128);
                covered += p.a >= 128 ? 1 : 0;
            }
        }
        EXPECT_EQ(pixelAt(symbol.get(), 0, 0).a, 0) << "the corner stays clear";
        // For a 64 by 64 symbol, these two limits allow 1025 to 3071 covered pixels.
        EXPECT_GT(covered, symbol->w * symbol->h / 4);
        EXPECT_LT(covered, symbol->w * symbol->h * 3 / 4);
        // Only earlier symbols are in the list, so each pair is compared once and a mask never
        // meets itself.
        for (const auto& other : masks) {
            int differ = 0;
            for (std::size_t i = 0; i < mask.size(); ++i)
                differ += mask[i] != other[i] ? 1 : 0;
            EXPECT_GT(differ, static_cast<int>(mask.size()) / 20);
        }
        // Moved only after the comparisons, which still read it.
        masks.push_back(std::move(mask));
    }
}

TEST(AssetgenWrite, UnwritableFolderThrows) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is in place before
    // generating starts.
    std::ofstream(dir.path() / "taken") << "a file where a folder must go";
    // Built outside the EXPECT_THROW, so a font that fails to load is not mistaken for the
    // expected exception.
    const assetgen::Font font(assetgen::defaultFontPath());
    EXPECT_THROW(assetgen::generateAll(dir.path() / "taken", font), std::exception);
}

}  // namespace
