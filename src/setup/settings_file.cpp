#include "setup/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "core/status_list.h"
#include "display/main_window.h"
#include "setup/settings_record.h"
#include "setup/setup_form.h"

namespace uhm {
namespace fs = std::filesystem;

fs::path settingsFilePath(const App& app) {
  return app.paths.settingsFolder / kSettingsFileName;
}

namespace {

// Writes every byte, retrying what a signal interrupted.
bool writeAll(int descriptor, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(descriptor, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the record to a temporary file beside the target, puts it on the disk and renames it
// over the target, then puts the folder entry on the disk too: a crash, a power cut or a full
// disk leaves either the old file or the new one, never half of one. The folder is created
// when missing.
bool writeRecordAtomically(const fs::path& file, const SettingsRecord& record) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  const fs::path temporary = file.string() + ".new";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  const bool written = writeAll(out, record.data(), record.size()) && ::fsync(out) == 0;
  const bool closed = ::close(out) == 0;
  if (!written || !closed) {
    fs::remove(temporary, error);
    return false;
  }
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    static_cast<void>(::fsync(folder));
    ::close(folder);
  }
  return true;
}

}  // namespace

void saveSettings(App& app) {
  const SettingsRecord record = encodeSettings(app.settings);
  app.settings.crc = decodeSettings(record).crc;
  if (!writeRecordAtomically(settingsFilePath(app), record)) {
    addTimedStatusLine(app, " Config. file save Failed!");
  } else {
    noteSettingsSaved(app);
  }
  refreshUnitPictures(app);
}

SettingsLoadResult loadSettings(App& app) {
  const fs::path file = settingsFilePath(app);
  std::error_code error;
  if (!fs::exists(file, error)) {
    applyDefaultSettings(app.settings);
    saveSettings(app);
    return kSettingsMissing;
  }
  SettingsRecord record{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  // A file shorter than the record is damaged: an empty or zero-filled start would otherwise
  // pass the check, since the CRC of zero bytes is zero.
  if (!in || in.gcount() != static_cast<std::streamsize>(record.size()) ||
      !settingsCrcMatches(record)) {
    applyDefaultSettings(app.settings);
    saveSettings(app);
    return kSettingsDamaged;
  }
  app.settings = decodeSettings(record);
  return kSettingsLoaded;
}

void loadSettingsAtStartup(App& app) {
  const SettingsLoadResult result = loadSettings(app);
  if (result == kSettingsLoaded) {
    addTimedStatusLine(app, " Config. file loaded OK.");
    return;
  }
  addTimedStatusLine(app, " Config. file load Failed!");
  addStatusLine(app, "Error " + std::to_string(result) + " Loading defaults");
}

}  // namespace uhm
