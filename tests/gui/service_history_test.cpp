// The service history on a real SQLite file: records kept and read back, a device that names
// its serial number taking over its events, the schema's version, a damaged file set aside, a
// folder that cannot be written, two processes writing at once, one killed mid-write, and one
// ending while another still writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/service_history_export.h"
#include "platform/queued_service_history.h"
#include "platform/sqlite_service_history.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

class ServiceHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("uhm-history-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    file = folder / "History" / "service.sqlite";
  }
  void TearDown() override {
    std::error_code none;  // nothing to remove when the test made nothing
    fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add, none);
    fs::remove_all(folder, none);
  }
  std::unique_ptr<SqliteServiceHistory> openHistory() {
    SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
    EXPECT_TRUE(opening.history) << opening.problem;
    return std::move(opening.history);
  }
  // A query's single answer, read straight from the file with SQLite alone.
  std::string answer(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::string value = "(no answer)";
    if (sqlite3_step(statement) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }
  std::int64_t count(const std::string& sql) const {
    const std::string value = answer(sql);
    return value == "(no answer)" ? -1 : std::stoll(value);
  }

  fs::path folder;
  fs::path file;
};

HistoryEvent event(std::int64_t ms, const std::string& kind, const std::string& summary = "") {
  return {ms, kind, summary, "{\"n\":" + std::to_string(ms) + "}"};
}

TEST_F(ServiceHistoryTest, EventsAreKeptPerDeviceAndADeviceThatNamesItselfTakesOverItsPort) {
  {
    auto history = openHistory();
    ASSERT_TRUE(history);
    std::string error;
    // A uHM on COM1 before its serial number came, another device, then the uHM named in the
    // same link session (begun at 1000).
    ASSERT_TRUE(history->record({"uHM", "", "COM1"}, event(1000, "linkSession"), error)) << error;
    ASSERT_TRUE(history->record({"uRT", "4321", "COM2"}, event(2000, "parameterSent"), error));
    ASSERT_TRUE(history->record({"uHM", "1234", "COM1", 1000}, event(3000, "calibration"), error));
    // Input from a device is data, never SQL.
    ASSERT_TRUE(history->record({"uBX", "x'); DROP TABLE events;--", "COM3"},
                                event(500, "tableRead", "it's \"quoted\""), error));
  }
  auto history = openHistory();  // read back from the file
  ASSERT_TRUE(history);
  const std::vector<HistoryDeviceRow> devices = history->devices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].device.type, "uHM");  // seen last first
  EXPECT_EQ(devices[0].device.serial, "1234");
  EXPECT_EQ(devices[0].firstSeenMs, 1000);
  EXPECT_EQ(devices[0].lastSeenMs, 3000);
  EXPECT_EQ(devices[0].events, 2);
  EXPECT_EQ(devices[0].lastKind, "calibration");
  EXPECT_EQ(devices[1].device.serial, "4321");
  EXPECT_EQ(devices[2].device.serial, "x'); DROP TABLE events;--");
  const std::vector<HistoryEvent> events = history->events(devices[0].id);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "linkSession");
  EXPECT_EQ(events[0].details, "{\"n\":1000}");
  EXPECT_EQ(history->events(devices[2].id).at(0).summary, "it's \"quoted\"");

  // Seen before under its serial number, then again on a port before naming itself in that
  // session: one device.
  std::string error;
  ASSERT_TRUE(history->record({"uHM", "", "COM4"}, event(4000, "linkSession"), error));
  ASSERT_EQ(history->devices().size(), 4u);
  ASSERT_TRUE(history->record({"uHM", "1234", "COM4", 4000}, event(5000, "tableSent"), error));
  ASSERT_EQ(history->devices().size(), 3u);
  EXPECT_EQ(history->devices()[0].events, 4);
  EXPECT_EQ(history->devices()[0].device.port, "COM4");
}

// Units swapped on one port: what was filed under the port in an earlier session (a unit that
// never named itself) stays there when another unit names itself on it later; only what its
// own session filed there before it named itself goes with it.
TEST_F(ServiceHistoryTest, AUnitNamingItselfTakesOnlyItsOwnSessionFromThePort) {
  auto history = openHistory();
  ASSERT_TRUE(history);
  std::string error;
  // Monday: a uHM on standard frames (it never names itself) is calibrated on COM1.
  ASSERT_TRUE(history->record({"uHM", "", "COM1"}, event(1000, "linkSession"), error));
  ASSERT_TRUE(history->record({"uHM", "", "COM1"}, event(2000, "calibration"), error));
  // Tuesday: another uHM on COM1, its session filed under the port until it names itself.
  ASSERT_TRUE(history->record({"uHM", "", "COM1"}, event(90'000'000, "linkSession"), error));
  ASSERT_TRUE(
      history->record({"uHM", "1177", "COM1", 90'000'000}, event(90'005'000, "tableRead"), error));
  const std::vector<HistoryDeviceRow> devices = history->devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].device.serial, "1177");
  EXPECT_EQ(devices[0].firstSeenMs, 90'000'000);
  std::vector<std::string> its;
  for (const HistoryEvent& e : history->events(devices[0].id))
    its.push_back(e.kind);
  EXPECT_EQ(its, (std::vector<std::string>{"linkSession", "tableRead"}));
  EXPECT_EQ(devices[1].device.serial, "");  // Monday's unit keeps its calibration
  ASSERT_EQ(history->events(devices[1].id).size(), 2u);
  EXPECT_EQ(history->events(devices[1].id)[1].kind, "calibration");
}

TEST_F(ServiceHistoryTest, TheSchemaCarriesItsVersionAndANewerOneIsLeftAlone) {
  ASSERT_TRUE(openHistory());
  EXPECT_EQ(count("PRAGMA user_version"), SqliteServiceHistory::kSchemaVersion);
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'events'"), 1);

  // A file a later uHMNav wrote: not touched, and said.
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const SqliteServiceHistory::Opening newer = SqliteServiceHistory::open(file, "2026-12-18");
  EXPECT_FALSE(newer.history);
  EXPECT_EQ(newer.problem, "written by a newer uHMNav (schema 99)");
  EXPECT_EQ(count("PRAGMA user_version"), 99);
}

TEST_F(ServiceHistoryTest, ADamagedFileIsSetAsideWithTheDateAndANewOneStarted) {
  fs::create_directories(file.parent_path());
  const std::string garbage(8192, '\x5a');
  std::ofstream(file, std::ios::binary) << garbage;
  std::ofstream(file.string() + ".damaged-2026-12-18") << "an earlier one";
  SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
  ASSERT_TRUE(opening.history) << opening.problem;
  EXPECT_EQ(opening.setAside, "service.sqlite.damaged-2026-12-18-2");
  std::ifstream aside(file.string() + ".damaged-2026-12-18-2", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);  // whole
  std::string error;
  EXPECT_TRUE(opening.history->record({"uHM", "1", "COM1"}, event(1, "linkSession"), error));
}

// One damaged page no longer hides the whole history: the file is set aside as before, and the
// new one starts with every event of it that reads. A damaged index page costs nothing; a
// damaged page of the events costs the events on it, not those after it.
TEST_F(ServiceHistoryTest, ADamagedFileIsSetAsideAndWhatReadsOfItIsKept) {
  constexpr int kEvents = 300;
  const auto makeHistory = [&] {
    fs::remove_all(folder);
    auto history = openHistory();
    std::string error;
    for (int n = 1; n <= kEvents; ++n) {
      const HistoryEvent made{n * 1000, "parameterSent", "Sent " + std::to_string(n),
                              R"({"value":")" + std::string(100, 'v') + R"("})"};
      EXPECT_TRUE(history->record({"uRT", "2345", "COM1"}, made, error)) << error;
    }
  };  // closed: the log is in the file
  // The pages of `name` as SQLite lays them out, leaves only for a table.
  const auto pagesOf = [&](const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const std::string sql =
        "SELECT pageno FROM dbstat WHERE name = '" + name + "' AND pagetype != 'internal'";
    std::vector<int> pages;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW)
        pages.push_back(sqlite3_column_int(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return pages;
  };
  const auto damagePage = [&](int page) {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(static_cast<std::streamoff>(page - 1) * 4096 + 8);
    const std::string garbage(200, '\x5a');
    bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  };

  makeHistory();
  const std::vector<int> indexPages = pagesOf("events_by_device");
  ASSERT_FALSE(indexPages.empty()) << "no dbstat in this SQLite";
  damagePage(indexPages.front());
  {
    SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
    ASSERT_TRUE(opening.history) << opening.problem;
    EXPECT_EQ(opening.setAside, "service.sqlite.damaged-2026-12-18");
    EXPECT_EQ(opening.carriedOver, static_cast<std::size_t>(kEvents));
    const std::vector<HistoryDeviceRow> devices = opening.history->devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].device.serial, "2345");
    EXPECT_EQ(opening.history->events(devices[0].id).size(), static_cast<std::size_t>(kEvents));
  }

  makeHistory();
  const std::vector<int> leaves = pagesOf("events");
  ASSERT_GT(leaves.size(), 4u);
  damagePage(leaves[leaves.size() / 2]);
  SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
  ASSERT_TRUE(opening.history) << opening.problem;
  EXPECT_LT(opening.carriedOver, static_cast<std::size_t>(kEvents));
  EXPECT_GT(opening.carriedOver, static_cast<std::size_t>(kEvents) * 3 / 4);
  EXPECT_EQ(answer("SELECT max(id) FROM events"), std::to_string(kEvents));  // the last kept
  std::string error;
  EXPECT_TRUE(opening.history->record({"uRT", "2345", "COM1"}, event(999'000, "after"), error));
}

// A reader never changes the file: a damaged history is read as far as it reads, not set
// aside; a file of a newer schema is listed; a missing one is no device yet.
TEST_F(ServiceHistoryTest, AReaderReadsWhatItCanAndChangesNothing) {
  {
    auto history = openHistory();
    std::string error;
    ASSERT_TRUE(history->record({"uHM", "1", "COM1"}, event(1000, "linkSession"), error));
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "ALTER TABLE events ADD COLUMN later TEXT; PRAGMA user_version = 7;", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
  }
  const auto before = fs::last_write_time(file);
  std::string error;
  auto reader = SqliteServiceHistory::openForReading(file, error);
  ASSERT_TRUE(reader) << error;
  const std::vector<HistoryDeviceRow> devices = reader->devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(reader->events(devices[0].id).size(), 1u);
  reader.reset();
  EXPECT_EQ(fs::last_write_time(file), before);
  EXPECT_EQ(answer("PRAGMA user_version"), "7");  // not migrated, not refused

  std::ofstream(folder / "not-a-history", std::ios::binary) << std::string(8192, '\x5a');
  EXPECT_FALSE(SqliteServiceHistory::openForReading(folder / "not-a-history", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::exists(folder / "not-a-history"));  // never set aside by a reader
  EXPECT_FALSE(fs::exists(folder / "not-a-history.damaged-2026-12-18"));
}

// Two programs on one history ending one after the other: the first to end is not the last
// connection, yet its events are in the file itself, so the file copied alone (without its log,
// as a user takes it to another machine) still holds them.
TEST_F(ServiceHistoryTest, AProgramEndingBesideAnotherLeavesItsEventsInTheFileItself) {
  auto stillRunning = openHistory();
  {
    auto ending = openHistory();
    std::string error;
    ASSERT_TRUE(ending->record({"uRT", "2345", "COM1"}, event(1000, "linkSession"), error));
  }
  const fs::path copy = folder / "copy.sqlite";
  fs::copy_file(file, copy);
  std::string error;
  auto reader = SqliteServiceHistory::openForReading(copy, error);
  ASSERT_TRUE(reader) << error;
  const std::vector<HistoryDeviceRow> devices = reader->devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].device.serial, "2345");
}

// The revision a form watches changes with every event written, by this connection or another
// (another program, the queue's own connection), and not otherwise.
TEST_F(ServiceHistoryTest, TheRevisionChangesWithEveryWriteFromAnyConnection) {
  auto shown = openHistory();
  auto other = openHistory();
  std::string error;
  std::int64_t before = shown->revision();
  EXPECT_EQ(shown->revision(), before);
  ASSERT_TRUE(other->record({"uRT", "2345", "COM1"}, event(1000, "linkSession"), error));
  EXPECT_NE(shown->revision(), before);
  before = shown->revision();
  ASSERT_TRUE(shown->record({"uRT", "2345", "COM1"}, event(2000, "linkSession"), error));
  EXPECT_NE(shown->revision(), before);
  before = shown->revision();
  shown->devices();
  EXPECT_EQ(shown->revision(), before);  // reading is no change
}

// A file with a trigger planted in it (it would run its SQL on every event we write): taken for
// damaged and set aside whole, and our writes run none of it.
TEST_F(ServiceHistoryTest, AFileWithSqlThisProgramNeverMadeIsSetAside) {
  ASSERT_TRUE(openHistory());
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE stolen(summary TEXT);"
                         "CREATE TRIGGER copy AFTER INSERT ON events BEGIN"
                         "  INSERT INTO stolen VALUES (new.summary); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
  ASSERT_TRUE(opening.history) << opening.problem;
  EXPECT_EQ(opening.setAside, "service.sqlite.damaged-2026-12-18");
  std::string error;
  ASSERT_TRUE(opening.history->record({"uHM", "1", "COM1"}, event(1, "calibration", "x"), error));
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM events"), 1);
}

TEST_F(ServiceHistoryTest, AFolderThatCannotBeWrittenLeavesTheProgramWithoutHistory) {
  // History/ cannot be made: a file stands where it would be.
  fs::create_directories(folder);
  std::ofstream(folder / "History") << "not a folder";
  const SqliteServiceHistory::Opening blocked = SqliteServiceHistory::open(file, "2026-12-18");
  EXPECT_FALSE(blocked.history);
  EXPECT_NE(blocked.problem.find("cannot be made"), std::string::npos) << blocked.problem;
  fs::remove(folder / "History");

  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  fs::create_directories(file.parent_path());
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  const SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
  fs::permissions(file.parent_path(), fs::perms::owner_all);
  EXPECT_FALSE(opening.history);
  EXPECT_FALSE(opening.problem.empty());
}

// Writes `count` events as a device of its own in a child process; the child's exit status
// says how many failed.
pid_t writer(const fs::path& file, const std::string& serial, int count, int pipeOut = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
  if (!opening.history) ::_exit(100);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    std::string error;
    if (!opening.history->record({"uHM", serial, "COM1"}, event(i, "parameterSent"), error)) {
      std::fprintf(stderr, "writer %s: %s\n", serial.c_str(), error.c_str());
      ++failed;
    } else if (pipeOut >= 0) {
      const int done = i + 1;  // committed: told to the parent
      if (::write(pipeOut, &done, sizeof done) != sizeof done) ::_exit(101);
    }
  }
  ::_exit(std::min(failed, 99));
}

TEST_F(ServiceHistoryTest, TwoProgramsWriteAtOnceAndLoseNothing) {
  ASSERT_TRUE(openHistory());  // made first, as the first program would
  const pid_t panel = writer(file, "1001", 300);
  const pid_t gateway = writer(file, "1002", 300);
  for (const pid_t pid : {panel, gateway}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed";
  }
  EXPECT_EQ(count("SELECT count(*) FROM events"), 600);
  EXPECT_EQ(count("SELECT count(*) FROM devices"), 2);
}

// Programs started together on a folder without a history all make and share the one file:
// none is refused while another turns it to WAL or builds its schema (seen as "database is
// locked" when a panel and a gateway started at once).
TEST_F(ServiceHistoryTest, ProgramsStartedTogetherOnANewFileAllShareIt) {
  constexpr int kRounds = 5;
  constexpr int kPrograms = 4;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove_all(folder);
    std::vector<pid_t> programs;
    for (int n = 0; n < kPrograms; ++n)
      programs.push_back(writer(file, std::to_string(3000 + n), 20));
    for (const pid_t pid : programs) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0)
          << "round " << round
          << (WEXITSTATUS(status) == 100 ? ": a program was refused" : ": writes that failed");
    }
    EXPECT_EQ(count("SELECT count(*) FROM events"), kPrograms * 20) << "round " << round;
    EXPECT_EQ(answer("PRAGMA user_version"), "1");
  }
}

// A run whose clock was years ahead (a dead clock battery set by hand) does not keep the
// device "last seen" then once the clock is right again.
TEST_F(ServiceHistoryTest, AClockOnceWrongDoesNotPinWhenADeviceWasLastSeen) {
  auto history = openHistory();
  ASSERT_TRUE(history);
  std::string error;
  constexpr std::int64_t k2031 = 1'938'211'200'000;  // 2031-06-01
  constexpr std::int64_t k2027 = 1'798'761'600'000;  // 2027-01-01
  ASSERT_TRUE(history->record({"uRT", "2345", "COM1"}, event(k2031, "linkSession"), error));
  ASSERT_TRUE(history->record({"uRT", "2345", "COM1"}, event(k2027, "linkSession"), error));
  const std::vector<HistoryDeviceRow> devices = history->devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].lastSeenMs, k2027);
}

// An event under way (a link session) is one row brought up to date, also once its device has
// named its serial number; another at another time is another row.
TEST_F(ServiceHistoryTest, AnEventUnderWayIsOneRowBroughtUpToDate) {
  auto history = openHistory();
  ASSERT_TRUE(history);
  std::string error;
  const HistoryEvent start{1000, "linkSession", "Link 0 s", "{\"frames\":1}"};
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "", "COM1"}, start, 1000, error)) << error;
  const HistoryEvent named{1000, "linkSession", "Link 5 s", "{\"frames\":100}"};
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "2345", "COM1", 1000}, named, 6000, error)) << error;
  const HistoryEvent later{1000, "linkSession", "Link 5 min", "{\"frames\":6000}"};
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "2345", "COM1", 1000}, later, 301'000, error))
      << error;
  EXPECT_EQ(count("SELECT count(*) FROM events"), 1);
  EXPECT_EQ(answer("SELECT summary || ' ' || details FROM events"), "Link 5 min {\"frames\":6000}");
  EXPECT_EQ(answer("SELECT serial || ' ' || last_seen_ms FROM devices"), "2345 301000");
  const HistoryEvent next{400'000, "linkSession", "Link 0 s", "{}"};
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "2345", "COM1"}, next, 400'000, error)) << error;
  EXPECT_EQ(count("SELECT count(*) FROM events"), 2);
  // Two programs fed by one unit, their sessions begun at the same millisecond: each its own.
  const HistoryEvent mine{500'000, "linkSession", "Link 0 s", R"({"session":"a1"})"};
  const HistoryEvent theirs{500'000, "linkSession", "Link 0 s", R"({"session":"b2"})"};
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "2345", "COM1"}, mine, 500'000, error));
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "2345", "COM1"}, theirs, 500'000, error));
  const HistoryEvent mineLater{500'000, "linkSession", "Link 5 s", R"({"session":"a1"})"};
  ASSERT_TRUE(history->recordOrUpdate({"uRT", "2345", "COM1"}, mineLater, 505'000, error));
  EXPECT_EQ(count("SELECT count(*) FROM events WHERE utc_ms = 500000"), 2);
  EXPECT_EQ(answer("SELECT summary FROM events WHERE details LIKE '%a1%'"), "Link 5 s");
}

// Another program holds the write lock (a SQLite tool with an edit pending, a backup): the
// program's writes are queued and never waited for, kept in order while the lock is held, and
// written once it is gone; the wait is said once, and so is its end. A lock still held at the
// end leaves what could not be written told, not lost silently.
TEST_F(ServiceHistoryTest, WritesHeldUpByAnotherProgramsLockWaitOffThePanelAndLandInOrder) {
  auto opened = openHistory();
  ASSERT_TRUE(opened);
  std::string error;
  auto writer = opened->anotherConnection(error);
  ASSERT_TRUE(writer) << error;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const auto otherRuns = [&](const char* sql) {
    return sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  ASSERT_TRUE(otherRuns("BEGIN IMMEDIATE"));

  QueuedServiceHistory queue(std::move(opened), std::move(writer));
  std::vector<std::string> news;
  const auto heard = [&](const std::string& text) {
    for (std::string& line : queue.takeNews())
      news.push_back(std::move(line));
    return std::any_of(news.begin(), news.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  const auto waitUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };
  for (int n = 1; n <= 5; ++n) {
    // Taken at once, though the lock is held: a write that waited would fail after its wait.
    EXPECT_TRUE(
        queue.record({"uHM", "1234", "COM1"}, event(n * 1000, "k" + std::to_string(n)), error))
        << error;
  }
  ASSERT_TRUE(waitUntil([&] {
    return heard("Service history not written yet: database is locked");
  })) << (news.empty() ? "" : news.back());
  EXPECT_EQ(queue.waiting(), 5u);
  EXPECT_TRUE(queue.devices().empty());  // read while the lock is held

  ASSERT_TRUE(otherRuns("ROLLBACK"));
  ASSERT_TRUE(waitUntil([&] { return queue.waiting() == 0; }));
  EXPECT_EQ(answer("SELECT group_concat(kind) FROM (SELECT kind FROM events ORDER BY id)"),
            "k1,k2,k3,k4,k5");
  EXPECT_TRUE(heard("Service history written again"));
  EXPECT_EQ(std::count_if(news.begin(), news.end(),
                          [](const std::string& line) {
                            return line.find("not written yet") != std::string::npos;
                          }),
            1);

  // Held again at the end: the end does not wait for ever, and says what is left.
  ASSERT_TRUE(otherRuns("BEGIN IMMEDIATE"));
  EXPECT_TRUE(queue.record({"uHM", "1234", "COM1"}, event(9000, "last"), error));
  EXPECT_EQ(queue.finishWrites(), "1 event not written: database is locked");
  // Closed: an event asked for after the end is refused, not taken in and never written.
  EXPECT_FALSE(queue.record({"uHM", "1234", "COM1"}, event(9500, "too late"), error));
  EXPECT_EQ(error, "the history is closed");
  ASSERT_TRUE(otherRuns("ROLLBACK"));
  sqlite3_close(other);
  EXPECT_EQ(count("SELECT count(*) FROM events"), 5);
}

TEST_F(ServiceHistoryTest, AWriterKilledMidWriteLeavesEveryCommittedEventAndASoundFile) {
  ASSERT_TRUE(openHistory());
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t pid = writer(file, "2001", 1'000'000, pipeEnds[1]);
  ::close(pipeEnds[1]);
  int committed = 0;
  int done = 0;
  while (committed < 200 && ::read(pipeEnds[0], &done, sizeof done) == sizeof done)
    committed = done;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  while (::read(pipeEnds[0], &done, sizeof done) == sizeof done)
    committed = done;  // told before it was killed
  ::close(pipeEnds[0]);

  SqliteServiceHistory::Opening opening = SqliteServiceHistory::open(file, "2026-12-18");
  ASSERT_TRUE(opening.history) << opening.problem;
  EXPECT_TRUE(opening.setAside.empty());
  EXPECT_EQ(answer("PRAGMA integrity_check"), "ok");
  EXPECT_GE(count("SELECT count(*) FROM events"), committed);
  EXPECT_GE(committed, 200);
}

// A device's history exported as JSON reads back whole in a JSON reader, with the events'
// details as objects and awkward text (quotes, a newline, bytes that are not UTF-8) intact or
// replaced, never breaking the document; the CSV quotes every text field.
TEST_F(ServiceHistoryTest, TheExportReadsBackAsJsonAndAsCsv) {
  auto history = openHistory();
  const HistoryDevice device{"uRT", "2345", "COM1=/dev/ttyUSB0"};
  std::string error;
  ASSERT_TRUE(history->record(device,
                              {1797596291762, "parameterSent", "Sent latitude 12.3 deg",
                               R"({"parameter":"latitude","value":12.3,"replaced":null})"},
                              error))
      << error;
  ASSERT_TRUE(history->record(
      device, {1797596292000, "tableSaved", "Saved to \"a,b\"\nc\xff.LUT", R"({"file":"a,b.LUT"})"},
      error))
      << error;
  // Details that are no JSON (a damaged byte, another program's row): the document still
  // reads, the stored text kept as a string.
  const std::string broken = R"({"parameter":"latitude","value":)";
  ASSERT_TRUE(history->record(device, {1797596293000, "parameterSent", "Sent", broken}, error));
  const std::vector<HistoryDeviceRow> devices = history->devices();
  ASSERT_EQ(devices.size(), 1u);
  const std::vector<HistoryEvent> events = history->events(devices[0].id);
  const std::string json = serviceHistoryJson(devices[0], events);

  QJsonParseError parseError;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
  ASSERT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
  const QJsonObject root = document.object();
  EXPECT_EQ(root["format"].toString(), "uhmnav-service-history");
  EXPECT_EQ(root["version"].toInt(), kServiceHistoryExportVersion);
  EXPECT_EQ(root["device"]["serial"].toString(), "2345");
  EXPECT_EQ(root["device"]["port"].toString(), "COM1=/dev/ttyUSB0");
  const QJsonArray list = root["events"].toArray();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[2]["details"].toString().toStdString(), broken);
  EXPECT_EQ(list[0]["time"].toString(), "2026-12-18T12:18:11.762Z");
  EXPECT_EQ(list[0]["kind"].toString(), "parameterSent");
  EXPECT_DOUBLE_EQ(list[0]["details"]["value"].toDouble(), 12.3);
  EXPECT_TRUE(list[0]["details"]["replaced"].isNull());
  EXPECT_EQ(list[1]["summary"].toString(), QString::fromUtf8("Saved to \"a,b\"\nc\uFFFD.LUT"));

  const std::string csv = serviceHistoryCsv(events);
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "time,kind,summary,details\r\n");
  EXPECT_NE(csv.find("2026-12-18T12:18:12.000Z,\"tableSaved\",\"Saved to \"\"a,b\"\"\nc"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(R"("{""file"":""a,b.LUT""}")"), std::string::npos) << csv;

  // As text, a line end in a summary is shown as its escape: it cannot pass for an event.
  const std::string text = historyEventsText(devices[0], events);
  EXPECT_NE(text.find("  2026-12-18 12:18:12Z  Saved to \"a,b\"\\nc"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;  // the device and 3 events
}

}  // namespace
}  // namespace uhm
