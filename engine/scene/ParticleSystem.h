#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/format/ParticleDocument.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// An emitter of small textured squares that fly, fall, grow, turn and fade, described by an XML
// property list (see ParticleDocument for the keys). Emission happens at the node's origin. A finite system
// (duration >= 0) stops emitting after its duration and, with auto-remove (the default for finite
// systems), leaves its parent once its last particle has died. Randomness comes from
// the App's random generator, so a seeded run repeats exactly.
class ParticleSystem : public Node {
public:
    // Free: a particle is emitted at the system's world position and then moves on its own, leaving
    // a trail when the system moves. Relative: particles stay in the system's space and move with it.
    enum class PositionType { Free, Relative };

    // The emitter's description, read from a property list (see ParticleDocument for the keys).
    using Config = ParticleConfig;
    using ColorF = ParticleConfig::ColorF;

    static constexpr int kMaxParticlesLimit = ParticleDocument::kMaxParticles;

    // Null, with one line on stderr, when the file is missing or ParticleDocument refuses it.
    static std::shared_ptr<ParticleSystem> create(const std::string& plistFile);
    // The same from the bytes of a property list; the texture is looked for in `baseDir` first.
    static std::shared_ptr<ParticleSystem> createFromMemory(std::string_view bytes,
                                                            const std::string& baseDir = "");
    static std::shared_ptr<ParticleSystem> createFromMemory(const std::vector<uint8_t>& bytes,
                                                            const std::string& baseDir = "");
    static std::shared_ptr<ParticleSystem> createWithConfig(const Config& config,
                                                            const std::string& baseDir = "");
    // The description in `bytes`, or nothing with the reason in `error`.
    static std::optional<Config> parseConfig(std::string_view bytes, std::string* error);

    ParticleSystem();
    ~ParticleSystem() override;
    const char* getTypeName() const override { return "ParticleSystem"; }
    std::string getPictureName() const override { return m_config.textureFileName; }

    const Config& getConfig() const { return m_config; }
    const std::string& getFileName() const { return m_fileName; }

    // Stops emitting; living particles play out.
    void stopSystem();
    // Starts over: no particles, emitting from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    int getTotalParticles() const { return m_config.maxParticles; }

    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemove = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    BlendMode getBlendMode() const {
        return m_config.blendAdditive ? BlendMode::Additive : BlendMode::Normal;
    }
    const std::shared_ptr<Texture>& getTexture() const { return m_texture; }

    void onEnter() override;
    void update(float dt) override;

protected:
    bool initWithConfig(const Config& config, const std::string& baseDir);
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    struct Particle {
        Vec2 position;  // node space; relative to `origin` in free mode
        Vec2 velocity;
        Vec2 origin;  // world point of emission (free mode)
        ColorF color;
        ColorF deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
    };
    void emit(Vec2 worldOrigin);

    Config m_config;
    std::string m_fileName;
    std::shared_ptr<Texture> m_texture;
    std::vector<Particle> m_particles;
    std::vector<Vertex> m_vertices;
    bool m_active = true;
    bool m_autoRemove = false;
    float m_elapsed = 0.0f;
    float m_emitCounter = 0.0f;
    PositionType m_positionType = PositionType::Free;
};

}  // namespace engine
