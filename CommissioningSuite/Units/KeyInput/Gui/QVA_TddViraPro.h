// The director of the Vira Pro key dialog: the PADA1 to PADM8 models of the
// Vira Pro generation and the PADC range. Keys work on the unit's primary
// application, its secondary application or both.
#pragma once

#include <cstdint>

#include "QVA_TddViraProBASE.h"

class TfrmViraPro;
class TfrmViraProInputKeysFlat;

class TddViraPro : public TddViraProBASE {
  QVA_CLASS(TddViraPro, TddViraProBASE)
public:
  TddViraPro();
  ~TddViraPro() override;

  // 1 to 18 by the unit's class; message 2078 and EDirectorFailed for any
  // other class.
  void ValidateObject() override;
  void CreateForm() override;
  void InitialiseKeyPanel() override;
  void InitialiseFormMode() override;
  void InitialiseGraphic() override;
  void SetValues() override;
  // Never the application at 202 as primary, besides the common rule.
  void AllowApplication1(TKELVOApplication* Application, bool& Allow) override;

  TfrmViraPro* ViraProForm() const;
  uint8_t GetModelType() const { return FModelType; }

  TfrmViraProInputKeysFlat* KeysProFlatForm = nullptr;

private:
  uint8_t FModelType = 0;
};
