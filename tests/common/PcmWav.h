// The bytes of a real PCM WAV file for the tests: 8 kHz, 8-bit mono, a square wave,
// samples / 8 milliseconds long.
#pragma once
#include <cstdint>
#include <string>

namespace testdata {

inline std::string PcmWav(int samples) {
  auto put = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  std::string d = "RIFF";
  put(d, 36 + std::uint32_t(samples), 4);
  d += "WAVEfmt ";
  put(d, 16, 4);
  put(d, 1, 2);     // PCM
  put(d, 1, 2);     // mono
  put(d, 8000, 4);  // samples per second
  put(d, 8000, 4);  // bytes per second
  put(d, 1, 2);     // block align
  put(d, 8, 2);     // bits per sample
  d += "data";
  put(d, std::uint32_t(samples), 4);
  for (int i = 0; i < samples; ++i) d += char((i / 10) % 2 ? 0xC0 : 0x40);
  return d;
}

}  // namespace testdata
