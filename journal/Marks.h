#pragma once

#include "journal/Journal.h"

#include <string_view>
#include <vector>

// Where the changes of a journal stand, as the marks an undo or a redo adds
// at its end tell it (see mark()).
namespace journal::marks {

// The changes a block of marks lists that stand `from` stand `to`; false
// when a number is not one of a change.
bool apply(std::string_view payload, std::vector<Standing>& standing, Standing from, Standing to);

// What was taken back stays so: a later change ended its redo.
void endRedo(std::vector<Standing>& standing);

} // namespace journal::marks
