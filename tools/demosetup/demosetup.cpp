// demosetup: gets a Wine prefix (or a Windows account) ready for a first look at Echolark.
//
//   demosetup.exe LIBRARY [-mirc PATH]
//     Writes a few tones into LIBRARY\wav and a short tune into LIBRARY\mid (spoken words may
//     be put into LIBRARY\wav beforehand), stores the settings of a user who has configured
//     the WAV and MID types to those folders, with auto-catch on and its log in LIBRARY, the
//     quick start wizard and the tips off, and then creates the sound database
//     LIBRARY\Elark32.sdb with the program's own code (an older one is deleted first).
//     PATH (optional) is stored as mIRC's program. Every message the program would show is
//     printed instead; the exit code is 0 when the database holds every file.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessPorts.h"
#include "core/database/basDatabase.h"
#include "win32/Win32Text.h"

namespace {

using namespace elark;

void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, uint16_t(v & 0xFFFF)); Put16(s, uint16_t(v >> 16)); }

// One note of a tone: frequency (0: silence) and length in seconds.
struct Note {
  double hz;
  double seconds;
};

// A 16-bit mono PCM WAV file of the notes, each with a soft start and a fading end.
void WriteTone(const std::filesystem::path& file, const std::vector<Note>& notes) {
  const int rate = 22050;
  std::string pcm;
  for (const Note& n : notes) {
    const int count = int(n.seconds * rate);
    for (int i = 0; i < count; ++i) {
      const double t = double(i) / rate;
      const double envelope = std::min(1.0, t * 200) * (1.0 - double(i) / count);
      const double v = n.hz > 0 ? std::sin(2 * M_PI * n.hz * t) * envelope * 0.5 : 0;
      Put16(pcm, uint16_t(int16_t(v * 32767)));
    }
  }
  std::string wav = "RIFF";
  Put32(wav, uint32_t(36 + pcm.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);
  Put16(wav, 1);
  Put32(wav, rate);
  Put32(wav, rate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, uint32_t(pcm.size()));
  wav += pcm;
  std::ofstream(file, std::ios::binary) << wav;
}

// A format-0 standard MIDI file playing the notes (MIDI note numbers) one after another.
void WriteTune(const std::filesystem::path& file, const std::vector<int>& notes) {
  std::string track;
  track += std::string("\x00\xC0\x38", 3);  // trumpet
  for (int n : notes) {
    track += std::string("\x00\x90", 2) + char(n) + char(0x60);
    track += std::string("\x81\x40\x80", 3) + char(n) + char(0x40);  // 192 ticks later
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  std::string mid = "MThd";
  mid += std::string("\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 10);  // 96 ticks a quarter
  mid += "MTrk";
  const uint32_t len = uint32_t(track.size());
  mid += char(len >> 24);
  mid += char((len >> 16) & 0xFF);
  mid += char((len >> 8) & 0xFF);
  mid += char(len & 0xFF);
  mid += track;
  std::ofstream(file, std::ios::binary) << mid;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: demosetup LIBRARY [-mirc PATH]\n");
    return 2;
  }
  const std::filesystem::path library = std::filesystem::absolute(argv[1]);
  std::string mircPath;
  for (int i = 2; i + 1 < argc; ++i)
    if (std::wstring(argv[i]) == L"-mirc") mircPath = win32::Narrow(argv[i + 1]);

  const auto wav = library / "wav", mid = library / "mid";
  std::filesystem::create_directories(wav);
  std::filesystem::create_directories(mid);
  WriteTone(wav / "beep.wav", {{880, 0.3}});
  WriteTone(wav / "chime.wav", {{523.25, 0.25}, {659.25, 0.25}, {783.99, 0.5}});
  WriteTone(wav / "doorbell.wav", {{659.25, 0.5}, {523.25, 0.8}});
  WriteTone(wav / "three and a half seconds of a quiet humming tone.wav", {{220, 3.5}});
  WriteTune(mid / "fanfare.mid", {60, 64, 67, 72, 67, 72});

  const std::string lib = win32::Narrow(library.wstring());
  const std::string database = lib + "\\Elark32.sdb";
  std::filesystem::remove(library / "Elark32.sdb");

  headless::Ports ports([](const std::string& text) { std::printf("%s\n", text.c_str()); });
  Services services(ports.ForServices());

  basRegistry& registry = services.Registry();
  registry.LoadSettings(services.Live());  // a first start writes every default
  Settings& s = services.Live();
  if (!mircPath.empty()) s.Executable = mircPath;
  s.AutoStart = 0;
  s.Database = database;
  s.AutoCatch = 1;
  s.LogFile = lib + "\\Elark32.cat";
  s.MediaTypes = {{"WAV", lib + "\\wav\\", "WaveAudio:MCI"}, {"MID", lib + "\\mid\\", "Sequencer:MCI"}};
  s.SelectedMediaType = 0;
  s.DisplaySize = 1;
  s.DisplayLength = 1;
  registry.SaveSettings(s, true);
  registry.WriteSetting("Options", "Display Wizard", "0");
  registry.WriteSetting("Options", "Show Tips at Startup", "0");

  basDatabase(services, services, services, services, services).CreateDatabase();
  size_t expected = 0;
  for (const auto& folder : {wav, mid})
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) ++expected;
  const std::string wanted = "Media files added to new database: " + std::to_string(expected) + ".";
  for (const std::string& m : ports.dialogs.messages)
    if (m == wanted) {
      std::printf("Demo library and database ready in %s\n", lib.c_str());
      return 0;
    }
  std::fprintf(stderr, "the database does not hold the %zu files of the library\n", expected);
  return 1;
}
