// The service history in one SQLite file (History/service.sqlite), through SQLite's own C
// library: the lower layers need no Qt for it, and its locking and write-ahead log are the
// whole point of a file two programs share. The schema carries its version and is migrated
// from the first one on; each record is one transaction; everything from a device is bound
// as a parameter, never written into SQL.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/service_history.h"

struct sqlite3;

namespace uhm {

class SqliteServiceHistory final : public ServiceHistory {
 public:
  // The schema this program writes (PRAGMA user_version).
  static constexpr int kSchemaVersion = 1;
  // How long a write waits for another program's to end. Each is one small transaction of a
  // few milliseconds (one sync of the log), so only a program stuck in one makes it wait this
  // long; two writing without pause were seen to wait past 250 ms under the sanitizers.
  static constexpr int kBusyTimeoutMs = 2000;

  struct Opening {
    std::unique_ptr<SqliteServiceHistory> history;  // none: run without history
    std::string problem;                            // why there is none, for the status list
    std::string setAside;         // a damaged file's new name, when one was set aside
    std::size_t carriedOver = 0;  // the events of the damaged file that read, in the new one
  };
  // Opens `file` (creating it and its folder), sets a damaged one aside as
  // "<file>.damaged-<today>" and starts a new one with what of it reads (every device and event
  // that can be read, row by row), and migrates an older schema.
  static Opening open(const std::filesystem::path& file, std::string_view today);

  // A history opened to be read and nothing else: a reader never sets a damaged file aside,
  // migrates or writes. A file on read-only media, or of a newer schema (its tables only ever
  // gain columns), reads as far as it can; none with the reason when it cannot be opened.
  static std::unique_ptr<SqliteServiceHistory> openForReading(const std::filesystem::path& file,
                                                              std::string& error);

  // Another connection to the same file, for a thread of its own (SQLite's locks keep the two
  // apart as they keep two programs apart); none with the reason when it cannot be opened.
  std::unique_ptr<SqliteServiceHistory> anotherConnection(std::string& error) const;
  // What a reader could not take in, for its user (empty when it read the whole history).
  const std::string& readingNote() const { return readingNote_; }

  ~SqliteServiceHistory() override;
  sqlite3* connection() const { return db_; }
  SqliteServiceHistory(const SqliteServiceHistory&) = delete;
  SqliteServiceHistory& operator=(const SqliteServiceHistory&) = delete;

  bool record(const HistoryDevice& device, const HistoryEvent& event, std::string& error) override;
  bool recordOrUpdate(const HistoryDevice& device, const HistoryEvent& event,
                      std::int64_t seenUtcMs, std::string& error) override;
  std::vector<HistoryDeviceRow> devices() override;
  std::vector<HistoryEvent> events(std::int64_t deviceId) override;
  // SQLite's count of the commits other connections made (PRAGMA data_version), with this
  // connection's own.
  std::int64_t revision() override;

 private:
  explicit SqliteServiceHistory(sqlite3* db) : db_(db) {}
  bool write(const HistoryDevice& device, const HistoryEvent& event, std::int64_t seenUtcMs,
             bool update, std::string& error);
  sqlite3* db_;
  std::int64_t ownWrites_ = 0;
  std::string readingNote_;
};

}  // namespace uhm
