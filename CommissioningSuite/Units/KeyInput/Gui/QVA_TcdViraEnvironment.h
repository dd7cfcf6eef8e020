// Binds the "Environment" page to a unit with a corridor link: whether the
// link is enabled, its group and its corridor and office blocks, and opens
// the timer of either block. A timer button is open only while its block
// is chosen.
#pragma once

#include <QPointer>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "QVA_TcdBaseExtra.h"

class TInputBlock;
class TKelvoViraInputUnit;
class TfrmViraEnvironment;

class TcdViraEnvironment : public TcdBaseExtra {
  QVA_CLASS(TcdViraEnvironment, TcdBaseExtra)
public:
  TcdViraEnvironment();
  ~TcdViraEnvironment() override;
  TcdViraEnvironment(const TcdViraEnvironment&) = delete;
  TcdViraEnvironment& operator=(const TcdViraEnvironment&) = delete;

  void Initialise(TfrmViraEnvironment* Form, TKelvoViraInputUnit* Unit);

  TfrmViraEnvironment* Form() const;
  TKelvoViraInputUnit* Unit() const { return FUnit; }

  void HandleFormCorridorEnableChecked();
  void HandleFormCorridorBlockTimerClicked();
  void HandleFormOfficeBlockTimerClicked();

private:
  void SetupFormAsTab();
  void SetupFlashComponents();
  void SetupNonFlashComponents();
  void PopulateNonFlashComponents() {}
  void UpdateTimerButtonsEnabled();
  TInputBlock* CorridorBlock() const;
  TInputBlock* OfficeBlock() const;

  QPointer<TfrmViraEnvironment> FForm;
  TComponent FLinks;
  TFlashLinkManager FBlockLinks;
  TFlashExpressionLink* FApplicationLink;
  TFlashObjectLink* FUnitLink;
  TKelvoViraInputUnit* FUnit = nullptr;  // not owned
};
