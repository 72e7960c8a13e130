#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/config/ConfigurationController.h"
#include "core/config/frmSelectFolder.h"
#include "core/database/DatabaseController.h"
#include "fakes/AppFixture.h"

namespace elark::test {

// The configuration subsystem on fake ports, over the stored defaults.
class ConfigFixture : public ServicesFixture {
 protected:
  std::unique_ptr<DatabaseController> database;
  std::unique_ptr<ConfigurationController> config;
  std::vector<std::string> pickerCaptions;
  std::vector<std::string> pickerOwners;  // the window each picker was centred on

  void SetUp() override {
    ServicesFixture::SetUp();
    files.AddFolder("C:\\WINDOWS\\system32");
    files.AddFolder("C:\\WINDOWS\\Fonts");
    files.AddFolder("D:\\sounds\\wav");
    files.drives = {"C:\\", "D:\\"};
    LoadDefaults();
    database = std::make_unique<DatabaseController>(*services, *services, *services, *services, *services, *services);
    config = std::make_unique<ConfigurationController>(*services, *services, *services, *services, *services, *database);
    config->Configure();
  }
  void TearDown() override {
    config.reset();
    database.reset();
    ServicesFixture::TearDown();
  }

  frmConfigure& form() { return config->Configure(); }
  Settings& live() { return services->Live(); }

  // What the user does in the next folder picker: open this folder (as it is, when
  // empty) and press OK, or press Cancel when nothing is given.
  void PickNext(std::optional<std::string> folder) {
    windows.OnModal("frmSelectFolder", [this, folder](Form& f) {
      auto& picker = static_cast<frmSelectFolder&>(f);
      pickerCaptions.push_back(picker.Caption());
      pickerOwners.push_back(picker.Owner() ? picker.Owner()->Name() : "");
      if (!folder) {
        picker.cmdCancel->RaiseClick();
        return;
      }
      if (!folder->empty()) picker.SetFolder(*folder);
      picker.cmdOK->RaiseClick();
    });
  }

  // The three media lists as "type|folder|player" per item, with the selected index.
  std::vector<std::string> MediaRows() {
    std::vector<std::string> rows;
    frmConfigure& f = form();
    for (int i = 0; i < f.cboMediaType->ListCount(); ++i)
      rows.push_back(f.cboMediaType->List(i) + "|" + f.cboMediaFolder->List(i) + "|" + f.cboPlayerExecutable->List(i));
    return rows;
  }
  // The three lists hold as many items as the live list and select the same one.
  void ExpectListsInStep() {
    frmConfigure& f = form();
    const int n = int(live().MediaTypes.size());
    EXPECT_EQ(f.cboMediaType->ListCount(), n);
    EXPECT_EQ(f.cboMediaFolder->ListCount(), n);
    EXPECT_EQ(f.cboPlayerExecutable->ListCount(), n);
    EXPECT_EQ(f.cboMediaType->ListIndex(), live().SelectedMediaType);
    EXPECT_EQ(f.cboMediaFolder->ListIndex(), live().SelectedMediaType);
    EXPECT_EQ(f.cboPlayerExecutable->ListIndex(), live().SelectedMediaType);
  }
};

}  // namespace elark::test
