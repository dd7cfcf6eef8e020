#include "QVA_SerialNumberBarCode.h"

#include <algorithm>

#include "QVA_Dialogs.h"
#include "QVA_TfrmSoftwareLabel.h"

namespace {
constexpr int SerialNumberScannedMessage = 2150;
const char* const ScanSerialNumberText =
    "To enter the Serial Number using scanner, please locate and scan the barcode pictured below. If the box does "
    "not have this barcode, please enter the Serial Number manually.";
// The unit's own label holds the serial number alone; the box label holds
// the catalogue number first and the serial number in its last 12 characters.
constexpr size_t UnitLabelLength = 12;
constexpr size_t BoxLabelLength = 28;
constexpr size_t BoxLabelSerialStart = 16;
}  // namespace

bool IsSerialNumber(const std::string& Text, std::string& SerialNumber) {
  SerialNumber.clear();
  // Catalogue-number bar codes begin with "93".
  const bool catalogueCode = Text.size() > 10 && Text.compare(0, 2, "93") == 0;
  std::string serial;
  if (!catalogueCode && Text.size() < 29) {
    if (Text.size() == UnitLabelLength)
      serial = Text;
    else if (Text.size() == BoxLabelLength)
      serial = Text.substr(BoxLabelSerialStart, UnitLabelLength);
    serial.erase(std::remove(serial.begin(), serial.end(), ' '), serial.end());
  }
  // A read that yields no number is no success: the field it would fill
  // keeps what it held.
  if (serial.empty()) {
    ShowWrongBarCodeForm(ScanSerialNumberText);
    return false;
  }
  SerialNumber = serial;
  QVAError(SerialNumberScannedMessage);
  return true;
}
