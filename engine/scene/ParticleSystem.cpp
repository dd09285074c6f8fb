#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

#include <pugixml.hpp>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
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

pugi::xml_node nextElement(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

// One <dict> entry: a number, a flag or a text.
struct Value {
    enum class Kind { Number, Flag, Text } kind = Kind::Number;
    double number = 0.0;
    std::string text;
};

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r') ++end;
    return *end == '\0' && std::isfinite(out);
}

// The keys of the first <dict> under <plist>, or an error.
bool readDict(std::string_view bytes, std::map<std::string, Value>& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = std::string("not well-formed XML (") + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return false;
    }
    pugi::xml_node plist = doc.document_element();
    if (std::string_view(plist.name()) != "plist") {
        error = "the root element is not <plist>";
        return false;
    }
    pugi::xml_node dict = nextElement(plist.first_child());
    if (!dict || std::string_view(dict.name()) != "dict") {
        error = "<plist> holds no <dict>";
        return false;
    }
    for (pugi::xml_node key = nextElement(dict.first_child()); key; key = nextElement(key.next_sibling())) {
        if (std::string_view(key.name()) != "key") {
            error = std::string("<") + key.name() + "> where a <key> belongs";
            return false;
        }
        std::string name = key.child_value();
        pugi::xml_node value = nextElement(key.next_sibling());
        std::string_view type = value ? value.name() : "";
        Value v;
        if (type == "real" || type == "integer") {
            if (!parseNumber(value.child_value(), v.number)) {
                error = "key \"" + name + "\" holds no number";
                return false;
            }
        } else if (type == "true" || type == "false") {
            v.kind = Value::Kind::Flag;
            v.number = type == "true" ? 1.0 : 0.0;
        } else if (type == "string") {
            v.kind = Value::Kind::Text;
            v.text = value.child_value();
        } else {
            error = "key \"" + name + "\" has no value";
            return false;
        }
        out[name] = std::move(v);
        key = value;
    }
    return true;
}
}  // namespace

std::optional<ParticleSystem::Config> ParticleSystem::parseConfig(std::string_view bytes,
                                                                  std::string* error) {
    std::map<std::string, Value> values;
    std::string reason;
    auto fail = [&](std::string why) -> std::optional<Config> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!readDict(bytes, values, reason)) return fail(reason);

    Config c;
    bool ok = true;
    auto number = [&](const char* key, auto& field, bool required = false) {
        auto it = values.find(key);
        if (it == values.end()) {
            if (required && ok) {
                ok = false;
                reason = std::string("missing key \"") + key + "\"";
            }
            return false;
        }
        if (it->second.kind == Value::Kind::Text) {
            if (ok) reason = std::string("key \"") + key + "\" must be a number";
            ok = false;
            return false;
        }
        field = static_cast<std::remove_reference_t<decltype(field)>>(it->second.number);
        return true;
    };
    // "startColorRed", ... and, with a suffix, "startColorRedVariance", ...
    auto color = [&](const std::string& prefix, ColorF& field, const std::string& suffix = "") {
        number((prefix + "Red" + suffix).c_str(), field.r);
        number((prefix + "Green" + suffix).c_str(), field.g);
        number((prefix + "Blue" + suffix).c_str(), field.b);
        number((prefix + "Alpha" + suffix).c_str(), field.a);
    };

    double maxParticles = 0.0;
    number("maxParticles", maxParticles, true);
    number("life", c.life, true);
    number("duration", c.duration);
    bool hasRate = number("emissionRate", c.emissionRate);
    number("lifeVariance", c.lifeVariance);
    number("speed", c.speed);
    number("speedVariance", c.speedVariance);
    number("angle", c.angle);
    number("angleVariance", c.angleVariance);
    number("gravityX", c.gravity.x);
    number("gravityY", c.gravity.y);
    number("startSize", c.startSize);
    number("startSizeVariance", c.startSizeVariance);
    number("endSize", c.endSize);
    number("endSizeVariance", c.endSizeVariance);
    color("startColor", c.startColor);
    color("startColor", c.startColorVariance, "Variance");
    c.endColor = c.startColor;
    color("endColor", c.endColor);
    color("endColor", c.endColorVariance, "Variance");
    number("sourcePositionVarianceX", c.sourcePositionVariance.x);
    number("sourcePositionVarianceY", c.sourcePositionVariance.y);
    number("rotationStart", c.rotationStart);
    number("rotationStartVariance", c.rotationStartVariance);
    number("rotationEnd", c.rotationEnd);
    number("rotationEndVariance", c.rotationEndVariance);
    double additive = 0.0;
    number("blendAdditive", additive);
    c.blendAdditive = additive != 0.0;
    if (!ok) return fail(reason);

    auto texture = values.find("textureFileName");
    if (texture == values.end()) return fail("missing key \"textureFileName\"");
    if (texture->second.kind != Value::Kind::Text) return fail("key \"textureFileName\" must be a <string>");
    c.textureFileName = texture->second.text;

    if (maxParticles < 0.0 || std::floor(maxParticles) != maxParticles || maxParticles > kMaxParticlesLimit) {
        return fail("maxParticles must be a whole number from 0 to " + std::to_string(kMaxParticlesLimit));
    }
    c.maxParticles = static_cast<int>(maxParticles);
    if (c.life < 0.0f || c.lifeVariance < 0.0f) return fail("life and lifeVariance must not be negative");
    if (c.duration < 0.0f && c.duration != -1.0f) return fail("duration must be -1 or at least 0");
    if (c.emissionRate < 0.0f) return fail("emissionRate must not be negative");
    if (!hasRate) c.emissionRate = c.life > 0.0f ? static_cast<float>(c.maxParticles) / c.life : 0.0f;
    return c;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    App* app = App::current();
    std::optional<std::vector<uint8_t>> data;
    if (app) data = app->fileSystem().getData(plistFile);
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
    m_config.maxParticles = std::clamp(m_config.maxParticles, 0, kMaxParticlesLimit);
    m_autoRemove = m_config.duration >= 0.0f;
    m_particles.reserve(static_cast<size_t>(m_config.maxParticles));
    App* app = App::current();
    const std::string& name = m_config.textureFileName;
    if (app && !name.empty()) {
        std::string file = name;
        if (!baseDir.empty() && app->fileSystem().isFileExist(baseDir + name)) file = baseDir + name;
        m_texture = app->textureCache().addImage(file);
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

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

void ParticleSystem::emit(Vec2 worldOrigin) {
    App* app = App::current();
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
    float endSize = c.endSize == -1.0f ? startSize : std::max(0.0f, c.endSize + c.endSizeVariance * r());
    float startRotation = c.rotationStart + c.rotationStartVariance * r();
    float endRotation = c.rotationEnd + c.rotationEndVariance * r();
    float angle = (c.angle + c.angleVariance * r()) * std::numbers::pi_v<float> / 180.0f;
    float speed = c.speed + c.speedVariance * r();

    p.color = start;
    p.size = startSize;
    p.rotation = startRotation;
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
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
        if (m_particles.size() < capacity) m_emitCounter += dt;
        while (m_particles.size() < capacity && m_emitCounter + kTimeEpsilon >= interval) {
            emit(worldOrigin);
            m_emitCounter -= interval;
        }
    }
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
            continue;
        }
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

    if (!m_active && m_particles.empty() && m_autoRemove && getParent()) {
        unscheduleUpdate();
        // The scheduler holds this node while update() runs, so leaving the parent is safe here.
        removeFromParentAndCleanup(true);
    }
}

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
            return static_cast<uint8_t>(std::lround(v * static_cast<float>(by)));
        };
        Color4B color{channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
                      channel(p.color.a, opacity)};
        if (color.a == 0) continue;
        // Corners turned clockwise by the rotation (y up).
        float radians = p.rotation * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(radians) * half;
        float sn = std::sin(radians) * half;
        Vec2 alongX{cs, -sn};
        Vec2 alongY{sn, cs};
        Vec2 corners[4] = {p.position - alongX - alongY, p.position + alongX - alongY,
                           p.position - alongX + alongY, p.position + alongX + alongY};
        Vec2 world[4];
        for (int k = 0; k < 4; ++k) {
            world[k] = toWorld.apply(corners[k]);
            // Free particles keep their point of emission, whatever the system did since.
            if (free) world[k] += p.origin - Vec2{toWorld.tx, toWorld.ty};
        }
        m_vertices.push_back({world[0], color, {0.0f, 1.0f}});
        m_vertices.push_back({world[1], color, {1.0f, 1.0f}});
        m_vertices.push_back({world[2], color, {0.0f, 0.0f}});
        m_vertices.push_back({world[2], color, {0.0f, 0.0f}});
        m_vertices.push_back({world[1], color, {1.0f, 1.0f}});
        m_vertices.push_back({world[3], color, {1.0f, 0.0f}});
    }
    const Texture* texture = m_texture && m_texture->isValid() ? m_texture.get() : nullptr;
    if (m_texture && !texture) return;
    renderer.drawTriangles(texture, m_vertices.data(), static_cast<int>(m_vertices.size()), getBlendMode());
}

}  // namespace engine
