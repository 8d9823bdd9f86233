#pragma once
// A level's ring neighbourhood, built small: the ring's parent (with the rotation controller),
// the ring (Main_Ring, an animator), the ball spawner and the lane markers' display, with plain
// segment, ball and marker templates, a sound manager heard through the headless recorder, and
// the logger's error lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/ball_path_maneger.h"
#include "game/gameplay/bg_controler.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"

namespace ringtest {

using engine::Animator;
using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;

// Eight colours that differ from each other.
inline std::vector<Color> palette(std::size_t count = 8) {
    std::vector<Color> colours;
    for (std::size_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i) / 8.0f;
        colours.push_back({f, 0.5f, 1.0f - f, 1.0f});
    }
    return colours;
}

// A segment: a sprite, a trigger collider on the "segments" layer and an animator.
inline engine::Template segmentTemplate(float alpha = 1.0f) {
    return [alpha](Object& root) {
        root.name("segment");
        auto& sprite = root.add<engine::SpriteRenderer>();
        sprite.shape = engine::SpriteShape::RingSegment;
        sprite.color.a = alpha;
        auto& collider = root.add<engine::CircleCollider2D>(0.3f);
        collider.isTrigger(true);
        collider.layer(root.engine().physics().layer("segments"));
        root.add<Animator>();
    };
}

// A ball: Ball, a sprite, a trail, an animator, a dynamic body without gravity, a trigger on
// the "balls" layer, tagged "ball".
inline engine::Template ballTemplate(engine::Template ringVfx = {}) {
    return [ringVfx](Object& root) {
        root.name("ball");
        root.tag("ball");
        root.add<melorix::Ball>().ring_vfx = ringVfx;
        root.add<engine::SpriteRenderer>();
        root.add<engine::TrailRenderer>();
        root.add<Animator>();
        root.add<engine::Rigidbody2D>(engine::BodyType::Dynamic).gravityScale(0.0f);
        auto& collider = root.add<engine::CircleCollider2D>(0.2f);
        collider.isTrigger(true);
        collider.layer(root.engine().physics().layer("balls"));
    };
}

// The ring-hit effect: a sprite.
inline engine::Template vfxTemplate() {
    return [](Object& root) {
        root.name("ring vfx");
        root.add<engine::SpriteRenderer>();
    };
}

// A lane marker: Path and an animator.
inline engine::Template markerTemplate() {
    return [](Object& root) {
        root.name("marker");
        root.add<melorix::Path>();
        root.add<Animator>();
    };
}

struct RingSettings {
    std::int32_t num_rings = 3;
    std::int32_t x = 3;
    std::int32_t nextNumToUnlock = 4;
    std::vector<float> degrees{0, 10, 20, 30, 40, 50};
    float radius = 2.0f;
    float scale = 1.5f;
    float y = -1.0f;  // the ring's vertical position
    std::size_t colours = 8;
    std::size_t colorSeted = 8;
    bool spawner = true;
    bool pathDisplay = true;
    bool controller = true;
};

class RingFixture : public configtest::SavingsTest {
  protected:
    RingFixture() { freshEngine(); }

    // A new engine for the next scene (the objects of the one before go with the old engine):
    // the recorder as its audio, balls not touching balls.
    void freshEngine() {
        controller_ = nullptr;
        spawner_ = nullptr;
        path_ = nullptr;
        engine_ = std::make_unique<Engine>(7);
        engine_->audioBackend(recorder_);
        recorder_->clear();
        engine::PhysicsWorld& physics = engine_->physics();
        const int balls = physics.layer("balls");
        physics.layer("segments");
        physics.layersTouch(balls, balls, false);
    }

    // The ring and its neighbours, started (one frame run).
    melorix::Main_Ring& makeRing(const RingSettings& settings = {}) {
        Object& parent = engine_->create("ring parent");
        parent.localPosition({0.0f, settings.y});
        if (settings.controller)
            controller_ = &parent.add<melorix::MainRing_Controler>();
        Object& ringObject = engine_->create("main ring", &parent);
        ringObject.localScale({settings.scale, settings.scale});
        ringObject.add<Animator>();
        melorix::Main_Ring& ring = ringObject.add<melorix::Main_Ring>();
        ring.num_rings = settings.num_rings;
        ring.x = settings.x;
        ring.nextNumToUnlock = settings.nextNumToUnlock;
        ring.degrees = settings.degrees;
        ring.radius = settings.radius;
        ring.template_rings = segmentTemplate();
        ring.curent_color = melorix::makeColorSet(palette(settings.colours));
        ring.color_seted.assign(settings.colorSeted, Color::clear());
        if (settings.spawner) {
            Object& spawnerObject = engine_->create("ball creater");
            spawnerObject.localPosition({0.0f, 5.0f});
            spawner_ = &spawnerObject.add<melorix::BallCreter>();
            spawner_->main_Ring = ringObject;
            spawner_->ball_template = ballTemplate(vfxTemplate());
            ring.ball_Creater = spawnerObject;
        }
        if (settings.pathDisplay) {
            Object& pathObject = engine_->create("path maneger");
            path_ = &pathObject.add<melorix::BallPathManeger>();
            path_->main_ring = ringObject;
            path_->template_path = markerTemplate();
            ring.pathmaneger = pathObject;
        }
        engine_->step();
        return ring;
    }

    // A sound manager with the entries the ring and the balls play.
    void addSounds() {
        engine_->instantiate(
            [](Object& root) {
                root.name("AudioManeger");
                auto& audio = root.add<melorix::AudioManeger>();
                for (const char* name : {"scaling", "ball to ring false"}) {
                    melorix::Sound sound;
                    sound.name = name;
                    sound.audioType = melorix::AudioType::Sound;
                    sound.Clip.path = std::string("sounds/") + name;
                    audio.sounds.push_back(sound);
                }
            },
            {0.0f, 0.0f});
    }
    std::vector<std::string> played() const {
        std::vector<std::string> clips;
        for (const auto& entry : recorder_->entries(engine::headless::AudioAction::Play))
            clips.push_back(entry.clip);
        return clips;
    }

    // Reseeds the engine's generator with a seed whose next draws, each from 0 up to the size
    // given, give the numbers wanted.
    void seedFor(const std::vector<std::pair<int, int>>& sizesAndDraws) {
        for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
            engine::Random twin(seed);
            bool fits = true;
            for (auto [size, draw] : sizesAndDraws)
                fits = fits && twin.range(0, size) == draw;
            if (fits) {
                engine_->random().reseed(seed);
                return;
            }
        }
        throw std::logic_error("no seed gives these draws");
    }

    std::vector<std::string> errors() const {
        return configtest::loggerLines(console_, engine::Channel::Error);
    }
    std::vector<std::string> debugLines() const {
        return configtest::loggerLines(console_, engine::Channel::Plain);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->step();
    }

    engine::ConsoleCapture console_;
    std::shared_ptr<engine::headless::AudioRecorder> recorder_ =
        std::make_shared<engine::headless::AudioRecorder>();
    std::unique_ptr<Engine> engine_;
    melorix::MainRing_Controler* controller_ = nullptr;
    melorix::BallCreter* spawner_ = nullptr;
    melorix::BallPathManeger* path_ = nullptr;
};

inline float distance(Vec2 a, Vec2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace ringtest
