#pragma once
// A minigame's surroundings, built directly: a screen canvas at the world origin with a physics
// world of its own in canvas pixels (gravity chosen by the test), the play area's quad over the
// canvas's lower-left (kCorner is its maximum corner), the background's colour sets, and the
// sound player over the headless recorder, with Savings in a temp data folder for the logger.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/bg_controler.h"

namespace minigametest {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

inline constexpr Vec2 kCorner{540.0f, 850.0f};
inline constexpr float kNoteSize = 100.0f;

// Every colour set of the background holds these three.
inline const std::vector<Color> kColours{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

// Names a parameterised case by its `name` field.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class MinigameTest : public configtest::SavingsTest {
  protected:
    void SetUp() override {
        SavingsTest::SetUp();
        engine_.audioBackend(recorder_);
        Object& sound = engine_.create("sound_manager");
        auto& audio = sound.add<melorix::AudioManeger>();
        audio.sounds = melorix::standardSounds();
        audio.caricaSuoni();  // made outside a scene builder: its creation hook has run
        Object& background = engine_.create("background");
        bg_ = &background.add<melorix::Bg_Controler>();
        colours(kColours);
    }

    // Every set of the background becomes this one.
    void colours(const std::vector<Color>& set) {
        const melorix::ColorSet shared = melorix::makeColorSet(set);
        bg_->color1 = bg_->color2 = bg_->color3 = bg_->color4 = bg_->color5 = shared;
        bg_->curent_ring_colors = shared;
    }

    // The minigame's root with its world and the quad under it, filled by `fill` inside one
    // builder, as a scene makes it: the components' creation hooks see the fields it sets.
    Object& root(Vec2 gravity, const std::function<void(Object&)>& fill) {
        return engine_.instantiate(
            [&](Object& r) {
                r.name("game");
                r.add<ui::Canvas>();
                r.add<engine::PhysicsWorldRoot>(100.0f, gravity);
                Object& q = engine_.create("Quad", &r);
                auto& rect = q.add<ui::RectTransform>();
                rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
                rect.sizeDelta = kCorner;
                q.add<ui::Image>().color = Color::clear();
                quad_ = &q;
                fill(r);
            },
            {0.0f, 0.0f});
    }

    // A note template: image, button, body and a round collider, with the note's component.
    template <class Note>
    static engine::Template note(const std::string& tag) {
        return [tag](Object& o) {
            o.name(tag);
            o.tag(tag);
            o.add<ui::RectTransform>().sizeDelta = {kNoteSize, kNoteSize};
            o.add<ui::Image>();
            o.add<ui::Button>();
            o.add<engine::Rigidbody2D>().gravityScale(0.0f);
            o.add<engine::CircleCollider2D>(kNoteSize * 0.5f);
            o.add<Note>();
        };
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.step();
    }
    // A click on an element where it shows, in the next frame.
    void tap(const Object& element) {
        engine_.input().inject({{}, {}, {}, {screenPoint(element)}});
    }
    static Vec2 screenPoint(const Object& element) {
        const auto* rt = element.rectTransform();
        return ui::localToScreen(*rt).apply(rt->localRect().center());
    }
    std::vector<std::string> debugLines() const {
        return configtest::loggerLines(console_, engine::Channel::Plain);
    }
    std::vector<std::string> errorLines() const {
        return configtest::loggerLines(console_, engine::Channel::Error);
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& entry : recorder_->entries(engine::headless::AudioAction::Play))
            out.push_back(entry.clip);
        return out;
    }

    engine::ConsoleCapture console_;
    Engine engine_{11};
    std::shared_ptr<engine::headless::AudioRecorder> recorder_ =
        std::make_shared<engine::headless::AudioRecorder>();
    melorix::Bg_Controler* bg_ = nullptr;
    Object* quad_ = nullptr;
};

}  // namespace minigametest
