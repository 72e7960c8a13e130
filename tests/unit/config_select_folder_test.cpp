/*
 * Tests the folder picker frmSelectFolder, which has a drive list and a folder list, over the
 * fixture's fake disks C: and D:. Choose shows the picker modally; windows.OnModal runs the test's
 * function while it is up, and the result is the chosen folder with a final backslash, or nullopt
 * on any kind of cancel. The folder list shows the path from the root down to the open folder,
 * indented two spaces per level, followed by that folder's subfolders. Highlighting a folder is
 * separate from opening it, and OK takes the highlighted one. A drive that cannot be read brings a
 * message and the former lists back.
 */
#include <gtest/gtest.h>

#include "config_fixture.h"

namespace elark {
namespace {

// The folder picker on its own, worked by a user function per showing.
class SelectFolderTest : public test::ConfigFixture {
 protected:
  // Each call makes a new picker with the caption "Pick" and no owner window, and the handler
  // registered here acts on that one showing.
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
    // Drives are listed in lower case with a colon, while folder paths keep their stored case.
    EXPECT_EQ(p.drvSelect->Text(), "c:");
    EXPECT_EQ(Items(*p.drvSelect), (std::vector<std::string>{"c:", "d:"}));
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS");
    items = Items(*p.folSelect);
    // Item 0 is the root and item 1 the open folder; its subfolders follow, Fonts before system32.
    // FolderPaths gives the full path for each item at the same index.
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
    // Key 13 (Enter) opens the highlighted folder, and the return of 0 shows the key was used up.
    EXPECT_EQ(p.folSelect->RaiseKeyPress(13), 0);
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS\\system32");
    p.folSelect->SelectFromUser(0);
    p.folSelect->RaiseDblClick();
    EXPECT_EQ(p.folSelect->Path, "C:\\");
    // Opening the root leaves only the root and its subfolders, so Fonts and system32 drop out.
    EXPECT_EQ(Items(*p.folSelect), (std::vector<std::string>{"C:\\", "  WINDOWS"}));
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "C:\\");  // a root keeps its single backslash
}

// OK takes the folder the user highlighted with one click, not the one open above it.
TEST_F(SelectFolderTest, OkTakesTheHighlightedFolder) {
  const struct {
    int highlighted;
    std::string chosen;
  } cases[] = {{3, "C:\\WINDOWS\\system32\\"}, {1, "C:\\WINDOWS\\"}, {0, "C:\\"}};
  for (const auto& c : cases) {
    auto result = Use([&](frmSelectFolder& p) {
      p.folSelect->SelectFromUser(c.highlighted);
      EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS");  // highlighted, not opened
      p.cmdOK->RaiseClick();
    });
    EXPECT_EQ(result, c.chosen) << c.highlighted;
  }
}

// A caller may name the folder to open at: it is open and highlighted, so OK takes it; a
// folder that cannot be read leaves the picker at the Windows folder.
TEST_F(SelectFolderTest, OpensAtAGivenFolderHighlighted) {
  windows.OnModal("frmSelectFolder", [](Form& f) {
    auto& p = static_cast<frmSelectFolder&>(f);
    EXPECT_EQ(p.drvSelect->Text(), "d:");
    EXPECT_EQ(p.folSelect->Path, "D:\\sounds\\wav");
    // wav is the third level, so its item has four spaces of indent.
    EXPECT_EQ(p.folSelect->List(p.folSelect->ListIndex()), "    wav");  // highlighted
    p.cmdOK->RaiseClick();
  });
  frmSelectFolder picker(*services, *services);
  // The given folder may end in a backslash; the picker opens on it and returns it unchanged.
  EXPECT_EQ(picker.Choose("Pick", nullptr, "D:\\sounds\\wav\\"), "D:\\sounds\\wav\\");

  windows.OnModal("frmSelectFolder", [](Form& f) {
    auto& p = static_cast<frmSelectFolder&>(f);
    EXPECT_EQ(p.drvSelect->Text(), "c:");
    EXPECT_EQ(p.folSelect->Path, "C:\\WINDOWS");
    p.cmdOK->RaiseClick();
  });
  frmSelectFolder again(*services, *services);
  // E: is not among the fake drives, so the picker opens at the Windows folder, and no message
  // appears, as the next line checks.
  EXPECT_EQ(again.Choose("Pick", nullptr, "E:\\gone\\"), "C:\\WINDOWS\\");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SelectFolderTest, ChoosingADriveShowsItsRoot) {
  auto result = Use([&](frmSelectFolder& p) {
    p.drvSelect->SelectFromUser(1);
    EXPECT_EQ(p.folSelect->Path, "D:\\");
    EXPECT_EQ(Items(*p.folSelect), (std::vector<std::string>{"D:\\", "  sounds"}));
    // The busy pointer is off again once the drive has been read.
    EXPECT_FALSE(dialogs.busyPointer);
    p.cmdOK->RaiseClick();
  });
  EXPECT_EQ(result, "D:\\");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SelectFolderTest, CancelEscapeAndTheCloseBoxGiveNothing) {
  EXPECT_EQ(Use([](frmSelectFolder& p) { p.cmdCancel->RaiseClick(); }), std::nullopt);
  // CancelButton is the button that Escape presses.
  EXPECT_EQ(Use([](frmSelectFolder& p) { p.CancelButton()->RaiseClick(); }), std::nullopt);  // Escape
  EXPECT_EQ(Use([](frmSelectFolder& p) {
              p.SetFolder("D:\\sounds");
              // Unload refuses the close box yet hides the form and gives nullopt; all four
              // showings count in modalShown.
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
    // A log-off close is refused: the picker stays visible and shows a message, and OK still works
    // afterwards.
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
