/*
 * Makes cells that hold kInvalidIndex until setIdx() gives them an index.
 */
#include "engine/scene/TableViewCell.h"

namespace engine {

std::shared_ptr<TableViewCell> TableViewCell::create() { return makeNode<TableViewCell>(); }

}  // namespace engine
