#pragma once
// What the UI tests share: canvas and element makers, rect comparison and injected clicks.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace ui_test {

using engine::Engine;
using engine::Object;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;

inline void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

inline Object& makeCanvas(Engine& e, const std::string& name, int sortingOrder) {
    Object& o = e.create(name);
    o.add<Canvas>().sortingOrder = sortingOrder;
    return o;
}

inline void injectClicks(Engine& e, std::vector<Vec2> clicks) {
    engine::FrameInput input;
    input.clicks = std::move(clicks);
    e.input().inject(input);
}

// An element placed by its lower-left corner in its parent's rect.
inline RectTransform& placeAt(Object& o, const Rect& r) {
    auto& rt = o.add<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2{0.0f, 0.0f};
    rt.anchoredPosition({r.x, r.y});
    rt.sizeDelta = {r.width, r.height};
    return rt;
}

}  // namespace ui_test
