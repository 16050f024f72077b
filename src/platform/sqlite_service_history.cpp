#include "platform/sqlite_service_history.h"

#include <sqlite3.h>

#include <array>
#include <optional>
#include <system_error>

namespace uhm {
namespace {

// Each entry takes the schema from its index to the next version; the first builds it. A
// later change adds an entry and never edits one, so every file ever written still migrates.
constexpr std::array<const char*, SqliteServiceHistory::kSchemaVersion> kMigrations = {
    "CREATE TABLE devices ("
    "  id INTEGER PRIMARY KEY,"
    "  type TEXT NOT NULL,"
    "  serial TEXT NOT NULL DEFAULT '',"
    "  port TEXT NOT NULL DEFAULT '',"
    "  first_seen_ms INTEGER NOT NULL,"
    "  last_seen_ms INTEGER NOT NULL);"
    "CREATE INDEX devices_by_identity ON devices(type, serial, port);"
    "CREATE TABLE events ("
    "  id INTEGER PRIMARY KEY,"
    "  device_id INTEGER NOT NULL REFERENCES devices(id),"
    "  utc_ms INTEGER NOT NULL,"
    "  kind TEXT NOT NULL,"
    "  summary TEXT NOT NULL,"
    "  details TEXT NOT NULL DEFAULT '{}');"
    "CREATE INDEX events_by_device ON events(device_id, utc_ms);",
};

// One prepared statement, its parameters bound by position from 1; finalized at its end.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    ok_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) == SQLITE_OK;
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int at, std::string_view text) {
    if (ok_) {
      ok_ = sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) == SQLITE_OK;
    }
    return *this;
  }
  Statement& bind(int at, std::int64_t number) {
    if (ok_) ok_ = sqlite3_bind_int64(statement_, at, number) == SQLITE_OK;
    return *this;
  }
  // True while there is a row; false at the end, or on a failure (see failed()).
  bool row() {
    if (!ok_) return false;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    ok_ = rc == SQLITE_DONE;
    code_ = rc;
    return false;
  }
  // Runs a statement that returns no rows; false with the reason on a failure.
  bool run() {
    static_cast<void>(row());
    return ok_;
  }
  std::int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    return value == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(value),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }
  bool failed() const { return !ok_; }
  int code() const { return code_ != SQLITE_OK ? code_ : sqlite3_errcode(db_); }
  std::string error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  bool ok_ = false;
  int code_ = SQLITE_OK;
};

bool exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

bool damagedCode(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Health { Good, Damaged, Unusable };

bool busyCode(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs `step` again while another program holds the file, for as long as a write would wait.
// SQLite does not wait by itself where waiting could deadlock (a new file turned to WAL by two
// programs at once), so these few first steps wait here.
template <typename Step>
Health whileBusy(Step step) {
  constexpr int kPauseMs = 20;
  for (int waited = 0;; waited += kPauseMs) {
    int code = SQLITE_OK;
    const Health health = step(code);
    if (!busyCode(code) || waited >= SqliteServiceHistory::kBusyTimeoutMs) return health;
    sqlite3_sleep(kPauseMs);
  }
}

// The schema's version as the file says it; nothing when it cannot be read.
std::optional<std::int64_t> schemaVersion(sqlite3* db, int& code, std::string& error) {
  Statement version(db, "PRAGMA user_version");
  if (!version.row()) {
    code = version.code();
    error = version.error();
    return std::nullopt;
  }
  return version.number(0);
}

// Brings the schema up to this program's, one step a transaction. The version is read again
// inside each: another program may have taken the same step while this one waited.
Health migrate(sqlite3* db, std::string& error) {
  for (;;) {
    int code = SQLITE_OK;
    if (!exec(db, "BEGIN IMMEDIATE", error)) {
      error = "its schema could not be brought up to date: " + error;
      return Health::Unusable;
    }
    const std::optional<std::int64_t> version = schemaVersion(db, code, error);
    std::string ignored;
    if (!version || *version >= SqliteServiceHistory::kSchemaVersion) {
      exec(db, version ? "COMMIT" : "ROLLBACK", ignored);
      return version ? Health::Good : Health::Unusable;
    }
    const std::string step = std::string(kMigrations[static_cast<std::size_t>(*version)]) +
                             "PRAGMA user_version = " + std::to_string(*version + 1) + ";";
    if (!exec(db, step.c_str(), error) || !exec(db, "COMMIT", error)) {
      exec(db, "ROLLBACK", ignored);
      error =
          "its schema could not be brought from version " + std::to_string(*version) + ": " + error;
      return Health::Unusable;
    }
  }
}

// The file's own first answer: the write-ahead log (so a panel and a gateway share it), a
// quick check of its pages, and the schema brought up to this program's.
Health prepare(sqlite3* db, std::string& error) {
  const Health logged = whileBusy([&](int& code) {
    Statement wal(db, "PRAGMA journal_mode=WAL");
    if (!wal.row()) {
      code = wal.code();
      error = wal.error();
      return damagedCode(code) ? Health::Damaged : Health::Unusable;
    }
    if (wal.text(0) != "wal") {
      error = "no write-ahead log can be kept beside it (" + wal.text(0) + ")";
      return Health::Unusable;
    }
    return Health::Good;
  });
  if (logged != Health::Good) return logged;
  const Health checked = whileBusy([&](int& code) {
    Statement check(db, "PRAGMA quick_check");
    if (!check.row()) {
      code = check.code();
      error = check.error();
      return damagedCode(code) ? Health::Damaged : Health::Unusable;
    }
    if (check.text(0) != "ok") {
      error = "damaged: " + check.text(0);
      return Health::Damaged;
    }
    return Health::Good;
  });
  if (checked != Health::Good) return checked;
  // This program makes tables and indexes only: a trigger or a view in the file was planted,
  // and would run its SQL on our writes. The file is taken for damaged and set aside.
  const Health ours = whileBusy([&](int& code) {
    Statement foreign(db,
                      "SELECT type || ' ' || name FROM sqlite_master"
                      " WHERE type NOT IN ('table', 'index')");
    if (foreign.row()) {
      error = "it holds a " + foreign.text(0) + " this program never made";
      return Health::Damaged;
    }
    if (foreign.failed()) {
      code = foreign.code();
      error = foreign.error();
      return damagedCode(code) ? Health::Damaged : Health::Unusable;
    }
    return Health::Good;
  });
  if (ours != Health::Good) return ours;
  std::optional<std::int64_t> found;
  const Health read = whileBusy([&](int& code) {
    found = schemaVersion(db, code, error);
    return found ? Health::Good : Health::Unusable;
  });
  if (read != Health::Good) return read;
  if (*found > SqliteServiceHistory::kSchemaVersion) {
    error = "written by a newer uHMNav (schema " + std::to_string(*found) + ")";
    return Health::Unusable;
  }
  if (*found < SqliteServiceHistory::kSchemaVersion && migrate(db, error) != Health::Good) {
    return Health::Unusable;
  }
  return exec(db, "PRAGMA foreign_keys = ON", error) ? Health::Good : Health::Unusable;
}

// "<file>.damaged-<today>", or "...-2", "...-3" when that is taken: a file set aside is never
// overwritten.
std::filesystem::path asideName(const std::filesystem::path& file, std::string_view today) {
  const std::string base = file.string() + ".damaged-" + std::string(today);
  std::filesystem::path aside = base;
  for (int n = 2; std::filesystem::exists(aside); ++n)
    aside = base + "-" + std::to_string(n);
  return aside;
}

// The device's row, made or merged as it names itself; nothing on a failure.
std::optional<std::int64_t> deviceRow(sqlite3* db, const HistoryDevice& device, std::int64_t now) {
  // The row with this serial number, or the one on this port that has named none.
  const auto find = [&](const char* sql, std::string_view key) -> std::optional<std::int64_t> {
    Statement s(db, sql);
    s.bind(1, device.type).bind(2, key);
    if (s.row()) return s.number(0);
    return std::nullopt;
  };
  const std::optional<std::int64_t> byPort =
      find("SELECT id FROM devices WHERE type = ?1 AND serial = '' AND port = ?2", device.port);
  std::optional<std::int64_t> id =
      device.serial.empty()
          ? byPort
          : find("SELECT id FROM devices WHERE type = ?1 AND serial = ?2", device.serial);
  if (!device.serial.empty() && byPort && device.portEventsFromUtcMs) {
    // The unit named its serial number in the session that filed these under its port: they
    // are its own. What the port holds from before may be another unit's and stays there.
    if (!id) {
      Statement add(db,
                    "INSERT INTO devices (type, serial, port, first_seen_ms, last_seen_ms) "
                    "VALUES (?1, ?2, ?3, ?4, ?4)");
      if (!add.bind(1, device.type)
               .bind(2, device.serial)
               .bind(3, device.port)
               .bind(4, *device.portEventsFromUtcMs)
               .run()) {
        return std::nullopt;
      }
      id = sqlite3_last_insert_rowid(db);
    }
    Statement move(db, "UPDATE events SET device_id = ?1 WHERE device_id = ?2 AND utc_ms >= ?3");
    Statement first(db, "UPDATE devices SET first_seen_ms = min(first_seen_ms, ?2) WHERE id = ?1");
    // A port row left with nothing is no device of its own.
    Statement drop(db,
                   "DELETE FROM devices WHERE id = ?1 AND "
                   "NOT EXISTS (SELECT 1 FROM events WHERE device_id = ?1)");
    if (!move.bind(1, *id).bind(2, *byPort).bind(3, *device.portEventsFromUtcMs).run() ||
        !first.bind(1, *id).bind(2, *device.portEventsFromUtcMs).run() ||
        !drop.bind(1, *byPort).run()) {
      return std::nullopt;
    }
  }
  if (!id) {
    Statement add(db,
                  "INSERT INTO devices (type, serial, port, first_seen_ms, last_seen_ms) "
                  "VALUES (?1, ?2, ?3, ?4, ?4)");
    if (!add.bind(1, device.type).bind(2, device.serial).bind(3, device.port).bind(4, now).run()) {
      return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db);
  }
  // Seen now, as the clock says: a run with its clock years ahead once must not keep the device
  // "last seen" then for good after the clock is right again.
  Statement seen(db, "UPDATE devices SET last_seen_ms = ?1, port = ?2 WHERE id = ?3");
  if (!seen.bind(1, now).bind(2, device.port).bind(3, *id).run()) return std::nullopt;
  return id;
}

void configure(sqlite3* db) {
  sqlite3_busy_timeout(db, SqliteServiceHistory::kBusyTimeoutMs);
  // What the file's schema names runs with no more than the program's own rights: no function
  // with side effects from a view, a trigger or an index, no writes to the schema.
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// The rows of a table, one by one in id order, from `sql` (its rows with id > ?1, id first):
// past a row that cannot be read the reading goes on from further ids, each looked up from the
// table's root, so one damaged page costs the rows on it and not the rest.
template <class Take>
void readEveryRowThatReads(sqlite3* db, const char* sql, Take take) {
  constexpr int kMostDamagedPlaces = 64;
  std::int64_t last = 0;
  std::int64_t skip = 1;
  for (int damaged = 0; damaged <= kMostDamagedPlaces;) {
    Statement rows(db, sql);
    rows.bind(1, last);
    bool readOne = false;
    while (rows.row()) {
      last = rows.number(0);
      take(rows);
      readOne = true;
    }
    if (!rows.failed()) return;  // the table's end
    if (readOne) {
      skip = 1;
      ++damaged;
    }
    last += skip;
    skip = std::min<std::int64_t>(skip * 2, std::int64_t{1} << 20);
    if (!readOne && skip == std::int64_t{1} << 20) ++damaged;
  }
}

// What of a damaged history reads, put into the new one: every device and event that can be
// read, with their ids, in one transaction. An event whose device did not read is kept under
// a device that says so. The number of events carried over.
std::size_t carryOver(const std::filesystem::path& damaged, sqlite3* into) {
  std::string error;
  const std::unique_ptr<SqliteServiceHistory> from =
      SqliteServiceHistory::openForReading(damaged, error);
  sqlite3* old = from ? from->connection() : nullptr;
  if (old == nullptr || !exec(into, "BEGIN IMMEDIATE", error)) return 0;
  readEveryRowThatReads(old,
                        "SELECT id, type, serial, port, first_seen_ms, last_seen_ms FROM devices "
                        "WHERE id > ?1 ORDER BY id",
                        [&](const Statement& row) {
                          Statement add(into,
                                        "INSERT OR IGNORE INTO devices "
                                        "(id, type, serial, port, first_seen_ms, last_seen_ms) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
                          add.bind(1, row.number(0))
                              .bind(2, row.text(1))
                              .bind(3, row.text(2))
                              .bind(4, row.text(3))
                              .bind(5, row.number(4))
                              .bind(6, row.number(5))
                              .run();
                        });
  std::size_t carried = 0;
  readEveryRowThatReads(
      old,
      "SELECT id, device_id, utc_ms, kind, summary, details FROM events "
      "WHERE id > ?1 ORDER BY id",
      [&](const Statement& row) {
        Statement owner(into,
                        "INSERT OR IGNORE INTO devices "
                        "(id, type, serial, port, first_seen_ms, last_seen_ms) "
                        "VALUES (?1, 'unknown', '', 'lost in a damaged history', ?2, ?2)");
        owner.bind(1, row.number(1)).bind(2, row.number(2)).run();
        Statement add(
            into,
            "INSERT OR IGNORE INTO events (id, device_id, utc_ms, kind, summary, details) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (add.bind(1, row.number(0))
                .bind(2, row.number(1))
                .bind(3, row.number(2))
                .bind(4, row.text(3))
                .bind(5, row.text(4))
                .bind(6, row.text(5))
                .run()) {
          ++carried;
        }
      });
  if (!exec(into, "COMMIT", error)) {
    std::string ignored;
    exec(into, "ROLLBACK", ignored);
    return 0;
  }
  return carried;
}

}  // namespace

std::unique_ptr<SqliteServiceHistory> SqliteServiceHistory::openForReading(
    const std::filesystem::path& file, std::string& error) {
  std::error_code missing;
  if (!std::filesystem::is_regular_file(file, missing)) {
    error = missing ? missing.message() : "no history file there";
    return nullptr;
  }
  // A history with its log beside it (a program writes to it now, or ended without folding
  // the log in) is read with the log, so what was written last is seen; SQLite then keeps its
  // shared memory beside it, as for any reader. One without is read as a file nobody changes:
  // nothing is made beside it (another installation's file, read-only media).
  std::error_code noLog;
  const bool logged = std::filesystem::exists(file.string() + "-wal", noLog);
  const std::vector<const char*> modes =
      logged ? std::vector<const char*>{"?mode=ro", "?mode=ro&immutable=1"}
             : std::vector<const char*>{"?mode=ro&immutable=1"};
  for (const char* mode : modes) {
    std::string uri = "file:";
    for (const char c : file.string()) {
      // A name's '?', '#' and '%' would be read as the URI's own.
      if (c == '?' || c == '#' || c == '%') {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        uri += '%';
        uri += kHex[byte >> 4];
        uri += kHex[byte & 0xF];
      } else {
        uri += c;
      }
    }
    uri += mode;
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      configure(db);
      // The file answers at all (a file that is no database says so here).
      Statement probe(db, "SELECT count(*) FROM sqlite_master");
      if (probe.row()) {
        std::unique_ptr<SqliteServiceHistory> history(new SqliteServiceHistory(db));
        // Read as unchanging although a log lies beside it (its shared memory could not be
        // made: read-only media, another user's folder): what the log holds is not seen.
        if (logged && std::string_view(mode).find("immutable") != std::string_view::npos) {
          history->readingNote_ = "its write-ahead log could not be read with it (" + error +
                                  "): the latest events may be missing";
        }
        return history;
      }
      error = probe.error();
    } else {
      error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    sqlite3_close(db);
  }
  return nullptr;
}

std::unique_ptr<SqliteServiceHistory> SqliteServiceHistory::anotherConnection(
    std::string& error) const {
  const char* file = sqlite3_db_filename(db_, "main");
  sqlite3* db = nullptr;
  // The file was made and checked by this one: no creating, no checking again.
  const int rc = sqlite3_open_v2(file == nullptr ? "" : file, &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  configure(db);
  if (!exec(db, "PRAGMA foreign_keys = ON", error)) {
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<SqliteServiceHistory>(new SqliteServiceHistory(db));
}

SqliteServiceHistory::Opening SqliteServiceHistory::open(const std::filesystem::path& file,
                                                         std::string_view today) {
  Opening opening;
  std::error_code folderError;
  std::filesystem::create_directories(file.parent_path(), folderError);
  if (folderError) {
    opening.problem = file.parent_path().string() + " cannot be made: " + folderError.message();
    return opening;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      opening.problem = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      return opening;
    }
    configure(db);
    std::string error;
    const Health health = prepare(db, error);
    if (health == Health::Good) {
      if (!opening.setAside.empty()) {
        opening.carriedOver = carryOver(file.parent_path() / opening.setAside, db);
      }
      opening.history.reset(new SqliteServiceHistory(db));
      return opening;
    }
    sqlite3_close(db);
    if (health == Health::Unusable || attempt > 0) {
      opening.problem = error;
      return opening;
    }
    // Damaged: kept aside with its log, whole, and a new history started.
    const std::filesystem::path aside = asideName(file, today);
    std::error_code moved;
    std::filesystem::rename(file, aside, moved);
    if (moved) {
      opening.problem = error + "; it could not be set aside: " + moved.message();
      return opening;
    }
    for (const char* companion : {"-wal", "-shm"}) {
      const std::filesystem::path part = file.string() + companion;
      std::error_code ignored;
      if (std::filesystem::exists(part)) {
        std::filesystem::rename(part, aside.string() + companion, ignored);
      }
    }
    opening.setAside = aside.filename().string();
  }
  return opening;
}

SqliteServiceHistory::~SqliteServiceHistory() {
  // SQLite folds the log into the file only when the last connection closes; two programs
  // ending together each see the other and leave it. Folded here, the file alone holds every
  // event, so a copy of it (all a user takes to another machine) is whole. Passive: it never
  // waits for another program, so a lock held elsewhere cannot hold up the end.
  if (sqlite3_db_readonly(db_, "main") == 0) {
    std::string ignored;
    exec(db_, "PRAGMA wal_checkpoint(PASSIVE)", ignored);
  }
  sqlite3_close(db_);
}

std::int64_t SqliteServiceHistory::revision() {
  Statement version(db_, "PRAGMA data_version");
  const std::int64_t others = version.row() ? version.number(0) : 0;
  // Apart by far more than a run's own writes: the two never add up to the same number.
  return others * 1'000'000'000 + ownWrites_;
}

bool SqliteServiceHistory::record(const HistoryDevice& device, const HistoryEvent& event,
                                  std::string& error) {
  return write(device, event, event.utcMilliseconds, false, error);
}

bool SqliteServiceHistory::recordOrUpdate(const HistoryDevice& device, const HistoryEvent& event,
                                          std::int64_t seenUtcMs, std::string& error) {
  return write(device, event, seenUtcMs, true, error);
}

bool SqliteServiceHistory::write(const HistoryDevice& device, const HistoryEvent& event,
                                 std::int64_t seenUtcMs, bool update, std::string& error) {
  if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
  const std::optional<std::int64_t> id = deviceRow(db_, device, seenUtcMs);
  bool done = id.has_value();
  const std::string_view details = event.details.empty() ? std::string_view("{}") : event.details;
  bool updated = false;
  if (done && update) {
    // Its own session's row: two programs fed by one unit (a split line) may begin theirs at
    // the same millisecond. A row damaged into no JSON is no session's, not a failed write.
    Statement again(db_,
                    "UPDATE events SET summary = ?1, details = ?2 "
                    "WHERE device_id = ?3 AND kind = ?4 AND utc_ms = ?5 AND "
                    "coalesce(CASE WHEN json_valid(details) THEN json_extract(details, "
                    "'$.session') END, '') = coalesce(json_extract(?2, '$.session'), '')");
    done = again.bind(1, event.summary)
               .bind(2, details)
               .bind(3, *id)
               .bind(4, event.kind)
               .bind(5, event.utcMilliseconds)
               .run();
    updated = done && sqlite3_changes(db_) > 0;
  }
  if (done && !updated) {
    Statement add(db_,
                  "INSERT INTO events (device_id, utc_ms, kind, summary, details) "
                  "VALUES (?1, ?2, ?3, ?4, ?5)");
    done = add.bind(1, *id)
               .bind(2, event.utcMilliseconds)
               .bind(3, event.kind)
               .bind(4, event.summary)
               .bind(5, details)
               .run();
  }
  if (done && exec(db_, "COMMIT", error)) {
    ++ownWrites_;
    return true;
  }
  if (error.empty()) error = sqlite3_errmsg(db_);
  std::string ignored;
  exec(db_, "ROLLBACK", ignored);
  return false;
}

std::vector<HistoryDeviceRow> SqliteServiceHistory::devices() {
  Statement s(db_,
              "SELECT d.id, d.type, d.serial, d.port, d.first_seen_ms, d.last_seen_ms, "
              "(SELECT count(*) FROM events e WHERE e.device_id = d.id), "
              "(SELECT kind FROM events e WHERE e.device_id = d.id "
              " ORDER BY e.utc_ms DESC, e.id DESC LIMIT 1) "
              "FROM devices d ORDER BY d.last_seen_ms DESC, d.id DESC");
  std::vector<HistoryDeviceRow> rows;
  while (s.row()) {
    rows.push_back({s.number(0),
                    {s.text(1), s.text(2), s.text(3)},
                    s.number(4),
                    s.number(5),
                    s.number(6),
                    s.text(7)});
  }
  return rows;
}

std::vector<HistoryEvent> SqliteServiceHistory::events(std::int64_t deviceId) {
  Statement s(db_,
              "SELECT utc_ms, kind, summary, details FROM events WHERE device_id = ?1 "
              "ORDER BY utc_ms, id");
  s.bind(1, deviceId);
  std::vector<HistoryEvent> rows;
  while (s.row())
    rows.push_back({s.number(0), s.text(1), s.text(2), s.text(3)});
  return rows;
}

}  // namespace uhm
