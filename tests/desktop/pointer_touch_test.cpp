// The mouse as the engine's one touch: the touch and clicks each frame sees from the button
// events read by each frame's poll.

#include "engine/sdl/pointer_touch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::FrameInput;
using engine::TouchPhase;
using engine::Vec2;
using engine::sdl::PointerTouch;

// The cases feed scripted button events to a PointerTouch and compare what each frame reports,
// written as one line of text. For each poll the events go in by order, then report fills that
// poll's frame and seen turns it into text. One PointerTouch serves all polls of a case, so a
// touch may begin in one frame and end in a later one, while the FrameInput is new for each poll.
// Clicks are written into the frame handed to release, so they can arrive earlier than the Ended
// phase of the same tap.
struct Event {
    enum Kind { Press, Release, Move } kind;
    Vec2 at;
};

std::string point(Vec2 p) {
    char text[48];
    // %g drops trailing zeros, so 10.0f prints as "10" and the expected strings can be written by
    // hand. With six significant digits, two floats and the comma stay well inside the 48 bytes.
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators points at
// a newly added phase.
std::string phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// One frame's touches and clicks, as "Phase x,y +dx,dy click x,y"; "-" for nothing.
std::string seen(const FrameInput& frame) {
    std::string out;
    const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
    for (const auto& t : frame.touches)
        add(phaseName(t.phase) + " " + point(t.position) + " +" + point(t.deltaPosition));
    for (const Vec2 c : frame.clicks)
        add("click " + point(c));
    return out.empty() ? "-" : out;
}

TEST(PointerTouch, EveryPhaseChangeReachesAFrameAndClicksComeWithTheirRelease) {
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> polls;  // the events each frame's poll reads
        // Holds one text per poll, in the same order. An empty poll still makes a frame and needs
        // its own entry, "-" if nothing is seen.
        std::vector<std::string> frames;
    };
    // A frame carries at most one phase change, so the double tap spreads its four events over
    // four frames: Began 1,1, Ended 1,1, Began 5,5, Ended 5,5. Both its clicks are nevertheless in
    // the first frame.
    const Case cases[] = {
        {"press and release in one poll",
         {{{Event::Press, {10, 20}}, {Event::Release, {30, 40}}}, {}, {}},
         {"Began 10,20 +0,0 click 30,40", "Ended 30,40 +20,20", "-"}},
        {"held across frames",
         {{{Event::Press, {10, 20}}},
          {},
          {{Event::Move, {15, 20}}},
          {{Event::Release, {15, 20}}},
          {}},
         {"Began 10,20 +0,0", "Stationary 10,20 +0,0", "Moved 15,20 +5,0",
          "Ended 15,20 +0,0 click 15,20", "-"}},
        {"moved before the release in one poll",
         {{{Event::Press, {10, 20}}, {Event::Move, {12, 20}}, {Event::Release, {14, 20}}}, {}},
         {"Began 10,20 +0,0 click 14,20", "Ended 14,20 +4,0"}},
        {"a double tap in one poll",
         {{{Event::Press, {1, 1}},
           {Event::Release, {1, 1}},
           {Event::Press, {5, 5}},
           {Event::Release, {5, 5}}},
          {},
          {},
          {},
          {}},
         {"Began 1,1 +0,0 click 1,1 click 5,5", "Ended 1,1 +0,0", "Began 5,5 +0,0",
          "Ended 5,5 +0,0", "-"}},
        {"a release and a new press in one poll",
         {{{Event::Press, {1, 1}}}, {{Event::Release, {2, 2}}, {Event::Press, {5, 5}}}, {}, {}},
         {"Began 1,1 +0,0", "Ended 2,2 +1,1 click 2,2", "Began 5,5 +0,0", "Stationary 5,5 +0,0"}},
        {"moves and a release without a press",
         {{{Event::Move, {3, 3}}, {Event::Release, {3, 3}}}, {}},
         {"-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerTouch touch;
        std::vector<std::string> frames;
        for (const auto& poll : c.polls) {
            FrameInput frame;
            for (const Event& e : poll) {
                if (e.kind == Event::Press)
                    touch.press(e.at);
                else if (e.kind == Event::Release)
                    touch.release(e.at, frame);
                else
                    touch.move(e.at);
            }
            // Runs after the poll's last event and also for an empty poll, which is how Stationary
            // and a postponed Ended come out.
            touch.report(frame);
            frames.push_back(seen(frame));
        }
        EXPECT_EQ(frames, c.frames);
    }
}

}  // namespace
