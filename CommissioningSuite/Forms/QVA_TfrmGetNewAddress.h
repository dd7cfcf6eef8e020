// "New Address": asks a unit's new address among the ones the opener offers,
// and whether the coupled unit (the database twin of a physical unit, or the
// physical twin of a database unit) is readdressed as well. The choice of
// the check box is remembered between runs.
#pragma once

#include <cstdint>

#include "QVA_TfrmHint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct TNewAddressRequest;

inline constexpr const char* GetNewAddressSection = "frmGetNewAddress";
inline constexpr const char* EnableReaddressCoupledUnitValue = "EnableReaddressCoupledUnit";

class TfrmGetNewAddress : public TfrmHint {
  Q_OBJECT
public:
  // What the dialog readdresses.
  enum : uint8_t { ModeDatabaseUnit = 0, ModePhysicalUnit = 1 };

  explicit TfrmGetNewAddress(QWidget* Parent = nullptr);
  ~TfrmGetNewAddress() override;

  uint8_t Mode = ModeDatabaseUnit;
  bool CoupledUnitAvailable = false;
  bool GetEnableReaddressCoupledUnit() const;
  void FormShow();

  static bool StoredEnableReaddressCoupledUnit();

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblHeading2;
  QComboBox* cmbAddress;
  QCheckBox* chkEnableReaddressCoupledUnit;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

// The dialog for the request's unit, a database unit or one on the bus: true
// on OK, with the chosen address and the check box filled into the request.
bool GetNewAddressFromUser(TNewAddressRequest& Request);

// Plugs the dialog into the units list.
void RegisterGetNewAddressSeam();
