// The director of the scene key dialog: checks that the unit is a scene key
// unit, opens it for programming, and builds the main form with the unit's
// faceplate and one page per key bound to the scene the key recalls.
#pragma once

#include <array>

#include "QVA_TddKelvoInputBASE.h"

class TPADCUE4;
class TcdSceneKeyTab;
class TfrmKeyInputFaceplate;
class TfrmSceneKeyTab;
class TfrmSceneKeyUnit;

class TddPADCUE : public TddKelvoInputBASE {
  QVA_CLASS(TddPADCUE, TddKelvoInputBASE)
public:
  static constexpr int SceneCount = 4;

  TddPADCUE();
  ~TddPADCUE() override;

  void Initialise() override;
  void SetValues() override;

  // Message 2078 and EDirectorFailed for a unit of any other class.
  void ValidateObject();
  TPADCUE4* KeyObject() const;
  TfrmSceneKeyUnit* SceneForm() const;

  std::array<TfrmSceneKeyTab*, SceneCount> TabForms{};
  std::array<TcdSceneKeyTab*, SceneCount> TabControllers{};
  TfrmKeyInputFaceplate* Faceplate = nullptr;

private:
  bool FIsPADCUE4 = false;
};
