#include "core/services/frmProgress.h"

#include "core/ports/WindowSystem.h"
#include "core/services/Roles.h"

namespace elark {

frmProgress::frmProgress(PortsRole& ports, MessagesRole& messages)
    : Form(ports.Windows(), "frmProgress"), messages_(messages) {
  SetDialogFrame();
  SetBackColor(kSystemWindow);
  SetCaption("Working...");
  SetClientSized(true);
  Move(0, 0, 4455, 615);
  lblProgress = Add<Label>("lblProgress", 150, 150, 4245, 315);
  lblProgress->SetFont("MS Sans Serif", 9.75);
  lblProgress->SetBackColor(kSystemWindow);
  lblProgress->SetForeColor(kSystemWindowText);
}

void frmProgress::Form_Load() {
  // As high as one line of the label's font at the display's scale, with the same margin
  // below the label as above it.
  const int line = LineHeight(lblProgress->GetFont());
  if (line > 0) lblProgress->SetHeight(line);
  Move(0, 0, Width(), 2 * lblProgress->Top() + lblProgress->Height());
}

void frmProgress::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

frmPlayError::frmPlayError(PortsRole& ports, MessagesRole& messages)
    : Form(ports.Windows(), "frmPlayError"), messages_(messages) {
  SetDialogFrame();
  SetBackColor(kSystemWindow);
  SetCaption("Play Error:");
  SetClosesItself(true);
  // Laid out by its inside: with the frame counted in, the text's last lines fell below the
  // window's edge at the larger scales.
  SetClientSized(true);
  Move(0, 0, 4545, 1440);
  lblPlayError = Add<Label>("lblPlayError", 150, 150, 4245, 1140);
  lblPlayError->SetFont("MS Sans Serif", 9.75);
  lblPlayError->SetBackColor(kSystemWindow);
  lblPlayError->SetForeColor(kSystemWindowText);
  lblPlayError->SetWordWrap(true);
  tmrHide = AddTimer("tmrHide", 5000, true);
  tmrHide->OnTimer = [this] { tmrHide_Timer(); };
}

void frmPlayError::Form_Load() {
  // In the screen's top right corner, its frame inside the screen.
  const ScreenMetrics m = Windows().Metrics();
  Move(int(m.WidthTwips()) - Width() - FrameSize().width, 0, Width(), Height());
  tmrHide->SetEnabled(true);
}

void frmPlayError::ShowText(const std::string& text) {
  Load();
  lblPlayError->SetCaption(text);
  // Each new text restarts the five seconds.
  tmrHide->SetEnabled(false);
  tmrHide->SetEnabled(true);
  // Plays go on while the user types in mIRC: the keyboard stays there.
  if (!Visible()) ShowWithoutActivating();
}

void frmPlayError::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmPlayError::tmrHide_Timer() { Unload(CloseReason::ProgramClose); }

}  // namespace elark
