/*
 * Emits, ages and draws particles described by a parsed particle list. The create functions parse
 * the bytes into a Config and pass it to initWithConfig(), which sizes the storage and looks up
 * the texture. While the node runs, update() emits new particles, moves the living ones and drops
 * the expired, and draw() turns the rest into triangles. Emission stops at the end of the
 * duration, but the system stays until its last particle is gone.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/format/FormatError.h"
#include "engine/render/Texture.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/TextureCache.h"

namespace engine {
namespace {
// Absorbs the float error of summed 1/60 s frames in time comparisons.
constexpr float kTimeEpsilon = 1e-5f;

// A value in [-1, 1).
float randomMinus1To1(Random& random) { return static_cast<float>(random.next()) / 1073741824.0f - 1.0f; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Turns a FormatError into an empty result with its text in error, so callers need no try block of
// their own.
std::optional<ParticleSystem::Config> ParticleSystem::parseConfig(std::string_view bytes,
                                                                  std::string* error) {
    try {
        return ParticleDocument::read(bytes);
    } catch (const FormatError& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    App* app = App::current();
    std::optional<std::vector<uint8_t>> data;
    if (app) data = app->fileSystem().getData(plistFile);
    // Having no current App and failing to read the file both end here, with the same message.
    if (!data) {
        logError("cannot read particle file ", plistFile);
        return nullptr;
    }
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    std::optional<Config> config = parseConfig(bytes, &error);
    if (!config) {
        logError("particle file ", plistFile, ": ", error);
        return nullptr;
    }
    // The slash is kept, "fx/fire.plist" giving "fx/", because initWithConfig() joins the
    // directory and the texture name without adding a separator.
    size_t slash = plistFile.find_last_of('/');
    auto system = createWithConfig(*config, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1));
    if (system) system->m_fileName = plistFile;
    return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createFromMemory(std::string_view bytes,
                                                                 const std::string& baseDir) {
    std::string error;
    std::optional<Config> config = parseConfig(bytes, &error);
    if (!config) {
        logError("particle list in memory: ", error);
        return nullptr;
    }
    return createWithConfig(*config, baseDir);
}

std::shared_ptr<ParticleSystem> ParticleSystem::createFromMemory(const std::vector<uint8_t>& bytes,
                                                                 const std::string& baseDir) {
    return createFromMemory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            baseDir);
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithConfig(const Config& config,
                                                                 const std::string& baseDir) {
    auto system = std::make_shared<ParticleSystem>();
    if (!system->initWithConfig(config, baseDir)) return nullptr;
    return system;
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithConfig(const Config& config, const std::string& baseDir) {
    if (!Node::init()) return false;
    m_config = config;
    // The lower bound matters too: a negative count would become a huge size_t in the reserve
    // below and in update().
    m_config.maxParticles = std::clamp(m_config.maxParticles, 0, kMaxParticlesLimit);
    // A negative duration means emission without end, so such a system doesn't remove itself when
    // it runs empty.
    m_autoRemove = m_config.duration >= 0.0f;
    m_particles.reserve(static_cast<size_t>(m_config.maxParticles));
    App* app = getApp();
    const std::string& name = m_config.textureFileName;
    if (app && !name.empty()) {
        std::string file = name;
        // A picture beside the particle list wins; otherwise the name is looked up as written. The
        // outcome of the load doesn't affect the result of init.
        if (!baseDir.empty() && app->fileSystem().isFileExist(baseDir + name)) file = baseDir + name;
        m_texture = app->textureCache().addImage(file);
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Done on each entry because a removal with clean-up drops the timers, and a system added
    // again would otherwise stand still.
    scheduleUpdate();
}

// Ends emission only; particles already alive keep moving and fading in update() until their time
// runs out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_config.duration;
    m_emitCounter = 0.0f;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    m_particles.clear();
}

// Adds one particle, each value being its base plus variance times a random factor in [-1, 1).
// Braced lists evaluate left to right, so the draws reach the fields in a fixed order; moving
// lines here changes which field gets which random number.
void ParticleSystem::emit(Vec2 worldOrigin) {
    App* app = getApp();
    if (!app) return;
    Random& random = app->random();
    auto r = [&random] { return randomMinus1To1(random); };
    const Config& c = m_config;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * r());
    p.position = {c.sourcePositionVariance.x * r(), c.sourcePositionVariance.y * r()};
    p.origin = worldOrigin;

    auto vary = [&r](const ColorF& base, const ColorF& variance) {
        return ColorF{clamp01(base.r + variance.r * r()), clamp01(base.g + variance.g * r()),
                      clamp01(base.b + variance.b * r()), clamp01(base.a + variance.a * r())};
    };
    ColorF start = vary(c.startColor, c.startColorVariance);
    ColorF end = vary(c.endColor, c.endColorVariance);
    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * r());
    // Exactly -1 means the particle keeps its start size, and no random number is drawn in that
    // case.
    float endSize = c.endSize == -1.0f ? startSize : std::max(0.0f, c.endSize + c.endSizeVariance * r());
    float startRotation = c.rotationStart + c.rotationStartVariance * r();
    float endRotation = c.rotationEnd + c.rotationEndVariance * r();
    float angle = (c.angle + c.angleVariance * r()) * std::numbers::pi_v<float> / 180.0f;
    float speed = c.speed + c.speedVariance * r();

    p.color = start;
    p.size = startSize;
    p.rotation = startRotation;
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    // Rates are per second: growing from size 10 to 30 over 2 s gives 10. A zero lifetime skips
    // the division, and the particle expires in the ageing loop of the same update.
    if (p.timeToLive > 0.0f) {
        float inv = 1.0f / p.timeToLive;
        p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                        (end.a - start.a) * inv};
        p.deltaSize = (endSize - startSize) * inv;
        p.deltaRotation = (endRotation - startRotation) * inv;
    }
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    size_t capacity = static_cast<size_t>(m_config.maxParticles);
    if (m_active && m_config.emissionRate > 0.0f) {
        Vec2 worldOrigin = convertToWorldSpace(Vec2{});
        float interval = 1.0f / m_config.emissionRate;
        // Time that passes while the system is full isn't counted, so freed places aren't met by a
        // burst for the whole wait.
        if (m_particles.size() < capacity) m_emitCounter += dt;
        // At 10 particles per second the interval is 0.1 s: a counter of 0.25 emits two and
        // carries 0.05 over to the next frame.
        while (m_particles.size() < capacity && m_emitCounter + kTimeEpsilon >= interval) {
            emit(worldOrigin);
            m_emitCounter -= interval;
        }
    }
    // Comes after emission, so the frame that reaches the duration still emits; even a duration of
    // 0 gets one round.
    if (m_active) {
        m_elapsed += dt;
        if (m_config.duration >= 0.0f && m_elapsed + kTimeEpsilon >= m_config.duration) stopSystem();
    }

    Vec2 gravityStep = m_config.gravity * dt;
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= kTimeEpsilon) {
            // Order does not matter: swap the last one in.
            p = m_particles.back();
            m_particles.pop_back();
            // i isn't advanced, since the particle swapped into this slot hasn't been aged yet.
            continue;
        }
        // Velocity changes before position, so this frame's gravity already affects this frame's
        // move.
        p.velocity += gravityStep;
        p.position += p.velocity * dt;
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits for the last particle to expire. Systems without auto-removal stay in the tree, empty,
    // and can be restarted with resetSystem().
    if (!m_active && m_particles.empty() && m_autoRemove && getParent()) {
        unscheduleUpdate();
        // The scheduler holds this node while update() runs, so leaving the parent is safe here.
        removeFromParentAndCleanup(true);
    }
}

// Builds two triangles per visible particle, already in world space, and submits them in a single
// call.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (m_particles.empty()) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Color3B& tint = getDisplayedColor();
    bool free = m_positionType == PositionType::Free;
    m_vertices.clear();
    m_vertices.reserve(m_particles.size() * 6);
    for (const Particle& p : m_particles) {
        float half = p.size * 0.5f;
        if (half <= 0.0f) continue;
        auto channel = [](float v, uint8_t by) {
            // Maps a 0..1 channel onto the 0..255 tint with rounding: 0.5 of 255 is 127.5 and
            // becomes 128.
            return static_cast<uint8_t>(std::lround(v * static_cast<float>(by)));
        };
        Color4B color{channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
                      channel(p.color.a, opacity)};
        if (color.a == 0) continue;
        // Corners turned clockwise by the rotation (y up).
        float radians = p.rotation * std::numbers::pi_v<float> / 180.0f;
        // Half the size is folded into both terms. With half 5 and a rotation of 90, alongX is (0,
        // -5) and alongY is (5, 0), a clockwise quarter turn.
        float cs = std::cos(radians) * half;
        float sn = std::sin(radians) * half;
        Vec2 alongX{cs, -sn};
        Vec2 alongY{sn, cs};
        Vec2 corners[4] = {p.position - alongX - alongY, p.position + alongX - alongY,
                           p.position - alongX + alongY, p.position + alongX + alongY};
        Vec2 world[4];
        for (int k = 0; k < 4; ++k) {
            // For a free particle emitted at x 100 by a system now at x 130, the shift is -30,
            // which cancels the system's move. Its present rotation and scale still apply.
            world[k] = toWorld.apply(corners[k]);
            // Free particles keep their point of emission, whatever the system did since.
            if (free) world[k] += p.origin - Vec2{toWorld.tx, toWorld.ty};
        }
        // Corners 0 and 1 are the lower pair and take v = 1, as v runs down the picture. The two
        // triangles share the edge between corners 1 and 2.
        m_vertices.push_back({world[0], color, {0.0f, 1.0f}});
        m_vertices.push_back({world[1], color, {1.0f, 1.0f}});
        m_vertices.push_back({world[2], color, {0.0f, 0.0f}});
        m_vertices.push_back({world[2], color, {0.0f, 0.0f}});
        m_vertices.push_back({world[1], color, {1.0f, 1.0f}});
        m_vertices.push_back({world[3], color, {1.0f, 0.0f}});
    }
    const Texture* texture = m_texture && m_texture->isValid() ? m_texture.get() : nullptr;
    // A texture that is set but not valid draws nothing, while a system with no texture at all
    // goes on with a null one.
    if (m_texture && !texture) return;
    renderer.drawTriangles(texture, m_vertices.data(), static_cast<int>(m_vertices.size()), getBlendMode());
}

}  // namespace engine
