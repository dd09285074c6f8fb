#include "engine/layout/LayoutReader.h"

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

using Spec = LayoutDocument::NodeSpec;
using Type = LayoutDocument::NodeType;

bool pictureExists(const std::string& picture) {
    App* app = App::current();
    return app && app->fileSystem().isFileExist(picture);
}

void reportMissingPicture(const std::string& what, const std::string& path, const Spec& spec) {
    logError("layout ", what, ": ", path.empty() ? std::string("root node") : "node \"" + path + "\"",
             ": missing picture ", spec.picture, "; left empty");
}

// The node of one spec, without its common properties. Never null.
std::shared_ptr<Node> makeNodeFor(const Spec& spec, const std::string& what, const std::string& path) {
    switch (spec.type) {
        case Type::Sprite: {
            std::shared_ptr<Sprite> sprite;
            // A picture that exists but does not decode is reported by the texture cache.
            if (pictureExists(spec.picture)) {
                sprite = Sprite::create(spec.picture);
            } else {
                reportMissingPicture(what, path, spec);
            }
            if (!sprite) {
                sprite = Sprite::create();
                if (sprite && spec.size)
                    sprite->setContentSize(*spec.size);
            }
            if (sprite) {
                sprite->setFlippedX(spec.flipX);
                sprite->setFlippedY(spec.flipY);
                return sprite;
            }
            break;
        }
        case Type::ProgressBar: {
            std::shared_ptr<ProgressBar> bar;
            if (pictureExists(spec.picture)) {
                bar = ProgressBar::create(spec.picture);
            } else {
                reportMissingPicture(what, path, spec);
            }
            if (!bar) {
                bar = makeNode<ProgressBar>();
                if (bar && spec.size)
                    bar->setContentSize(*spec.size);
            }
            if (bar) {
                bar->setDirection(spec.rightToLeft ? ProgressBar::Direction::RightToLeft
                                                   : ProgressBar::Direction::LeftToRight);
                bar->setPercentage(spec.percent);
                return bar;
            }
            break;
        }
        case Type::Label:
            if (auto label = Label::create(spec.text, spec.font, spec.fontSize))
                return label;
            break;
        case Type::Particle:
            // The particle reader reports a file it cannot use; an empty node keeps the place.
            if (auto particles = ParticleSystem::create(spec.file)) {
                if (spec.size)
                    particles->setContentSize(*spec.size);
                return particles;
            }
            break;
        case Type::Node:
            break;
    }
    auto node = Node::create();
    if (spec.size)
        node->setContentSize(*spec.size);
    return node;
}

std::shared_ptr<Node> build(const Spec& spec, const std::string& what, const std::string& path) {
    std::shared_ptr<Node> node = makeNodeFor(spec, what, path);
    node->setName(spec.name);
    node->setTag(spec.tag);
    node->setLocalZOrder(spec.zOrder);
    node->setPosition(spec.position);
    node->setAnchorPoint(spec.anchor);
    node->setScale(spec.scale.x, spec.scale.y);
    node->setRotation(spec.rotation);
    node->setOpacity(spec.opacity);
    node->setColor(spec.color);
    node->setVisible(spec.visible);
    node->setCascadeOpacityEnabled(spec.cascadeOpacity);
    node->setCascadeColorEnabled(spec.cascadeColor);
    for (const Spec& childSpec : spec.children) {
        std::string childPath = path.empty() ? childSpec.name : path + "/" + childSpec.name;
        std::shared_ptr<Node> child = build(childSpec, what, childPath);
        node->addChild(child, childSpec.zOrder);
    }
    return node;
}

}  // namespace

std::shared_ptr<Node> LayoutReader::createNode(const std::string& file) {
    std::optional<LayoutDocument> doc = LayoutDocument::load(file);
    return doc ? createNodeFromDocument(*doc, file) : nullptr;
}

std::shared_ptr<Node> LayoutReader::createNodeFromMemory(const uint8_t* data, size_t size) {
    std::optional<LayoutDocument> doc = LayoutDocument::parse(data, size, "(memory)");
    return doc ? createNodeFromDocument(*doc, "(memory)") : nullptr;
}

std::shared_ptr<Node> LayoutReader::createNodeFromDocument(const LayoutDocument& document,
                                                           const std::string& what) {
    return build(document.root, what, "");
}

}  // namespace engine
