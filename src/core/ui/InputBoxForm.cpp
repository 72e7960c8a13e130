/*
 * Builds the modal window that asks for one line of text. The constructor lays out a fixed dialog
 * centred on the screen and wires OK and Cancel. Ask fills in the prompt, runs the window modally
 * and reads back the answer. OK sets accepted_ before hiding the form, which ends ShowModal.
 * Cancel or the close box leave accepted_ false.
 */
#include "core/ui/InputBoxForm.h"

namespace elark {

InputBoxForm::InputBoxForm(WindowSystem& windows) : Form(windows, "frmInputBox") {
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterScreen);
  Move(0, 0, 6210, 2400);
  lblPrompt = Add<Label>("lblPrompt", 120, 120, 4500, 1200);
  lblPrompt->SetWordWrap(true);
  // The box comes first in the tab order, though it lies below the buttons, so the window
  // opens with the keyboard in it.
  SetKeepsTableTabOrder(true);
  txtValue = Add<TextBox>("txtValue", 120, 1500, 5895, 330);
  cmdOK = Add<Button>("cmdOK", 4800, 120, 1215, 375, "OK");
  cmdOK->SetDefault(true);
  cmdCancel = Add<Button>("cmdCancel", 4800, 600, 1215, 375, "Cancel");
  cmdCancel->SetCancel(true);
  cmdOK->OnClick = [this] { cmdOK_Click(); };
  cmdCancel->OnClick = [this] { cmdCancel_Click(); };
}

std::optional<std::string> InputBoxForm::Ask(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
  // Reset on each call, so an OK from an earlier Ask does not carry over.
  accepted_ = false;
  SetCaption(title);
  lblPrompt->SetCaption(prompt);
  txtValue->SetText(defaultText);
  // The whole default text starts selected, so typing replaces it.
  txtValue->SetSelStart(0);
  txtValue->SetSelLength(int(defaultText.size()));
  ShowModal();
  std::string value = txtValue->Text();
  // The close box may already have unloaded the form; otherwise it is unloaded here, so the next
  // Ask loads it again and centres it afresh.
  if (Loaded()) Unload(CloseReason::ProgramClose);
  if (!accepted_) return std::nullopt;
  return value;
}

void InputBoxForm::cmdOK_Click() {
  accepted_ = true;
  Hide();
}

void InputBoxForm::cmdCancel_Click() { Hide(); }

}  // namespace elark
