// The controls of the uHM calibration form and of its two table utility forms. Private to the
// calibration folder, its tests and the picture generator.
#pragma once

namespace uhm {

enum HeadingCalControl : int {
  StartStopButton = 8300,
  BuildTableButton = 8301,
  CalCloseButton = 8307,
  TablesCanvas = 8308,
  ProgressCanvas = 8309,
  CalStatusLabel = 8310,
  FlashTableLabel = 8311,
  RamTableLabel = 8312,
  PcTableLabel = 8313,
  LiveUhmLabel = 8314,
  LiveReferenceLabel = 8315,
  TableManagementButton = 8316,
  TableFilesButton = 8317,
  DeviationCardButton = 8318,
  TurnRateLabel = 8319,
  VerifyButton = 8320,
  ReferenceLatencyUpDown = 8321,
  ReferenceLatencyCaption = 8322,
};

enum MagCalControl : int {
  StartMagCalButton = 6300,
  StopMagCalButton = 6301,
  RequestMagTableButton = 6302,
  EraseMagTableButton = 6303,
  SaveMagTableButton = 6304,
  MagCalCloseButton = 6305,
  MagTableCanvas = 6306,
  MagCalStatusLabel = 6307,
  MagProgressCanvas = 6308,
};

enum LutManagementControl : int {
  ReadTablesButton = 9150,
  RamToPcButton = 9151,
  PcToRamButton = 9152,
  RamToFlashButton = 9153,
  EraseUhmTablesButton = 9154,
  ManagementCloseButton = 9155,
};

enum LutFileControl : int {
  ImportCsvButton = 9170,
  ExportCsvButton = 9171,
  LoadLutButton = 9172,
  SaveLutButton = 9173,
  ErasePcTableButton = 9174,
  FilesCloseButton = 9175,
};

}  // namespace uhm
