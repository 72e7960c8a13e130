/*
 * Implements the control model. Each setter stores its value and, only when it differs, reports
 * the change to the owning form through NotifyControl, tagged with a ChangeKind. Places are
 * relative to the container and are summed up the container chain for form coordinates. Visibility
 * and enabledness likewise count only when every container allows them. Key events pass through
 * the form's key preview before they reach the control's own hook.
 */
#include "core/ui/Control.h"

#include "core/ui/Form.h"

namespace elark {

Control::Control(Form& form, ControlKind kind, std::string name)
    : form_(form), kind_(kind), name_(std::move(name)) {}

// Every notification goes through the form, which passes it on to whatever renders the control.
void Control::Changed(ChangeKind what, int index) { form_.NotifyControl(*this, what, index); }

void Control::SetContainer(Control* container) {
  container_ = container;
  Changed(ChangeKind::Place);
}

void Control::Move(int left, int top, int width, int height) {
  // An unchanged place sends no notification.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(ChangeKind::Place);
}

// A label at 2520 inside a frame at 120 lies at 2640 on the form.
int Control::FormLeft() const { return left_ + (container_ ? container_->FormLeft() : 0); }
int Control::FormTop() const { return top_ + (container_ ? container_->FormTop() : 0); }

void Control::SetCaption(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Changed();
}

void Control::SetFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  Changed();
}

void Control::SetFont(const std::string& name, double size, bool bold) {
  // Starts from the current font so that italic and underline are kept.
  Font f = font_;
  f.name = name;
  f.size = size;
  f.bold = bold;
  SetFont(f);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Only controls whose container is this one are notified again here.
  Changed();
  // Contained controls follow their container's visibility.
  for (auto& c : form_.Controls())
    if (c->Container() == this) form_.NotifyControl(*c, ChangeKind::Properties, -1);
}

bool Control::EffectiveVisible() const {
  return visible_ && (!container_ || container_->EffectiveVisible());
}

bool Control::EffectiveEnabled() const {
  return enabled_ && (!container_ || container_->EffectiveEnabled());
}

void Control::SetForeColor(Colour c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  Changed();
}

void Control::SetBackColor(Colour c) {
  if (c == backColor_) return;
  backColor_ = c;
  Changed();
}

void Control::SetToolTipText(const std::string& tip) {
  if (tip == toolTip_) return;
  toolTip_ = tip;
  Changed();
}

void Control::SetFocus() {
  // Does nothing while the form has no view.
  if (form_.View()) form_.View()->SetFocusTo(*this);
}

int Control::RaiseKeyPress(int keyAscii) {
  // With key preview on, the form sees the key first. If the form sets the code to 0, the key is
  // swallowed and the control's hook never runs.
  if (form_.KeyPreview()) {
    form_.Form_KeyPress(keyAscii);
    if (keyAscii == 0) return 0;
  }
  // The hook may change keyAscii, and the changed value is what is returned for delivery.
  if (OnKeyPress) OnKeyPress(keyAscii);
  return keyAscii;
}

int Control::RaiseKeyDown(int keyCode, int shift) {
  if (form_.KeyPreview()) {
    form_.Form_KeyDown(keyCode, shift);
    if (keyCode == 0) return 0;
  }
  if (OnKeyDown) OnKeyDown(keyCode, shift);
  return keyCode;
}

char Control::AccessKey() const {
  for (size_t i = 0; i + 1 < text_.size(); ++i) {
    if (text_[i] != '&') continue;
    if (text_[i + 1] == '&') { ++i; continue; }  // "&&" is a literal ampersand
    char c = text_[i + 1];
    // Only a to z are upper-cased, and a digit comes back as it is. A lone "&" at the end yields
    // 0.
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return 0;
}

}  // namespace elark
