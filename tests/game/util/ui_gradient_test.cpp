// The gradient mesh effect: the colour each vertex takes for a rectangle, an angle and two end
// colours, and the geometry helpers it lays the gradient out with.

#include "game/util/ui_gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::ui::Color32;
using engine::ui::Rect;
using engine::ui::UIVertex;
using melorix::UIGradient;
namespace UIGradientUtils = melorix::UIGradientUtils;

std::string text(const Color32& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color kBlack = Color::black();
constexpr Color kWhiteF = Color::white();
constexpr Color kRed{1, 0.2f, 0, 1};
constexpr Color kBlue{0, 0.6f, 1, 0.5f};

// A graphic's element whose local rectangle is exactly `rect`, carrying the effect.
class Element {
  public:
    explicit Element(const Rect& rect) {
        auto& rt = object.add<engine::ui::RectTransform>();
        rt.sizeDelta = {rect.width, rect.height};
        rt.pivot = {rect.width != 0.0f ? -rect.x / rect.width : 0.0f,
                    rect.height != 0.0f ? -rect.y / rect.height : 0.0f};
        object.add<engine::ui::Image>();
    }
    engine::Engine e;
    engine::Object& canvas = e.create("Canvas");
    engine::Object& object = e.create("panel", &canvas);
};

struct Probe {
    Vec2 position;
    Color32 colour;    // before the effect
    Color32 expected;  // after it
};

struct Case {
    const char* name;
    Rect rect;
    float angle;
    bool ignoreRatio;
    Color color1;  // far end
    Color color2;  // near end
    bool enabled;
    std::vector<Probe> probes;
};

const Rect kWide{-50, -20, 100, 40};

TEST(UIGradient, TintsEachVertexByItsPlaceAlongTheGradient) {
    const Case cases[] = {
        {"both ends white leave the colours as they are",
         kWide,
         30,
         true,
         kWhiteF,
         kWhiteF,
         true,
         {{{-50, -20}, {200, 100, 50, 255}, {200, 100, 50, 255}},
          {{10, 5}, {1, 2, 3, 4}, {1, 2, 3, 4}},
          {{50, 20}, kWhite, kWhite}}},
        {"angle 0 runs from the bottom edge to the top edge",
         kWide,
         0,
         true,
         kBlue,
         kRed,
         true,
         {{{-50, -20}, kWhite, {255, 51, 0, 255}},
          {{50, -20}, kWhite, {255, 51, 0, 255}},
          {{-50, 20}, kWhite, {0, 153, 255, 128}},
          {{0, 0}, kWhite, {128, 102, 128, 191}},
          {{40, 0}, kWhite, {128, 102, 128, 191}}}},
        {"angle 90 runs from the left edge to the right edge, times the vertex colour",
         kWide,
         90,
         true,
         {1, 0.5f, 0.2f, 0.4f},
         {0.5f, 1, 1, 1},
         true,
         {{{-50, -20}, {200, 100, 50, 255}, {100, 100, 50, 255}},
          {{-50, 20}, {200, 100, 50, 255}, {100, 100, 50, 255}},
          {{50, 20}, {200, 100, 50, 255}, {200, 50, 10, 102}}}},
        // The direction becomes (0.2425, 0.9701): t = 0.2425 y / 50 + 0.9701 x / 200 + 0.5.
        {"angle 45 with the ratio corrected on a 200 x 50 rectangle",
         {-100, -25, 200, 50},
         45,
         false,
         kWhiteF,
         kBlack,
         true,
         {{{0, 10}, kWhite, {140, 140, 140, 255}}, {{40, 0}, kWhite, {177, 177, 177, 255}}}},
        // Uncorrected the direction stays (0.7071, 0.7071): both probes lie 0.1414 past the middle.
        {"angle 45 with the ratio ignored on a 200 x 50 rectangle",
         {-100, -25, 200, 50},
         45,
         true,
         kWhiteF,
         kBlack,
         true,
         {{{0, 10}, kWhite, {164, 164, 164, 255}}, {{40, 0}, kWhite, {164, 164, 164, 255}}}},
        {"vertices beyond the rectangle take the end colours",
         kWide,
         0,
         true,
         kBlue,
         kRed,
         true,
         {{{-80, -35}, kWhite, {255, 51, 0, 255}}, {{90, 60}, kWhite, {0, 153, 255, 128}}}},
        {"a disabled effect leaves the colours as they are",
         kWide,
         0,
         true,
         kBlue,
         kRed,
         false,
         {{{-50, -20}, kWhite, kWhite}, {{-50, 20}, {9, 8, 7, 6}, {9, 8, 7, 6}}}},
        {"a rectangle of no width is left as it is",
         {0, -20, 0, 40},
         90,
         true,
         kBlue,
         kRed,
         true,
         {{{0, -20}, kWhite, kWhite}, {{0, 20}, {9, 8, 7, 6}, {9, 8, 7, 6}}}},
        {"a rectangle of no height is left as it is",
         {-50, 0, 100, 0},
         0,
         true,
         kBlue,
         kRed,
         true,
         {{{-50, 0}, kWhite, kWhite}, {{50, 0}, {9, 8, 7, 6}, {9, 8, 7, 6}}}},
        // 5 x 0.5 = 2.5 and 1 x 0.5 = 0.5 go down to the even neighbour, 255 x 0.5 = 127.5 and
        // 3 x 0.5 = 1.5 go up to it.
        {"exact halves round to the even neighbour",
         kWide,
         0,
         true,
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0.5f, 0.5f, 0.5f, 0.5f},
         true,
         {{{0, 0}, {5, 255, 3, 1}, {2, 128, 2, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element element(c.rect);
        auto& gradient = element.object.add<UIGradient>();
        gradient.m_angle = c.angle;
        gradient.m_ignoreRatio = c.ignoreRatio;
        gradient.m_color1 = c.color1;
        gradient.m_color2 = c.color2;
        gradient.enabled(c.enabled);
        std::vector<UIVertex> vertices;
        for (const Probe& p : c.probes)
            vertices.push_back({p.position, p.colour});
        gradient.modifyMesh(vertices);
        ASSERT_EQ(vertices.size(), c.probes.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Probe& p = c.probes[i];
            SCOPED_TRACE("vertex at " + std::to_string(p.position.x) + ", " +
                         std::to_string(p.position.y));
            EXPECT_EQ(vertices[i].position, p.position);
            EXPECT_EQ(text(vertices[i].color), text(p.expected));
        }
    }
}

// Through the engine's mesh: the quad of a 100 x 40 image at angle 0 comes out dark at the
// bottom and light at the top, in the order the engine built it.
TEST(UIGradient, RunsOverTheMeshTheEngineBuilds) {
    Element element(kWide);
    auto& gradient = element.object.add<UIGradient>();
    gradient.m_color2 = kBlack;
    gradient.m_color1 = kWhiteF;
    const auto mesh = element.object.get<engine::ui::Image>()->buildMesh();
    ASSERT_EQ(mesh.size(), 4u);
    const Color32 dark{0, 0, 0, 255};
    EXPECT_EQ(text(mesh[0].color), text(dark));    // lower left
    EXPECT_EQ(text(mesh[1].color), text(kWhite));  // upper left
    EXPECT_EQ(text(mesh[2].color), text(kWhite));  // upper right
    EXPECT_EQ(text(mesh[3].color), text(dark));    // lower right
}

TEST(UIGradientUtils, DirectionsAndTheRectangleMatrix) {
    const Vec2 quarter = UIGradientUtils::RotationDir(90);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
    EXPECT_NEAR(quarter.y, 1.0f, 1e-6f);

    const Vec2 corrected = UIGradientUtils::CompensateAspectRatio({-100, -25, 200, 50},
                                                                  UIGradientUtils::RotationDir(45));
    EXPECT_NEAR(corrected.x, 0.2425f, 1e-4f);
    EXPECT_NEAR(corrected.y, 0.9701f, 1e-4f);
    // Too short to give a direction.
    EXPECT_EQ(UIGradientUtils::CompensateAspectRatio({0, 0, 10, 10}, {0.000001f, 0.000002f}),
              (Vec2{0, 0}));

    // Cosine and sine on the diagonals turn a point: the minus sits on m01.
    const UIGradientUtils::Matrix2x3 turn{0, 1, 0, 1, 0, 0};
    EXPECT_EQ(turn * (Vec2{1, 0}), (Vec2{0, 1}));
    EXPECT_EQ(turn * (Vec2{0, 1}), (Vec2{-1, 0}));

    // A rectangle off the origin: its centre maps to (0.5, 0.5), its lower-left corner to the
    // unit square's, whatever the size.
    const Rect r{10, 30, 40, 20};
    const auto m = UIGradientUtils::LocalPositionMatrix(r, {1, 0});
    const Vec2 centre = m * r.center();
    EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
    const Vec2 corner = m * Vec2{r.x, r.y};
    EXPECT_NEAR(corner.x, 0.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-6f);
    // Turned a quarter the second coordinate runs across the width.
    const auto q = UIGradientUtils::LocalPositionMatrix(r, {0, 1});
    EXPECT_NEAR((q * Vec2{r.x + r.width, r.y}).y, 1.0f, 1e-6f);
    EXPECT_NEAR((q * Vec2{r.x, r.y + r.height}).y, 0.0f, 1e-6f);
}

}  // namespace
