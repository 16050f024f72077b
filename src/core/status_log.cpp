/*
 * Funnels timed and untimed lines into one append that numbers and bounds them.
 */
#include "core/status_log.h"

#include "text/date_time.h"

namespace uhm {

void StatusLog::add(std::string_view text) {
  append(StatusKind::Note, {}, text);
}

void StatusLog::addTimed(std::string_view text, StatusKind kind) {
  append(kind, formatTime(clock_.timeOfDay()), text);
}

void StatusLog::append(StatusKind kind, std::string time, std::string_view text) {
  // Numbers rise without gaps, which readSince needs to turn a number into an index.
  lines_.push_back(
      {++written_, clock_.utcMilliseconds(), kind, std::move(time), std::string(text)});
  if (lines_.size() > kStatusLogLimit) lines_.pop_front();
}

}  // namespace uhm
