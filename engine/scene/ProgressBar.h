#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A bar that shows the part of a picture given by a percentage: from the left edge by default, or
// from the right one. The content size is the whole picture's; anchored at its centre.
class ProgressBar : public Node {
public:
    enum class Direction { LeftToRight, RightToLeft };

    // Null when the picture is missing. The bar starts full.
    static std::shared_ptr<ProgressBar> create(const std::string& file);
    static std::shared_ptr<ProgressBar> createWithTexture(std::shared_ptr<Texture> texture);
    bool init() override;
    const char* getTypeName() const override { return "ProgressBar"; }
    std::string getPictureName() const override { return m_fileName; }

    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return m_percentage; }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    // Changes the picture; a missing file leaves the bar as it was and returns false.
    bool setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return m_texture; }
    const std::string& getFileName() const { return m_fileName; }

protected:
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    std::shared_ptr<Texture> m_texture;
    std::string m_fileName;
    float m_percentage = 100.0f;
    Direction m_direction = Direction::LeftToRight;
};

}  // namespace engine
