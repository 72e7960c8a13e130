#pragma once
#include <optional>
#include <string>

#include "core/ui/Form.h"

namespace elark {

// The small modal window that asks for one line of text: prompt, box, OK and Cancel.
class InputBoxForm : public Form {
 public:
  explicit InputBoxForm(WindowSystem& windows);

  Label* lblPrompt;
  TextBox* txtValue;
  Button* cmdOK;
  Button* cmdCancel;

  // Shows the window modally; nullopt when the user cancels or closes it.
  std::optional<std::string> Ask(const std::string& prompt, const std::string& title, const std::string& defaultText);

  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  bool accepted_ = false;
};

}  // namespace elark
