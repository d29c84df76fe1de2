// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the settings file costs the clock's start and close when the file is as
// large as the clock will read (1 MiB; its own file is about 13 KB): the start reads it and
// takes every key (SettingsFile::Load and ReadParamsFromText, as FormCreate does), the
// close reads it again, writes every key into it and saves it (WriteParams). Prints the
// median and the slowest of several rounds for each kind of file, and holds the median to
// 100 ms (the slowest round says more about the machine than the program). A benchmark,
// not a test: run it on a quiet machine.
//
//   build/bench/lumora_settings_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/layout.h"
#include "model/services.h"
#include "settings/params.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTargetMs = 100.0;

// The settings the clock writes, then `filler` lines until the file is `size` bytes.
std::string FileOf(std::size_t size, const std::string& filler) {
  std::string text = WriteParamsToText(DefaultMainWindow(), "", "\n");
  while (text.size() + filler.size() <= size) text += filler;
  text.append(size - text.size(), ';');  // a last comment to the byte
  return text;
}

// Services around a real SettingsFile, for ReadParams and WriteParams.
class FileServices : public Services {
 public:
  explicit FileServices(SettingsFile& file) : file_(file) {}
  LocalDateTime Now() override { return {}; }
  std::int64_t ElapsedMs() override { return 0; }
  void StartTickSound() override {}
  void SetTickSoundOpen(bool) override {}
  void SetMusicFileName(const std::string&) override {}
  void OpenMusic() override {}
  void RewindMusic() override {}
  void PlayMusic() override {}
  long long MusicPosition() override { return 0; }
  bool MusicFileOpen() override { return false; }
  void ShowOpenDialog(std::string_view) override {}
  void ShowMessage(const std::string&) override {}
  void CloseMainWindow() override {}
  bool TrayAvailable() override { return false; }
  std::optional<std::string> ReadSettings() override { return file_.Load().text; }
  void WriteSettings(const std::string& text) override { file_.Save(text); }
  bool StartsAtLogin() override { return false; }
  void SetStartsAtLogin(bool) override {}

 private:
  SettingsFile& file_;
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
  double median;
  double slowest;
};

Figures Of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path folder =
      fs::temp_directory_path() / ("lumora-settings-bench-" + std::to_string(std::rand()));
  fs::create_directories(folder);
  const fs::path path = folder / std::string(kSettingsFileName);

  struct Kind {
    const char* what;
    std::string text;
  };
  const Kind kinds[] = {
      {"the clock's own file", WriteParamsToText(DefaultMainWindow(), "", "\n")},
      {"1 MiB: its keys and long comment lines",
       FileOf(kMaxSettingsFileSize, std::string(200, ';') + "\n")},
      {"1 MiB: its keys and foreign keys, one short line each",
       FileOf(kMaxSettingsFileSize, "[Foreign]\na=1\nb=2\nc=3\nd=4\ne=5\nf=6\ng=7\n")},
  };
  std::printf("Settings file at start and close (%d rounds each; target %.0f ms):\n", rounds,
              kTargetMs);
  bool allMet = true;
  for (const Kind& kind : kinds) {
    std::vector<double> starts, closes;
    for (int i = 0; i < rounds; ++i) {
      std::ofstream(path, std::ios::binary) << kind.text;
      SettingsFile file(SettingsLocation{path, std::nullopt});
      FileServices services(file);
      MainWindowModel model = DefaultMainWindow();

      auto t0 = std::chrono::steady_clock::now();
      ReadParams(model, services);  // FormCreate's read
      starts.push_back(Ms(std::chrono::steady_clock::now() - t0));

      model.ScaleCounter = 21;  // something to write
      t0 = std::chrono::steady_clock::now();
      WriteParams(model, services);  // FormClose's write: read again, write, save (fsync)
      closes.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
    const Figures start = Of(starts), close = Of(closes);
    const bool met = start.median <= kTargetMs && close.median <= kTargetMs;
    allMet = allMet && met;
    std::printf(
        "  %-55s %8zu bytes  start %6.1f ms (slowest %6.1f)  close %6.1f ms (slowest %6.1f)  %s\n",
        kind.what, kind.text.size(), start.median, start.slowest, close.median, close.slowest,
        met ? "PASS" : "FAIL");
  }
  fs::remove_all(folder);
  return allMet ? 0 : 1;
}
