// The occupancy sensors' dialog: the director, and the explorer node
// managers of "DETPIRSS", "DETPIROA", "DETPIRIA", "DETPIRIB" (TnmDETPIRSS)
// and "DETPIR", "SENSOR" (TnmDETPIR).
#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TddKeyBASE.h"
#include "QVA_TnmKelvoUnit.h"

class QObject;
class TDETPIRSS;
class TFlashExpressionLink;
class TFlashObjectExpressionLink;
class TcdGroupComboMicroButtons;
class TcdKeyInputBlocks4;
class TfrmDETPIRSS;
class TfrmKeyInputBlocks4;

class TddDETPIRSS : public TddKeyBASE {
  QVA_CLASS(TddDETPIRSS, TddKeyBASE)
public:
  TddDETPIRSS();
  // Defined out of line because FEnableGroupWatch points to a class that is only declared here; an
  // inline destructor would need its full definition to delete it.
  ~TddDETPIRSS() override;

  void Initialise() override;
  void SetValues() override;
  void KelvoUnitApplicationChanged() override;
  void KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) override;

  // 1 for a DETPIR, 2 for another occupancy sensor; message 2078 and
  // EDirectorFailed for any other unit.
  void ValidateObject();
  // 0 means that no kind has been set yet; the two valid kinds start at 1.
  int GetModelKind() const { return FModelKind; }
  TDETPIRSS* KeyObject() const;
  TfrmDETPIRSS* DETForm() const;
  // The face picture shown: "DETPIR" or "DETPIRSS".
  const std::string& GetFaceName() const { return FFaceName; }
  TFlashExpressionLink* GetUnitInputKeyLinkByKeyNumber(int Number) const;
  TcdGroupComboMicroButtons* GetGroupComboIconsByKeyNumber(int Number) const;

  void HandleSetDefaultsClick();
  void HandlePrimaryGroupComboChange(QObject* Sender);
  void HandleFormFunctionExtension(int KeyNumber) override;
  void HandleFormUseNightSettings();
  void UpdateEnableGroupOptions();

  TfrmKeyInputBlocks4* BlocksForm = nullptr;
  TcdKeyInputBlocks4* BlocksController = nullptr;

private:
  void EmbedPages();
  void InitialiseForm();
  void InitialiseFormMode();
  void InitialiseCombos();
  void InitialiseGraphic();
  void PopulateMacroFunctions();
  void PopulateFunctionExtensionButton(TInputKey* Key);
  void PopulateFunctionMultipleText(TInputKey* Key);

  int FModelKind = 0;
  std::string FFaceName;
  // A member by value declared ahead of the arrays and the watch below. C++ destroys members in
  // reverse order, so this one outlives them.
  TComponent FKeyLinkOwner;
  // Plain pointers that start null and delete nothing when the director goes.
  std::array<TFlashExpressionLink*, 4> FKeyLinks{};
  // Each slot turns null by itself if its object is deleted elsewhere, so test it before use. The
  // form has five group combos as well: four for the keys and cmbEnableGroup.
  std::array<QPointer<TcdGroupComboMicroButtons>, 5> FGroupButtons{};
  // Owned here and declared last, so it is the first member destroyed.
  std::unique_ptr<TFlashObjectExpressionLink> FEnableGroupWatch;
};

class TnmDETPIRSS : public TnmKeyInputUnit {
  QVA_CLASS(TnmDETPIRSS, TnmKeyInputUnit)
public:
  TnmDETPIRSS();
};

class TnmDETPIR : public TnmKeyInputUnit {
  QVA_CLASS(TnmDETPIR, TnmKeyInputUnit)
public:
  TnmDETPIR();
};

void RegisterOccupancyDialog();
