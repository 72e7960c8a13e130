#include "core/ui/TabOrder.h"

#include <algorithm>

#include "core/ui/Form.h"

namespace elark {

namespace {

struct Place {
  Control* control;
  int left, top, right, bottom;
  long long Area() const { return (long long)(right - left) * (bottom - top); }
  bool Holds(const Place& o) const {
    return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom && Area() > o.Area();
  }
};

bool HoldsOthers(const Control& c) {
  return c.Kind() == ControlKind::Frame || c.Kind() == ControlKind::TabStrip || c.Kind() == ControlKind::PictureBox;
}

Place PlaceOf(Control* c) {
  const int l = c->FormLeft(), t = c->FormTop();
  return Place{c, l, t, l + std::max(0, c->Width()), t + std::max(0, c->Height())};
}

// Puts the controls of one level in their order, each followed by what it holds.
void Append(std::vector<Place> level, const std::vector<Place>& all, std::vector<Control*>& out) {
  // What lies on another control of this level that holds others, without being its own,
  // goes with the smallest such control.
  std::vector<Place> own;
  std::vector<std::pair<Control*, Place>> lying;
  for (const Place& p : level) {
    const Place* holder = nullptr;
    for (const Place& q : level)
      if (q.control != p.control && HoldsOthers(*q.control) && q.Holds(p) && (!holder || holder->Area() > q.Area()))
        holder = &q;
    if (holder) lying.push_back({holder->control, p});
    else own.push_back(p);
  }
  std::stable_sort(own.begin(), own.end(), [](const Place& a, const Place& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  for (size_t rowStart = 0; rowStart < own.size();) {
    const Place& first = own[rowStart];
    const int middle = first.top + (first.bottom - first.top) / 2;
    size_t rowEnd = rowStart + 1;
    while (rowEnd < own.size() && own[rowEnd].top < std::max(middle, first.top + 1)) ++rowEnd;
    std::stable_sort(own.begin() + long(rowStart), own.begin() + long(rowEnd),
                     [](const Place& a, const Place& b) { return a.left < b.left; });
    for (size_t i = rowStart; i < rowEnd; ++i) {
      Control* c = own[i].control;
      out.push_back(c);
      std::vector<Place> inner;
      for (const Place& p : all)
        if (p.control->Container() == c) inner.push_back(p);
      for (const auto& [holder, p] : lying)
        if (holder == c) inner.push_back(p);
      if (!inner.empty()) Append(std::move(inner), all, out);
    }
    rowStart = rowEnd;
  }
}

}  // namespace

std::vector<Control*> TabOrder(const Form& form) {
  std::vector<Control*> order;
  if (form.KeepsTableTabOrder()) {
    for (const auto& c : form.Controls()) order.push_back(c.get());
    return order;
  }
  std::vector<Place> all, top;
  for (const auto& c : form.Controls()) {
    all.push_back(PlaceOf(c.get()));
    if (!c->Container()) top.push_back(all.back());
  }
  Append(std::move(top), all, order);
  // A control whose container is not in the table (never the case in a well-made form) is
  // not lost.
  for (const auto& c : form.Controls())
    if (std::find(order.begin(), order.end(), c.get()) == order.end()) order.push_back(c.get());
  return order;
}

}  // namespace elark
