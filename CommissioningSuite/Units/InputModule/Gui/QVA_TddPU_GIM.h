// The programming dialog of the general input module: its form with a page
// per channel and the Global page, always in its advanced view.
#pragma once

#include <QPointer>

#include "QVA_TddKelvoUnit.h"

class TPU_GIM;
class TcdPUGIMGlobal;
class TfrmPUGIMGlobal;
class TfrmPU_GIM;

class TddPU_GIM : public TddKelvoUnit {
  QVA_CLASS(TddPU_GIM, TddKelvoUnit)
public:
  TddPU_GIM();
  ~TddPU_GIM() override;

  void Initialise() override;
  void SetValues() override;
  // Saves and closes without the base's validation step.
  void OnOK() override;

  TPU_GIM* PU_GIM() const;
  TfrmPU_GIM* PU_GIMForm() const;
  TcdPUGIMGlobal* GlobalController() const { return FGlobal; }

private:
  TcdPUGIMGlobal* FGlobal = nullptr;
  // Lives in the form; gone with it when the form goes first.
  QPointer<TfrmPUGIMGlobal> FGlobalForm;
};
