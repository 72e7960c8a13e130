/*
 * Exercises Win32Registry under HKEY_CURRENT_USER. Each test gets an object on a parent key named
 * with the process id, writes and reads string values by section and name, and TearDown deletes
 * the whole key tree with RegDeleteTreeW.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "win32/Win32Registry.h"
#include "win32/Win32Text.h"

namespace elark::win32 {
namespace {

// Each test works below its own parent key and removes it afterwards.
class RegistryTest : public ::testing::Test {
 protected:
  // The process id keeps concurrent test runs under different keys.
  const std::string parent = "Software\\EcholarkTest" + std::to_string(GetCurrentProcessId());
  Win32Registry reg{parent};
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(parent).c_str()); }
};

TEST_F(RegistryTest, MissingSectionAndValueReadEmpty) {
  // A missing section and a missing value in an existing section both read as empty, without
  // throwing.
  EXPECT_EQ(reg.Read("Nowhere", "Nothing"), "");
  reg.Write("Options", "Timed", "1");
  EXPECT_EQ(reg.Read("Options", "NotThere"), "");
}

TEST_F(RegistryTest, WriteCreatesSectionAndReadsBack) {
  reg.Write("Data Files", "Executable", "C:\\mIRC\\mIRC32.exe");
  reg.Write("Comments", "PlayComment0", "Played with Echolark \xC3\xA9");  // UTF-8 e-acute
  EXPECT_EQ(reg.Read("Data Files", "Executable"), "C:\\mIRC\\mIRC32.exe");
  EXPECT_EQ(reg.Read("Comments", "PlayComment0"), "Played with Echolark \xC3\xA9");
  // An empty value reads back the same as a missing one.
  reg.Write("Data Files", "Executable", "");
  EXPECT_EQ(reg.Read("Data Files", "Executable"), "");

  // Stored as a string value under HKCU\<parent>\Elark32\<section>.
  wchar_t buf[64] = {};
  // RegGetValueW takes the buffer size in bytes, here 64 wide characters, or 128 bytes.
  DWORD size = sizeof buf, type = 0;
  reg.Write("Options", "TimedDelay", "90");
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Widen(parent + "\\Elark32\\Options").c_str(), L"TimedDelay",
                         RRF_RT_ANY, &type, buf, &size),
            ERROR_SUCCESS);
  // Values are stored as REG_SZ strings.
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_STREQ(buf, L"90");
}

}  // namespace
}  // namespace elark::win32
