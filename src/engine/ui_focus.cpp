/*
 * Lets the keyboard move a focus between buttons and press them. An update first drops stale
 * suspensions and stops if a live one applies, then reads the keys for the input capture holder,
 * rebuilds the list of reachable buttons in reading order, repairs the focus against it and
 * handles the keys in turn. The focused button is held through a Ref, and the ring's visibility is
 * kept apart from it, so hiding the ring does not lose the focus. Reachability is decided by the
 * same buttonAt lookup that routes clicks, so a covered button cannot be focused.
 */
#include "engine/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace engine::ui {
namespace {

// Depth-first walk that lists a parent before its children. An inactive object ends the walk for
// its whole subtree, while an unsuitable button is merely left out and its children are still
// visited.
void collect(const Object& object, std::vector<Button*>& out) {
    if (!object.activeInHierarchy())
        return;
    if (Button* b = object.get<Button>(); b != nullptr && b->enabled() && b->interactable &&
                                          b->focusable && object.rectTransform() != nullptr)
        out.push_back(b);
    for (const auto& child : object.children())
        collect(*child, out);
}

// The button's centre in screen pixels.
Vec2 centreOf(const Button& button) {
    const RectTransform& rt = *button.object().rectTransform();
    return localToScreen(rt).apply(rt.localRect().center());
}

bool onScreen(const Engine& engine, Vec2 p) {
    const Vec2 size = engine.screenSize();
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
}

// Whether a click at the button's centre would reach it: on screen, not covered, inside the
// holder of an input capture.
bool reachable(Engine& engine, Button& button) {
    // The rect transform has to be checked before centreOf, which dereferences it without a test.
    if (!button.enabled() || !button.interactable || !button.focusable ||
        !button.object().activeInHierarchy() || button.object().destroyRequested() ||
        button.object().rectTransform() == nullptr)
        return false;
    const Vec2 centre = centreOf(button);
    return onScreen(engine, centre) &&
           buttonAt(engine, centre, engine.input().captureHolder()) == &button;
}

// Rows of the reading order: centres within this many screen pixels of height share a row.
constexpr float kRowPixels = 8.0f;

// pressedFrame is set before the listeners run, so it holds even when one throws. Exceptions end
// here as a console error and do not leave the focus update.
void press(Engine& engine, Button& button) {
    button.pressedFrame = engine.time().frameCount;
    try {
        button.click();
    } catch (const std::exception& e) {
        console::error("Key press on " + button.object().path() + " failed: " + e.what());
    } catch (...) {
        console::error("Key press on " + button.object().path() + " failed: unknown exception");
    }
}

// The nearest button from `from` in a direction: distance along it plus twice the distance
// across it, so a button straight ahead beats a nearer one off to the side.
Button* nearestToward(const std::vector<Button*>& buttons, const Button& from, Vec2 direction) {
    const Vec2 origin = centreOf(from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Button* b : buttons) {
        if (b == &from)
            continue;
        const Vec2 d = centreOf(*b) - origin;
        const float along = d.x * direction.x + d.y * direction.y;
        // Drops buttons behind the origin or level with it, up to half a pixel ahead.
        if (along <= 0.5f)
            continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Going right, a button at offset (100, 0) scores 100 and one at (60, 40) scores 60 + 2 *
        // 40 = 140, so the farther one straight ahead wins. On equal scores the earlier button in
        // the list stays.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

bool isNavigation(Key key) {
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down ||
           key == Key::Tab;
}

}  // namespace

// Collects candidates from every root, keeps those a click could reach now, and sorts them top to
// bottom, then left to right.
std::vector<Button*> focusableButtons(Engine& engine) {
    std::vector<Button*> all;
    for (const auto& root : engine.roots())
        collect(*root, all);
    std::vector<Button*> out;
    for (Button* b : all) {
        if (reachable(engine, *b))
            out.push_back(b);
    }
    struct Keyed {
        float row;
        float x;
        std::size_t index;
        Button* button;
    };
    std::vector<Keyed> keyed;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Vec2 c = centreOf(*out[i]);
        // Heights 797 and 803 both round to row 100, while 805 gives 100.6 and falls in row 101.
        keyed.push_back({std::round(c.y / kRowPixels), c.x, i, out[i]});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.row != b.row)
            return a.row > b.row;  // the top row first
        if (a.x != b.x)
            return a.x < b.x;
        // std::sort is not stable, so the walk index settles full ties and keeps the order the
        // same from frame to frame.
        return a.index < b.index;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        out[i] = keyed[i].button;
    return out;
}

Button* KeyboardFocus::focused() const {
    return focused_.get();
}

void KeyboardFocus::focus(Button& button, bool showRing) {
    focused_ = Ref<Button>(button);
    visible_ = showRing;
}

// Keeps one condition per owner: a new one replaces the owner's earlier one, and entries of dead
// owners go at the same time.
void KeyboardFocus::suspendWhile(const Object& owner, std::function<bool()> condition) {
    std::erase_if(suspensions_,
                  [&](const Suspension& s) { return !s.owner || s.owner.get() == &owner; });
    suspensions_.push_back({ObjectRef(const_cast<Object&>(owner)), std::move(condition)});
}

bool KeyboardFocus::suspended() const {
    for (const Suspension& s : suspensions_) {
        // An empty condition counts as not suspending; calling an empty std::function would throw.
        if (s.owner && s.condition && s.condition())
            return true;
    }
    return false;
}

bool KeyboardFocus::keyDownTaken(Key key) const {
    return std::find(taken_.begin(), taken_.end(), key) != taken_.end();
}

void KeyboardFocus::update(Engine& engine) {
    // Cleared ahead of the early returns, so keyDownTaken answers for the latest update only.
    taken_.clear();
    const Input& input = engine.input();
    if (input.pointerMoved() || input.hasClicks())
        visible_ = false;
    if (!suspensions_.empty())
        std::erase_if(suspensions_, [](const Suspension& s) { return !s.owner; });
    if (suspended()) {
        visible_ = false;
        return;
    }
    const std::vector<Key>& keys = input.frameFor(input.captureHolder()).keysDown;
    const bool anyKey = std::any_of(keys.begin(), keys.end(), [](Key k) {
        return isNavigation(k) || k == Key::Enter || k == Key::Escape;
    });
    // Nothing to do on a frame without keys while no ring shows; a shown ring follows its
    // dialog, so it checks that its button can still be reached.
    if (!anyKey && (!visible_ || (focused() != nullptr && reachable(engine, *focused()))))
        return;

    const std::vector<Button*> buttons = focusableButtons(engine);
    Button* current = focused();
    // A focus that is gone, covered or disabled falls back to the first focusFirst button in
    // reading order, then to the first button; with no buttons it becomes null.
    if (current == nullptr || std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
        current = nullptr;
        for (Button* b : buttons) {
            if (b->focusFirst) {
                current = b;
                break;
            }
        }
        if (current == nullptr && !buttons.empty())
            current = buttons.front();
        focused_ = Ref<Button>(current);
    }
    for (const Key key : keys) {
        if (key == Key::Escape) {
            const auto cancel =
                std::find_if(buttons.begin(), buttons.end(), [](Button* b) { return b->cancel; });
            // Without a reachable cancel button, Escape is not marked as taken and the remaining
            // keys are still handled.
            if (cancel != buttons.end()) {
                taken_.push_back(key);
                press(engine, **cancel);
                return;  // the dialog is closing: the rest waits for the next frame
            }
            continue;
        }
        if (current == nullptr)
            continue;
        if (key == Key::Enter) {
            // Marked before the press, so a click listener asking keyDownTaken already sees the
            // key as used.
            taken_.push_back(key);
            visible_ = true;
            press(engine, *current);
            return;  // what the press opens or closes decides the next focus
        }
        if (!isNavigation(key))
            continue;
        if (!visible_) {
            visible_ = true;  // the first key shows where the focus is
            continue;
        }
        Button* next = nullptr;
        switch (key) {
            case Key::Left:
                next = nearestToward(buttons, *current, {-1.0f, 0.0f});
                break;
            case Key::Right:
                next = nearestToward(buttons, *current, {1.0f, 0.0f});
                break;
            case Key::Up:
                next = nearestToward(buttons, *current, {0.0f, 1.0f});
                break;
            case Key::Down:
                next = nearestToward(buttons, *current, {0.0f, -1.0f});
                break;
            case Key::Tab: {
                const auto at = std::find(buttons.begin(), buttons.end(), current);
                // The current button always comes from this list, so the search succeeds; Tab on
                // the last button wraps to the first.
                next = at + 1 != buttons.end() ? *(at + 1) : buttons.front();
                break;
            }
            default:
                break;
        }
        // With no button in that direction the focus stays where it is.
        if (next != nullptr) {
            current = next;
            focused_ = Ref<Button>(current);
        }
    }
}

}  // namespace engine::ui
