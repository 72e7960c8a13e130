#include <gtest/gtest.h>

#include "config_fixture.h"

namespace elark {
namespace {

// The folder picker on its own, worked by a user function per showing.
class SelectFolderTest : public test::ConfigFixture {
 protected:
  std::optional<std::string> Use(const std::function<void(frmSelectFolder&)>& user) {
    windows.OnModal("frmSelectFolder", [user](Form& f) { user(static_cast<frmSelectFolder&>(f)); });
    frmSelectFolder picker(*services, *services);
    auto result = picker.Choose("Pick", nullptr);
    EXPECT_FALSE(picker.Loaded());  // closed after each use
    return result;
  }
  static std::vector<std::string> Items(const ListControl& l) { return l.Items(); }
};

TEST_F(SelectFolderTest, OpensAtTheWindowsFolderAndOkGivesItWithAFinalBackslash) {
  std::vector<std::string> items;
  auto result = Use([&](frmSelectFolder& p) {
    EXPECT_EQ(p.Caption(), "Pick");
    EXPECT_EQ(p.drvSelect->Text(), "c:");
    EXPECT_EQ(Items(*p.drvSelect), (std::vector<std::string>{"c:", "d:"}));
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS");
    items = Items(*p.folSelect);
    EXPECT_EQ(p.folSelect->ListIndex(), 1);  // the open folder
    EXPECT_EQ(p.FolderPaths()[2], "C:\\WINDOWS\\Fonts");
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "C:\\WINDOWS\\");
  EXPECT_EQ(items, (std::vector<std::string>{"C:\\", "  WINDOWS", "    Fonts", "    system32"}));
}

TEST_F(SelectFolderTest, EnterAndDoubleClickOpenTheHighlightedFolder) {
  auto result = Use([&](frmSelectFolder& p) {
    p.folSelect->SelectFromUser(3);  // system32, highlighted only
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS");
    EXPECT_EQ(p.folSelect->RaiseKeyPress(13), 0);
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS\\system32");
    p.folSelect->SelectFromUser(0);
    p.folSelect->RaiseDblClick();
    EXPECT_EQ(p.folSelect->Path, "C:\\");
    EXPECT_EQ(Items(*p.folSelect), (std::vector<std::string>{"C:\\", "  WINDOWS"}));
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "C:\\");  // a root keeps its single backslash
}

TEST_F(SelectFolderTest, ChoosingADriveShowsItsRoot) {
  auto result = Use([&](frmSelectFolder& p) {
    p.drvSelect->SelectFromUser(1);
    EXPECT_EQ(p.folSelect->Path, "D:\\");
    EXPECT_EQ(Items(*p.folSelect), (std::vector<std::string>{"D:\\", "  sounds"}));
    EXPECT_FALSE(dialogs.busyPointer);
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "D:\\");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SelectFolderTest, CancelEscapeAndTheCloseBoxGiveNothing) {
  EXPECT_EQ(Use([](frmSelectFolder& p) { p.cmdCancel->RaiseClick(); }), std::nullopt);
  EXPECT_EQ(Use([](frmSelectFolder& p) { p.CancelButton()->RaiseClick(); }), std::nullopt);  // Escape
  EXPECT_EQ(Use([](frmSelectFolder& p) {
              p.SetFolder("D:\\sounds");
              EXPECT_FALSE(p.Unload(CloseReason::CloseBox));  // refused, but acts as Cancel
              EXPECT_FALSE(p.Visible());
            }),
            std::nullopt);
  // Each use starts afresh at the Windows folder.
  EXPECT_EQ(Use([](frmSelectFolder& p) { p.cmdOK->RaiseClick(); }), "C:\\WINDOWS\\");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(windows.modalShown.size(), 4u);
}

TEST_F(SelectFolderTest, WindowsAndTheTaskManagerAreRefused) {
  auto result = Use([&](frmSelectFolder& p) {
    EXPECT_FALSE(p.Unload(CloseReason::LogOff));
    EXPECT_TRUE(p.Visible());
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "C:\\WINDOWS\\");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Please exit this application normally."});
}

TEST_F(SelectFolderTest, ADriveThatCannotBeReadPutsTheListsBack) {
  files.Fail(test::FsOp::SubFolders, "The device is not ready.", "D:\\");
  auto result = Use([&](frmSelectFolder& p) {
    p.SetFolder("C:\\WINDOWS\\Fonts");
    const auto before = Items(*p.folSelect);
    p.drvSelect->SelectFromUser(1);
    EXPECT_EQ(p.drvSelect->Text(), "c:");
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS\\Fonts");
    EXPECT_EQ(Items(*p.folSelect), before);
    EXPECT_FALSE(dialogs.busyPointer);
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "C:\\WINDOWS\\Fonts\\");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to access the selected drive.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
}

TEST_F(SelectFolderTest, WhenEvenTheFormerFolderFailsTheWindowsFolderIsShown) {
  files.Fail(test::FsOp::SubFolders, "The device is not ready.", "C:\\");
  auto result = Use([&](frmSelectFolder& p) {
    p.drvSelect->SelectFromUser(1);
    p.SetFolder("D:\\sounds\\wav");
    files.Fail(test::FsOp::SubFolders, "The device is not ready.", "D:\\sounds\\wav");
    p.drvSelect->SelectFromUser(0);  // C: fails, and so does going back to the former folder
    EXPECT_EQ(p.drvSelect->Text(), "c:");
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS");
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "C:\\WINDOWS\\");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Drive selection error."});
  EXPECT_FALSE(dialogs.busyPointer);
}

}  // namespace
}  // namespace elark
