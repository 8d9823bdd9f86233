// A replay file as --replay reads it: refused with a reason, or read into frames in order within
// the run, which write back to a file that reads the same again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay_file.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzsupport::check;
    fuzzsupport::quietProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const app::ReplayRead read = app::parseReplay(text);
    check(read.replay.has_value() != !read.error.empty(),
          "a replay is either read or refused with a reason");
    if (!read.replay)
        return 0;
    const app::Replay& replay = *read.replay;
    std::int64_t after = 0;
    for (const app::ReplayFrame& frame : replay.frames) {
        check(frame.frame > after, "the frames are in increasing order");
        check(frame.frame <= replay.settings.frames, "no input after the run's last frame");
        after = frame.frame;
    }
    const std::string written = app::replayToJson(replay);
    const app::ReplayRead again = app::parseReplay(written);
    check(again.replay.has_value(), "a written replay reads again");
    check(app::replayToJson(*again.replay) == written, "a written replay reads back the same");
    return 0;
}
