// "Unit Identifier": flashes a unit's indicators so that the installer can
// find it on site. A unit other than an output unit flashes through identify
// lines of its groups in the identification application; an output unit
// through a learn of that application. Stop, or closing the form, puts the
// unit back into its own application.
#pragma once

#include <cstdint>

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TKELVOUnit;

inline constexpr int IdentifyLoadsMayGoOffMessage = 14321;
inline constexpr int IdentifySetupFailedMessage = 22123;
// The application whose groups flash while a unit is identified.
inline constexpr int32_t IdentificationApplication = 251;

class TfrmIdentifyUnit : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmIdentifyUnit(QWidget* Parent = nullptr);

  void SetUnit(TKELVOUnit* Value) { Unit = Value; }
  TKELVOUnit* GetUnit() const { return Unit; }
  bool GetIdentifying() const { return Identifying; }

  void btnStartClick();
  void btnStopClick();
  void SetupForIdentifying();
  void timIDTimer();

  QLabel* imgForm;
  QLabel* lblHeading;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QWidget* pnlPrepare;
  QWidget* pnlIdentifying;
  QLabel* lblIdentifying;
  QTimer* timID;
  QPushButton* btnClose;
  QPushButton* btnHelp;

private:
  void Learn(bool Start);
  void SendPhase(bool On);
  void FinishSetup();
  TKELVOUnit* Unit = nullptr;  // not owned
  bool Identifying = false;
  bool PhaseOn = false;
  bool ApplicationSaved = false;
  int32_t SavedApplication = 0;
};

// Shows the dialog modally for the unit.
void ShowIdentifyUnitDialog(TKELVOUnit* Unit, QWidget* Parent = nullptr);

void RegisterIdentifyUnitErrors();
