// Session recordings: the file format read back as written, recordings cut or damaged
// anywhere, the recorder in the program (a full disk stops it and says so), and the simulator's
// replay timing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/after_good_frame.h"
#include "app/startup.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "formats/session_file.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "link/recording.h"
#include "platform/session_recorder.h"
#include "protocol/frame_types.h"
#include "replay.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The values written here are the ones the first reading test looks up again, so a change to port
// or baud must be made in both places.
SessionHeader sampleHeader() {
  SessionHeader header;
  header.set("program", "uhmnav version 3.00b");
  header.set("port", "/dev/ttyUSB0");
  header.set("baud", "19200");
  return header;
}

// Five records after the header, with payloads of 3, 5, 3, 1 and 0 bytes. The tests below depend
// on this order and these sizes. The last record checks two edges at once: an empty payload, and a
// time of 3,600,000 ms, which would not fit in 16 bits.
std::string sampleRecording() {
  std::string file = encodeHeader(sampleHeader());
  const SessionRecord records[] = {
      {kReceivedBytes, 0, {0xEF, 0xFE, 0xA0}}, {kReceivedBytes, 50, {1, 2, 3, 4, 5}},
      {kDataSourceNote, 51, {'u', 'H', 'M'}},  {'X', 60, {9}},  // a kind a newer program may write
      {kReceivedBytes, 3'600'000, {}},
  };
  for (const SessionRecord& record : records) {
    const Bytes bytes = encodeRecord(record);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

// Reads until next() gives no more records. That happens at a clean end and at damage alike, so
// the reader's error, fetched after the loop, is what tells the two apart; a caller that passes no
// pointer can't see the difference.
std::vector<SessionRecord> readAll(const std::string& file, std::string* error = nullptr) {
  std::istringstream in(file);
  SessionReader reader(in);
  std::vector<SessionRecord> records;
  while (auto record = reader.next())
    records.push_back(std::move(*record));
  if (error != nullptr) *error = reader.error();
  return records;
}

TEST(SessionFileTest, ARecordingReadsBackAsWritten) {
  const std::string file = sampleRecording();
  std::istringstream in(file);
  SessionReader reader(in);
  ASSERT_TRUE(reader.headerRead()) << reader.error();
  EXPECT_EQ(reader.header().get("port"), "/dev/ttyUSB0");
  EXPECT_EQ(reader.header().get("baud"), "19200");
  // A key that was not set reads as an empty value, not as a failure.
  EXPECT_EQ(reader.header().get("missing"), "");
  std::string error;
  const auto records = readAll(file, &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1].timeMillis, 50u);
  EXPECT_EQ(records[1].payload, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(records[2].kind, kDataSourceNote);
  // The unknown kind is handed on with its letter, not skipped or treated as damage, so the record
  // behind it is still found.
  EXPECT_EQ(records[3].kind, 'X');
  EXPECT_EQ(records[4].timeMillis, 3'600'000u);
  EXPECT_TRUE(records[4].payload.empty());
}

TEST(SessionFileTest, AValueCannotBreakTheHeader) {
  SessionHeader header;
  // The header is made of lines and ends at an empty one, so a line break kept inside a value
  // would start a line without a key. It comes back as a space.
  header.set("note", "two\nlines");
  std::istringstream in(encodeHeader(header));
  SessionReader reader(in);
  ASSERT_TRUE(reader.headerRead());
  EXPECT_EQ(reader.header().get("note"), "two lines");
}

// Cut at every byte, a recording plays every whole record before the cut and says where it
// stopped; cut between records it is a shorter recording.
TEST(SessionFileTest, ARecordingCutAnywherePlaysUpToTheCut) {
  const std::string file = sampleRecording();
  const std::size_t headerLength = encodeHeader(sampleHeader()).size();
  const auto whole = readAll(file);
  // Starts with nothing at all and ends one byte short of the full file. An ASSERT leaves the test
  // at the first bad cut, while the EXPECTs let the remaining cuts run.
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    std::string error;
    const auto records = readAll(file.substr(0, cut), &error);
    // Every record read is one of the whole recording's, in order.
    ASSERT_LE(records.size(), whole.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(records[i].payload, whole[i].payload) << "cut at " << cut;
    // Adds up where the records end. With payloads of 3 and 5 bytes, the first two ends are
    // headerLength + kRecordOverhead + 3 and headerLength + 2 * kRecordOverhead + 8. A cut right
    // behind the header counts as a boundary too: it is a valid recording without records.
    std::size_t end = headerLength;
    bool atBoundary = cut == headerLength;
    for (const SessionRecord& record : whole) {
      end += kRecordOverhead + record.payload.size();
      atBoundary = atBoundary || cut == end;
    }
    // A header cut at any byte must give an error. Behind the header an error is due exactly when
    // the cut falls inside a record, so a false alarm at a boundary fails as well.
    if (cut < headerLength) {
      EXPECT_NE(error, "") << "cut at " << cut;
    } else {
      EXPECT_EQ(error.empty(), atBoundary) << "cut at " << cut << ": " << error;
    }
  }
}

TEST(SessionFileTest, DamageIsFoundAndSaidWhere) {
  const std::string file = sampleRecording();
  const std::size_t headerLength = encodeHeader(sampleHeader()).size();
  // Each case gives the number of records that must still be read before the damage and a part of
  // the message, not its whole text.
  const struct {
    const char* what;
    std::string file;
    std::size_t recordsRead;
    std::string error;
  } cases[] = {
      {"another file", "PK\x03\x04 zip", 0, "not a session recording"},
      {"an empty file", "", 0, "not a session recording"},
      {"a header line without a key", std::string(kSessionMagic) + "\njust words\n\n", 0,
       "without \"key: value\""},
      {"a header without its end", std::string(kSessionMagic) + "\nport: x\n", 0,
       "cut short or damaged"},
      {"a flipped payload byte",
       [&] {
         // The first record takes kRecordOverhead + 3 bytes. In the second, 7 bytes stand before
         // the payload, and 2 more lead to its third byte. The payload changes while the length
         // stays right, so the record's own check has to notice. The error names the byte where
         // the bad record starts, not the flipped one.
         std::string damaged = file;
         damaged[headerLength + kRecordOverhead + 3 + 7 + 2] ^= 0x40;  // second record's data
         return damaged;
       }(),
       1,
       "stopped at byte " + std::to_string(headerLength + kRecordOverhead + 3) +
           ": a damaged record"},
      {"a length that runs past the end",
       [&] {
         // Bytes 5 and 6 of the first record hold its length. Both become 0xFF, which makes 65535
         // in either byte order, far more than the file has left, so not even the first record is
         // read.
         std::string damaged = file;
         damaged[headerLength + 5] = '\xFF';
         damaged[headerLength + 6] = '\xFF';
         return damaged;
       }(),
       0, "cut short"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto records = readAll(c.file, &error);
    EXPECT_EQ(records.size(), c.recordsRead) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// ---------------------------------------------------------------- the program's recorder

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown removes whole.
    folder = fs::temp_directory_path() / ("uhmnav-rec-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    t.app->recordPath = (folder / "session.rec").string();
    t.start();
    t.openSensorLink();
  }
  void TearDown() override { fs::remove_all(folder); }
  std::vector<std::string> statusLines() { return t.statusLines(); }
  // Reads the file from disk through the same reader as the format tests. It is called while the
  // recorder is still active, so it sees just what has reached the file without a stop.
  std::vector<SessionRecord> recorded() {
    std::ifstream in(t.app->recordPath, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    return readAll(whole.str());
  }
  fs::path folder;
  test::TestApp t;
};

TEST_F(RecorderTest, EveryByteReadIsRecordedWithTheDataSource) {
  startRecording(*t.app);
  ASSERT_TRUE(t.app->recorder.active());
  EXPECT_NE(statusLines().back().find(" Recording the sensor port to "), std::string::npos);
  Bytes stream = {0x00, 0x55};  // noise before the frame is recorded too
  test::append(stream, test::makeFrame(kUhmStandardData, {0x10, 0x27}));
  // All bytes are fed before the one receive call, so they must arrive as a single record with the
  // two noise bytes in front of the frame.
  t.ports.feedSensor(stream);
  ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  t.ticks(kSlowTimer, 2);  // phase A of the slow timer announces the uHM
  const auto records = recorded();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].kind, kReceivedBytes);
  EXPECT_EQ(records[0].payload, stream);
  EXPECT_EQ(records[1].kind, kDataSourceNote);
  EXPECT_EQ(std::string(records[1].payload.begin(), records[1].payload.end()), "uHM");
  // The closing line counts the bytes from the port. The three bytes of the uHM note are in the
  // file but not in that sum.
  stopRecording(*t.app);
  EXPECT_NE(statusLines().back().find(" Recording stopped: " + std::to_string(stream.size()) +
                                      " bytes in "),
            std::string::npos);
}

// The recording's start is the clock's, to its millisecond: a record 40 ms in is plotted 40 ms
// after it, not up to a second early.
TEST_F(RecorderTest, TheStartIsKeptToTheMillisecond) {
  t.clock.utcMs = 1'797'338'096'750;  // 2026-12-15T12:34:56.750Z
  startRecording(*t.app);
  ASSERT_TRUE(t.app->recorder.active());
  stopRecording(*t.app);
  std::ifstream in(t.app->recordPath, std::ios::binary);
  SessionReader reader(in);
  EXPECT_EQ(reader.header().get("start-utc"), "2026-12-15T12:34:56.750Z");
}

// A disk that fills up (here: a file-size limit on this test's process) stops the recording
// with one status line; the program goes on reading and decoding.
TEST_F(RecorderTest, AFullDiskStopsTheRecordingNotTheProgram) {
  startRecording(*t.app);
  ASSERT_TRUE(t.app->recorder.active());
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // A write past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // the write fails with an error instead, as on a full disk.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = before;
  // The limit is taken after the start, so the header is already in the file. Ten more bytes are
  // too few for the record of a frame.
  full.rlim_cur = static_cast<rlim_t>(fs::file_size(t.app->recordPath) + 10);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);

  // Counted before the two frames, so the check below can show that the failure adds one line and
  // the second frame does not repeat it.
  const std::size_t lines = statusLines().size();
  t.ports.feedSensor(test::makeFrame(kSensorData));
  const ReceiveResult first = receiveAndDispatch(*t.app);
  t.ports.feedSensor(test::makeFrame(kSensorData));
  const ReceiveResult second = receiveAndDispatch(*t.app);
  ::setrlimit(RLIMIT_FSIZE, &before);
  // The limit and the signal handling belong to the whole process. Both are put back before the
  // checks, because a failing ASSERT returns at once and later tests would inherit the limit.
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(first, kGoodFrame);
  EXPECT_EQ(second, kGoodFrame);
  EXPECT_FALSE(t.app->recorder.active());
  ASSERT_EQ(statusLines().size(), lines + 1);
  EXPECT_NE(statusLines().back().find(" Recording stopped: " + t.app->recordPath + ": "),
            std::string::npos);
  EXPECT_EQ(t.state().goodPacketCount, 2);
}

TEST(SessionRecorderTest, AFileThatCannotBeWrittenIsNotStarted) {
  SessionRecorder recorder;
  EXPECT_FALSE(recorder.start("/nonexistent-folder/session.rec", sampleHeader()));
  EXPECT_NE(recorder.error(), "");
  EXPECT_FALSE(recorder.active());
  // On Linux this device opens normally but refuses all data for lack of space. The start must
  // therefore see the header's write fail, not just the opening. Systems without the device skip
  // the check.
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(recorder.start("/dev/full", sampleHeader()));  // the header finds no room
  }
}

// ---------------------------------------------------------------- replay timing

fs::path writeRecording(const std::string& name, const std::vector<SessionRecord>& records) {
  // The stream closes when the function returns, so the file is complete before a replay opens it.
  // The caller has to remove it.
  const fs::path path = fs::temp_directory_path() / (name + std::to_string(::getpid()));
  std::ofstream out(path, std::ios::binary);
  out << encodeHeader(sampleHeader());
  for (const SessionRecord& record : records) {
    const Bytes bytes = encodeRecord(record);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  return path;
}

TEST(ReplayTest, RecordsComeDueAtTheirTimeScaledBySpeed) {
  const fs::path path = writeRecording("replay-", {{kReceivedBytes, 0, {1}},
                                                   {kDataSourceNote, 5, {'u', 'R', 'T'}},
                                                   {kReceivedBytes, 1000, {2}},
                                                   {kReceivedBytes, 2000, {3, 3}}});
  // A record's due time is its time less the starting point, divided by the speed. The one at 1000
  // ms comes at 0.1 s at speed 10 and at 2.0 s at speed 0.5. Starting from 1.0 it is due at once,
  // and the one at 0 is left out. Speed 0 stands apart and makes all due immediately.
  const struct {
    double speed;
    double from;
    std::vector<std::pair<double, std::size_t>> dueBy;  // time, chunks due up to it
  } cases[] = {
      {1.0, 0.0, {{0.0, 1}, {0.999, 1}, {1.0, 2}, {2.0, 3}}},
      {10.0, 0.0, {{0.0, 1}, {0.1, 2}, {0.2, 3}}},
      {0.5, 0.0, {{1.9, 1}, {2.0, 2}, {4.0, 3}}},
      {0.0, 0.0, {{0.0, 3}}},            // as fast as the line takes it
      {1.0, 1.0, {{0.0, 1}, {1.0, 2}}},  // from the first second on
  };
  for (const auto& c : cases) {
    sim::Replay replay({path.string(), c.speed, c.from, false});
    ASSERT_TRUE(replay.open()) << replay.error();
    std::size_t chunks = 0;
    for (const auto& [time, expected] : c.dueBy) {
      // due() returns just what has come due since the call before, so the sizes are added up. The
      // note at 5 ms is not sent and not counted: four records give three chunks. The large room
      // keeps the line from limiting anything here.
      chunks += replay.due(time, 1 << 20).size();
      EXPECT_EQ(chunks, expected) << "speed " << c.speed << " at " << time;
    }
    // A time far past the last record brings the replay to its end, whatever the speed.
    replay.due(1e9, 1 << 20);
    EXPECT_TRUE(replay.finished());
    EXPECT_EQ(replay.error(), "");
  }
  // Looping plays it again after its length.
  sim::Replay looping({path.string(), 1.0, 0.0, true});
  ASSERT_TRUE(looping.open());
  // The second round does not begin at the same instant as the last record: at 2.0 s there are
  // three chunks, and the first one again follows by 2.002 s.
  EXPECT_EQ(looping.due(2.0, 1 << 20).size(), 3u);
  EXPECT_EQ(looping.due(2.002, 1 << 20).size(), 1u);
  EXPECT_FALSE(looping.finished());
  // Room on the line limits how much goes at once, a whole record at a time.
  sim::Replay narrow({path.string(), 0.0, 0.0, false});
  ASSERT_TRUE(narrow.open());
  // Three calls with room for one byte bring one record each. The third holds two bytes and still
  // goes out, so a record larger than the room is not held back forever.
  EXPECT_EQ(narrow.due(0.0, 1).size(), 1u);
  EXPECT_EQ(narrow.due(0.0, 1).size(), 1u);
  EXPECT_EQ(narrow.due(0.0, 1).size(), 1u);
  fs::remove(path);
}

TEST(ReplayTest, ADamagedRecordingPlaysUpToTheDamageAndSaysWhere) {
  const fs::path path =
      writeRecording("replay-bad-", {{kReceivedBytes, 0, {1}}, {kReceivedBytes, 10, {2}}});
  // Takes one byte off the end, so the second record is incomplete while the header and the first
  // record stay whole. Opening therefore succeeds, and the damage shows in playing.
  fs::resize_file(path, fs::file_size(path) - 1);
  sim::Replay replay({path.string(), 0.0, 0.0, true});
  ASSERT_TRUE(replay.open());
  EXPECT_EQ(replay.due(0.0, 1 << 20).size(), 1u);
  EXPECT_TRUE(replay.finished());  // no loop over damage
  EXPECT_NE(replay.error().find("the last record is cut short"), std::string::npos);
  fs::remove(path);
  sim::Replay missing({"/nonexistent/replay.rec", 1.0, 0.0, false});
  EXPECT_FALSE(missing.open());
  EXPECT_NE(missing.error().find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace uhm
