// Frames, lines, images and picture boxes.
#include "core/ui/Controls.h"
#include "core/ui/Form.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"

namespace elark::win32 {

namespace {

// Group box around other controls: it reports itself as a container, paints the form's colour
// behind its children and passes their colour requests on to the form.
class FrameAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  bool IsContainer() const override { return true; }

 protected:
  // BS_GROUPBOX makes the system BUTTON class draw a frame with the caption set by
  // ApplyOwnProperties in its top edge.
  WindowClass Class() const override { return {L"BUTTON", BS_GROUPBOX, 0, true}; }
  void ApplyOwnProperties() override { SetTextIfDiffers(control_.Caption()); }
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_ERASEBKGND: {
        // A group box paints only its frame; the form's colour goes behind what it holds.
        RECT r;
        GetClientRect(hwnd_, &r);
        FillRect(HDC(wp), &r, form_.BrushFor(form_.BackColour()));
        // Returning nonzero tells the system the background is done, so it paints nothing of its
        // own over the form's brush.
        return 1;
      }
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
        // Controls inside a frame ask the frame for their colours; the form decides.
        return SendMessageW(form_.Hwnd(), msg, wp, lp);
    }
    return ControlAdapter::OnMessage(msg, wp, lp);
  }
};

// A line has no window: the form draws it.
class LineAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  // Moving or changing a line repaints the whole form with its background erased; the erase clears
  // the line's old place, and the form's paint draws the line anew.
  void Place() override { InvalidateRect(form_.Hwnd(), nullptr, TRUE); }
  void ApplyProperties() override { InvalidateRect(form_.Hwnd(), nullptr, TRUE); }
  void Paint(HDC dc) override {
    if (!control_.EffectiveVisible()) return;
    auto& l = static_cast<Line&>(control_);
    const ScreenMetrics& m = form_.Metrics();
    const Control* box = control_.Container();
    // Line ends are relative to the line's container, so the container's form offset is added; a
    // line with no container uses 0, 0. A container at FormLeft 100 and X1 of 20 draw from 120,
    // then converted to pixels.
    const int ox = box ? box->FormLeft() : 0, oy = box ? box->FormTop() : 0;
    // The pen is made for each paint and the DC's old object is selected back before the pen is
    // deleted, so the pen is no longer in use in the DC when it goes.
    HPEN pen = CreatePen(PS_SOLID, l.BorderWidth(), ToColorRef(l.BorderColor()));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, m.ToPixelsX(ox + l.X1()), m.ToPixelsY(oy + l.Y1()), nullptr);
    LineTo(dc, m.ToPixelsX(ox + l.X2()), m.ToPixelsY(oy + l.Y2()));
    SelectObject(dc, old);
    DeleteObject(pen);
  }

 protected:
  WindowClass Class() const override { return {}; }
};

// Images and picture boxes show a bitmap (or icon) resource of the program.
class PictureAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  // The picture is freed with the call that matches its kind, DestroyIcon for icons and
  // DeleteObject for bitmaps, before the base class releases the rest.
  void Release() override {
    if (picture_ && pictureType_ == IMAGE_ICON) DestroyIcon(HICON(picture_));
    else if (picture_) DeleteObject(picture_);
    picture_ = nullptr;
    ControlAdapter::Release();
  }
  // Notifications reach the model only while form_.Pushing() is false, so values the form sets in
  // its controls raise no events.
  void OnCommand(int, int code) override {
    if (!form_.Pushing()) RaiseStaticNotification(control_, code);
  }

 protected:
  virtual int Resource() const = 0;
  virtual bool Stretch() const { return false; }
  void ApplyOwnProperties() override { ApplyPicture(); }

  void ApplyPicture() {
    const int res = Resource();
    // With no window yet, or resource 0, nothing is loaded and any picture already shown stays.
    if (!hwnd_ || !res) return;
    const bool stretch = Stretch();
    const ScreenMetrics& m = form_.Metrics();
    // A stretched picture is loaded at the control's size in pixels; otherwise 0, 0 asks LoadImage
    // for the resource's own size.
    int w = stretch ? m.ToPixelsX(control_.Width()) : 0, h = stretch ? m.ToPixelsY(control_.Height()) : 0;
    // At other than 96 dpi the native size is scaled: 32 pixels at 144 dpi become MulDiv(32, 144,
    // 96) = 48. The probe load only reads a bitmap's size and is freed; a resource that is no
    // bitmap keeps the 32 by 32 default.
    if (!stretch && (m.dpiX != 96 || m.dpiY != 96)) {
      // Drawn for 96 dpi: the picture grows with the display's scale, as the text beside it.
      int nativeW = 32, nativeH = 32;  // an icon's
      if (HANDLE probe = LoadImageW(form_.Instance(), MAKEINTRESOURCEW(res), IMAGE_BITMAP, 0, 0, 0)) {
        BITMAP bm{};
        if (GetObjectW(probe, sizeof bm, &bm)) nativeW = bm.bmWidth, nativeH = bm.bmHeight;
        DeleteObject(probe);
      }
      w = MulDiv(nativeW, m.dpiX, 96);
      h = MulDiv(nativeH, m.dpiY, 96);
    }
    // The resource is tried as a bitmap first, then as an icon; for an icon the static's type bits
    // change from SS_BITMAP to SS_ICON so that it draws one.
    HANDLE img = LoadImageW(form_.Instance(), MAKEINTRESOURCEW(res), IMAGE_BITMAP, w, h, 0);
    UINT type = IMAGE_BITMAP;
    if (!img) {
      img = LoadImageW(form_.Instance(), MAKEINTRESOURCEW(res), IMAGE_ICON, w, h, 0);
      type = IMAGE_ICON;
      const LONG_PTR st = GetWindowLongPtrW(hwnd_, GWL_STYLE);
      SetWindowLongPtrW(hwnd_, GWL_STYLE, (st & ~LONG_PTR(SS_TYPEMASK)) | SS_ICON);
    }
    if (!img) return;
    // STM_SETIMAGE returns the image shown before. One that is neither the new image nor the
    // adapter's own is deleted here; the adapter's previous picture is freed just below with the
    // call for its kind.
    HANDLE old = HANDLE(SendMessageW(hwnd_, STM_SETIMAGE, type, LPARAM(img)));
    if (old && old != img && old != picture_) DeleteObject(old);
    if (picture_ && picture_ != img) {
      if (pictureType_ == IMAGE_ICON) DestroyIcon(HICON(picture_));
      else DeleteObject(picture_);
    }
    picture_ = img;
    pictureType_ = type;
    // STM_SETIMAGE resizes the control to the picture; a stretched image keeps its place.
    if (stretch) MoveTo(h);
  }

 private:
  // Owned by the adapter until Release or the next ApplyPicture; pictureType_ says whether it goes
  // with DestroyIcon or DeleteObject.
  HANDLE picture_ = nullptr;
  UINT pictureType_ = IMAGE_BITMAP;
};

class ImageAdapter : public PictureAdapter {
 public:
  using PictureAdapter::PictureAdapter;
  // A stretched image is loaded at the control's size, so each new placement loads it again at the
  // new size.
  void Place() override {
    PictureAdapter::Place();
    if (Stretch()) ApplyPicture();
  }

 protected:
  WindowClass Class() const override { return {L"STATIC", SS_NOTIFY | SS_BITMAP, 0, false}; }
  int Resource() const override { return static_cast<Image&>(control_).Picture(); }
  bool Stretch() const override { return static_cast<Image&>(control_).Stretch(); }
};

class PictureBoxAdapter : public PictureAdapter {
 public:
  using PictureAdapter::PictureAdapter;
  bool IsContainer() const override { return true; }
  bool LendsBackColour() const override { return true; }

 protected:
  WindowClass Class() const override {
    // Without a picture the box is a plain notifying static with no SS_BITMAP bit.
    return {L"STATIC", DWORD(SS_NOTIFY | (Resource() ? SS_BITMAP : 0)), 0, false};
  }
  int Resource() const override { return static_cast<PictureBox&>(control_).Picture(); }
};

}  // namespace

// The adapter classes stay in the unnamed namespace; these factories are how the rest of the
// program gets them.
std::unique_ptr<ControlAdapter> MakeFrameAdapter(FormWindow& form, Control& control) {
  return std::make_unique<FrameAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeLineAdapter(FormWindow& form, Control& control) {
  return std::make_unique<LineAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeImageAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ImageAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakePictureBoxAdapter(FormWindow& form, Control& control) {
  return std::make_unique<PictureBoxAdapter>(form, control);
}

}  // namespace elark::win32
