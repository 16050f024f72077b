// The data forms, driven as a user drives them: "Show Data" on the main window, frames through
// the receiver, the forms' own Close buttons.
#include "maintenance/data_forms.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/after_good_frame.h"
#include "app/startup.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "maintenance/data_form_controls.h"
#include "maintenance/data_form_text.h"
#include "protocol/byte_order.h"
#include "protocol/frame_types.h"
#include "test_app.h"

namespace uhm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::SensorPacket;

// Checks the data forms end to end: frames built byte by byte go through the sensor port and
// dispatcher into the app's NavState, and the resulting texts, lamp pictures and colours are read
// back by form and control id. The text functions are first checked alone against fixed strings.
// The form tests share a fixture that starts the app and opens the link. A frame has to arrive
// before Show Data is clicked, because its source decides which form opens. State and boxes carry
// over between frames, so the order of frames inside a test matters.
constexpr std::uint8_t kFromUmk = 0x10;
// Source bits in the flags byte. A sensor frame with none of the three set, such as flags 0x05,
// opens the uRT form; 0x10 opens the uMK form, and 0x20 or 0x40 the uBX form.
constexpr std::uint8_t kFromUbxFirst = 0x20;
constexpr std::uint8_t kFromUbxSecond = 0x40;

// ---------------------------------------------------------------- value texts

TEST(DataFormTextTest, EachFormatWritesTheDevicesUnits) {
  // The functions run while the table is being built, so the loop below only compares finished
  // strings.
  struct Case {
    std::string text;
    std::string expected;
  };
  // Firmware numbers carry the letter in the last digit: 2051 splits into 205, written 2.05, and
  // 1, written "a". Push counts are divided by about 13.89 to give degrees per hour: 139 gives
  // 10.0 and 181 gives 13.0. The sign conventions differ between quantities: a positive bias is
  // cw, but a positive magnetic error or slaving push is ccw, so the direction words cannot be
  // shared between these functions.
  const Case cases[] = {
      {firmwareText(2051), "a2.05"},
      {firmwareText(1234), "d1.23"},
      {firmwareText(1020), "`1.02"},  // a last digit 0 is the letter before "a"
      {durationText(59), "0h 59m"},
      {durationText(125), "2h 05m"},
      {durationText(1505), "25h 05m"},
      {latitudeText(-523), "52.3 S"},
      {latitudeText(505), "50.5 N"},
      {latitudeText(0), "0.0 N"},
      {biasText(-40), "0.4\u00B0 ccw"},
      {biasText(120), "1.2\u00B0 cw"},
      {biasText(0), "0.0\u00B0 cw"},
      {slavingRateText(300), "30.0 \u00B0/hr"},
      {magErrorText(250), "2.5\u00B0 ccw"},
      {magErrorText(-250), "2.5\u00B0 cw"},
      {magErrorText(0), "0.0\u00B0 cw"},
      {slavingPushText(139), "10.0\u00B0/hr ccw"},
      {slavingPushText(-139), "10.0\u00B0/hr cw"},
      {slavingPushText(0), "Slaving OFF"},
      {biasPushText(139), "10.0\u00B0/hr cw"},
      {biasPushText(-139), "10.0\u00B0/hr ccw"},
      {biasPushText(0), "-Off-"},
      {earthPushText(181), "13.0\u00B0/hr cw"},
      {earthPushText(0), "0.0\u00B0/hr ccw"},
      {measuredBiasText(87), "0.9\u00B0h cw"},
      {measuredBiasText(-87), "0.9\u00B0h ccw"},
      {threeDigitText(7), "007"},
      {threeDigitText(26), "026"},
      {scaledText(12345, 100.0, 1), "123.5"},
      {scaledText(-981, 100.0, 2), "-9.81"},
      {scaledText(235, 10.0, 2), "23.50"},
      {scaledText(7, 10.0, 1), "0.7"},
      {scaledText(-1, 1'000'000.0, 6), "-0.000001"},
      // The most negative count a double word can carry has no positive twin in 32 bits.
      {slavingPushText(INT32_MIN), "154606454.1\u00B0/hr cw"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, c.expected);
}

// ---------------------------------------------------------------- forms

Bytes uhmStandardFrame(std::uint16_t heading, std::int16_t pitch, std::int16_t roll,
                       std::int16_t heave, std::int16_t temperature, std::uint8_t flags,
                       std::uint16_t uncorrected) {
  // The payload order is heading, heave, pitch, roll, temperature, which is not the parameter
  // order. Values are little-endian, so heading 12345 (0x3039) is stored as 0x39, 0x30. The
  // one-byte flags at 10 push the uncorrected heading to the odd offset 11.
  Bytes payload(13, 0);
  std::span<std::uint8_t> p(payload);
  putU16le(p, 0, heading);
  // Signed values go in as their two's complement bits; the form has to read them back as signed,
  // so that -981 shows as "-981" and not 64555.
  putU16le(p, 2, static_cast<std::uint16_t>(heave));
  putU16le(p, 4, static_cast<std::uint16_t>(pitch));
  putU16le(p, 6, static_cast<std::uint16_t>(roll));
  putU16le(p, 8, static_cast<std::uint16_t>(temperature));
  p[10] = flags;
  putU16le(p, 11, uncorrected);
  return test::makeFrame(kUhmStandardData, payload);
}

// An extended uHM frame on its identity page (0) or its acceleration page (1).
Bytes uhmExtendedFrame(std::uint8_t page, std::uint16_t serialOrX, std::uint8_t mode = 0,
                       std::uint8_t rateSkip = 0, std::uint8_t firmware = 0) {
  // The first 12 bytes hold the heading, flags and page number; what bytes 12 onward mean depends
  // on the page. The same two bytes are the serial number on page 0 and the X acceleration on page
  // 1.
  Bytes payload(22, 0);
  std::span<std::uint8_t> p(payload);
  putU16le(p, 0, 9000);
  // Bit 0 only. With bit 2 clear the frame announces no uncorrected heading, so a test that needs
  // one builds its own payload.
  p[10] = 0x01;
  p[11] = page;
  putU16le(p, 12, serialOrX);
  p[14] = mode;
  p[15] = rateSkip;
  p[16] = firmware;
  return test::makeFrame(kUhmExtendedData, payload);
}

// Fixture for the form tests. Each test gets a fresh app, so serial number, link state and packet
// count start anew. The helpers act as the user and the sensor would, except that s() hands out
// the live state, which some tests change directly.
class DataFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The app has to be running before the link opens; the frames fed later arrive on that link.
    t.start();
    t.openSensorLink();
  }
  void receive(const Bytes& frame) {
    t.ports.feedSensor(frame);
    // An ASSERT in a helper returns from the helper only: after a rejected frame the test is
    // marked failed but carries on with its next line. It also forces the helper to return void.
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  }
  // The button is a toggle whose caption shows the next action, "Show Data" or "Hide Data".
  void showData() { t.kit.click(kMainForm, ShowDataButton); }
  std::string text(std::string_view form, int id) { return t.kit.text(form, id); }
  // Needs an open form that has this control, since the pointer is followed directly. Tests
  // therefore assert that a form exists before they read its lamps.
  std::string lamp(std::string_view form, int id) { return t.kit.control(form, id)->pictureName; }
  NavState& s() { return t.state(); }
  test::TestApp t;
};

TEST_F(DataFormsTest, UhmFormShowsTheWorkedStandardFrame) {
  // Raw counts and scaled texts stand in paired boxes: heading 12345 is also 123.5, pitch -52 is
  // -5.2, heave -981 is -9.81 and temperature 235 is 23.50. Flags 0x05 sets bits 0 and 2, and bit
  // 2 lets the uncorrected 12010 show as 120.1.
  receive(uhmStandardFrame(12345, -52, 7, -981, 235, 0x05, 12010));
  showData();
  ASSERT_TRUE(t.kit.formExists(kUhmDataForm));
  EXPECT_EQ(text(kMainForm, ShowDataButton), "Hide Data");
  const struct {
    int id;
    const char* text;
  } boxes[] = {
      {3001, "12345"}, {3002, "123.5"}, {3003, "-52"},           {3004, "-5.2"}, {3005, "7"},
      {3006, "0.7"},   {3007, "-981"},  {3008, "-9.81"},         {3009, "235"},  {3010, "23.50"},
      {8030, "120.1"}, {3018, "1"},     {3019, "version 3.00b"},
  };
  for (const auto& b : boxes)
    EXPECT_EQ(text(kUhmDataForm, b.id), b.text) << b.id;
  // b0 and b2 set: green; the others grey; the unused b6 and b7 never written.
  const char* lamps[] = {"%GRNLED", "%GRYLED", "%GRNLED", "%GRYLED",
                         "%GRYLED", "%GRYLED", "%GRYLED", "%GRYLED"};
  // Flag bit n has its lamp at id 3020 + n.
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(lamp(kUhmDataForm, 3020 + n), lamps[n]) << "b" << n;
  // The type lamps: 3028 is lit for a standard frame, 3029 for an extended one.
  EXPECT_EQ(lamp(kUhmDataForm, 3028), "%GRNLED");
  EXPECT_EQ(lamp(kUhmDataForm, 3029), "%GRYLED");

  // Same values, but flags 0x02: bit 1 lights red, not green, and with bit 2 clear the uncorrected
  // heading reads "OFF" although the frame still carries 12010. Box 3018 counts good frames, hence
  // "2".
  receive(uhmStandardFrame(12345, -52, 7, -981, 235, 0x02, 12010));
  EXPECT_EQ(lamp(kUhmDataForm, 3021), "%REDLED");
  EXPECT_EQ(lamp(kUhmDataForm, 3020), "%GRYLED");
  EXPECT_EQ(text(kUhmDataForm, 8030), "OFF");
  EXPECT_EQ(text(kUhmDataForm, 3018), "2");
}

TEST_F(DataFormsTest, UhmExtendedPagesFillIdentityAndAccelerationsAndSwapTheTypeLampsOnce) {
  // A standard frame comes first so that the type lamps start on the standard side and have
  // something to swap.
  receive(uhmStandardFrame(100, 0, 0, 0, 0, 0x01, 0));
  showData();
  // Firmware 112 is shown as 1.12, without the letter that the four-digit firmware numbers have.
  receive(uhmExtendedFrame(0, 1177, 3, 2, 112));
  EXPECT_EQ(text(kUhmDataForm, 3012), "1177");
  EXPECT_EQ(text(kUhmDataForm, 3013), "3");
  EXPECT_EQ(text(kUhmDataForm, 3014), "2");
  EXPECT_EQ(text(kUhmDataForm, 3015), "1.12");
  EXPECT_EQ(s().uhmSerialNumber, 1177);
  EXPECT_EQ(lamp(kUhmDataForm, 3028), "%GRYLED");
  EXPECT_EQ(lamp(kUhmDataForm, 3029), "%GRNLED");
  // Another extended frame does not write the type lamps again.
  t.kit.setPicture(kUhmDataForm, 3029, t.app->pictures.lamp(LampColour::Yellow));
  // -45 travels as 65491 in the unsigned parameter and must come out as -0.45.
  receive(uhmExtendedFrame(1, static_cast<std::uint16_t>(-45)));
  // The yellow planted by hand survives; a rewrite of the lamps would have put green back.
  EXPECT_EQ(lamp(kUhmDataForm, 3029), "%YELLED");
  EXPECT_EQ(text(kUhmDataForm, 3016), "-0.45");
  EXPECT_EQ(text(kUhmDataForm, 3012), "1177");  // kept from page 0
}

TEST_F(DataFormsTest, ClosingTheFormStopsItsWritingAndGivesShowDataBack) {
  receive(uhmStandardFrame(100, 0, 0, 0, 0, 0x01, 0));
  showData();
  // Control 3000 is the form's Close button. Closing must clear openDataForm as well as restore
  // the caption, or later frames would be written to a form that is gone.
  t.kit.click(kUhmDataForm, 3000);
  EXPECT_FALSE(t.kit.formExists(kUhmDataForm));
  EXPECT_EQ(s().openDataForm, DataForm::None);
  EXPECT_EQ(text(kMainForm, ShowDataButton), "Show Data");
  receive(uhmStandardFrame(200, 0, 0, 0, 0, 0x01, 0));  // no form to write: nothing throws
  // Opened again, it starts grey and empty and takes the next frame.
  showData();
  // The 200 arrived while no form was open, so opening fills the boxes from the kept state without
  // waiting for another frame.
  EXPECT_EQ(text(kUhmDataForm, 3001), "200");
  receive(uhmStandardFrame(300, 0, 0, 0, 0, 0x01, 0));
  EXPECT_EQ(text(kUhmDataForm, 3001), "300");
  EXPECT_EQ(lamp(kUhmDataForm, 3028), "%GRNLED");
}

// The uRT form from each page of a direct uRT's sensor frames.
TEST_F(DataFormsTest, UrtFormShowsEachPageInItsBoxes) {
  // One packet object serves the whole test. The fields set here stay the same in each frame,
  // while the loop below replaces the page fields.
  SensorPacket packet;
  packet.magnetic = 4550;
  packet.gyro = 4610;
  packet.status = 0x9F;
  packet.flags = 0x01 | 0x04;
  packet.accelX = -12;
  receive(packet.frame());
  showData();
  ASSERT_TRUE(t.kit.formExists(kUrtDataForm));

  // One page of a sensor frame and the boxes it fills. The two bytes, the double word and the four
  // words mean something different on each page.
  struct Page {
    std::uint8_t page, byteA, byteB;
    std::int32_t doubleWord;
    std::array<std::int16_t, 4> words;
    std::vector<std::pair<int, std::string>> boxes;
  };
  // On page 2, byte A holds two digits: 0x31 gives its low half, 1, to box 3225 and its high half,
  // 3, to 3226. Double words are minutes on page 2 (59 is "0h 59m"), millionths on pages 0 and 1
  // (1234567 is 1.234567) and push counts on pages 3 and 4. The bias 125 is exactly 1.25 and is
  // written 1.2.
  const Page pages[] = {
      {0,
       2,
       1,
       1234567,
       {2345, 0, -523, 1177},
       {{3223, "2345"},
        {3228, "52.3 S"},
        {3233, "1.234567"},
        {3212, "1177"},
        {3213, "2"},
        {3214, "1"}}},
      {1,
       2,
       1,
       -250000,
       {125, -40, 300, 215},
       {{3230, "1.2\u00B0 cw"},
        {3229, "0.4\u00B0 ccw"},
        {3232, "30.0 \u00B0/hr"},
        {3234, "-0.250000"},
        {3209, "215"},
        {3210, "21.5"}}},
      {2, 0x31, 4, 59, {0, 0, 0, 0}, {{3225, "1"}, {3226, "3"}, {3227, "4"}, {3231, "0h 59m"}}},
      {3,
       0,
       2,
       139,
       {2051, 87, 65, 120},
       {{3224, "a2.05"},
        {3239, "0.9\u00B0h cw"},
        {3240, "1h 05m"},
        {3235, "1.2\u00B0 ccw"},
        {3236, "10.0\u00B0/hr ccw"},
        {3241, "----"},
        {3242, "----"}}},
      {4,
       112,
       7,
       -139,
       {181, 0, 0, 1021},
       {{3215, "1.12"}, {3237, "10.0\u00B0/hr ccw"}, {3238, "13.0\u00B0/hr cw"}}},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(static_cast<int>(p.page));
    packet.page = p.page;
    packet.byteA = p.byteA;
    packet.byteB = p.byteB;
    // The packet field is unsigned; the cast keeps the bits, so -250000 comes back as -0.250000.
    packet.doubleWord = static_cast<std::uint32_t>(p.doubleWord);
    packet.words = p.words;
    receive(packet.frame());
    for (const auto& [id, expected] : p.boxes)
      EXPECT_EQ(text(kUrtDataForm, id), expected) << id;
  }
  // Page-independent fields on every frame; page fields kept from their page.
  EXPECT_EQ(text(kUrtDataForm, 3220), "4610");
  EXPECT_EQ(text(kUrtDataForm, 3221), "46.10");
  EXPECT_EQ(text(kUrtDataForm, 3201), "4550");
  EXPECT_EQ(text(kUrtDataForm, 3202), "45.5");
  // The gyro status byte is shown whole, in decimal: 0x9F is 159.
  EXPECT_EQ(text(kUrtDataForm, 3222), "159");
  EXPECT_EQ(text(kUrtDataForm, 3216), "-0.12");
  // Set by page 0 and still there after four frames of other pages: a frame must leave alone the
  // boxes its page does not carry.
  EXPECT_EQ(text(kUrtDataForm, 3223), "2345");
  EXPECT_EQ(s().uhmSerialNumber, 1177);
  EXPECT_EQ(lamp(kUrtDataForm, 3261), "%REDLED");  // uRT water ingress
  EXPECT_EQ(lamp(kUrtDataForm, 3251), "%GRYLED");
  EXPECT_EQ(lamp(kUrtDataForm, 3252), "%GRNLED");
  EXPECT_EQ(lamp(kUrtDataForm, 3266), "%GRNLED");  // user bias in use
  EXPECT_EQ(lamp(kUrtDataForm, 3267), "%GRYLED");
  EXPECT_EQ(lamp(kUrtDataForm, 3265), "%GRNLED");  // latitude set
  // Page 4 came later with byte B at 7, yet state 2 from page 3 still stands.
  EXPECT_EQ(lamp(kUrtDataForm, 3269), "%GRNLED");  // measurement 2: active, valid yellow
  EXPECT_EQ(lamp(kUrtDataForm, 3270), "%YELLED");
  EXPECT_EQ(lamp(kUrtDataForm, 3271), "%GRYLED");
}

// All bits on shows the colour of each lamp; a single bit on then shows that each lamp follows its
// own bit and goes grey again.
TEST_F(DataFormsTest, GyroStatusBitsLightTheirLampsInTheirColours) {
  SensorPacket packet;
  packet.status = 0xFF;
  receive(packet.frame());
  showData();
  // b0-b3 green in order, b4 3260, b5 3259 yellow, b6 3258 red, b7 3257 green.
  const std::pair<int, const char*> lit[] = {
      {3253, "%GRNLED"}, {3254, "%GRNLED"}, {3255, "%GRNLED"}, {3256, "%GRNLED"},
      {3260, "%GRNLED"}, {3259, "%YELLED"}, {3258, "%REDLED"}, {3257, "%GRNLED"},
  };
  for (const auto& [id, picture] : lit)
    EXPECT_EQ(lamp(kUrtDataForm, id), picture) << id;
  // Only bit 5 is set, so only 3259 may stay lit.
  packet.status = 0x20;
  receive(packet.frame());
  for (const auto& [id, picture] : lit)
    EXPECT_EQ(lamp(kUrtDataForm, id), id == 3259 ? "%YELLED" : "%GRYLED") << id;
}

TEST_F(DataFormsTest, LiveBiasLampsAndNsgBlockFollowTheirStates) {
  SensorPacket packet;
  packet.status = 0x9F;
  packet.nsg = 12345;
  receive(packet.frame());
  showData();
  // Page 3 carries both things tested here: byte B is the live bias state and byte A the NSG
  // reference.
  packet.page = 3;
  // The rows depend on their order. State 9 is not a known one and leaves the lamps as they were,
  // so its row repeats that of state 4 and must follow it.
  const struct {
    std::uint8_t state;
    const char *active, *valid, *stopped;
  } bias[] = {
      {0, "%GRYLED", "%GRYLED", "%GRYLED"}, {1, "%YELLED", "%GRYLED", "%GRYLED"},
      {2, "%GRNLED", "%YELLED", "%GRYLED"}, {3, "%GRYLED", "%GRNLED", "%GRNLED"},
      {4, "%GRYLED", "%YELLED", "%GRNLED"}, {9, "%GRYLED", "%YELLED", "%GRNLED"},  // kept
  };
  for (const auto& b : bias) {
    packet.byteB = b.state;
    receive(packet.frame());
    EXPECT_EQ(lamp(kUrtDataForm, 3269), b.active) << int{b.state};
    EXPECT_EQ(lamp(kUrtDataForm, 3270), b.valid) << int{b.state};
    EXPECT_EQ(lamp(kUrtDataForm, 3271), b.stopped) << int{b.state};
  }
  // The packet carries the NSG heading 12345 throughout, but it is shown, also as 123.45, only
  // with reference 2. References 0 and 1 replace both boxes with a text.
  const struct {
    std::uint8_t reference;
    const char *raw, *value, *lamp;
  } nsg[] = {
      {0, "----", "----", "%GRYLED"},
      {1, "Lost!", "Lost!", "%REDLED"},
      {2, "12345", "123.45", "%GRNLED"},
  };
  for (const auto& n : nsg) {
    packet.byteA = n.reference;
    receive(packet.frame());
    EXPECT_EQ(text(kUrtDataForm, 3241), n.raw);
    EXPECT_EQ(text(kUrtDataForm, 3242), n.value);
    EXPECT_EQ(lamp(kUrtDataForm, 3272), n.lamp);
  }
}

// Lamps 3263 and 3264 each serve two states, told apart by colour: free is yellow for Relative and
// green for FreeGyro, slaved is green for SlavedGyro and yellow for Nsg. The rate lamp 3268 lights
// for SlavedGyro alone.
TEST_F(DataFormsTest, HeadingStateLampsLightOneSourceAtATime) {
  SensorPacket packet;
  packet.status = 0x9F;
  receive(packet.frame());
  showData();
  const struct {
    HeadingState state;
    const char *mag, *free, *slaved, *rate;
  } cases[] = {
      {HeadingState::None, "%GRYLED", "%GRYLED", "%GRYLED", "%GRYLED"},
      {HeadingState::Magnetic, "%GRNLED", "%GRYLED", "%GRYLED", "%GRYLED"},
      {HeadingState::Relative, "%GRYLED", "%YELLED", "%GRYLED", "%GRYLED"},
      {HeadingState::FreeGyro, "%GRYLED", "%GRNLED", "%GRYLED", "%GRYLED"},
      {HeadingState::SlavedGyro, "%GRYLED", "%GRYLED", "%GRNLED", "%GRNLED"},
      {HeadingState::Nsg, "%GRYLED", "%GRYLED", "%YELLED", "%GRYLED"},
  };
  for (const auto& c : cases) {
    // The state is set by hand and the forms updated directly, because a received frame would work
    // out a heading state of its own and overwrite this one.
    s().headingState = c.state;
    updateDataForms(*t.app);  // as after the frame that set the state
    EXPECT_EQ(lamp(kUrtDataForm, 3262), c.mag);
    EXPECT_EQ(lamp(kUrtDataForm, 3263), c.free);
    EXPECT_EQ(lamp(kUrtDataForm, 3264), c.slaved);
    EXPECT_EQ(lamp(kUrtDataForm, 3268), c.rate);
  }
}

// The uMK form repeats the uRT form's gyro part under shifted ids. In the pairs checked here, text
// boxes move by 196 (3220 to 3416) and lamps by 185 (3253 to 3438), so the two kinds need separate
// offsets.
TEST_F(DataFormsTest, UmkFormShowsItsSensorAndTheShiftedGyroPart) {
  SensorPacket packet;
  packet.flags = kFromUmk | 0x04;
  packet.magnetic = 27000;
  packet.gyro = 27012;
  packet.status = 0x9F;
  packet.accelY = 33;
  receive(packet.frame());
  showData();
  ASSERT_TRUE(t.kit.formExists(kUmkDataForm));
  packet.page = 0;
  // The first word goes to 3419 and the fourth, the serial number, to 3413; the third, 505, is the
  // latitude 50.5 N.
  packet.words = {3456, 0, 505, 3456};
  receive(packet.frame());
  packet.page = 3;
  packet.doubleWord = 0;
  packet.words = {1021, 0, 0, 0};
  receive(packet.frame());
  EXPECT_EQ(text(kUmkDataForm, 3401), "27000");
  EXPECT_EQ(text(kUmkDataForm, 3402), "270.0");
  EXPECT_EQ(text(kUmkDataForm, 3412), "0.33");
  EXPECT_EQ(text(kUmkDataForm, 3413), "3456");
  EXPECT_EQ(text(kUmkDataForm, 3416), "27012");        // the uRT form's 3220
  EXPECT_EQ(text(kUmkDataForm, 3419), "3456");         // 3223
  EXPECT_EQ(text(kUmkDataForm, 3424), "50.5 N");       // 3228
  EXPECT_EQ(text(kUmkDataForm, 3420), "a1.02");        // 3224
  EXPECT_EQ(text(kUmkDataForm, 3432), "Slaving OFF");  // 3236
  // Three good frames so far: the one before Show Data and the two pages after it.
  EXPECT_EQ(text(kUmkDataForm, 3414), "3");
  EXPECT_EQ(text(kUmkDataForm, 3415), "version 3.00b");
  EXPECT_EQ(lamp(kUmkDataForm, 3437), "%GRNLED");
  EXPECT_EQ(lamp(kUmkDataForm, 3446), "%REDLED");  // water ingress, the uRT form's 3261
  EXPECT_EQ(lamp(kUmkDataForm, 3438), "%GRNLED");  // b0, the uRT form's 3253
}

TEST_F(DataFormsTest, LinkLossReddensTheValueFieldsAndRecoveryGreensThem) {
  receive(uhmStandardFrame(100, 0, 0, 0, 0, 0x01, 0));
  showData();
  // With no frame in between, 41 display ticks are enough to turn the link state to Lost.
  t.ticks(kDisplayTimer, 41);  // no frames: the link is lost
  EXPECT_EQ(s().linkState, LinkState::Lost);
  // Colour 4 is the red of a lost link and 10 the green of a live one.
  EXPECT_EQ(t.kit.control(kUhmDataForm, 3001)->foreground, 4);
  EXPECT_EQ(text(kUhmDataForm, 3001), "100");                   // texts stay
  EXPECT_NE(t.kit.control(kUhmDataForm, 3019)->foreground, 4);  // the version is no value
  receive(uhmStandardFrame(200, 0, 0, 0, 0, 0x01, 0));
  EXPECT_EQ(t.kit.control(kUhmDataForm, 3001)->foreground, 10);
  EXPECT_EQ(t.kit.control(kUhmDataForm, 3005)->background, 0);
  EXPECT_EQ(text(kUhmDataForm, 3001), "200");
  // Lost again: only the sensor's own value fields, 3001-3018, not the uncorrected heading.
  t.ticks(kDisplayTimer, 41);
  // Counting over all the form's controls also catches a field reddened by mistake, which checking
  // known ids would miss. Ids 3001 to 3018 make 18.
  int red = 0;
  for (const auto& [id, control] : t.kit.form(kUhmDataForm)->controls)
    red += control.foreground == 4 ? 1 : 0;
  EXPECT_EQ(red, 18);
  EXPECT_NE(t.kit.control(kUhmDataForm, 8030)->foreground, 4);
}

// The extended frame carries its uncorrected heading further on (bytes 23-24): shown while
// flag bit 2 says it is there, "OFF" otherwise.
TEST_F(DataFormsTest, TheExtendedFramesUncorrectedHeadingFollowsFlagBitTwo) {
  receive(uhmStandardFrame(100, 0, 0, 0, 0, 0x01, 0));
  showData();
  // Built here because uhmExtendedFrame fixes the flags at 0x01 and leaves the bytes from payload
  // offset 20 at zero.
  const auto extended = [](std::uint8_t flags) {
    Bytes payload(22, 0);
    std::span<std::uint8_t> p(payload);
    putU16le(p, 0, 9000);
    p[10] = flags;
    p[11] = 1;               // the acceleration page
    putU16le(p, 20, 12010);  // frame bytes 23-24
    return test::makeFrame(kUhmExtendedData, payload);
  };
  // 0x05 is bits 0 and 2. The next frame carries the same 12010 with bit 2 clear, so the flag
  // alone makes the difference.
  receive(extended(0x05));  // bit 2: the uncorrected heading is on
  EXPECT_EQ(text(kUhmDataForm, 8030), "120.1");
  receive(extended(0x01));
  EXPECT_EQ(text(kUhmDataForm, 8030), "OFF");
}

// The serial number names the correction-table files: it is learnt from its page whether or
// not a data form is open, and not from a uBX page with only an NSG behind it.
TEST_F(DataFormsTest, TheUhmSerialNumberIsLearntWithoutADataFormOpen) {
  // -1 stands for a serial number not yet learnt.
  ASSERT_EQ(s().uhmSerialNumber, -1);
  // Same number at the same offset as on the identity page; only the page byte tells the two
  // apart.
  receive(uhmExtendedFrame(1, 1177));  // the acceleration page: no serial
  EXPECT_EQ(s().uhmSerialNumber, -1);
  receive(uhmExtendedFrame(0, 1177));
  EXPECT_FALSE(t.kit.formExists(kUhmDataForm));
  EXPECT_EQ(s().uhmSerialNumber, 1177);

  SensorPacket packet;
  packet.status = 0x2F;
  packet.page = 0;
  packet.words = {0, 0, 0, 2345};
  receive(packet.frame());  // a uRT's page 0 carries its uHM's serial
  EXPECT_EQ(s().uhmSerialNumber, 2345);

  SensorPacket ubx;
  ubx.flags = kFromUbxFirst;
  ubx.page = 7;
  // The primary mode is the second word of status page 7. It has to arrive before page 0, because
  // it decides whether that page's serial number counts.
  ubx.words = {0, 3, 0, 0};  // primary mode 3: the NSG alone
  receive(ubx.frame());
  ubx.page = 0;
  ubx.words = {0, 0, 0, 999};
  receive(ubx.frame());
  // The 999 is ignored and the uRT's number is kept, not reset to -1.
  EXPECT_EQ(s().uhmSerialNumber, 2345);
  ubx.page = 7;
  ubx.words = {0, 0, 0, 0};  // mode 0: a uHM behind it
  receive(ubx.frame());
  ubx.page = 0;
  ubx.words = {0, 0, 0, 4321};
  receive(ubx.frame());
  EXPECT_EQ(s().uhmSerialNumber, 4321);
}

// ---------------------------------------------------------------- uBX forms

class UbxFormTest : public DataFormsTest {
 protected:
  // A uBX status page for `mode` with the given validity codes (0 absent, 1 present, 2 valid).
  void statusPage(int mode, std::uint8_t uhm, std::uint8_t gyro, std::int16_t nsg,
                  std::int16_t ascii = 255, std::uint32_t hours = 1505) {
    SensorPacket packet;
    packet.flags = kFromUbxFirst;
    packet.page = 7;
    packet.byteA = uhm;
    packet.byteB = gyro;
    // Despite the name, the value is in minutes: the default 1505 is shown as "25h 05m".
    packet.doubleWord = hours;
    // Word order on the status page: NSG validity, primary mode, a number shown as it is in box
    // 6109, and the ASCII output code, where 255 means disabled.
    packet.words = {nsg, static_cast<std::int16_t>(mode), 3, ascii};
    packet.nsg = 9050;
    receive(packet.frame());
  }
};

TEST_F(UbxFormTest, EachModeShowsItsTextWiringAndBlockLamps) {
  statusPage(0, 2, 0, 0);
  showData();
  ASSERT_TRUE(t.kit.formExists(kUbxDataForm));
  ASSERT_TRUE(t.kit.form(kUbxDataForm)->placedAt.has_value());
  EXPECT_EQ(t.kit.form(kUbxDataForm)->placedAt->x, 80);
  EXPECT_EQ(t.kit.form(kUbxDataForm)->placedAt->y, 320);
  // The loop sends validity 2 for uHM, gyro and NSG alike, so the rows differ by mode alone. A
  // block the mode does not use stays grey although its sensor is reported valid, as 6105 does in
  // modes 0 and 2.
  const struct {
    int mode;
    const char* text;
    const char *block4, *block5, *nsgLamp;
  } cases[] = {
      {0, "0 = uHM Only (no NSG)", "%GRYLED", "%GRNLED", "%GRYLED"},
      {1, "1 = uRT & uHM (no NSG)", "%GRNLED", "%GRNLED", "%GRYLED"},
      {2, "2 = uMK Only (no NSG)", "%GRYLED", "%GRNLED", "%GRYLED"},
      {3, "3 = NSG Only", "%GRNLED", "%GRYLED", "%GRNLED"},
      {4, "4 = NSG with uHM Backup", "%GRNLED", "%GRNLED", "%GRNLED"},
      {5, "5 = NSG with uRT/uHM Backup", "%GRNLED", "%GRNLED", "%GRNLED"},
      {6, "6 = NSG with uMK Backup", "%GRNLED", "%GRNLED", "%GRNLED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The unit's status page comes after the frame's heading work: its validities take
    // effect from the next frame.
    statusPage(c.mode, 2, 2, 2);
    statusPage(c.mode, 2, 2, 2);
    EXPECT_EQ(text(kUbxDataForm, 6108), c.text);
    EXPECT_EQ(lamp(kUbxDataForm, 6102), "%UBXPMODE" + std::to_string(c.mode));
    EXPECT_EQ(lamp(kUbxDataForm, 6105), c.block4);
    EXPECT_EQ(lamp(kUbxDataForm, 6106), c.block5);
    EXPECT_EQ(lamp(kUbxDataForm, 6103), "%GRNLED");
    // Mode 5's third block carries the NSG: green although the ASCII output is off.
    EXPECT_EQ(lamp(kUbxDataForm, 6104), c.mode == 5 ? "%GRNLED" : "%GRYLED");
    EXPECT_EQ(text(kUbxDataForm, 6110), "ASCII Output Disabled");
    EXPECT_EQ(text(kUbxDataForm, 6109), "3");
    EXPECT_EQ(text(kUbxDataForm, 6112), "25h 05m");
    EXPECT_EQ(text(kUbxDataForm, 6107), "Corvale Gyro Interface PCB");
    EXPECT_EQ(text(kUbxDataForm, 6114), "---");
  }
  EXPECT_EQ(text(kUbxDataForm, 6117), "90.50");
}

TEST_F(UbxFormTest, AnNsgThatIsNotValidKeepsItsHeadingAndTheAsciiLampItsColour) {
  // Sent twice because the validities of a status page take effect from the next frame.
  statusPage(5, 2, 2, 2, 2);
  statusPage(5, 2, 2, 2, 2);
  showData();
  EXPECT_EQ(text(kUbxDataForm, 6117), "90.50");
  statusPage(5, 2, 2, 1, 2);  // present, not valid
  EXPECT_EQ(lamp(kUbxDataForm, 6118), "%GRYLED");
  EXPECT_EQ(text(kUbxDataForm, 6117), "90.50");
  // Lamp 6104 does not go grey with the NSG lamp 6118: with ASCII code 2 it is yellow, and the
  // code itself is shown in 6110.
  EXPECT_EQ(lamp(kUbxDataForm, 6104), "%YELLED");
  EXPECT_EQ(text(kUbxDataForm, 6110), "2");
}

TEST_F(UbxFormTest, PageFourGivesFirmwareAndBoardSerialAndAModeChangeSwapsThePictureOnce) {
  statusPage(1, 2, 2, 0);
  showData();
  EXPECT_EQ(text(kUbxDataForm, 6111), "026");  // until the unit says
  SensorPacket page4;
  page4.flags = kFromUbxFirst;
  // Page 4 gives the board serial in byte B, padded to three digits (7 is "007"), and the firmware
  // in the fourth word. It carries no mode, so the picture stays as it was.
  page4.page = 4;
  page4.byteB = 7;
  page4.words = {0, 0, 0, 2051};
  receive(page4.frame());
  EXPECT_EQ(text(kUbxDataForm, 6111), "007");
  EXPECT_EQ(text(kUbxDataForm, 6113), "a2.05");
  EXPECT_EQ(lamp(kUbxDataForm, 6102), "%UBXPMODE1");
  statusPage(4, 2, 0, 2);
  EXPECT_EQ(lamp(kUbxDataForm, 6102), "%UBXPMODE4");
  // Further frames in mode 4 leave the picture alone.
  t.kit.setPicture(kUbxDataForm, 6102, t.app->pictures.ubxModes[0]);
  statusPage(4, 2, 0, 2);
  // The mode 0 picture planted by hand is still there. A rewrite on each frame would have brought
  // back that of mode 4.
  EXPECT_EQ(lamp(kUbxDataForm, 6102), "%UBXPMODE0");
}

TEST_F(UbxFormTest, TheSecondBoardIsNamedAndAModeOutsideTheTableChangesNothing) {
  SensorPacket second;
  // The source bit picks the board name in 6107; mode and status are read from the same places as
  // for the first board.
  second.flags = kFromUbxSecond;
  second.page = 7;
  second.byteA = 2;
  second.words = {0, 4, 3, 255};
  receive(second.frame());
  showData();
  EXPECT_EQ(text(kUbxDataForm, 6107), "Menhir/Quillon Heading Interface");
  EXPECT_EQ(text(kUbxDataForm, 6108), "4 = NSG with uHM Backup");
  // Kept as found, so the loop checks that the lamp does not change, whatever its colour was.
  const std::string block4 = lamp(kUbxDataForm, 6105);
  // The table covers modes 0 to 6: 7 is the first past its end, -1 lies before its start and 300
  // is far outside. Using any of them as an index would read beyond the table.
  for (const std::int16_t mode : {std::int16_t{7}, std::int16_t{-1}, std::int16_t{300}}) {
    SCOPED_TRACE(mode);
    second.words = {0, mode, 3, 255};
    // Sent twice so that an effect delayed to the next frame would show as well.
    receive(second.frame());
    receive(second.frame());
    EXPECT_EQ(text(kUbxDataForm, 6108), "4 = NSG with uHM Backup");
    EXPECT_EQ(lamp(kUbxDataForm, 6102), "%UBXPMODE4");
    EXPECT_EQ(lamp(kUbxDataForm, 6105), block4);
  }
}

// Behind a uBX in mode 0 the uHM's form is fed from the sensor frames (0xC8), not from uHM
// frames of its own.
TEST_F(UbxFormTest, TheUhmFormBehindAUbxIsFedFromSensorFrames) {
  statusPage(0, 2, 0, 0);
  // One click opens two forms here: the unit's own and that of the sensor behind it.
  showData();
  ASSERT_TRUE(t.kit.formExists(kUhmDataForm));
  SensorPacket packet;
  packet.flags = kFromUbxFirst;
  packet.magnetic = 12345;
  packet.pitch = -52;
  packet.roll = 7;
  packet.heave = -981;
  packet.page = 0;
  // On page 0, byte A is the uHM's mode (3013) and byte B its rate skip (3014), the same boxes
  // that its own extended frame fills.
  packet.byteA = 3;
  packet.byteB = 2;
  packet.words = {0, 0, 0, 1177};
  receive(packet.frame());
  EXPECT_EQ(text(kUhmDataForm, 3001), "12345");
  EXPECT_EQ(text(kUhmDataForm, 3002), "123.5");
  EXPECT_EQ(text(kUhmDataForm, 3004), "-5.2");
  EXPECT_EQ(text(kUhmDataForm, 3006), "0.7");
  EXPECT_EQ(text(kUhmDataForm, 3008), "-9.81");
  EXPECT_EQ(text(kUhmDataForm, 3012), "1177");
  EXPECT_EQ(text(kUhmDataForm, 3013), "3");
  EXPECT_EQ(text(kUhmDataForm, 3014), "2");
  packet.page = 1;
  packet.words = {0, 0, 0, 235};
  receive(packet.frame());
  EXPECT_EQ(text(kUhmDataForm, 3009), "235");
  // One decimal on this path, where the uHM's own standard frame shows the same 235 as "23.50".
  EXPECT_EQ(text(kUhmDataForm, 3010), "23.5");
  EXPECT_EQ(text(kUhmDataForm, 3012), "1177");  // kept from its page
}

TEST_F(UbxFormTest, WhileTheLinkIsDownOnlyThePortLampsChange) {
  statusPage(1, 2, 2, 0);
  showData();
  const std::string mode = text(kUbxDataForm, 6108);
  const struct {
    LinkState link;
    const char* topside;
  } cases[] = {{LinkState::Lost, "%YELLED"},
               {LinkState::Waiting, "%GRYLED"},
               {LinkState::OpenFailed, "%REDLED"}};
  for (const auto& c : cases) {
    s().linkState = c.link;
    // A count that the frames of this test cannot reach: if the form wrote its values while the
    // link is down, 999 would appear in 6115.
    s().goodPacketCount = 999;
    updateDataForms(*t.app);
    // Only the topside lamp tells the three link states apart; the other port lamps go grey in
    // each of them.
    EXPECT_EQ(lamp(kUbxDataForm, 6103), c.topside);
    for (const int id : {6104, 6105, 6106})
      EXPECT_EQ(lamp(kUbxDataForm, id), "%GRYLED");
    EXPECT_EQ(text(kUbxDataForm, 6108), mode);
    EXPECT_NE(text(kUbxDataForm, 6115), "999");
  }
}

TEST_F(UbxFormTest, TheModesFormShowsTheChosenWiringOnly) {
  statusPage(3, 0, 0, 2);
  showData();
  // Control 6101 opens the modes form, which only illustrates the wirings. Choosing one there must
  // change neither the unit's mode nor its form.
  t.kit.click(kUbxDataForm, 6101);
  ASSERT_TRUE(t.kit.formExists(kUbxModesForm));
  EXPECT_EQ(lamp(kUbxModesForm, 6209), "%UBXPMODE0");  // mode 0 whatever the unit's
  EXPECT_EQ(lamp(kUbxModesForm, 6202), "%GRNLED");
  t.kit.click(kUbxModesForm, 6216);
  EXPECT_EQ(lamp(kUbxModesForm, 6209), "%UBXPMODE6");
  // Lamp 6202 + k belongs to mode k, and choosing a mode must also put out the lamp of the one
  // before.
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(lamp(kUbxModesForm, 6202 + k), k == 6 ? "%GRNLED" : "%GRYLED") << k;
  EXPECT_EQ(lamp(kUbxDataForm, 6102), "%UBXPMODE3");
  EXPECT_EQ(s().ubxHeadingMode, 3);
  EXPECT_TRUE(t.ports.sensor().writes.empty());  // nothing goes to the unit
  // Closes the modes form alone; the unit's form underneath stays open.
  t.kit.click(kUbxModesForm, 6201);
  EXPECT_FALSE(t.kit.formExists(kUbxModesForm));
  EXPECT_TRUE(t.kit.formExists(kUbxDataForm));
}

TEST_F(UbxFormTest, TheSensorFormBehindTheUnitIsWrittenFromItsFrames) {
  // Mode 5 has a uRT behind the unit, so Show Data opens the uRT form beside the unit's own.
  statusPage(5, 2, 2, 0);
  showData();
  ASSERT_TRUE(t.kit.formExists(kUrtDataForm));
  SensorPacket packet;
  packet.flags = kFromUbxFirst;
  packet.status = 0x9F;
  packet.gyro = 18000;
  receive(packet.frame());
  EXPECT_EQ(text(kUrtDataForm, 3221), "180.00");
  // Both boxes show the same count of good frames and must agree after each frame.
  EXPECT_EQ(text(kUbxDataForm, 6115), text(kUrtDataForm, 3218));
  // Closing the unit's form leaves the sensor form working.
  t.kit.click(kUbxDataForm, 6100);
  packet.gyro = 18100;
  receive(packet.frame());
  EXPECT_EQ(text(kUrtDataForm, 3221), "181.00");
  // The caption goes back to "Show Data" only once the sensor form is closed too; here that form
  // is still open.
  EXPECT_EQ(text(kMainForm, ShowDataButton), "Hide Data");
}

}  // namespace
}  // namespace uhm
