// The input helpers against the real program: real input goes where a user's goes, so a
// disabled button ignores it, where a message posted to the same button would still work.
#include "Fixture.h"
#include "Input.h"

namespace e2e {
namespace {

class InputE2E : public ProgramE2E {};

TEST_F(InputE2E, AClickOnADisabledButtonDoesNothingWhereAPostedClickWouldWork) {
  // Without auto-catch, "Remote Lines" on the first page of Configure is disabled.
  MainWindow main = StartConfigured([] { RegWrite("Data Files", "Auto-Catch", "0"); });
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, 1)) << InputError();  // "CONFIG"
  HWND config = WaitTop(program.Id(), "ElarkForm", std::string("Configure"), 10000);
  ASSERT_TRUE(config);
  HWND remote = FindChildByText(config, "Remote &Lines");
  HWND autoCatch = FindChildByText(config, "Use Auto-Catch.");
  ASSERT_TRUE(remote && autoCatch);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(remote); }, 5000)) << "Remote Lines stayed enabled";

  // The helper refuses, and says why.
  EXPECT_FALSE(Click(remote));
  EXPECT_NE(InputError().find("is disabled"), std::string::npos) << InputError();

  // A real click there all the same, then one on the check box. Input is taken in order, so
  // once the check box has changed the first click has been handled too: it asked nothing.
  ASSERT_TRUE(ClickAt(CentreOf(remote))) << InputError();
  ASSERT_TRUE(Click(autoCatch)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(autoCatch, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000));
  EXPECT_TRUE(IsWindowEnabled(remote));
  EXPECT_FALSE(FindTop(program.Id(), "#32770")) << "a click on the disabled button ran it";

  // Disabled again, the button still runs on a posted click: what a test of posted
  // messages cannot see.
  ASSERT_TRUE(Click(autoCatch)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(remote); }, 5000));
  PostClick(remote);
  auto box = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(box) << "the posted click did not run the disabled button";
  EXPECT_EQ(box->text.substr(0, 24), "The following mIRC Remot");
  ASSERT_TRUE(Answer(*box, "No")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box->h); }, 5000));

  // Keys: Escape cancels the window it reaches.
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == config; }, 5000)) << "the focus did not come back";
  ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(config) || !IsWindowVisible(config); }, 5000));
}

}  // namespace
}  // namespace e2e
