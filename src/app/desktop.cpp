#include "app/desktop.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/window_placement.h"
#include "engine/console.h"
#include "engine/sdl/clipboard.h"
#include "engine/sdl/desktop_loop.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/offscreen.h"
#include "engine/sdl/picture_decodes.h"
#include "engine/sdl/render_backend.h"
#include "engine/sdl/session.h"
#include "engine/sdl/virtual_gamepad.h"
#include "engine/sdl/window.h"

namespace app {
namespace {

namespace sdl = engine::sdl;

// Presses and releases each scripted button before its frame, so that its click lands in that
// frame as in a headless run; the touch sees the press in that frame and the release in the next.
// Returns the first click whose button is not there.
std::optional<ScriptedClick> pressScripted(engine::Engine& engine, const sdl::InputPump& input,
                                           const std::vector<ScriptedClick>& clicks,
                                           std::int64_t frame) {
    for (const ScriptedClick& click : clicks) {
        if (frame != click.frame)
            continue;
        const auto point = buttonScreenPoint(engine, click.button);
        if (!point)
            return click;
        input.queueMouseButton(*point, true);
        input.queueMouseButton(*point, false);
    }
    return std::nullopt;
}

// Holds each scripted controller button down through its frame's poll and lets it go in the
// next one.
void pressPad(sdl::VirtualGamepad& pad, const std::vector<ScriptedClick>& presses,
              std::int64_t frame) {
    for (const ScriptedClick& press : presses) {
        const auto button = sdl::VirtualGamepad::buttonNamed(press.button);
        if (button && frame == press.frame)
            pad.set(*button, true);
        else if (button && frame == press.frame + 1)
            pad.set(*button, false);
    }
}

// Presses each scripted key in its frame and lets it go in the next one.
void pressKeys(const sdl::InputPump& input, const std::vector<ScriptedClick>& presses,
               std::int64_t frame) {
    for (const ScriptedClick& press : presses) {
        if (frame == press.frame)
            input.queueKey(press.button, true);
        else if (frame == press.frame + 1)
            input.queueKey(press.button, false);
    }
}

// The saved placement as the window opens it, its position dropped when no screen shows it.
sdl::WindowOpening openingFor(const RunOptions& options, const DesktopOptions& desktop) {
    WindowPlacement placement;
    if (options.dataDir) {
        std::vector<DesktopRect> screens;
        for (const sdl::PixelRect& r : sdl::displayBounds())
            screens.push_back({r.x, r.y, r.w, r.h});
        placement = keepOnScreens(loadWindowPlacement(*options.dataDir), screens);
    }
    return {placement.width, placement.height, placement.x, placement.y,
            placement.fullscreen || desktop.fullscreen};
}

void savePlacement(const RunOptions& options, const sdl::Window& window) {
    if (!options.dataDir)
        return;
    const sdl::PixelRect r = window.windowedRect();
    WindowPlacement placement;
    placement.width = std::clamp(r.w, kMinWindowSide, kMaxWindowSide);
    placement.height = std::clamp(r.h, kMinWindowSide, kMaxWindowSide);
    if (window.windowedPositionKnown()) {
        placement.x = r.x;
        placement.y = r.y;
    }
    placement.fullscreen = window.fullscreen();
    saveWindowPlacement(*options.dataDir, placement);
}

// Takes the backends out of the engine before the SDL objects behind them go.
struct BackendsDetach {
    engine::Engine& engine;
    ~BackendsDetach() {
        engine.renderBackend(nullptr);
        engine.audioBackend(nullptr);
        engine.clipboardWriter(nullptr);
    }
};

}  // namespace

DesktopOutcome runDesktop(engine::Engine& engine, const RunOptions& options,
                          const DesktopOptions& desktop) {
    std::unique_ptr<sdl::Session> session;
    std::shared_ptr<sdl::PictureDecodes> firstPictures;
    std::unique_ptr<sdl::Window> window;
    try {
        session = std::make_unique<sdl::Session>();
        // Decoded on workers while SDL and the GL driver open the window.
        if (engine.resources() != nullptr && !desktop.firstPictures.empty())
            firstPictures =
                std::make_shared<sdl::PictureDecodes>(*engine.resources(), desktop.firstPictures);
        window = std::make_unique<sdl::Window>("Melorix", openingFor(options, desktop));
    } catch (const sdl::DisplayUnavailable& e) {
        return {DesktopStatus::NoDisplay, e.what(), {}};
    } catch (const std::exception& e) {
        return {DesktopStatus::Failed, e.what(), {}};
    }

    auto renderer = std::make_shared<sdl::SdlRenderBackend>(*window);
    renderer->decodedAhead(std::move(firstPictures));
    std::shared_ptr<sdl::MixerAudio> audio;
    try {
        // The engine owns its resources and outlives the backend, which is detached first.
        std::shared_ptr<const engine::Resources> resources(engine.resources(),
                                                           [](const engine::Resources*) {});
        audio = std::make_shared<sdl::MixerAudio>(resources);
    } catch (const std::exception& e) {
        engine::console::warning(std::string("melorix: no sound: ") + e.what());
    }
    sdl::InputPump input(*window);
    std::unique_ptr<sdl::VirtualGamepad> pad;
    if (!desktop.padPresses.empty()) {
        try {
            pad = std::make_unique<sdl::VirtualGamepad>();
        } catch (const std::exception& e) {
            return {DesktopStatus::Failed, e.what(), {}};
        }
    }
    const BackendsDetach detach{engine};
    engine.renderBackend(renderer);
    engine.audioBackend(audio);
    engine.clipboardWriter(sdl::setClipboardText);

    const sdl::PixelRect viewport = window->viewport();
    engine.screenSize({static_cast<float>(viewport.w), static_cast<float>(viewport.h)});
    engine.reseed(options.seed);
    engine.start(options.scene);
    std::optional<ScriptedClick> missed;
    std::optional<Autoplay> bot;
    if (desktop.autoplay)
        bot.emplace(*desktop.autoplay);
    RunRecorder recorder;
    const auto beforeFrame = [&](std::int64_t frame) {
        recorder.observe(engine);  // the frame before this one
        if (pad)
            pressPad(*pad, desktop.padPresses, frame);
        pressKeys(input, desktop.keyPresses, frame);
        if (missed)
            return;
        missed = pressScripted(engine, input, desktop.clicks, frame);
        if (missed)
            engine.requestQuit();
        else if (bot)  // merged with the window's own input of the frame
            engine.input().inject(bot->decide(engine));
    };
    sdl::runDesktopLoop(engine, input, *renderer, {desktop.frames, beforeFrame, window.get()});
    // The window run is the program's last: its sound stops now, and the device is not closed,
    // which would keep the quit waiting on SDL's audio thread.
    if (audio)
        audio->keepDeviceUntilExit();
    savePlacement(options, *window);
    recorder.observe(engine);

    DesktopOutcome outcome{DesktopStatus::Ran, {}, summarise(engine, desktop.summaries)};
    outcome.summary.missedClick = std::move(missed);
    addLevelReport(outcome.summary, recorder);
    if (desktop.screenshot && !engine.captureScreen(*desktop.screenshot)) {
        outcome.status = DesktopStatus::Failed;
        outcome.error = "the screenshot could not be saved to " + desktop.screenshot->string();
    }
    return outcome;
}

namespace {

class OffscreenPictures : public HeadlessPictures {
  public:
    bool save(engine::Engine& engine, const std::filesystem::path& file) override {
        return renderer_.capture(engine, file);
    }

  private:
    sdl::OffscreenSession session_;
    sdl::OffscreenRenderBackend renderer_;  // after the session its textures and texts need
};

}  // namespace

std::unique_ptr<HeadlessPictures> openHeadlessPictures() {
    return std::make_unique<OffscreenPictures>();
}

std::optional<std::string> saveHeadlessScreenshot(engine::Engine& engine,
                                                  const std::filesystem::path& file) {
    try {
        const sdl::OffscreenSession session;
        auto renderer = std::make_shared<sdl::OffscreenRenderBackend>();
        const BackendsDetach detach{engine};
        engine.renderBackend(renderer);
        if (!engine.captureScreen(file))
            return "the screenshot could not be saved to " + file.string();
    } catch (const std::exception& e) {
        return "the screenshot could not be made: " + std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace app
