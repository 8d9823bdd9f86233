/*
 * Turns catalogue rows into PNG files. Each row gets its own canvas and its own generator seeded
 * from its path, and its kind picks the drawing function, so results don't depend on which thread
 * draws what or when. The pictures come first, then the manifest, then the program's icons; a
 * failed write is reported by an exception.
 */
#include "generate.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_icon.h"
#include "common/parallel.h"
#include "level_art.h"
#include "minigame_art.h"
#include "shop_art.h"
#include "symbol_art.h"

namespace assetgen {

Canvas renderAsset(const AssetEntry& entry, const Font& font) {
    Canvas c(entry.width, entry.height);
    Rng rng(entry.path);
    // There is no default case, so a compiler can warn when a new AssetKind isn't handled; such a
    // kind would otherwise yield a fully transparent picture.
    switch (entry.kind) {
        case AssetKind::LevelButton:
            levelButton(c, entry.level, font, false, rng);
            break;
        case AssetKind::LockedButton:
            levelButton(c, entry.level, font, true, rng);
            break;
        case AssetKind::UnlockedCard:
            unlockedCard(c, entry.level, font, rng);
            break;
        case AssetKind::LevelTitle:
            levelTitle(c, entry.level, font, rng);
            break;
        case AssetKind::LevelBackground:
            levelBackground(c, entry.level, rng);
            break;
        case AssetKind::MenuBackground:
            menuBackground(c, rng);
            break;
        case AssetKind::GameOverlay:
            gameOverlay(c, rng);
            break;
        case AssetKind::Panel:
            panel(c, rng);
            break;
        case AssetKind::CoinReward:
            coinReward(c);
            break;
        case AssetKind::CoinHeapReward:
            coinHeapReward(c);
            break;
        case AssetKind::ChestReward:
            chestReward(c);
            break;
        case AssetKind::NoAdsProduct:
            noAdsProduct(c, font, rng);
            break;
        case AssetKind::CoinProduct:
            coinProduct(c, font, entry.amount, rng);
            break;
        case AssetKind::SpecialOffer:
            specialOffer(c, font, entry.amount, rng);
            break;
        case AssetKind::ClaimProduct:
            claimProduct(c, font, entry.amount, rng);
            break;
        case AssetKind::MinigameNote:
            minigameNote(c);
            break;
        case AssetKind::MinigamePlatform:
            minigamePlatform(c);
            break;
        case AssetKind::ColourSymbol:
            // All symbols share one kind, so the path tells the drawing which one is wanted.
            colourSymbol(c, entry.path);
            break;
    }
    return c;
}

namespace {

void writeOne(const std::filesystem::path& outdir, const AssetEntry& entry, const Font& font) {
    const std::filesystem::path file = outdir / (std::string(entry.path) + ".png");
    // Saving doesn't create folders. Folders that already exist are no error, so rows sharing one
    // can each ask for it.
    std::filesystem::create_directories(file.parent_path());
    const Canvas c = renderAsset(entry, font);
    if (IMG_SavePNG(c.surface(), file.c_str()) != 0) {
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
    }
}

}  // namespace

void generateAll(const std::filesystem::path& outdir, const Font& font) {
    const std::span<const AssetEntry> all = assetCatalogue();
    // The lambda captures by reference, and the one font is shared by all workers.
    tools::forEachInParallel(all.size(), [&](std::size_t i) { writeOne(outdir, all[i], font); });
    std::string manifest;
    for (const AssetEntry& entry : all)
        manifest += std::string(entry.path) + "\n";
    // Binary mode keeps each line ending a single newline on every platform.
    std::ofstream out(outdir / "manifest.txt", std::ios::binary | std::ios::trunc);
    out << manifest;
    // Flushing here exposes write errors that the destructor would swallow; a failed open is
    // caught too, as the stream stays in its failed state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + (outdir / "manifest.txt").string());
    }
    writeAppIcons(outdir);
}

}  // namespace assetgen
