// The ring's colours as colour-blind players see them: every pair of every level's colour sets
// stays apart under protan, deutan and tritan simulation, with the simulation run on linear
// light and on the gamma-encoded values; every colour stands out from the backdrop the level
// draws behind its ring; and every colour of a set has a symbol of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "catalogue.h"
#include "game/gameplay/colour_symbol.h"
#include "generate.h"
#include "scenes/level_settings.h"
#include "scenes/palette.h"

namespace {

using engine::Color;
using melorix::scenes::levelRows;
using melorix::scenes::LevelSettings;

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

double decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Machado, Oliveira and Fernandes (2009), severity 1.
const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtan{{{0.152286, 1.052583, -0.204868},
                      {0.114503, 0.786281, 0.099216},
                      {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeutan{{{0.367322, 0.860646, -0.227968},
                      {0.280085, 0.672501, 0.047413},
                      {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritan{{{1.255528, -0.076749, -0.178779},
                      {-0.078411, 0.930809, 0.147602},
                      {0.004733, 0.691367, 0.303900}}};

// Where the simulation matrix is applied: to linear light (decode, simulate, clamp), or to the
// gamma-encoded sRGB values as many tools do (simulate, clamp, then decode).
enum class Convention { Linear, Gamma };

struct Vision {
    const char* name;
    const Matrix* matrix;
    Convention convention;
};
// Normal vision is the same in both conventions.
const Vision kVisions[] = {
    {"normal", &kNormal, Convention::Linear},      {"protan linear", &kProtan, Convention::Linear},
    {"protan gamma", &kProtan, Convention::Gamma}, {"deutan linear", &kDeutan, Convention::Linear},
    {"deutan gamma", &kDeutan, Convention::Gamma}, {"tritan linear", &kTritan, Convention::Linear},
    {"tritan gamma", &kTritan, Convention::Gamma},
};

Vec3 times(const Matrix& m, const Vec3& v) {
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2], 0.0, 1.0);
    return out;
}

// CIE L*a*b* (D65) of an sRGB colour as the vision sees it.
Vec3 lab(const Color& c, const Vision& v) {
    const Vec3 encoded{c.r, c.g, c.b};
    Vec3 l{};
    if (v.convention == Convention::Linear) {
        l = times(*v.matrix, {decode(encoded[0]), decode(encoded[1]), decode(encoded[2])});
    } else {
        const Vec3 seen = times(*v.matrix, encoded);
        l = {decode(seen[0]), decode(seen[1]), decode(seen[2])};
    }
    const double x = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
    const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
    const double z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double rad(double d) {
    return d * 3.14159265358979323846 / 180.0;
}

// CIEDE2000 (Sharma, Wu and Dalal 2005).
double ciede2000(const Vec3& p, const Vec3& q) {
    const double c1 = std::hypot(p[1], p[2]);
    const double c2 = std::hypot(q[1], q[2]);
    const double cb7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cb7 / (cb7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p[1];
    const double a2 = (1.0 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]);
    const double c2p = std::hypot(a2, q[2]);
    const auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(p[2], a1);
    const double h2 = hue(q[2], a2);
    const double dl = q[0] - p[0];
    const double dc = c2p - c1p;
    double dh = 0.0;
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lb = (p[0] + q[0]) / 2.0;
    const double cbp = (c1p + c2p) / 2.0;
    double hb = h1 + h2;
    if (c1p * c2p != 0.0) {
        hb = (h1 + h2) / 2.0;
        if (std::abs(h1 - h2) > 180.0)
            hb += h1 + h2 < 360.0 ? 180.0 : -180.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hb - 30.0)) + 0.24 * std::cos(rad(2.0 * hb)) +
                     0.32 * std::cos(rad(3.0 * hb + 6.0)) - 0.20 * std::cos(rad(4.0 * hb - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hb - 275.0) / 25.0, 2.0));
    const double cbp7 = std::pow(cbp, 7.0);
    const double rc = 2.0 * std::sqrt(cbp7 / (cbp7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * (lb - 50.0) * (lb - 50.0) / std::sqrt(20.0 + (lb - 50.0) * (lb - 50.0));
    const double sc = 1.0 + 0.045 * cbp;
    const double sh = 1.0 + 0.015 * cbp * t;
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dc / sc) * (dH / sh));
}

double distance(const Color& a, const Color& b, const Vision& v) {
    return ciede2000(lab(a, v), lab(b, v));
}

std::string nameOf(const Color& c) {
    for (const auto& named : melorix::scenes::kRingColours) {
        if (named.colour.r == c.r && named.colour.g == c.g && named.colour.b == c.b)
            return std::string(named.name);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)),
                  static_cast<int>(std::lround(c.b * 255)));
    return hex;
}

// The closest two colours of a set in one vision.
struct Closest {
    double distance = 1e9;
    std::size_t i = 0, j = 0;
};
Closest closestPair(const std::vector<Color>& set, const Vision& v) {
    Closest best;
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            const double d = distance(set[i], set[j], v);
            if (d < best.distance)
                best = {d, i, j};
        }
    }
    return best;
}

// Four colours must reach 20; five or six, where hue runs short and lightness does part of the
// work, 15 (the symbols carry the rest).
double floorFor(std::size_t colours) {
    return colours <= 4 ? 20.0 : 15.0;
}

TEST(RingPalette, TheDistanceMatchesPublishedPairs) {
    // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data (L*, a*, b*).
    struct Pair {
        Vec3 a, b;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs)
        EXPECT_NEAR(ciede2000(p.a, p.b), p.expected, 1e-4);
}

TEST(RingPalette, TheSimulationsKeepGreysAndTellTheKnownConfusions) {
    // Each simulation leaves a grey grey (its rows sum to one), in either convention.
    for (const Vision& v : kVisions) {
        for (const float grey : {0.2f, 0.5f, 0.9f}) {
            const Vec3 seen = lab({grey, grey, grey, 1.0f}, v);
            EXPECT_NEAR(seen[1], 0.0, 0.05) << v.name;
            EXPECT_NEAR(seen[2], 0.0, 0.05) << v.name;
        }
    }
    // Okabe–Ito's orange and vermillion are the pair that tritan vision on gamma-encoded values
    // confuses most; pure red and green fall together for protan and deutan, not for tritan.
    const Color orange{0xE6 / 255.0f, 0x9F / 255.0f, 0x00 / 255.0f, 1.0f};
    const Color vermillion{0xD5 / 255.0f, 0x5E / 255.0f, 0x00 / 255.0f, 1.0f};
    EXPECT_NEAR(distance(orange, vermillion, kVisions[6]), 10.7, 0.1);
    const Color red{0.8f, 0.2f, 0.1f, 1.0f};
    const Color green{0.35f, 0.5f, 0.1f, 1.0f};
    EXPECT_LT(distance(red, green, kVisions[3]), distance(red, green, kVisions[0]) / 2);
    EXPECT_LT(distance(red, green, kVisions[1]), distance(red, green, kVisions[0]) / 2);
    EXPECT_GT(distance(red, green, kVisions[5]), distance(red, green, kVisions[1]));
}

TEST(RingPalette, EveryPairOfEverySetStaysApartInEveryVisionAndConvention) {
    std::set<std::string> printed;  // a set shared by several levels prints its figures once
    for (const LevelSettings& row : levelRows()) {
        for (std::size_t s = 0; s < row.colourSets.size(); ++s) {
            const auto& set = row.colourSets[s];
            std::string colours;
            for (const Color& c : set)
                colours += (colours.empty() ? "" : ", ") + nameOf(c);
            const double floor = floorFor(set.size());
            std::string figures;
            double worst = 1e9;
            for (const Vision& v : kVisions) {
                const Closest c = closestPair(set, v);
                worst = std::min(worst, c.distance);
                char line[160];
                std::snprintf(line, sizeof line, "  %-14s %5.1f (%s / %s)\n", v.name, c.distance,
                              nameOf(set[c.i]).c_str(), nameOf(set[c.j]).c_str());
                figures += line;
                EXPECT_GE(c.distance, floor)
                    << row.name << " set " << s + 1 << ": " << nameOf(set[c.i]) << " and "
                    << nameOf(set[c.j]) << " in " << v.name << " vision";
            }
            if (printed.insert(colours).second) {
                std::printf("%s set %zu {%s}, floor %.0f: closest pair %.1f\n%s",
                            std::string(row.name).c_str(), s + 1, colours.c_str(), floor, worst,
                            figures.c_str());
            }
        }
    }
}

// The mean colour of the level's picture over the ring's band (a little wider on each side),
// as drawn while the level plays: the picture dimmed, the ring's shade over it.
Color backdropBehindTheRing(const LevelSettings& row) {
    const auto catalogue = assetgen::assetCatalogue();
    const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const auto& e) { return e.path == row.background; });
    EXPECT_NE(entry, catalogue.end()) << row.name;
    if (entry == catalogue.end())
        return Color::black();
    // A quarter of the full size draws the same picture (its motifs scale with the width).
    assetgen::AssetEntry small = *entry;
    small.width = entry->width / 4;
    small.height = entry->height / 4;
    static const assetgen::Font font(assetgen::defaultFontPath());
    const assetgen::Canvas picture = assetgen::renderAsset(small, font);
    // The camera shows 10 world units of height with the ring's centre 0.9 below the middle.
    const double perUnit = picture.height() / 10.0;
    const double cx = picture.width() / 2.0;
    const double cy = picture.height() / 2.0 + 0.9 * perUnit;
    const double inner = melorix::scenes::kRingRadius - melorix::scenes::kSegmentBand;
    const double outer = melorix::scenes::kRingRadius + melorix::scenes::kSegmentBand;
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / perUnit;
            if (r < inner || r > outer)
                continue;
            const assetgen::Color p = picture.at(x, y);
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ++count;
        }
    }
    EXPECT_GT(count, 0);
    const Color dim = melorix::scenes::kPictureDim;
    const Color shade = melorix::scenes::kRingShade;
    const auto channel = [&](double mean, float tint, float over) {
        return static_cast<float>(mean / count * tint * (1.0 - shade.a) + over * shade.a);
    };
    return {channel(sum[0], dim.r, shade.r), channel(sum[1], dim.g, shade.g),
            channel(sum[2], dim.b, shade.b), 1.0f};
}

TEST(RingPalette, EverySegmentColourStandsOutFromItsLevelsBackdrop) {
    for (const LevelSettings& row : levelRows()) {
        const Color backdrop = backdropBehindTheRing(row);
        std::set<std::string> seen;
        double nearest = 1e9;
        std::string nearestAt;
        for (const auto& set : row.colourSets) {
            for (const Color& c : set) {
                if (!seen.insert(nameOf(c)).second)
                    continue;
                for (const Vision& v : kVisions) {
                    const double d = distance(c, backdrop, v);
                    EXPECT_GE(d, 20.0) << row.name << ": " << nameOf(c) << " on the backdrop "
                                       << nameOf(backdrop) << " in " << v.name << " vision";
                    if (d < nearest) {
                        nearest = d;
                        nearestAt = nameOf(c) + ", " + v.name;
                    }
                }
            }
        }
        std::printf("%s backdrop %s: nearest colour %.1f (%s)\n", std::string(row.name).c_str(),
                    nameOf(backdrop).c_str(), nearest, nearestAt.c_str());
    }
}

TEST(RingPalette, EveryColourOfASetHasASymbolOfItsOwn) {
    const melorix::SymbolTable table = melorix::scenes::ringSymbolTable();
    ASSERT_NE(table, nullptr);
    for (const LevelSettings& row : levelRows()) {
        for (std::size_t s = 0; s < row.colourSets.size(); ++s) {
            std::set<melorix::Symbol> symbols;
            for (const Color& c : row.colourSets[s]) {
                const auto symbol = melorix::symbolOf(*table, c);
                ASSERT_TRUE(symbol.has_value())
                    << row.name << " set " << s + 1 << ": " << nameOf(c) << " has no symbol";
                EXPECT_TRUE(symbols.insert(*symbol).second)
                    << row.name << " set " << s + 1 << ": " << nameOf(c) << " shares the "
                    << melorix::symbolName(*symbol);
            }
        }
    }
    // A colour's symbol is the same wherever it is met: one entry per colour.
    std::set<std::string> colours;
    for (const auto& key : *table)
        EXPECT_TRUE(colours.insert(nameOf(key.colour)).second) << nameOf(key.colour);
}

}  // namespace
