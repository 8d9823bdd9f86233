// melorix_audiogen OUTDIR: synthesises every music loop and effect the game plays under OUTDIR.

#include <cstdio>
#include <exception>

#include "generate_audio.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    try {
        audiogen::generateAudio(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "melorix_audiogen: %s\n", e.what());
        return 1;
    }
    return 0;
}
