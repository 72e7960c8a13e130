#pragma once
#include <vector>

namespace elark {

class Control;
class Form;

// The order Tab goes through a form's controls, and the first of them is where the keyboard
// lands when the window opens: as they lie on the window, top to bottom, and left to right
// along a row (controls whose upper edge lies above the middle of a row's first control are
// in its row, so a label a little lower than the box beside it comes first). The controls of
// a frame or picture box, and those lying on a tab strip or frame without being its own,
// follow it at once, in the same order. A form that keeps its table's order
// (`Form::KeepsTableTabOrder`) is gone through as its controls were added.
std::vector<Control*> TabOrder(const Form& form);

}  // namespace elark
