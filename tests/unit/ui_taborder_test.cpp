#include <gtest/gtest.h>

#include "core/ui/InputBoxForm.h"
#include "core/ui/TabOrder.h"
#include "fakes/FakeWindowSystem.h"

namespace elark {
namespace {

using test::FakeWindowSystem;

std::vector<std::string> TabOrderNames(const Form& f) {
  std::vector<std::string> names;
  for (Control* c : TabOrder(f)) names.push_back(c->Name());
  return names;
}

// Controls added in an order unlike the one they lie in: the buttons first, a frame's own
// controls before the frame, the pages of a tab strip last.
class frmScrambled : public Form {
 public:
  explicit frmScrambled(WindowSystem& ws) : Form(ws, "frmScrambled") {
    Add<Button>("cmdCancel", 5595, 4620, 1215, 375, "Cancel");
    Add<Button>("cmdOK", 4245, 4620, 1215, 375, "OK");
    Frame* fra = Add<Frame>("fraBox", 120, 3000, 3000, 1500, "Box");
    // A label a little lower than the box on its left, in one row with it and a check box.
    Add<TextBox>("txtDelay", 5580, 2930, 825, 315);
    Add<Label>("lblDelay", 4020, 2975, 1500, 240, "&Delay:");
    // Inside the frame: two columns of two rows.
    Add<CheckBox>("chkB2", 1500, 600, 1200, 255, "B2", fra);
    Add<CheckBox>("chkA2", 100, 600, 1200, 255, "A2", fra);
    Add<CheckBox>("chkB1", 1500, 300, 1200, 255, "B1", fra);
    Add<CheckBox>("chkA1", 100, 300, 1200, 255, "A1", fra);
    Add<CheckBox>("chkBeside", 3300, 3000, 1500, 255, "Beside");
    // Two pages lying on the strip (not its own), each with its control.
    PictureBox* page1 = Add<PictureBox>("picPage1", 240, 540, 6000, 2000);
    PictureBox* page2 = Add<PictureBox>("picPage2", 240, 540, 6000, 2000);
    Add<TextBox>("txtOnPage2", 0, 0, 3000, 315, "", page2);
    Add<TextBox>("txtOnPage1", 0, 0, 3000, 315, "", page1);
    Add<TabStrip>("tbsPages", 120, 120, 6690, 2600);
  }
};

TEST(TabOrder, FollowsTheLayoutTopToBottomLeftToRightWithContainersFollowedByWhatTheyHold) {
  FakeWindowSystem ws;
  frmScrambled f(ws);
  EXPECT_EQ(TabOrderNames(f), (std::vector<std::string>{"tbsPages", "picPage1", "txtOnPage1", "picPage2", "txtOnPage2",
                                                "fraBox", "chkA1", "chkB1", "chkA2", "chkB2", "chkBeside",
                                                "lblDelay", "txtDelay", "cmdOK", "cmdCancel"}));
}

TEST(TabOrder, FollowsControlsTheFormMoves) {
  FakeWindowSystem ws;
  frmScrambled f(ws);
  f.Find("cmdCancel")->Move(120, 0, 1215, 375);  // now above the strip
  EXPECT_EQ(TabOrderNames(f).front(), "cmdCancel");
}

// The input box opens with the keyboard in its text box, below its prompt and buttons.
TEST(TabOrder, AFormMayKeepItsTableOrder) {
  FakeWindowSystem ws;
  InputBoxForm box(ws);
  EXPECT_EQ(TabOrderNames(box), (std::vector<std::string>{"lblPrompt", "txtValue", "cmdOK", "cmdCancel"}));
}

}  // namespace
}  // namespace elark
