// The start-up baseline of the latency benchmark (bench/latency_bench.cpp): the least a
// window program does before a user can use it. It registers a class, creates and shows one
// window and runs its message loop until the window is closed or the process is ended.
#include <windows.h>

namespace {

LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"ElarkBenchBlankWindow";
  if (!RegisterClassExW(&wc)) return 1;
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"Blank", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 200,
                           nullptr, nullptr, instance, nullptr);
  if (!w) return 1;
  ShowWindow(w, show == SW_HIDE ? SW_SHOWNORMAL : show);
  UpdateWindow(w);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
