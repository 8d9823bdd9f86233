// melorix_assetgen OUTDIR: draws every picture the game names and writes them under OUTDIR.

#include <cstdio>
#include <exception>

#include "generate.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    try {
        const assetgen::Font font(assetgen::defaultFontPath());
        assetgen::generateAll(argv[1], font);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "melorix_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
