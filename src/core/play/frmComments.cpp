/*
 * Builds the comments chooser window and routes its controls: Select, or a double-click on either
 * option, passes the option's kind to the edit callback without closing the window, and Close
 * unloads it.
 */
#include "core/play/frmComments.h"

#include "core/services/Roles.h"

namespace elark {

frmComments::frmComments(PortsRole& ports, MessagesRole& messages, std::function<void(SelectionKind)> edit)
    : Form(ports.Windows(), "frmComments"), messages_(messages), edit_(std::move(edit)) {
  SetCaption("Select Play or Catch Comments?");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
  Move(0, 0, 4305, 1755);
  // The size is that of the inside: with the frame counted in, the bottom buttons fall
  // below the window's edge.
  SetClientSized(true);

  // Both options share the name optSelect and are told apart by index, 0 for play and 1 for catch.
  optPlay = Add<OptionButton>("optSelect", 150, 225, 2520, 285, "&Play Comments.");
  optPlay->SetIndex(0);
  optPlay->SetFont("MS Sans Serif", 9.75);
  optCatch = Add<OptionButton>("optSelect", 150, 675, 2520, 285, "&Catch Comments.");
  optCatch->SetIndex(1);
  optCatch->SetFont("MS Sans Serif", 9.75);
  cmdOK = Add<Button>("cmdOK", 1050, 1200, 1095, 375, "&Select...");
  cmdOK->SetDefault(true);
  cmdCancel = Add<Button>("cmdCancel", 2280, 1200, 1095, 375, "Close");
  cmdCancel->SetCancel(true);

  optPlay->OnDblClick = [this] { cmdOK_Click(); };
  optCatch->OnDblClick = [this] { cmdOK_Click(); };
  cmdOK->OnClick = [this] { cmdOK_Click(); };
  cmdCancel->OnClick = [this] { cmdCancel_Click(); };
}

void frmComments::Form_Load() {
  // Every opening starts with the play comments chosen.
  optPlay->SetValue(true);
}

void frmComments::Form_QueryUnload(CloseReason reason, bool& cancel) {
  // Whether a close may go ahead is left to the messages role, given the close's reason.
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmComments::cmdOK_Click() {
  // optCatch is the only other option, so anything but play means catch.
  edit_(optPlay->Value() ? SelectionKind::PlayComments : SelectionKind::CatchComments);
}

void frmComments::cmdCancel_Click() { Unload(CloseReason::ProgramClose); }

}  // namespace elark
