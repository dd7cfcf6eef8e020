// A bare timer duration, up to the bus's longest time (18:12:15).
#pragma once

#include "QVA_KelvoTime.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QAction;
class TTimeEdit;

// The longest bus time as the time editors take it (a fraction of a day).
double MaxKelvoTimeAsDayFraction();
// Whether the editor holds a time the bus can take; message 2079 when not.
bool ValidateExpiryTimeEdit(TTimeEdit* Edit);
// The editor's time as a bus time; raises EInvalidKelvoTime beyond 18:12:15.
TKelvoTime EncodeExpiryTimeEdit(TTimeEdit* Edit);
void ShowKelvoTimeInEdit(TTimeEdit* Edit, TKelvoTime Time);

class TfrmBlockTimePeriod : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmBlockTimePeriod(QWidget* Parent = nullptr);

  void SetTime(TKelvoTime Time);
  // True on OK.
  bool Execute();
  // 0 when the editor's time does not encode.
  TKelvoTime GetTime() const;
  bool Validate();

  TTimeEdit* teExpiryTime;
  QAction* actOK;
};
