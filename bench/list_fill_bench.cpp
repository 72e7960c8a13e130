// Times filling a list box of a shown window against filling the same list box while
// its window is loaded but hidden (as the sound chooser's play list is at startup),
// both measured in this run. Usage: elark_bench_list_fill [items] (default 100000).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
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
