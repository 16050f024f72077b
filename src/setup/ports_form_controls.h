// The controls of the Serial Ports form. Private to the setup folder and its tests.
#pragma once

namespace uhm {

enum PortsFormControl : int {
  PortsDevicesTitle = 5300,
  PortsDeviceList = 5301,
  PortsAssignCaption = 5302,
  PortsAssignChoice = 5303,
  PortsAssignButton = 5304,
  PortsMapTitle = 5305,
  PortsMapList = 5306,
  PortsFindButton = 5307,
  PortsSearchLabel = 5308,
  PortsFindingsList = 5309,
  PortsUseFoundButton = 5310,
  PortsCloseButton = 5311,
  PortsNetworkCaption = 5312,
  PortsNetworkAddress = 5313,
  PortsNetworkKind = 5314,
  PortsAddNetworkButton = 5315,
};

}  // namespace uhm
