// The controls of the Service History form. Private to the maintenance folder and its tests.
#pragma once

namespace uhm {

enum ServiceHistoryFormControl : int {
  HistoryDevicesCaption = 5500,
  HistoryDevicesList = 5501,
  HistoryEventsCaption = 5502,
  HistoryEventsList = 5503,
  HistoryDetailsCaption = 5504,
  HistoryDetailsList = 5505,
  HistoryCompareCaption = 5506,
  HistoryCompareCanvas = 5507,
  HistoryFirstLabel = 5508,
  HistorySecondLabel = 5509,
  HistoryChangeLabel = 5510,
  HistoryCompareButton = 5511,
  HistoryCardButton = 5512,
  HistoryJsonButton = 5513,
  HistoryCsvButton = 5514,
  HistoryCloseButton = 5515,
  HistoryStatusLabel = 5516,
};

}  // namespace uhm
