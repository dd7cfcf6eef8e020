// One new unit's identity as the unit-selection, serial-number and bridge
// dialogs hand it to the agents that create the unit.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TBaseObject.h"

class TUnitData : public TObject {
  QVA_CLASS(TUnitData, TObject)
public:
  const std::string& GetSerialNumber() const { return SerialNumber; }
  void SetSerialNumber(const std::string& Value) { SerialNumber = Value; }
  void SetTagName(const std::string& Value) { TagName = Value; }
  void SetAddress(int32_t Value) { Address = Value; }
  void SetFirmwareVersion(const std::string& Value) { FirmwareVersion = Value; }

  // The agents read these directly.
  std::string SerialNumber;
  std::string TagName;
  int32_t Address = 0;
  std::string FirmwareVersion;
};
