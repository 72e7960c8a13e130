// Labels and text boxes.
#include <algorithm>

#include "core/ui/Controls.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

// Converts a UTF-8 byte offset to a UTF-16 unit offset by widening the prefix and counting its
// units, after clamping to 0..size; in a text that starts with a two-byte character, byte offset 2
// gives unit offset 1.
int Utf8OffsetToUtf16(const std::string& utf8, int byteOffset) {
  byteOffset = std::clamp(byteOffset, 0, int(utf8.size()));
  return int(Widen(utf8.substr(0, size_t(byteOffset))).size());
}

// The reverse: a UTF-16 unit offset, clamped to 0..size, becomes a UTF-8 byte count by narrowing
// the prefix.
int Utf16OffsetToUtf8(const std::wstring& wide, int unitOffset) {
  unitOffset = std::clamp(unitOffset, 0, int(wide.size()));
  return int(Narrow(wide.substr(0, size_t(unitOffset))).size());
}

namespace {

class LabelAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void OnCommand(int, int code) override {
    if (!form_.Pushing()) RaiseStaticNotification(control_, code);
  }

 protected:
  // Right and centre alignment come first; only left-aligned labels choose between word wrap
  // (SS_LEFT) and a single line.
  WindowClass Class() const override {
    auto& l = static_cast<Label&>(control_);
    DWORD style = SS_NOTIFY;
    if (l.GetAlignment() == Alignment::Right) style |= SS_RIGHT;
    else if (l.GetAlignment() == Alignment::Center) style |= SS_CENTER;
    else style |= l.WordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
    return {L"STATIC", style, 0, true};
  }
  void ApplyOwnProperties() override { SetTextIfDiffers(control_.Caption()); }
};

class TextBoxAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void ApplySelection(int) override {
    if (!hwnd_) return;
    const std::string& text = Box().Text();
    // The model counts the selection in UTF-8 bytes and EDIT in UTF-16 units, so both ends are
    // converted against the model's text.
    const int a = Utf8OffsetToUtf16(text, Box().SelStart());
    const int b = Utf8OffsetToUtf16(text, Box().SelStart() + Box().SelLength());
    SendMessageW(hwnd_, EM_SETSEL, WPARAM(a), LPARAM(b));
  }
  void OnCommand(int, int code) override {
    // Typing raises EN_CHANGE; text the form sets while pushing is not read back.
    if (!form_.Pushing() && code == EN_CHANGE) ReadIntoModel(true);
  }

 protected:
  WindowClass Class() const override {
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
    if (Box().MultiLine()) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN;
    if (Box().Locked()) style |= ES_READONLY;
    return {L"EDIT", style, WS_EX_CLIENTEDGE, true};
  }
  void ApplyOwnProperties() override {
    SendMessageW(hwnd_, EM_LIMITTEXT, WPARAM(Box().MaxLength()), 0);
    SendMessageW(hwnd_, EM_SETREADONLY, Box().Locked(), 0);
    SetTextIfDiffers(Box().Text());
    ApplySelection(-1);
  }
  // Before a key is handled, the caret and selection go into the model without raising a change,
  // so the model's selection is current.
  void BeforeKey() override { ReadIntoModel(false); }

 private:
  TextBox& Box() const { return static_cast<TextBox&>(control_); }
  // What the user typed and where the caret stands; Change follows a new text.
  void ReadIntoModel(bool raiseChange) {
    const std::wstring w = WindowText();
    DWORD a = 0, b = 0;
    SendMessageW(hwnd_, EM_GETSEL, WPARAM(&a), LPARAM(&b));
    // EM_GETSEL reports UTF-16 unit positions; they become byte offsets, and e - s is the
    // selection length in bytes.
    const int s = Utf16OffsetToUtf8(w, int(a)), e = Utf16OffsetToUtf8(w, int(b));
    if (raiseChange) Box().UpdateFromUser(Narrow(w), s, e - s);
    else Box().UpdateSelectionFromUser(s, e - s);
  }
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeLabelAdapter(FormWindow& form, Control& control) {
  return std::make_unique<LabelAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeTextBoxAdapter(FormWindow& form, Control& control) {
  return std::make_unique<TextBoxAdapter>(form, control);
}

}  // namespace elark::win32
