#include <gtest/gtest.h>

#include <memory>

#include "engine/app/App.h"
#include "engine/scene/Scene.h"
#include "game/ui/KivoBaseView.h"
#include "game/ui/KivoViewInstance.h"
#include "tests/support/TestApp.h"

namespace kivo::test {
namespace {

class PlainView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(PlainView)
    const char* getTypeName() const override { return "PlainView"; }
};

// Two runs in one process, each with a view of the same class: a class-level pointer gives each run
// its own view, and what one run sets, clears or lets go leaves the other's alone.
TEST(ViewInstance, EachRunReadsAndSetsOnlyItsOwnView) {
    KivoViewInstance<PlainView> instance;  // outlives the runs, as a class-level one does
    TestApp first;
    TestApp second;
    std::shared_ptr<PlainView> mine;
    {
        const engine::App::Scope scope(first.app());
        mine = PlainView::create();
        first.scene()->addChild(mine);
        instance = mine.get();
    }
    auto theirs = PlainView::create();
    second.scene()->addChild(theirs);
    EXPECT_FALSE(instance) << "the second run has set nothing yet";
    instance = theirs.get();
    EXPECT_EQ(instance.get(), theirs.get());
    auto inFirst = [&] {
        const engine::App::Scope scope(first.app());
        return instance.get();
    };
    EXPECT_EQ(inFirst(), mine.get());

    instance = nullptr;
    EXPECT_FALSE(instance);
    EXPECT_EQ(inFirst(), mine.get()) << "clearing one run's view leaves the other's";

    instance = theirs.get();
    mine->removeFromParent();
    EXPECT_EQ(inFirst(), nullptr) << "let go when it left its scene";
    EXPECT_EQ(instance.get(), theirs.get());
}

}  // namespace
}  // namespace kivo::test
