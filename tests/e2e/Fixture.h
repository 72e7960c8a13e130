#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "Driver.h"
#include "Input.h"
#include "PcmWav.h"

namespace e2e {

inline std::string Exe() { return BuildDir() + "\\Elark32.exe"; }
inline std::string FakeMircExe() { return BuildDir() + "\\tools\\fakemirc\\fakemirc.exe"; }

// Tells the running stand-in (of the current mIRC's window class) what to do, and waits.
inline void FakeMircCtl(const std::string& command) {
  Process p = Process::Start(FakeMircExe(), "-mirc -ctl " + command);
  p.WaitExit(10000);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(W(path)), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::path(W(path))); }

// A real PCM WAV file of 8 kHz, 8-bit mono, samples / 8 milliseconds long.
inline void WriteTone(const std::string& path, int samples) {
  std::ofstream(std::filesystem::path(W(path)), std::ios::binary) << testdata::PcmWav(samples);
}

// The text of another program's edit box (its caption is not its text).
inline std::string EditText(HWND edit) {
  wchar_t buf[512] = {};
  SendMessageW(edit, WM_GETTEXT, 512, LPARAM(buf));
  return U(buf);
}

// The command lines the stand-in wrote to its -out file, its conversation markers left out.
inline std::vector<std::string> ReceivedLines(const std::string& outFile) {
  std::vector<std::string> lines;
  std::string text = ReadFile(outFile);
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = text.substr(at, end - at);
    if (line.rfind("*** ", 0) != 0) lines.push_back(line);
  }
  return lines;
}

// What a scenario has read of the stand-in's -out file.
struct StandInLines {
  // Command lines received that the test has not looked at yet (the conversation
  // markers left out), once count of them are there.
  std::vector<std::string> Next(size_t count, int ms = 10000) {
    std::vector<std::string> lines;
    WaitFor([&] {
      lines = ReceivedLines(outFile);
      return lines.size() >= seen + count;
    }, ms);
    std::vector<std::string> fresh(lines.begin() + std::min(seen, lines.size()), lines.end());
    seen = lines.size();
    return fresh;
  }
  std::string outFile;
  size_t seen = 0;
};

// Every scenario starts from an empty settings store and its own folder for the
// database and the catch log. A stand-in mIRC a scenario started is told to quit at the end.
class ProgramE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteAll();
    folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    if (mirc.Running()) FakeMircCtl("quit");
    mirc.Kill();
    program.Kill();
    RegDeleteAll();
  }
  // Starts the program and waits for its toolbar window; answers nothing.
  MainWindow StartAndWaitMain() {
    program = Process::Start(exe);
    EXPECT_TRUE(program.Running());
    auto m = WaitMainWindow(program.Id(), 20000);
    EXPECT_TRUE(m.has_value()) << "the toolbar window never appeared";
    return m.value_or(MainWindow{});
  }
  // Writes the settings as a first start would, with the wizard and tips off and the
  // files in this test's folder; extra lets a test add its own before the start.
  // The first start's settings are taken once per run of the suite (for each program file):
  // the first scenario starts the program, answers the wizard and the tip, closes it and
  // keeps what it wrote; later scenarios write that back instead of starting it again.
  MainWindow StartConfigured(const std::function<void()>& extra = {}) {
    static std::map<std::string, std::vector<RegValue>> firstStart;
    auto known = firstStart.find(exe);
    if (known == firstStart.end()) {
      StartAndWaitMain();
      CloseWizard();       // a first start shows it,
      CloseTipOfTheDay();  // then the tip of the day
      CloseNormally();
      if (::testing::Test::HasFatalFailure()) return MainWindow{};
      firstStart[exe] = RegSnapshot();
    } else {
      RegRestore(known->second);
    }
    RegWrite("Options", "Display Wizard", "0");
    RegWrite("Options", "Show Tips at Startup", "0");
    RegWrite("Data Files", "Database", folder + "\\Elark32.sdb");
    RegWrite("Data Files", "LogFile", folder + "\\Elark32.cat");
    if (extra) extra();
    return StartAndWaitMain();
  }
  // Waits for the tip of the day window and closes it with its OK button.
  void CloseTipOfTheDay() {
    HWND tip = WaitTop(program.Id(), "ElarkForm", std::string("Tip of the Day"), 15000);
    ASSERT_TRUE(tip) << "no tip of the day";
    ASSERT_TRUE(ClickControl(FindChildByText(tip, "OK"))) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(tip) || !IsWindowVisible(tip); }, 5000));
  }
  // Answers the welcome of a first start and closes the quick start wizard at its first
  // step, which stores the defaults and creates nothing.
  void CloseWizard() {
    ExpectMessage(std::string("Welcome to Echolark!\n\nThe Quick Start Wizard will now be shown and will only ") +
                  "appear the first time you start this application.  If you are a new user, it is extremely " +
                  "important that you complete the wizard.");
    HWND wizard = WaitTop(program.Id(), "ElarkForm", std::string("Quick Start Wizard (step 1 of 4)"), 15000);
    ASSERT_TRUE(wizard) << "no quick start wizard";
    HWND finish = FindChildByText(wizard, "&Finish");
    ASSERT_TRUE(finish);
    ASSERT_TRUE(ClickControl(finish)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(wizard) || !IsWindowVisible(wizard); }, 5000));
  }
  void CloseNormally() {
    auto m = WaitMainWindow(program.Id(), 5000);
    ASSERT_TRUE(m);
    ASSERT_TRUE(CloseByKeyboard(m->form)) << InputError();
    ASSERT_TRUE(program.WaitExit(15000)) << "the program did not end after its window closed";
  }
  // Waits for a message box, checks it, runs whileShown and presses a button; the box must go away.
  void ExpectBox(const std::string& text, const std::string& title, const std::string& press,
                 const std::function<void()>& whileShown = {}) {
    auto box = WaitMessageBox(program.Id(), 20000);
    ASSERT_TRUE(box) << "no message box for: " << text;
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->title, title);
    if (whileShown) whileShown();
    ASSERT_TRUE(Answer(*box, press)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box->h); }, 5000));
  }
  // A box with the application title, answered with OK.
  void ExpectMessage(const std::string& text) { ExpectBox(text, "Echolark", "OK"); }

  Process program;
  Process mirc;  // the stand-in, when a scenario starts one
  std::string folder;
  std::string exe = Exe();  // the program file a scenario starts
};

}  // namespace e2e
