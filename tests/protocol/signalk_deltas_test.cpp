/*
 * Tests the JSON deltas that carry sensor readings, alarms and path descriptions to a Signal K
 * server. A reading, a group of paths and the set of paths given before go into
 * signalKValuesDelta; out come the JSON and the set of paths that now hold a value. That set
 * decides what must be withdrawn with null next time, so a vanished value is cleared once and then
 * left alone. Further tests cover number formatting under another locale, notifications, the size
 * limit on meta deltas and the source name.
 */
#include "protocol/signalk_deltas.h"

#include <gtest/gtest.h>

#include <limits>

#include "decimal_comma_locale.h"

namespace uhm {
namespace {

constexpr std::int64_t kTime = 1'797'338'096'789;  // 2026-12-15T12:34:56.789Z
// Holds the magnetic and the true heading together, which no reading in these tests gives at once,
// so that the lost link has to withdraw every path of the attitude group.
constexpr SignalKPaths kAllAttitudePaths = kSignalKHeadingMagnetic | kSignalKHeadingCompass |
                                           kSignalKHeadingTrue | kSignalKAttitude |
                                           kSignalKRateOfTurn | kSignalKHeaveAcceleration;

// Wraps the given values in the envelope expected around them. The timestamp is kTime written out
// and the source matches the readings below, so a change to either must be made here too.
std::string delta(std::string_view values) {
  return R"({"context":"vessels.self","updates":[{"$source":"uhmnav.uHM-1234",)"
         R"("timestamp":"2026-12-15T12:34:56.789Z","values":[)" +
         std::string(values) + "]}]}";
}

// The base reading, in degrees and degrees Celsius. The expected JSON has radians and kelvin:
// 123.45 × π / 180 = 2.154609, and 21.5 + 273.15 = 294.65. Heave goes through unchanged as 0.12.
SignalKReading uhmMagnetic() {
  SignalKReading r;
  r.utcMilliseconds = kTime;
  r.source = "uhmnav.uHM-1234";
  r.heading = 123.45;
  r.reference = SignalKReference::Magnetic;
  r.headingState = "magnetic";
  r.compassHeading = 120.0;
  r.pitch = -5.2;
  r.roll = 3.4;
  r.rateOfTurn = 6.0;
  r.heave = 0.12;
  r.temperature = 21.5;
  return r;
}

// What each state of the sensor becomes: the path by the heading's reference, the SI units,
// and null for what was given before and is no longer.
TEST(SignalKDeltasTest, EachStateGoesUnderItsPathsInSiUnits) {
  const SignalKReading magnetic = uhmMagnetic();
  SignalKReading nsg = magnetic;
  nsg.reference = SignalKReference::True;
  nsg.headingState = "nsg";
  // The compass heading and heave were given before in this case, so losing them must produce null
  // and not just leave their paths out.
  nsg.compassHeading.reset();
  nsg.heave.reset();
  nsg.rateOfTurn = -2.5;
  SignalKReading freeGyro;  // a uRT alone, unslaved: a heading with no north
  freeGyro.utcMilliseconds = kTime;
  freeGyro.source = "uhmnav.uHM-1234";
  freeGyro.heading = 45.0;
  // Without a reference the heading appears only as the attitude's yaw, 45° = 0.785398, and under
  // neither the magnetic nor the true heading path.
  freeGyro.reference = SignalKReference::Unreferenced;
  freeGyro.headingState = "freeGyro";
  SignalKReading lost;  // frames stopped: nothing
  lost.utcMilliseconds = kTime;
  lost.source = "uhmnav.uHM-1234";
  SignalKReading aroundNorth = freeGyro;  // 359.99999° is north, and -0.5° is 359.5°
  aroundNorth.reference = SignalKReference::Magnetic;
  // Plain conversion to six decimals would give 6.283185, a full turn; the expected 0.000000 shows
  // that a heading this close to north is brought round to zero.
  aroundNorth.heading = 359.99999;
  aroundNorth.compassHeading = -0.5;
  SignalKReading notANumber = freeGyro;  // a value that is not one is left out, never NaN
  notANumber.heading.reset();
  // The bad pitch is dropped from the attitude object, which still goes out with roll alone. The
  // infinite heave counts as missing, and since this case says heave was given before, it is
  // withdrawn with null.
  notANumber.pitch = std::numeric_limits<double>::quiet_NaN();
  notANumber.roll = 0.5;
  notANumber.heave = std::numeric_limits<double>::infinity();

  const struct {
    const char* name;
    SignalKReading reading;
    SignalKGroup group;
    // The paths the server holds a value for, as a set of bits. A missing value becomes null if
    // its bit is set here and is left out if it is not.
    SignalKPaths givenBefore;
    std::string json;  // empty: nothing to send
    // The paths holding a value after this delta. Withdrawn ones are no longer among them: the
    // lost link starts with all the attitude paths and ends with 0, and 0 as givenBefore then
    // yields no JSON.
    SignalKPaths given;
  } cases[] = {
      {"uHM magnetic", magnetic, SignalKGroup::Attitude, 0,
       delta(R"({"path":"navigation.headingMagnetic","value":2.154609},)"
             R"({"path":"navigation.headingCompass","value":2.094395},)"
             R"({"path":"navigation.attitude","value":)"
             R"({"roll":0.059341,"pitch":-0.090757,"yaw":2.154609}},)"
             R"({"path":"navigation.rateOfTurn","value":0.104720},)"
             R"({"path":"sensors.uhmnav.heaveAcceleration","value":0.12})"),
       kSignalKHeadingMagnetic | kSignalKHeadingCompass | kSignalKAttitude | kSignalKRateOfTurn |
           kSignalKHeaveAcceleration},
      {"uHM magnetic, slow", magnetic, SignalKGroup::Slow, 0,
       delta(R"({"path":"sensors.uhmnav.temperature","value":294.65},)"
             R"({"path":"sensors.uhmnav.headingState","value":"magnetic"})"),
       kSignalKTemperature | kSignalKHeadingState},
      {"magnetic became NSG", nsg, SignalKGroup::Attitude,
       kSignalKHeadingMagnetic | kSignalKHeadingCompass | kSignalKAttitude | kSignalKRateOfTurn |
           kSignalKHeaveAcceleration,
       delta(R"({"path":"navigation.headingMagnetic","value":null},)"
             R"({"path":"navigation.headingCompass","value":null},)"
             R"({"path":"navigation.headingTrue","value":2.154609},)"
             R"({"path":"navigation.attitude","value":)"
             R"({"roll":0.059341,"pitch":-0.090757,"yaw":2.154609}},)"
             R"({"path":"navigation.rateOfTurn","value":-0.043633},)"
             R"({"path":"sensors.uhmnav.heaveAcceleration","value":null})"),
       kSignalKHeadingTrue | kSignalKAttitude | kSignalKRateOfTurn},
      {"free gyro", freeGyro, SignalKGroup::Attitude, 0,
       delta(R"({"path":"navigation.attitude","value":{"yaw":0.785398}})"), kSignalKAttitude},
      {"link lost", lost, SignalKGroup::Attitude, kAllAttitudePaths,
       delta(R"({"path":"navigation.headingMagnetic","value":null},)"
             R"({"path":"navigation.headingCompass","value":null},)"
             R"({"path":"navigation.headingTrue","value":null},)"
             R"({"path":"navigation.attitude","value":null},)"
             R"({"path":"navigation.rateOfTurn","value":null},)"
             R"({"path":"sensors.uhmnav.heaveAcceleration","value":null})"),
       0},
      {"link lost, slow", lost, SignalKGroup::Slow, kSignalKTemperature,
       delta(R"({"path":"sensors.uhmnav.temperature","value":null})"), 0},
      {"still lost: nothing again", lost, SignalKGroup::Attitude, 0, "", 0},
      {"around north", aroundNorth, SignalKGroup::Attitude, 0,
       delta(R"({"path":"navigation.headingMagnetic","value":0.000000},)"
             R"({"path":"navigation.headingCompass","value":6.274459},)"
             R"({"path":"navigation.attitude","value":{"yaw":0.000000}})"),
       kSignalKHeadingMagnetic | kSignalKHeadingCompass | kSignalKAttitude},
      {"not a number", notANumber, SignalKGroup::Attitude, kSignalKHeaveAcceleration,
       delta(R"({"path":"navigation.attitude","value":{"roll":0.008727}},)"
             R"({"path":"sensors.uhmnav.heaveAcceleration","value":null})"),
       kSignalKAttitude},
  };
  for (const auto& c : cases) {
    const SignalKDelta d = signalKValuesDelta(c.reading, c.group, c.givenBefore);
    EXPECT_EQ(d.json, c.json) << c.name;
    EXPECT_EQ(d.given, c.given) << c.name;
  }
}

TEST(SignalKDeltasTest, NumbersKeepTheirPointInADecimalCommaLocale) {
  // Declared outside the block so that the text is made while the locale object lives and examined
  // after it is gone.
  std::string json;
  {
    const test::DecimalCommaLocale german;
    ASSERT_TRUE(german.made()) << "localedef (Debian's locales package) is needed";
    ASSERT_TRUE(german.took());
    json = signalKValuesDelta(uhmMagnetic(), SignalKGroup::Attitude, 0).json +
           signalKValuesDelta(uhmMagnetic(), SignalKGroup::Slow, 0).json;
  }
  // Both groups are checked because their numbers have different decimals: six for the heading in
  // radians, two for the temperature.
  EXPECT_NE(json.find(R"("value":2.154609})"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("value":294.65})"), std::string::npos) << json;
  // Finding the right form once does not rule out a comma elsewhere; the same heading also appears
  // as yaw.
  EXPECT_EQ(json.find("2,15"), std::string::npos) << json;
}

// Raised: seen and heard; accepted: still standing, as the panel holds it steady red, but
// silent; gone: normal, with no method.
TEST(SignalKDeltasTest, AlarmsBecomeNotificationsThatFollowThePanel) {
  const SignalKNotification alarms[] = {
      {"pitchLimit", SignalKAlarmState::Raised, "Pitch Limit Alarm!"},
      {"uhmWater", SignalKAlarmState::Accepted, "uHM Water Alarm!"},
      {"rollLimit", SignalKAlarmState::Normal, "Roll Limit Alarm!"},
  };
  EXPECT_EQ(
      signalKNotificationsDelta(kTime, "uhmnav.uHM-1234", alarms),
      delta(R"({"path":"notifications.uhmnav.pitchLimit","value":)"
            R"({"state":"alarm","method":["visual","sound"],"message":"Pitch Limit Alarm!"}},)"
            R"({"path":"notifications.uhmnav.uhmWater","value":)"
            R"({"state":"alarm","method":["visual"],"message":"uHM Water Alarm!"}},)"
            R"({"path":"notifications.uhmnav.rollLimit","value":)"
            R"({"state":"normal","method":[],"message":"Roll Limit Alarm!"}})"));
  // No alarms give an empty string, not an envelope with an empty list of values.
  EXPECT_EQ(signalKNotificationsDelta(kTime, "uhmnav.uHM-1234", {}), "");
}

// Every path's meta, each delta short enough for a server's TCP input (2048) and one frame.
TEST(SignalKDeltasTest, TheMetaNamesEveryPathWithinTheLengthAServerTakes) {
  // The second, much smaller limit forces the descriptions to be split over several deltas; the
  // same checks must hold for both limits.
  for (const std::size_t most : {kSignalKMostDeltaBytes, std::size_t{400}}) {
    const std::vector<std::string> deltas = signalKMetaDeltas(kTime, "uhmnav.uHM-1234", most);
    ASSERT_FALSE(deltas.empty());
    std::string all;
    for (const std::string& d : deltas) {
      EXPECT_LE(d.size(), most) << d;
      // rfind with position 0 can match only at the very start, so this is a prefix test: each
      // part of a split must be a complete delta with its own envelope.
      EXPECT_EQ(d.rfind(R"({"context":"vessels.self","updates":[{"$source":"uhmnav.uHM-1234",)"
                        R"("timestamp":"2026-12-15T12:34:56.789Z","meta":[{"path":)",
                        0),
                0u)
          << d;
      // Joined together because a split may put a path's description in any of the deltas.
      all += d;
    }
    for (const SignalKPathInfo& info : signalKPathTable()) {
      EXPECT_NE(all.find(R"({"path":")" + std::string(info.path) + R"(","value":{)"),
                std::string::npos)
          << info.path;
    }
    EXPECT_NE(all.find(R"("units":"rad/s","displayName":"Rate of turn")"), std::string::npos);
    EXPECT_NE(all.find(R"("units":"K","displayName":"Sensor temperature")"), std::string::npos);
  }
  EXPECT_GT(signalKMetaDeltas(kTime, "s", 400).size(), 1u);  // split where it must be
}

TEST(SignalKDeltasTest, TheSourceNamesTheDeviceInTheCharactersASourceMayHold) {
  EXPECT_EQ(signalKSource("uHM", 1234), "uhmnav.uHM-1234");
  EXPECT_EQ(signalKSource("uRT", std::nullopt), "uhmnav.uRT");
  EXPECT_EQ(signalKSource("uHM", -1), "uhmnav.uHM");  // the uHM's "not known"
  EXPECT_EQ(signalKSource("", std::nullopt), "uhmnav");
  // The blank, the slash and the quote each become an underscore, so "u X/"1" turns into u_X__1,
  // with two underscores in a row.
  EXPECT_EQ(signalKSource("u X/\"1", 7), "uhmnav.u_X__1-7");
}

}  // namespace
}  // namespace uhm
