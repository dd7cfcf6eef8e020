// The director of the dynamic-label key dialog: the Vira Pro dialog for the
// PADL5, PADML5, PADBL5 and PADDL4 models, with the paged key panel of the
// model, the Key Labels page, its own Indicators page, and the Clear
// Labels panel in the status page's advanced part.
#pragma once

#include <QPointer>
#include <cstdint>

#include "QVA_TddViraProBASE.h"

class TcdKeyLabels;
class TcdQMXInputIndicators8;
class TfrmKeyLabels;
class TfrmPADL5;
class TfrmQMXInputIndicators8;
class TfrmQMXStatusAdvanced;
class TfrmViraQMXInputKeysThreePage;
class TfrmViraQMXInputKeysTwoPage;

class TddPADL5 : public TddViraProBASE {
  QVA_CLASS(TddPADL5, TddViraProBASE)
public:
  TddPADL5();
  ~TddPADL5() override;

  void Initialise() override;
  void SetValues() override;
  // Besides the common rule: firmware that cannot take the trigger-control
  // application as primary is not offered it.
  void AllowApplication1(TKELVOApplication* Application, bool& Allow) override;
  void FormPageControlChanged() override;
  void InitialiseKeyPanel() override;
  // The PADDL4 pairs its keys by its own layout; the other models as Vira.
  int GetKeyPair(int KeyNumber) override;
  // This dialog makes its own Indicators page.
  bool IndicatorTabDisabled() override { return true; }
  // 3 for PADL5 and PADML5, 2 for PADBL5, 1 for PADDL4; message 2078 and
  // EDirectorFailed for any other class.
  void ValidateObject() override;
  void CreateForm() override;
  void InitialiseFormMode() override;
  void InitialiseGraphic() override;

  // The "Clear Labels" button: a unit on the bus loses its labels, user
  // graphics and languages; a unit only in the database is left alone.
  void HandleSuperDuperSpecialClearLabelOperation();

  TfrmPADL5* PADL5Form() const;
  uint8_t GetQMXModelIndex() const { return FQMXModelIndex; }
  TcdKeyLabels* GetKeyLabelsController() const { return FKeyLabelsController; }
  TcdQMXInputIndicators8* GetQMXIndicatorsController() const { return FQMXIndicatorsController; }
  TfrmQMXStatusAdvanced* GetClearLabelsForm() const;

  TfrmViraQMXInputKeysTwoPage* KeysQMX2Form = nullptr;
  TfrmViraQMXInputKeysThreePage* KeysQMX3Form = nullptr;

private:
  // The label screen's versions, from a unit on the bus only.
  void LoadLabelModuleVersions();
  bool UnitOnTheBus() const;

  uint8_t FQMXModelIndex = 0;
  QPointer<TfrmKeyLabels> FKeyLabelsForm;
  TcdKeyLabels* FKeyLabelsController = nullptr;
  QPointer<TfrmQMXInputIndicators8> FQMXIndicatorsForm;
  TcdQMXInputIndicators8* FQMXIndicatorsController = nullptr;
  QPointer<QWidget> FClearLabelsForm;
};
