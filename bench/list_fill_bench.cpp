// Times filling a list box of a shown window against filling the same list box while
// its window is loaded but hidden (as the sound chooser's play list is at startup),
// both measured in this run. Usage: elark_bench_list_fill [items] (default 100000).
// With "chooser": the sound chooser's list filled at 1k, 100k and 1M names, item by item
// into the window (LB_ADDSTRING) against a list that holds no items and draws them from
// the model (a new count), both in this run: elark_bench_list_fill chooser [largest].
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui/Form.h"
#include "win32/Win32WindowSystem.h"

namespace {

using namespace elark;
using win32::Win32WindowSystem;

enum class Fill { Bulk, OneByOneInUpdate, OneByOne };

struct Case {
  const char* name;
  bool sorted;
  MultiSelect multi;
  Fill fill;
  bool quadratic;  // one-by-one adds into a sorted list: only for small counts
};

class frmBench : public Form {
 public:
  frmBench(WindowSystem& ws, const Case& c) : Form(ws, "frmBench") {
    SetCaption("List fill");
    Move(600, 600, 6000, 6000);
    lstItems = Add<ListBox>("lstItems", 150, 150, 5000, 5000);
    lstItems->SetSorted(c.sorted);
    lstItems->SetMultiSelect(c.multi);
  }
  ListBox* lstItems;
};

// Sound-like names in no particular order, with mixed case and some repeats.
std::vector<std::string> Names(int n) {
  std::mt19937 rng(20240601);
  static const char* const stems[] = {"Alarm", "bell", "Crowd", "door", "Echo", "horn", "Laugh", "ping"};
  std::vector<std::string> names;
  names.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    names.push_back(std::string(stems[rng() % 8]) + " " + std::to_string(rng() % (unsigned(n) * 3 + 1)) + ".wav");
  return names;
}

// Seconds to fill the list and let the window catch up (posted work and painting done).
double TimeFill(Win32WindowSystem& ws, const Case& c, const std::vector<std::string>& names, bool shown) {
  frmBench f(ws, c);
  f.Load();
  if (shown) {
    f.Show();
    ws.DoEvents();
    UpdateWindow(ws.WindowOf(f));
  }
  auto start = std::chrono::steady_clock::now();
  ListBox& l = *f.lstItems;
  switch (c.fill) {
    case Fill::Bulk: l.AddItems(names); break;
    case Fill::OneByOneInUpdate: {
      ListUpdate update(l);
      for (auto& s : names) l.AddItem(s);
      break;
    }
    case Fill::OneByOne:
      for (auto& s : names) l.AddItem(s);
      break;
  }
  ws.DoEvents();
  RedrawWindow(ws.WindowOf(f), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const LRESULT count = SendMessageW(ws.WindowOf(*f.lstItems), LB_GETCOUNT, 0, 0);
  if (count != LRESULT(names.size()) || l.ListCount() != int(names.size())) {
    std::printf("%s: the list holds %ld items, expected %zu\n", c.name, long(count), names.size());
    std::exit(1);
  }
  f.Unload();
  ws.DoEvents();
  return seconds;
}

// Best of a few runs: the machine is shared, so the least disturbed run is the fair one.
double Best(Win32WindowSystem& ws, const Case& c, const std::vector<std::string>& names, bool shown, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) best = std::min(best, TimeFill(ws, c, names, shown));
  return best;
}

// The chooser's list, shown, filled from a sorted model either way; seconds until the
// window has caught up (posted work and painting done).
double TimeChooserFill(Win32WindowSystem& ws, const std::vector<std::string>& model, bool fromModel) {
  const Case c{"chooser", false, MultiSelect::None, Fill::Bulk, false};
  frmBench f(ws, c);
  ListBox& l = *f.lstItems;
  if (fromModel) l.ShowItemsOf(0, [&](int i) { return std::string_view(model[size_t(i)]); }, nullptr);
  f.Load();
  f.Show();
  ws.DoEvents();
  UpdateWindow(ws.WindowOf(f));
  auto start = std::chrono::steady_clock::now();
  if (fromModel) {
    l.ShowItemsOf(int(model.size()), [&](int i) { return std::string_view(model[size_t(i)]); }, nullptr);
  } else {
    ListUpdate update(l);  // as the chooser filled it: a copy of the names, added at once
    l.Clear();
    l.AddItems(model);
  }
  ws.DoEvents();
  RedrawWindow(ws.WindowOf(f), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A list drawn from the model is a list view; one filled item by item a list box.
  const LRESULT count = SendMessageW(ws.WindowOf(l), fromModel ? LVM_GETITEMCOUNT : LB_GETCOUNT, 0, 0);
  if (count != LRESULT(model.size())) {
    std::printf("chooser: the list holds %ld items, expected %zu\n", long(count), model.size());
    std::exit(1);
  }
  f.Unload();
  ws.DoEvents();
  return seconds;
}

int ChooserBench(int largest) {
  Win32WindowSystem ws;
  std::printf("Filling the chooser's list (shown): item by item against a count, best of runs\n");
  for (int n : {1000, 100000, 1000000}) {
    if (n > largest) break;
    std::vector<std::string> model = Names(n);
    std::stable_sort(model.begin(), model.end(), ListControl::SortsBefore);
    const int runs = n >= 1000000 ? 1 : n >= 100000 ? 2 : 3;
    double old = 1e9, now = 1e9;
    for (int r = 0; r < runs; ++r) old = std::min(old, TimeChooserFill(ws, model, false));
    for (int r = 0; r < runs; ++r) now = std::min(now, TimeChooserFill(ws, model, true));
    std::printf("%8d names: LB_ADDSTRING %9.4f s  count %9.4f s  ratio %9.1f\n", n, old, now, old / now);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "chooser")
    return ChooserBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int runs = n > 20000 ? 2 : 3;
  Win32WindowSystem ws;
  const std::vector<std::string> names = Names(n);
  const Case cases[] = {
      {"sorted list, added at once", true, MultiSelect::None, Fill::Bulk, false},
      {"multiple-selection list, added at once", false, MultiSelect::Extended, Fill::Bulk, false},
      {"multiple-selection list, one by one in an update", false, MultiSelect::Extended, Fill::OneByOneInUpdate, false},
      {"multiple-selection list, one by one", false, MultiSelect::Extended, Fill::OneByOne, false},
      {"sorted list, one by one", true, MultiSelect::None, Fill::OneByOne, true},
  };
  std::printf("Filling a list box with %d items: shown window against hidden, best of %d runs\n", n, runs);
  for (const Case& c : cases) {
    if (c.quadratic && n > 10000) continue;
    const double hidden = Best(ws, c, names, false, runs);
    const double shown = Best(ws, c, names, true, runs);
    std::printf("%-52s hidden %7.3f s  shown %7.3f s  ratio %5.2f\n", c.name, hidden, shown, shown / hidden);
  }
  return 0;
}
