/*
 * Plays a layout's keyframe timeline on a node tree as an action. Creation converts document
 * tracks into shared read-only data whose nodes are described by name, tag and rank rather than by
 * pointer. Starting on a target resolves those descriptions to weak node references, one per
 * track, and shows the current frame. Each step then advances the frame, handles the end or loop,
 * applies the tracks and lastly runs the end callback. Jumping to a frame reuses the same apply
 * pass.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/layout/LayoutFile.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace engine {

using Property = LayoutDocument::Property;
using Ease = LayoutDocument::Ease;
using Key = LayoutDocument::Key;

// Immutable once built, and shared by a timeline and its clones. An index into tracks is also the
// index of that track's entry in m_bindings.
struct Timeline::Data {
    // One step from a node to its child: the child with this name and tag, the `ordinal`-th
    // (from 0) among siblings that share both.
    struct Link {
        std::string name;
        int tag = 0;
        int ordinal = 0;
    };
    struct Track {
        std::vector<Link> links;
        Property property = Property::Position;
        std::vector<Key> keys;
    };
    int frames = 0;
    bool loop = false;
    std::vector<Track> tracks;
};

namespace {

// Summed 1/60 s frame times drift by a few millionths of a frame; a position this close to a whole
// frame is that frame, so a run of N frames lands on frame N exactly.
constexpr double kFrameSnap = 1e-3;

// The layout format's ease curves over t in 0..1.
double easeProgress(Ease ease, double t) {
    // The back curves leave 0..1: BackIn at t = 0.5 gives about -0.088 and BackOut about 1.088.
    // Code that uses the progress must accept values outside the range.
    constexpr double kBack = 1.70158;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::In: return t * t;
        case Ease::Out: return 1.0 - (1.0 - t) * (1.0 - t);
        // Two parabolas that meet at 0.5; t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
        case Ease::InOut: return t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) / 2.0;
        case Ease::SineIn: return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case Ease::SineOut: return std::sin(t * std::numbers::pi / 2.0);
        case Ease::SineInOut: return (1.0 - std::cos(std::numbers::pi * t)) / 2.0;
        case Ease::BackIn: return (kBack + 1.0) * t * t * t - kBack * t * t;
        case Ease::BackOut: {
            const double u = t - 1.0;
            return 1.0 + (kBack + 1.0) * u * u * u + kBack * u * u;
        }
        case Ease::Step: return 0.0;
    }
    return t;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The clamp is needed because back easing can overshoot: 200 to 255 at progress 1.088 comes to 260
// and is held at 255, where a bare cast would be undefined for such a value.
uint8_t lerpByte(double a, double b, double t) {
    return static_cast<uint8_t>(std::clamp(std::round(lerp(a, b, t)), 0.0, 255.0));
}

// The last key at or before `frame` (the first key before it starts).
size_t keyAt(const std::vector<Key>& keys, double frame) {
    // Finds the first key strictly after the frame, so a key takes effect on its own frame. With
    // keys at 0, 10 and 20, frame 10 gives index 1 and frame 9.5 gives index 0. Relies on the keys
    // being sorted by frame.
    auto after = std::upper_bound(keys.begin(), keys.end(), frame, [](double f, const Key& key) {
        return f < static_cast<double>(key.frame);
    });
    return after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
}

// Siblings with another name or tag don't count towards the ordinal, so adding unrelated children
// to the tree doesn't shift the match. Null when there are too few matches.
Node* findChild(Node* parent, const std::string& name, int tag, int ordinal) {
    int seen = 0;
    for (const auto& child : parent->getChildren()) {
        if (child->getName() != name || child->getTag() != tag) continue;
        if (seen++ == ordinal) return child.get();
    }
    return nullptr;
}

// Called for Visible and Picture only, so anything other than Visible is a picture change. A node
// that is neither a sprite nor a progress bar ignores it.
void applyStepped(Node& node, Property property, const Key& key) {
    if (property == Property::Visible) {
        node.setVisible(key.flag);
    } else if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        sprite->setTexture(key.picture);
    } else if (auto* bar = dynamic_cast<ProgressBar*>(&node)) {
        bar->setTexture(key.picture);
    }
}

// Passing the same key as a and b with t = 0 sets that key's exact value; apply() does this when
// there is nothing to blend.
void applyBlended(Node& node, Property property, const Key& a, const Key& b, double t) {
    switch (property) {
        case Property::Position:
            node.setPosition(static_cast<float>(lerp(a.vec.x, b.vec.x, t)),
                             static_cast<float>(lerp(a.vec.y, b.vec.y, t)));
            break;
        case Property::Scale:
            node.setScale(static_cast<float>(lerp(a.vec.x, b.vec.x, t)),
                          static_cast<float>(lerp(a.vec.y, b.vec.y, t)));
            break;
        case Property::Rotation: node.setRotation(static_cast<float>(lerp(a.number, b.number, t))); break;
        case Property::Opacity: node.setOpacity(lerpByte(a.number, b.number, t)); break;
        case Property::Color:
            node.setColor({lerpByte(a.color.r, b.color.r, t), lerpByte(a.color.g, b.color.g, t),
                           lerpByte(a.color.b, b.color.b, t)});
            break;
        case Property::Visible:
        case Property::Picture: break;
    }
}

}  // namespace

std::shared_ptr<Timeline> Timeline::create(const std::string& file) {
    std::optional<LayoutDocument> doc = LayoutFile::load(file);
    return doc ? createFromDocument(*doc, file) : nullptr;
}

std::shared_ptr<Timeline> Timeline::createFromMemory(const uint8_t* data, size_t size) {
    std::optional<LayoutDocument> doc = LayoutFile::parse(data, size, "(memory)");
    return doc ? createFromDocument(*doc, "(memory)") : nullptr;
}

std::shared_ptr<Timeline> Timeline::createFromDocument(const LayoutDocument& document,
                                                       const std::string& what) {
    const LayoutDocument::TimelineDef& def = document.timeline;
    // A timeline with a length but no tracks is accepted: it still runs for its frames and calls
    // the end callback.
    if (!def.present || (def.frames == 0 && def.tracks.empty())) {
        logWarning("layout ", what, ": no timeline");
        return nullptr;
    }
    auto data = std::make_shared<Data>();
    data->frames = def.frames;
    data->loop = def.loop;
    // Each child's rank among the siblings that share its name and tag, counted once per parent.
    std::unordered_map<const LayoutDocument::NodeDef*, std::vector<int>> ranks;
    // Children named a, b, a with equal tags get ranks 0, 0, 1. Caching by parent address works
    // because the document stays unchanged during this function, and several tracks often pass
    // through the same parent.
    auto ranksOf = [&ranks](const LayoutDocument::NodeDef& parent) -> const std::vector<int>& {
        auto [it, added] = ranks.try_emplace(&parent);
        if (added) {
            std::map<std::pair<std::string, int>, int> seen;
            for (const auto& child : parent.children) it->second.push_back(seen[{child.name, child.tag}]++);
        }
        return it->second;
    };
    for (const LayoutDocument::Track& source : def.tracks) {
        Data::Track track;
        track.property = source.property;
        // Keys, names and tags are copied, so the timeline doesn't need the document afterwards.
        track.keys = source.keys;
        const LayoutDocument::NodeDef* parent = &document.root;
        for (int index : source.chain) {
            // parse() has checked the chain against the tree.
            const LayoutDocument::NodeDef& child = parent->children[static_cast<size_t>(index)];
            track.links.push_back({child.name, child.tag, ranksOf(*parent)[static_cast<size_t>(index)]});
            parent = &child;
        }
        data->tracks.push_back(std::move(track));
    }
    return std::make_shared<Timeline>(std::move(data));
}

Timeline::Timeline(std::shared_ptr<const Data> data) : m_data(std::move(data)), m_loop(m_data->loop) {}

// The copy begins at the start frame, not the current one, and has no bindings until it is started
// on a target. A finished timeline yields a copy that plays again, while a paused one yields a
// paused copy.
std::shared_ptr<Action> Timeline::clone() const {
    auto copy = std::make_shared<Timeline>(m_data);
    copy->m_frame = m_startFrame;
    copy->m_startFrame = m_startFrame;
    copy->m_loop = m_loop;
    copy->m_playing = m_playing || m_done;
    copy->m_lastFrameCallback = m_lastFrameCallback;
    copy->setTag(getTag());
    return copy;
}

int Timeline::getDuration() const { return m_data->frames; }

bool Timeline::isLoopByDefault() const { return m_data->loop; }

// The base call comes first because binding and applying both read m_target. Applying here shows
// the current frame before the first step.
void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTracks();
    apply();
}

// With the bindings gone, a later jump still moves the frame but changes no node until the
// timeline is started again.
void Timeline::stop() {
    m_bindings.clear();
    m_playing = false;
    Action::stop();
}

// A track without links animates the target itself. A track whose node isn't found keeps an empty
// binding, so indices stay aligned with the tracks and apply() skips it.
void Timeline::bindTracks() {
    m_bindings.assign(m_data->tracks.size(), Binding{});
    if (!m_target) return;
    for (size_t i = 0; i < m_data->tracks.size(); ++i) {
        Node* node = m_target;
        for (const Data::Link& link : m_data->tracks[i].links) {
            node = findChild(node, link.name, link.tag, link.ordinal);
            if (!node) break;
        }
        if (node) m_bindings[i].node = node->weak_from_this();
    }
}

// The clamped start frame is also where a loop returns to and where a clone begins. Resetting
// lastStep makes apply() set visibility and picture again even if the same key is in force.
void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    m_startFrame = std::clamp(startFrame, 0, m_data->frames);
    m_frame = m_startFrame;
    m_loop = loop;
    m_playing = true;
    m_done = false;
    for (Binding& b : m_bindings) b.lastStep = -1;
    apply();
}

void Timeline::gotoFrameAndPlay(int startFrame) { gotoFrameAndPlay(startFrame, m_data->loop); }

// Leaves m_startFrame alone, so resuming a looping timeline still wraps to the earlier start.
// Clearing m_done lets resume() continue even after the timeline had finished.
void Timeline::gotoFrameAndPause(int frame) {
    m_frame = std::clamp(frame, 0, m_data->frames);
    m_playing = false;
    m_done = false;
    for (Binding& b : m_bindings) b.lastStep = -1;
    apply();
}

void Timeline::resume() {
    if (!m_done) m_playing = true;
}

int Timeline::getCurrentFrame() const { return static_cast<int>(std::floor(m_frame + kFrameSnap)); }

void Timeline::step(float dt) {
    if (!m_playing || !m_target) return;
    const int end = m_data->frames;
    m_frame += static_cast<double>(dt) * kFramesPerSecond;
    const double whole = std::round(m_frame);
    // Without the snap, drift could leave the position just short of the end and delay the finish
    // by one step.
    if (std::abs(m_frame - whole) < kFrameSnap) m_frame = whole;
    const bool reachedEnd = m_frame >= end;
    if (reachedEnd) {
        if (!m_loop) {
            m_frame = end;
            m_playing = false;
            m_done = true;
        } else if (end > m_startFrame) {
            // Carries the excess over so the loop keeps its pace: start 10, end 60 and position 63
            // give 10 + 53 mod 50 = 13. Landing exactly on 60 gives 10, so the end and start
            // frames coincide in a loop.
            m_frame =
                m_startFrame + std::fmod(m_frame - m_startFrame, static_cast<double>(end - m_startFrame));
        } else {
            // The start is at the end, so the loop length is zero and the remainder above would
            // not be a number.
            m_frame = m_startFrame;
        }
    }
    apply();
    // Runs after apply(), so the nodes already show the new frame. It fires at most once per step,
    // even when a long step spans several loops, and must stay last since the timeline may be gone
    // afterwards.
    if (reachedEnd && m_lastFrameCallback) {
        // A copy: the callback may replace itself, stop this timeline or destroy its node.
        std::function<void()> callback = m_lastFrameCallback;
        callback();
    }
}

void Timeline::apply() {
    if (!m_target) return;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        // The lock keeps the node alive while it is being changed; a node destroyed since binding
        // is skipped.
        std::shared_ptr<Node> node = m_bindings[i].node.lock();
        if (!node) continue;
        const Data::Track& track = m_data->tracks[i];
        const size_t k = keyAt(track.keys, m_frame);
        const Key& key = track.keys[k];
        if (track.property == Property::Visible || track.property == Property::Picture) {
            // Set once when a new key takes over, not on each step, so a visibility or picture
            // changed by other code lasts until the next key.
            if (m_bindings[i].lastStep != static_cast<int>(k)) {
                m_bindings[i].lastStep = static_cast<int>(k);
                applyStepped(*node, track.property, key);
            }
            continue;
        }
        // Holds the key's value after the last key, before the first one, exactly on a key and
        // throughout a Step key. Before the first key, blending would give a negative t.
        if (k + 1 >= track.keys.size() || m_frame <= key.frame || key.ease == Ease::Step) {
            applyBlended(*node, track.property, key, key, 0.0);
            continue;
        }
        const Key& next = track.keys[k + 1];
        // Frames strictly increase, so the divisor is at least 1. Between keys at 10 and 20, frame
        // 12.5 gives t = 0.25; with Ease::In the progress is 0.0625, so a value going from 0 to
        // 100 stands at 6.25.
        const double t = (m_frame - key.frame) / static_cast<double>(next.frame - key.frame);
        applyBlended(*node, track.property, key, next, easeProgress(key.ease, t));
    }
}

}  // namespace engine
