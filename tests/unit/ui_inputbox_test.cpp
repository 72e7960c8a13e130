/*
 * Checks that Ask shows the input box modally with the given caption, prompt and selected default,
 * and gives back the box's text on OK and nothing on Cancel or the close box. For each case the
 * fake's OnModal handler checks that opening state, then plays the user's action; the form is
 * unloaded after every answer.
 */
#include <gtest/gtest.h>

#include "core/ui/InputBoxForm.h"
#include "fakes/FakeWindowSystem.h"

namespace elark {
namespace {

TEST(InputBox, OkGivesTheTypedTextCancelAndCloseBoxGiveNothing) {
  test::FakeWindowSystem windows;
  InputBoxForm box(windows);
  struct Case { const char* name; std::function<void(InputBoxForm&)> user; std::optional<std::string> want; };
  const Case cases[] = {
      {"ok with default", [](InputBoxForm& f) { f.cmdOK->OnClick(); }, "#chan"},
      {"typed then ok", [](InputBoxForm& f) {
         f.txtValue->UpdateFromUser("#other", 6, 0);
         f.cmdOK->OnClick();
       }, "#other"},
      {"cancel", [](InputBoxForm& f) {
         f.txtValue->UpdateFromUser("#typed", 6, 0);
         f.cmdCancel->OnClick();
       }, std::nullopt},
      {"close box", [](InputBoxForm& f) { f.Unload(CloseReason::CloseBox); }, std::nullopt},
  };
  for (const auto& c : cases) {
    // Registered anew for each case, since the handler captures that case.
    windows.OnModal("frmInputBox", [&](Form& f) {
      auto& ib = static_cast<InputBoxForm&>(f);
      EXPECT_EQ(ib.Caption(), "Channel Lock");
      EXPECT_EQ(ib.lblPrompt->Caption(), "Channel to lock onto:");
      EXPECT_EQ(ib.txtValue->Text(), "#chan");
      EXPECT_EQ(ib.txtValue->SelLength(), 5);  // the default is selected, ready to be typed over
      c.user(ib);
    });
    EXPECT_EQ(box.Ask("Channel to lock onto:", "Channel Lock", "#chan"), c.want) << c.name;
    EXPECT_FALSE(box.Loaded()) << c.name;
  }
}

}  // namespace
}  // namespace elark
