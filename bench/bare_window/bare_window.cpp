// The floor for the game's window start: SDL2 alone opens a window of the game's size with the
// game's window and renderer flags, clears it, shows one frame and quits. bench/startup.sh times
// it beside the game's one-frame window runs. `bare_window --frames N` shows N frames about 16 ms
// apart instead of one, so that its memory can be read while it runs; `--textured` also draws a
// blended, tinted and a rotated texture and a filled rectangle each frame, the kinds of draw the
// game's frames are made of, which is what makes llvmpipe compile (and keep) its shader variants.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int frames = 1;
    bool textured = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--textured") == 0)
            textured = true;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    // The size and flags of engine::sdl::Window.
    SDL_Window* window =
        SDL_CreateWindow("Melorix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    int status = 1;
    if (renderer != nullptr) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 12, 12, 14, 255);
        SDL_Texture* texture = nullptr;
        if (textured) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
            if (surface != nullptr) {
                SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 240, 80, 40, 160));
                texture = SDL_CreateTextureFromSurface(renderer, surface);
                SDL_FreeSurface(surface);
            }
            if (texture != nullptr)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        for (int frame = 0; frame < frames; ++frame) {
            if (frame > 0)
                SDL_Delay(16);
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
            }
            SDL_RenderClear(renderer);
            if (texture != nullptr) {
                const SDL_Rect rect{20, 20, 200, 200};
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_RenderCopy(renderer, texture, nullptr, &rect);
                SDL_SetTextureColorMod(texture, 200, 100, 50);
                SDL_RenderCopyEx(renderer, texture, nullptr, &rect, 30.0, nullptr, SDL_FLIP_NONE);
                SDL_RenderFillRect(renderer, &rect);
            }
            SDL_RenderPresent(renderer);
        }
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        status = 0;
    } else {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
