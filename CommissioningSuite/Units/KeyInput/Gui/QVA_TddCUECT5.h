// The director of the scene controller dialog: checks that the unit is a
// scene controller, opens it for programming, and builds the main form with
// the faceplate, the control application and group, the "Global" page and
// one page per scene.
#pragma once

#include <QPointer>
#include <array>

#include "QVA_TddKelvoInputBASE.h"

class TCUECT5;
class TcdGroupComboMicroButtons;
class TcdSceneControlTab;
class TcdSceneUnitGlobal;
class TfrmKeyInputFaceplate;
class TfrmSceneControlTab;
class TfrmSceneControlUnit;
class TfrmSceneUnitGlobal;

class TddCUECT5 : public TddKelvoInputBASE {
  QVA_CLASS(TddCUECT5, TddKelvoInputBASE)
public:
  static constexpr int SceneCount = 5;

  TddCUECT5();
  ~TddCUECT5() override;

  void Initialise() override;
  void SetValues() override;

  // Message 2078 and EDirectorFailed for a unit of any other class.
  void ValidateObject();
  TCUECT5* KeyObject() const;
  TfrmSceneControlUnit* SceneForm() const;

  std::array<TfrmSceneControlTab*, SceneCount> TabForms{};
  std::array<TcdSceneControlTab*, SceneCount> TabControllers{};
  TfrmSceneUnitGlobal* GlobalForm = nullptr;
  TcdSceneUnitGlobal* GlobalController = nullptr;
  TfrmKeyInputFaceplate* Faceplate = nullptr;

private:
  bool FIsCUECT5 = false;
  TFlashObjectLink* FControlApplicationLink = nullptr;  // owned by the link manager
  QPointer<TcdGroupComboMicroButtons> FControlGroupButtons;
};
