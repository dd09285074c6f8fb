#pragma once

#include <cstddef>
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// One row (or column) of a TableView. The table positions it and tells it which index it shows;
// its content is whatever the data source adds as children.
class TableViewCell : public Node {
public:
    static constexpr size_t kInvalidIndex = static_cast<size_t>(-1);

    static std::shared_ptr<TableViewCell> create();
    const char* getTypeName() const override { return "TableViewCell"; }

    // The data index shown, or kInvalidIndex while the cell waits for reuse.
    size_t getIdx() const { return m_idx; }
    void setIdx(size_t idx) { m_idx = idx; }
    // Called when the cell goes back to the table's reuse queue.
    virtual void reset() { m_idx = kInvalidIndex; }

private:
    size_t m_idx = kInvalidIndex;
};

}  // namespace engine
