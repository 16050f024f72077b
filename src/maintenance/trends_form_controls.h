// The controls of the Trends form. Private to the maintenance folder and its tests.
#pragma once

namespace uhm {

enum TrendsFormControl : int {
  TrendsSpanCaption = 5400,
  TrendsSpanChoice = 5401,
  TrendsPauseButton = 5402,
  TrendsWrapHeadingBox = 5403,
  TrendsExportButton = 5404,
  TrendsCloseButton = 5405,
  TrendsChart = 5406,
  TrendsStatusLabel = 5407,
  TrendsCursorLabel = 5408,
  TrendsOpenButton = 5409,
};

}  // namespace uhm
