// The longer member functions of PhysicsScene (physics_scene.h): the step and the making of
// bodies and fixtures before it, the arcs' pieces, and the delivery of trigger contacts.

#include "engine/physics_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace detail {

PhysicsScene::~PhysicsScene() {
    // The world frees every body; leave no component pointing into it.
    for (Rigidbody2D* rb : bodies_) {
        // The motion of the bodies is not read back here, unlike in remove(); only the pointers
        // into this world are dropped.
        rb->link_ = {};
        rb->world_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->attached_ = nullptr;
        c->carrier_ = nullptr;
        c->own_ = {};
        c->world_ = nullptr;
    }
}

void PhysicsScene::unitsPerMetre(float value) {
    if (!validUnitsPerMetre(value))
        return;
    if (value == unitsPerMetre_)
        return;
    // Velocities live in Box2D's metres, so the old factor is needed to read them and the new one
    // to write them. Going from 1 to 100 units per metre, a body at 3 units a second changes from
    // 3 to 0.03 metres a second.
    const float old = std::exchange(unitsPerMetre_, value);
    world_.SetGravity(toB2(gravity_ / value));
    for (Rigidbody2D* rb : bodies_) {
        if (rb->link_.body == nullptr)
            continue;
        const Vec2 velocity = fromB2(rb->link_.body->GetLinearVelocity()) * old;
        place(rb->link_, rb->object(), value);
        rb->link_.body->SetLinearVelocity(toB2(velocity / value));
    }
    for (Collider2D* c : colliders_) {
        if (c->own_.body != nullptr)
            place(c->own_, c->object(), value);
        // Fixture sizes are in metres too, and the next prepare() lays them out again. The flag
        // also keeps reshape() from re-placing an arc's kept pieces, whose points are still in the
        // old metres.
        c->shapeDirty_ = true;
    }
}

// Box2D copies the mixed friction and restitution into a contact when it makes it, so setting the
// fixtures alone would reach only later contacts. The second half therefore resets the existing
// ones.
void PhysicsScene::materialChanged(Collider2D& c) {
    for (b2Fixture* fixture : c.fixtures_) {
        fixture->SetFriction(c.friction_);
        fixture->SetRestitution(c.bounciness_);
        fixture->SetRestitutionThreshold(restitutionThresholdOf(c.bounciness_));
    }
    // Without fixtures there is nothing to update: attachFixture() reads the material from the
    // collider when it makes them.
    if (c.fixtures_.empty())
        return;
    // All fixtures of a collider sit on one body, so the first one leads to every contact. The
    // list also holds contacts of other colliders on that body, which the test below leaves alone.
    for (b2ContactEdge* edge = c.fixtures_.front()->GetBody()->GetContactList(); edge != nullptr;
         edge = edge->next) {
        b2Contact* contact = edge->contact;
        const auto ours = [&](const b2Fixture* f) {
            return std::find(c.fixtures_.begin(), c.fixtures_.end(), f) != c.fixtures_.end();
        };
        if (ours(contact->GetFixtureA()) || ours(contact->GetFixtureB())) {
            contact->ResetFriction();
            contact->ResetRestitution();
            contact->ResetRestitutionThreshold();
        }
    }
}

void PhysicsScene::remove(Rigidbody2D& rb) {
    std::erase(bodies_, &rb);
    b2Body* body = rb.link_.body;
    if (body == nullptr)
        return;
    // Saved while the body still exists, so that createBody() can give the same motion to the next
    // body if the component joins a world again.
    rb.velocity_ = velocityOf(rb);
    rb.angularVelocity_ = toDegrees(body->GetAngularVelocity());
    // Colliders left without fixtures here are picked up by the next prepare(), which attaches
    // them to another carrier or to a static body of their own.
    for (Collider2D* c : colliders_) {
        if (c->attached_ == &rb) {
            c->fixtures_.clear();  // destroyed with the body
            c->attached_ = nullptr;
        }
    }
    world_.DestroyBody(body);
    rb.link_ = {};
    // Makes every cached carrier_ stale, so prepare() looks them up again instead of using this
    // body.
    ++bodyGeneration_;
}

// Counts touching fixture pairs for each pair of colliders, and only the rise from 0 to 1 can
// become an enter. A circle sliding from one arc piece to the next takes the count 1, 2, 1 and is
// reported once.
void PhysicsScene::BeginContact(b2Contact* contact) {
    const auto pair = triggerPair(contact);
    if (!pair)
        return;
    const auto [a, b] = *pair;
    if (++touching_[{a, b}] > 1)
        return;  // already touching another piece of it
    // Left one piece and met another in the same step: it never stopped touching. Box2D
    // updates a step's contacts in its own order, so the leave may come first.
    if (std::erase(leftInStep_, std::pair<const Collider2D*, const Collider2D*>{a, b}) > 0)
        return;
    // A pair waits in the list at most once, so one delivery cannot report it twice.
    for (const Touch& t : touches_) {
        if (t.keyA == a && t.keyB == b)
            return;
    }
    // The raw keys are only compared; deliver() reaches the colliders through the Refs.
    touches_.push_back({a, b, Ref<Collider2D>(a), Ref<Collider2D>(b)});
}

void PhysicsScene::EndContact(b2Contact* contact) {
    const auto pair = triggerPair(contact);
    if (!pair)
        return;
    const auto it = touching_.find(*pair);
    // Only the last shared piece ends the touch. The leave is noted solely while recordLeaves_ is
    // set, so a pair parted by other means, such as a disabled collider, enters afresh when it
    // touches again.
    if (it != touching_.end() && --it->second <= 0) {
        touching_.erase(it);
        if (recordLeaves_)
            leftInStep_.push_back(*pair);
    }
}

void PhysicsScene::stepOnce() {
    const auto& probe = shared_.probe;
    if (probe)
        probe(true);
    // Comes before the body count is read, because bodies of newly enabled components are made in
    // here.
    prepare();
    ++steps_;
    if (world_.GetBodyCount() == 0) {
        // prepare() may have noted leaves when an arc dropped pieces; kept longer, they would
        // swallow a real enter in a later step.
        leftInStep_.clear();
        if (probe)
            probe(false);
        return;  // nothing to move or touch: Box2D's timers alone would cost the step
    }
    recordLeaves_ = true;
    world_.Step(static_cast<float>(kStepSeconds), kVelocityIterations, kPositionIterations);
    recordLeaves_ = false;
    // Cleared only now, so that leaves noted during prepare() still cancel the matching begins
    // inside this Step.
    leftInStep_.clear();
    ++solvedSteps_;
    for (Rigidbody2D* rb : bodies_) {
        if (rb->link_.body == nullptr || rb->type_ == BodyType::Static)
            continue;
        // Writing the body's pose back would put Box2D's rounding into the object's transform.
        // Recording both poses instead lets the next driveToObject() see an object that has not
        // moved.
        if (rb->driven_)
            remember(rb->link_, rb->object());  // its object is where the drive aimed
        else
            followBody(rb->link_, rb->object(), unitsPerMetre_);
    }
    if (probe)
        probe(false);
    // Handlers may add or remove bodies and colliders, so they run after the loop over bodies_ has
    // ended.
    deliver();
}

// Brings Box2D up to date with the game before a step. Bodies go first, since carrierOf() accepts
// only a Rigidbody2D whose Box2D body exists; colliders then find their carrier and make or adjust
// fixtures, and bodies with changed fixtures are refreshed last.
void PhysicsScene::prepare() {
    for (Rigidbody2D* rb : bodies_) {
        if (rb->link_.body == nullptr)
            createBody(*rb);
        else if (rb->followByVelocity_ && rb->type_ == BodyType::Kinematic)
            driveToObject(*rb);
        else
            followObject(rb->link_, rb->object(), unitsPerMetre_);
        // Follows the drive above, which decides whether the body has any velocity for this step.
        if (rb->type_ == BodyType::Kinematic)
            sleepAtRest(*rb->link_.body);
    }
    const std::uint64_t hierarchy = engine_.hierarchyVersion();
    for (Collider2D* c : colliders_) {
        // The walk up the parents is repeated only when a body was made or removed or the
        // hierarchy changed; otherwise the cached carrier still holds.
        if (c->carrierGeneration_ != bodyGeneration_ || c->carrierHierarchy_ != hierarchy) {
            c->carrier_ = carrierOf(c->object(), this);
            c->carrierGeneration_ = bodyGeneration_;
            c->carrierHierarchy_ = hierarchy;
        }
        Rigidbody2D* rb = c->carrier_;
        const Vec2 scale = c->object().worldScale();
        const Affine2 frame = frameOf(*c, rb, scale);
        // A fixture cannot move to another body, so a new carrier means new fixtures. The emptied
        // list sends the collider straight into attachFixture() below, without missing a step.
        if (!c->fixtures_.empty() && (c->attached_ != rb || c->dirty_))
            detachFixture(*c);
        if (c->fixtures_.empty()) {
            attachFixture(*c, rb, scale, frame);
        } else {
            // Only a static body of the collider's own needs this; a carrier was already moved in
            // the first loop.
            if (rb == nullptr)
                followObject(c->own_, c->object(), unitsPerMetre_);
            if (c->shapeDirty_ || scale != c->builtScale_ || frame != c->builtFrame_)
                reshape(*c, scale, frame);
        }
        if (c->filterDirty_) {
            // Box2D drops the contacts that no longer pass the filter at once, but looks for
            // the pairs that now do only after the next step; placing the body where it is
            // makes it look at the start of this one, as for a new fixture.
            for (b2Fixture* fixture : c->fixtures_)
                fixture->SetFilterData(filterOf(*c));
            refit(c->fixtures_.front()->GetBody());
            c->filterDirty_ = false;
        }
    }
    // Once per body, however many of its colliders changed: a body carrying a ring's
    // segments re-lays all of its fixtures' boxes at each of these calls.
    for (b2Body* body : refits_) {
        // Shapes are edited in place behind Box2D's back, so the mass derived from their areas has
        // to be computed again.
        body->ResetMassData();
        body->SetTransform(body->GetPosition(), body->GetAngle());  // refits the broad-phase
    }
    refits_.clear();
}

// The nearest object with a Rigidbody2D settles the question, even if the answer is none. With a
// body on the parent that does not carry children and one on the grandparent that does, the
// collider gets a static body of its own.
Rigidbody2D* PhysicsScene::carrierOf(const Object& object, const PhysicsScene* world) {
    const auto bodyOn = [world](const Object& o, bool& hasBody) -> Rigidbody2D* {
        for (const auto& component : o.components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(component.get());
            if (rb == nullptr)
                continue;
            // Set even for a body that is not live or plays in another world: it cannot carry the
            // collider, but it still stops the search from going higher.
            hasBody = true;
            if (rb->link_.body != nullptr && rb->world_ == world)
                return rb;
        }
        return nullptr;
    };
    bool hasBody = false;
    if (Rigidbody2D* rb = bodyOn(object, hasBody); rb != nullptr || hasBody)
        return rb;
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        Rigidbody2D* rb = bodyOn(*o, hasBody);
        if (hasBody)
            return rb != nullptr && rb->childColliders_ ? rb : nullptr;
    }
    return nullptr;
}

// Maps the collider's local coordinates to its body's frame, in game units. The body holds
// position and rotation itself, so for a collider on the body's own object only the scale is left.
Affine2 PhysicsScene::frameOf(const Collider2D& c, const Rigidbody2D* carrier, Vec2 scale) {
    if (carrier == nullptr || &carrier->object() == &c.object())
        return {scale.x, 0.0f, 0.0f, scale.y, 0.0f, 0.0f};
    Affine2 inBody = c.object().localToParent();
    for (const Object* o = c.object().parent(); o != nullptr && o != &carrier->object();
         o = o->parent()) {
        // Each parent multiplies from the left, so a point passes through the innermost object
        // first. The walk stops below the carrier, whose position and rotation the body already
        // has.
        inBody = o->localToParent() * inBody;
    }
    const Vec2 s = carrier->object().worldScale();
    // The carrier's scale comes last, as a Box2D body has none. With scale 2 on the carrier, a
    // child at (3, 0) lands at (6, 0) in the body's frame.
    return Affine2{s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f} * inBody;
}

void PhysicsScene::driveToObject(Rigidbody2D& rb) {
    BodyLink& link = rb.link_;
    b2Body* body = link.body;
    const Object& object = rb.object();
    const Vec2 position = object.worldPosition();
    const float rotation = object.worldRotation();
    if (position == link.objectPosition && rotation == link.objectRotation) {
        // Stops the body once, in the first step after a drive. A body that was not driven keeps
        // the velocity game code gave it.
        if (std::exchange(rb.driven_, false)) {
            body->SetLinearVelocity({0.0f, 0.0f});
            body->SetAngularVelocity(0.0f);
        }
        return;
    }
    // Measured from where the body really is, not from the object's last pose, so a small error
    // left by one step is made up in the next.
    const b2Vec2 move = toB2(position / unitsPerMetre_) - body->GetPosition();
    const float turn = toRadians(rotation) - body->GetAngle();
    // Written as negated comparisons so that a NaN distance or turn also counts as too far.
    if (!(move.Length() <= Rigidbody2D::kMaxFollowMetres) ||
        !(std::abs(turn) <= toRadians(Rigidbody2D::kMaxFollowDegrees))) {
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
        place(link, object, unitsPerMetre_);
        rb.driven_ = false;
        return;
    }
    // With steps of 0.02 s this is 50: a move of 0.1 metres asks for 5 metres a second, which over
    // one step covers 0.1 metres again.
    const float perSecond = static_cast<float>(1.0 / kStepSeconds);
    body->SetLinearVelocity(perSecond * move);
    body->SetAngularVelocity(perSecond * turn);
    // Only the object's side is recorded here; the body has yet to move, and stepOnce() records
    // both sides after the step.
    link.objectPosition = position;
    link.objectRotation = rotation;
    rb.driven_ = true;
}

b2Body* PhysicsScene::makeBody(const Object& object, b2BodyType type) {
    b2BodyDef def;
    def.type = type;
    def.position = toB2(object.worldPosition() / unitsPerMetre_);
    def.angle = toRadians(object.worldRotation());
    // Holds for the static bodies of colliders; createBody() replaces it with the component's own
    // setting.
    def.allowSleep = false;
    return world_.CreateBody(&def);
}

void PhysicsScene::createBody(Rigidbody2D& rb) {
    b2Body* body = makeBody(rb.object(), toB2(rb.type_));
    body->SetSleepingAllowed(rb.allowSleep_);
    body->SetGravityScale(rb.gravityScale_);
    body->SetLinearVelocity(toB2(rb.velocity_ / unitsPerMetre_));
    body->SetAngularVelocity(toRadians(rb.angularVelocity_));
    body->SetFixedRotation(rb.fixedRotation_);  // after the spin, which it stops
    rb.link_.body = body;
    rb.driven_ = false;
    // Without this the first followObject() would compare against an empty link and take the
    // object for moved.
    remember(rb.link_, rb.object());
    // Lets the collider loop of the same prepare() find this body as a carrier.
    ++bodyGeneration_;
}

void PhysicsScene::attachFixture(Collider2D& c, Rigidbody2D* rb, Vec2 scale, const Affine2& frame) {
    b2Body* body = nullptr;
    if (rb != nullptr) {
        body = rb->link_.body;
    } else {
        if (c.own_.body == nullptr) {
            c.own_.body = makeBody(c.object(), b2_staticBody);
            remember(c.own_, c.object());
        }
        body = c.own_.body;
    }
    // One definition serves every piece, so each fixture points back to the same collider and
    // triggerPair() sees an arc as one.
    b2FixtureDef def = fixtureDefOf(c);
    if (c.shape_ == Collider2D::Shape::Arc) {
        bool exact = true;
        const auto pieces = arcPieces(static_cast<const ArcCollider2D&>(c), frame, &exact);
        for (const b2PolygonShape& piece : pieces) {
            def.shape = &piece;
            // Box2D clones the shape, so the local pieces may go out of scope afterwards.
            c.fixtures_.push_back(body->CreateFixture(&def));
        }
        keepLayout(c, pieces, frame, exact);
    } else {
        b2CircleShape circle;
        b2PolygonShape box;
        b2Shape& shape =
            c.shape_ == Collider2D::Shape::Circle ? static_cast<b2Shape&>(circle) : box;
        shapeInto(shape, c, scale, frame);
        def.shape = &shape;
        c.fixtures_.push_back(body->CreateFixture(&def));
    }
    c.attached_ = rb;
    c.builtScale_ = scale;
    c.builtFrame_ = frame;
    c.dirty_ = false;
    c.shapeDirty_ = false;
    c.filterDirty_ = false;
}

b2FixtureDef PhysicsScene::fixtureDefOf(const Collider2D& c) const {
    b2FixtureDef def;
    def.isSensor = c.isTrigger_;
    def.filter = filterOf(c);
    // The same for every collider, so a dynamic body's mass follows the area of its shapes,
    // triggers included.
    def.density = 1.0f;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.restitutionThreshold = restitutionThresholdOf(c.bounciness_);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    return def;
}

// Computes the corners of all chords first, then joins them into few pieces if every chord is
// large enough, or else makes one piece per chord. A sweep of 90 degrees gives 9 chords in 2
// pieces, of 4 and 5 chords.
std::vector<b2PolygonShape> PhysicsScene::arcPieces(const ArcCollider2D& arc, const Affine2& frame,
                                                    bool* exact) const {
    const float metres = 1.0f / unitsPerMetre_;
    const Vec2 centre = arc.centre();
    const auto place = [&](float radius, float radians) {
        const Vec2 local = centre + Vec2{radius * std::cos(radians), radius * std::sin(radians)};
        const Vec2 inBody = frame.apply(local);
        return b2Vec2{inBody.x * metres, inBody.y * metres};
    };
    const float sweep = std::clamp(finiteOr(arc.sweepDegrees(), 0.0f), 0.0f, 360.0f);
    const float start = finiteOr(arc.startDegrees(), 0.0f);
    const float radius = finiteOr(arc.radius(), 0.0f);
    const float half = 0.5f * std::max(0.0f, finiteOr(arc.thickness(), 0.0f));
    // A band thicker than its radius allows is cut at the centre: radius 1 and thickness 3 give an
    // inner radius of 0 and an outer one of 2.5.
    const float inner = std::max(0.0f, radius - half);
    const float outer = std::max(inner, radius + half);
    // At least one chord even without any sweep, because prepare() takes an empty fixture list for
    // a collider not yet attached.
    const int count =
        std::max(1, static_cast<int>(std::ceil(sweep / ArcCollider2D::kMaxPieceDegrees)));
    // The corners of every chord, inner and outer, at the chords' ends.
    std::vector<b2Vec2> inners(static_cast<std::size_t>(count) + 1);
    std::vector<b2Vec2> outers(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const float at = toRadians(start + sweep * static_cast<float>(i) / count);
        inners[static_cast<std::size_t>(i)] = place(inner, at);
        outers[static_cast<std::size_t>(i)] = place(outer, at);
    }
    // The radial edge and the outer chord span a chord's piece; the inner chord may shrink to
    // a point (a band reaching the centre makes triangles).
    const auto holdable = [](const b2Vec2(&corners)[4]) {
        const b2Vec2 middle = 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]);
        // The area test catches quads whose edges are long enough but which a skewed frame has
        // flattened. Its absolute value is taken because a mirrored frame reverses the winding.
        return (corners[1] - corners[0]).Length() >= kMinArcEdge &&
               (corners[2] - corners[1]).Length() >= kMinArcEdge && middle.IsValid() &&
               std::abs(doubleArea(corners, 4)) >= kMinArcEdge * b2_linearSlop;
    };
    bool whole = true;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) && whole; ++i)
        whole = holdable({inners[i], outers[i], outers[i + 1], inners[i + 1]});
    if (whole) {
        // Chords shared out evenly among the fewest pieces that hold them.
        const int groups =
            (count + ArcCollider2D::kChordsPerPiece - 1) / ArcCollider2D::kChordsPerPiece;
        std::vector<b2PolygonShape> pieces(static_cast<std::size_t>(groups));
        for (int g = 0; g < groups; ++g) {
            // Integer division spreads the remainder. For 9 chords in 2 groups the bounds are 0 to
            // 4 and 4 to 9, and neighbours share the corner at 4.
            const auto first = static_cast<std::size_t>(count * g / groups);
            const auto last = static_cast<std::size_t>(count * (g + 1) / groups);
            b2Vec2 corners[b2_maxPolygonVertices];
            int n = 0;
            // Inner corners between the two ends are left out, which keeps the piece convex. Five
            // chords give 6 outer and 2 inner corners, Box2D's limit of 8.
            corners[n++] = inners[first];
            for (std::size_t i = first; i <= last; ++i)
                corners[n++] = outers[i];
            corners[n++] = inners[last];
            pieces[static_cast<std::size_t>(g)].Set(corners, n);
        }
        return pieces;
    }
    std::vector<b2PolygonShape> pieces(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const b2Vec2 corners[4] = {inners[i], outers[i], outers[i + 1], inners[i + 1]};
        const b2Vec2 middle = 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]);
        if (holdable(corners)) {
            pieces[i].Set(corners, 4);
        } else {
            const b2Vec2 at = middle.IsValid() ? middle : b2Vec2{0.0f, 0.0f};
            pieces[i].SetAsBox(0.5f * kMinArcEdge, 0.5f * kMinArcEdge, at, 0.0f);
            // The square has a fixed size and does not follow the frame, so this layout must not
            // be re-placed by relaid().
            if (exact != nullptr)
                *exact = false;
        }
    }
    return pieces;
}

// The shoelace sum: positive for counter-clockwise corners, negative for clockwise ones. A unit
// square gives 2.
float PhysicsScene::doubleArea(const b2Vec2* corners, int count) {
    float area = 0.0f;
    for (int i = 0; i < count; ++i)
        area += b2Cross(corners[i], corners[(i + 1) % count]);
    return area;
}

void PhysicsScene::keepLayout(Collider2D& c, const std::vector<b2PolygonShape>& pieces,
                              const Affine2& frame, bool exact) {
    c.layPoints_.clear();
    c.layCounts_.clear();
    // A frame of zero determinant has no inverse, which relaid() needs. The lists then stay empty,
    // which means no layout is kept.
    if (!exact || frame.a * frame.d - frame.b * frame.c == 0.0f)
        return;
    for (const b2PolygonShape& piece : pieces) {
        for (int i = 0; i < piece.m_count; ++i)
            c.layPoints_.push_back(fromB2(piece.m_vertices[i]));
        // The centroid follows its piece's vertices, so a piece takes its count plus one entries;
        // relaid() steps through the list the same way.
        c.layPoints_.push_back(fromB2(piece.m_centroid));
        c.layCounts_.push_back(piece.m_count);
    }
    c.layFrame_ = frame;
}

std::optional<std::vector<b2PolygonShape>> PhysicsScene::relaid(const Collider2D& c,
                                                                const Affine2& frame) const {
    if (c.layCounts_.empty())
        return std::nullopt;
    // Leads from the old body frame back to the collider's local units and on into the new frame.
    // A scale going from 2 to 3 gives a factor of 1.5.
    const Affine2 move = frame * c.layFrame_.inverse();
    // A mirroring move would turn the corners clockwise, which Box2D's polygons may not be; the
    // caller then lays the arc out anew.
    if (!(move.a * move.d - move.b * move.c > 0.0f))
        return std::nullopt;
    const float metres = 1.0f / unitsPerMetre_;
    const auto map = [&](Vec2 p) {
        // The kept points are already in metres, so only the translation, which is in game units,
        // is converted.
        return b2Vec2{move.a * p.x + move.c * p.y + move.tx * metres,
                      move.b * p.x + move.d * p.y + move.ty * metres};
    };
    std::vector<b2PolygonShape> pieces(c.layCounts_.size());
    std::size_t at = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        b2PolygonShape& piece = pieces[k];
        const int count = c.layCounts_[k];
        // The polygon is filled in by hand, which saves the hull search of Set(). Count, vertices,
        // centroid and normals must therefore all be written here.
        piece.m_count = count;
        for (int i = 0; i < count; ++i)
            piece.m_vertices[i] = map(c.layPoints_[at + static_cast<std::size_t>(i)]);
        piece.m_centroid = map(c.layPoints_[at + static_cast<std::size_t>(count)]);
        at += static_cast<std::size_t>(count) + 1;
        if (!(doubleArea(piece.m_vertices, count) >= kMinArcEdge * b2_linearSlop))
            return std::nullopt;
        for (int i = 0; i < count; ++i) {
            const b2Vec2 edge = piece.m_vertices[(i + 1) % count] - piece.m_vertices[i];
            if (!(edge.Length() >= kMinArcEdge))
                return std::nullopt;
            // Gives (y, -x), the outward side of a counter-clockwise edge: a bottom edge (1, 0)
            // yields (0, -1). Normals are made from the new edges because uneven scaling does not
            // keep right angles.
            piece.m_normals[i] = b2Cross(edge, 1.0f);
            piece.m_normals[i].Normalize();
        }
    }
    return pieces;
}

void PhysicsScene::shapeInto(b2Shape& shape, const Collider2D& c, Vec2 scale,
                             const Affine2& frame) const {
    const float metres = 1.0f / unitsPerMetre_;
    const Vec2 center = frame.apply(c.offset_) * metres;
    // Sizes must not turn negative under a mirroring scale; the offset keeps its sign through the
    // frame.
    const float sx = std::abs(scale.x) * metres;
    const float sy = std::abs(scale.y) * metres;
    if (c.shape_ == Collider2D::Shape::Circle) {
        auto& circle = static_cast<b2CircleShape&>(shape);
        circle.m_p = toB2(center);
        // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, 3)
        // gives 1.5 game units.
        circle.m_radius = std::max(kMinExtent, c.extent_.x * std::max(sx, sy));
    } else {
        // An unrotated frame skips atan2, which would turn a negative x scale into half a turn.
        const float angle =
            frame.b == 0.0f && frame.c == 0.0f ? 0.0f : std::atan2(frame.b, frame.a);
        static_cast<b2PolygonShape&>(shape).SetAsBox(std::max(kMinExtent, 0.5f * c.extent_.x * sx),
                                                     std::max(kMinExtent, 0.5f * c.extent_.y * sy),
                                                     toB2(center), angle);
    }
}

// Edits the shapes inside the existing fixtures, so their contacts survive and an overlapping pair
// is not reported again. Expects at least one fixture.
void PhysicsScene::reshape(Collider2D& c, Vec2 scale, const Affine2& frame) {
    b2Body* body = c.fixtures_.front()->GetBody();
    if (c.shape_ == Collider2D::Shape::Arc) {
        // Its angles and count unchanged, only its frame (a scale clip): the kept pieces are
        // re-placed; otherwise they are laid out anew from the angles.
        std::optional<std::vector<b2PolygonShape>> moved;
        if (!c.shapeDirty_)
            moved = relaid(c, frame);
        bool exact = true;
        const auto pieces = moved ? std::move(*moved)
                                  : arcPieces(static_cast<const ArcCollider2D&>(c), frame, &exact);
        if (!moved)
            keepLayout(c, pieces, frame, exact);
        // A pair touching only the pieces dropped here may touch the rest in the next step.
        recordLeaves_ = true;
        while (c.fixtures_.size() > pieces.size()) {
            body->DestroyFixture(c.fixtures_.back());
            c.fixtures_.pop_back();
        }
        recordLeaves_ = false;
        b2FixtureDef def = fixtureDefOf(c);
        // Existing fixtures take over the new pieces in order, and only a surplus creates more. A
        // sweep going from 50 to 100 degrees grows from 1 piece to 2.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i < c.fixtures_.size()) {
                *static_cast<b2PolygonShape*>(c.fixtures_[i]->GetShape()) = pieces[i];
            } else {
                def.shape = &pieces[i];
                c.fixtures_.push_back(body->CreateFixture(&def));
            }
        }
    } else {
        shapeInto(*c.fixtures_.front()->GetShape(), c, scale, frame);
    }
    refit(body);
    c.builtScale_ = scale;
    c.builtFrame_ = frame;
    c.shapeDirty_ = false;
}

// The contacts end outside recordLeaves_, so a pair still overlapping once the fixtures are made
// anew reports a fresh enter.
void PhysicsScene::detachFixture(Collider2D& c) {
    if (c.own_.body != nullptr) {
        world_.DestroyBody(c.own_.body);  // with its fixture
        c.own_ = {};
    } else if (c.attached_ != nullptr) {
        for (b2Fixture* fixture : c.fixtures_)
            c.attached_->link_.body->DestroyFixture(fixture);
    }
    c.fixtures_.clear();
    c.attached_ = nullptr;
}

void PhysicsScene::deliver() {
    // Taken out first, so touches that arise while handlers run go into a new list rather than the
    // one being walked.
    const auto touches = std::exchange(touches_, {});
    std::vector<bool> live;
    live.reserve(touches.size());
    // Judged for all pairs before the first handler runs, so a pair that was out at this point
    // stays out whatever a handler enables.
    for (const Touch& t : touches)
        live.push_back(present(t.a.get()) && present(t.b.get()));
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (!live[i])
            continue;
        const Touch& t = touches[i];
        tell(t.a.get(), t.b.get());
        tell(t.b.get(), t.a.get());
    }
}

void PhysicsScene::tell(Collider2D* target, Collider2D* other) {
    // Checked again for each call, since an earlier handler, even the one for the other side of
    // this pair, may have removed either collider.
    if (present(target) && inWorld(other))
        engine_.deliverTriggerEnter(target->object(), *other);
}

}  // namespace detail

}  // namespace engine
