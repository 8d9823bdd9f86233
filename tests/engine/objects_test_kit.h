#pragma once
// What the object tests share: a near comparison of points and a component that counts its
// frames.

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace objects_test {

using engine::Engine;
using engine::Object;
using engine::Vec2;

inline void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Counts its frames.
struct Ticker : engine::Component {
    int frames = 0;
    void onFrame() override { ++frames; }
};

}  // namespace objects_test
