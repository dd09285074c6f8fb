/*
 * Turns a checked layout document into a live node tree. Both loading entry points obtain a
 * document and pass it to createNodeFromDocument, which starts a recursive walk at the root. For
 * each entry the walk first picks a node of the right type, then sets the properties common to all
 * types, then builds and attaches the children. Problems with a picture or particle file cost that
 * node its content but not its place in the tree.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutFile.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

using Def = LayoutDocument::NodeDef;
using Type = LayoutDocument::NodeType;

// With no running App the answer is false, so the picture is treated as missing and the caller
// falls back to an empty node.
bool pictureExists(const std::string& picture) {
    App* app = App::current();
    return app && app->fileSystem().isFileExist(picture);
}

// The path is empty for the root. A sprite b inside a is reported as node "a/b", followed by the
// picture that was not found.
void reportMissingPicture(const std::string& what, const std::string& path, const Def& def) {
    logError("layout ", what, ": ", path.empty() ? std::string("root node") : "node \"" + path + "\"",
             ": missing picture ", def.picture, "; left empty");
}

// The node for a layout entry, without the properties every node has. Never null.
std::shared_ptr<Node> makeNodeFor(const Def& def, const std::string& what, const std::string& path) {
    switch (def.type) {
        case Type::Sprite: {
            std::shared_ptr<Sprite> sprite;
            // A picture that exists but does not decode is reported by the texture cache.
            if (pictureExists(def.picture)) {
                sprite = Sprite::create(def.picture);
            } else {
                reportMissingPicture(what, path, def);
            }
            // Covers both a missing picture and one that exists but gave no sprite; the flips
            // below then apply to the empty sprite too.
            if (!sprite) sprite = Sprite::create();
            if (sprite) {
                sprite->setFlippedX(def.flipX);
                sprite->setFlippedY(def.flipY);
                return sprite;
            }
            break;
        }
        case Type::ProgressBar: {
            std::shared_ptr<ProgressBar> bar;
            if (pictureExists(def.picture)) {
                bar = ProgressBar::create(def.picture);
            } else {
                reportMissingPicture(what, path, def);
            }
            // Same fallback as for sprites: direction and percentage are still set on a bar
            // without a picture.
            if (!bar) bar = makeNode<ProgressBar>();
            if (bar) {
                bar->setDirection(def.rightToLeft ? ProgressBar::Direction::RightToLeft
                                                  : ProgressBar::Direction::LeftToRight);
                bar->setPercentage(def.percent);
                return bar;
            }
            break;
        }
        case Type::Label:
            if (auto label = Label::create(def.text, def.font, def.fontSize)) {
                // A label's size is the box its text is centred in.
                if (def.size) label->setDimensions(*def.size);
                return label;
            }
            break;
        case Type::Particle:
            // The particle reader reports a file it cannot use; an empty node keeps the place.
            if (auto particles = ParticleSystem::create(def.file)) {
                if (def.size) particles->setContentSize(*def.size);
                return particles;
            }
            break;
        case Type::Node: break;
    }
    // Reached by plain nodes and by types whose own creation failed. Returning a plain node here
    // lets build() use the result without a null check, and keeps the children and name of the
    // failed entry in the tree.
    auto node = Node::create();
    if (def.size) node->setContentSize(*def.size);
    return node;
}

// Recurses once per nesting level, and a child's whole subtree is complete before it is attached
// to its parent. The path serves messages only.
std::shared_ptr<Node> build(const Def& def, const std::string& what, const std::string& path) {
    std::shared_ptr<Node> node = makeNodeFor(def, what, path);
    node->setName(def.name);
    node->setTag(def.tag);
    node->setLocalZOrder(def.zOrder);
    node->setPosition(def.position);
    node->setAnchorPoint(def.anchor);
    node->setScale(def.scale.x, def.scale.y);
    node->setRotation(def.rotation);
    node->setOpacity(def.opacity);
    node->setColor(def.color);
    node->setVisible(def.visible);
    node->setCascadeOpacityEnabled(def.cascadeOpacity);
    node->setCascadeColorEnabled(def.cascadeColor);
    for (const Def& childDef : def.children) {
        // The root's own name is left out of paths: a child a of the root gets "a", and its child
        // b gets "a/b".
        std::string childPath = path.empty() ? childDef.name : path + "/" + childDef.name;
        std::shared_ptr<Node> child = build(childDef, what, childPath);
        node->addChild(child, childDef.zOrder);
    }
    return node;
}

}  // namespace

std::shared_ptr<Node> LayoutReader::createNode(const std::string& file) {
    std::optional<LayoutDocument> doc = LayoutFile::load(file);
    return doc ? createNodeFromDocument(*doc, file) : nullptr;
}

std::shared_ptr<Node> LayoutReader::createNodeFromMemory(const uint8_t* data, size_t size) {
    std::optional<LayoutDocument> doc = LayoutFile::parse(data, size, "(memory)");
    return doc ? createNodeFromDocument(*doc, "(memory)") : nullptr;
}

std::shared_ptr<Node> LayoutReader::createNodeFromDocument(const LayoutDocument& document,
                                                           const std::string& what) {
    return build(document.root, what, "");
}

}  // namespace engine
