/*
 * Checks path queries over a small fixed tree in which several nodes share names and tags. Queries
 * return raw nodes, which the tree turns into a string of unique labels, so one string comparison
 * covers both which nodes matched and in what order. The same tree then serves to check searches
 * from an inner node, single-node matching and malformed paths.
 */
#include "engine/scene/NodeQuery.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"

using namespace engine;

namespace {

// root
//   girl
//     hand (z -1, so it draws before girl)
//     face
//       biyan [1]
//       biyan [2]
//   tool1
//     shuangfushui [1]
//     shuangfushui [2]
//   other
//     face
//       biyan [3]
struct Tree {
    // Owns the whole tree; the raw pointers in byLabel and those returned by add() stay valid as
    // long as this root keeps its children. Labels must be unique because they are map keys, while
    // names may repeat.
    std::shared_ptr<Node> root = Node::create();
    std::map<std::string, Node*> byLabel;

    Node* add(Node* parent, const std::string& label, const std::string& name, int tag = Node::kInvalidTag,
              int z = 0) {
        auto n = Node::create();
        parent->addChild(n, z, name);
        n->setTag(tag);
        byLabel[label] = n.get();
        return n.get();
    }

    Tree() {
        Node* girl = add(root.get(), "girl", "girl");
        Node* face = add(girl, "girl/face", "face");
        add(girl, "girl/hand", "hand", Node::kInvalidTag, -1);
        add(face, "biyan1", "biyan", 1);
        add(face, "biyan2", "biyan", 2);
        Node* tool = add(root.get(), "tool1", "tool1");
        add(tool, "s1", "shuangfushui", 1);
        add(tool, "s2", "shuangfushui", 2);
        Node* other = add(root.get(), "other", "other");
        Node* otherFace = add(other, "other/face", "face");
        add(otherFace, "biyan3", "biyan", 3);
    }

    // Keeps the order of the input and ends each label with a space, so no matches give an empty
    // string. A node outside the tree shows as "?"; the root has no map entry and is named
    // separately.
    std::string labels(const std::vector<Node*>& nodes) const {
        std::string out;
        for (Node* n : nodes) {
            std::string label = "?";
            for (const auto& [l, p] : byLabel) {
                if (p == n) label = l;
            }
            if (n == root.get()) label = "root";
            out += label + " ";
        }
        return out;
    }
};

}  // namespace

TEST(NodeQuery, MatchesTheLastNamesOfTheChain) {
    struct Case {
        const char* path;
        const char* expected;  // labels in drawing order
    };
    // A path matches the end of a node's ancestor chain, so "face/biyan" finds nodes under both
    // faces. A leading slash ties the first segment to a child of the root: "/girl/face" matches,
    // but "/face" does not, as both faces lie one level deeper.
    const Case cases[] = {
        {"biyan", "biyan1 biyan2 biyan3 "},
        {"girl/face/biyan", "biyan1 biyan2 "},
        {"face/biyan", "biyan1 biyan2 biyan3 "},
        {"other/face/biyan", "biyan3 "},
        {"girl/biyan", ""},  // segments name consecutive ancestors
        {"tool1/shuangfushui[2]", "s2 "},
        {"shuangfushui[1]", "s1 "},
        {"biyan[9]", ""},
        {"[2]", "biyan2 s2 "},
        {"*[2]", "biyan2 s2 "},
        {"girl/*", "girl/hand girl/face "},  // hand has z -1: drawn first
        {"girl/*/biyan", "biyan1 biyan2 "},
        {"/girl/face", "girl/face "},
        {"/face", ""},
        {"/other/face/biyan[3]", "biyan3 "},
        {"*/girl", "girl "},  // the root (unnamed here) is part of the chain
        {"nosuch", ""},
        {"Girl", ""},  // names are case-sensitive
    };
    Tree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        std::vector<Node*> found = findNodes(*tree.root, c.path, &error);
        // Finding nothing is a valid answer for a well-formed path, so the error stays empty in
        // the cases without matches too.
        EXPECT_EQ(error, "");
        EXPECT_EQ(tree.labels(found), c.expected);
        Node* first = findNode(*tree.root, c.path);
        EXPECT_EQ(first, found.empty() ? nullptr : found.front());
    }
}

TEST(NodeQuery, SearchesOnlyBelowItsRoot) {
    Tree tree;
    Node* girl = tree.byLabel["girl"];
    EXPECT_EQ(tree.labels(findNodes(*girl, "biyan")), "biyan1 biyan2 ");
    EXPECT_EQ(tree.labels(findNodes(*girl, "girl/face")), "girl/face ") << "the root itself takes part";
    EXPECT_EQ(tree.labels(findNodes(*girl, "/face")), "girl/face ");
    EXPECT_EQ(findNode(*girl, "root/girl"), nullptr);

    auto query = NodeQuery::parse("face/biyan");
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->matches(*tree.byLabel["biyan3"], *tree.root));
    EXPECT_FALSE(query->matches(*tree.byLabel["biyan3"], *girl)) << "biyan3 is not under girl";
    // With the node as its own root the chain has one link, too short for the two segments.
    EXPECT_FALSE(query->matches(*tree.byLabel["biyan3"], *tree.byLabel["biyan3"]))
        << "the chain may not climb above the root";
}

// The syntax itself is tested with NodePath; here only that a malformed path finds nothing and
// says why.
TEST(NodeQuery, AMalformedPathFindsNothingAndSaysWhy) {
    Tree tree;
    for (const char* path : {"", "a//b", "girl[x]", "girl]"}) {
        SCOPED_TRACE(std::string("\"") + path + "\"");
        std::string parseError;
        ASSERT_FALSE(NodePath::parse(path, &parseError));
        std::string error;
        EXPECT_TRUE(findNodes(*tree.root, path, &error).empty());
        // Compared with the parser's own message, so the wording can change without touching this
        // test.
        EXPECT_EQ(error, parseError);
        EXPECT_EQ(findNode(*tree.root, path), nullptr);
        EXPECT_FALSE(NodeQuery::parse(path));
    }
}
