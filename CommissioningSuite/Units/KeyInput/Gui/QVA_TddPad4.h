// The director of the 1/2/4-key dialog: the older 1, 2 and 4-key units,
// the infra-red, broadcast, clock and auxiliary-input units built like
// them. It checks the unit's class, opens it for programming, builds the
// main form with its pages (global, key functions, blocks, power fail),
// binds each shown key's group and function choosers, and keeps the key
// rows, the details buttons and the offered functions in step with the
// model while the dialog is open.
#pragma once

#include <QPointer>
#include <array>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TddKeyBASE.h"

class QObject;
class TCoreKeyInputUnit;
class TFlashExpressionLink;
class TInputKey;
class TcdGroupComboMicroButtons;
class TcdKeyInputBlocks4;
class TcdKeyMicroFunctions;
class TcdLightLevelRestore8;
class TcdUnitGlobal;
class TfrmKeyInputBlocks4;
class TfrmKeyInputFaceplate;
class TfrmKeyMicroFunctions;
class TfrmLightLevelRestore8;
class TfrmPad4;
class TfrmUnitGlobal;

class TddPad4 : public TddKeyBASE {
  QVA_CLASS(TddPad4, TddKeyBASE)
public:
  TddPad4();
  ~TddPad4() override;

  void Initialise() override;
  void SetValues() override;
  void KelvoUnitApplicationChanged() override;
  void KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) override;
  void FormPageControlChanged() override;

  // Sets the unit type number from the unit's class; message 2078 and
  // EDirectorFailed for a unit of any other class.
  void ValidateObject();
  // 1 (PAD1) to 10 (RALAUX4), 0 before ValidateObject.
  int GetUnitTypeNumber() const { return FUnitTypeNumber; }
  TCoreKeyInputUnit* KeyObject() const;
  TfrmPad4* Pad4Form() const;
  // Keys 1 to 4; other numbers raise "<class> link index error.".
  TFlashExpressionLink* GetUnitInputKeyLinkByKeyNumber(int Number) const;
  // Keys 1 to 4; nil for other numbers.
  TcdGroupComboMicroButtons* GetGroupComboIconsByKeyNumber(int Number) const;

  TfrmKeyInputBlocks4* BlocksForm = nullptr;
  TcdKeyInputBlocks4* BlocksController = nullptr;

  void HandlePrimaryGroupComboChange(QObject* Sender);
  void HandleFormFunctionComboChange(QObject* Sender);
  void HandleFormFunctionExtension(int KeyNumber) override;

private:
  void InitialiseForm();
  void InitialiseFormMode();
  void InitialiseCombos();
  void InitialiseGraphic();
  void PopulateMacroFunctions();
  void PopulateFunctionExtensionButton(TInputKey* Key);
  void PopulateFunctionMultipleText(TInputKey* Key);
  void PopulateKeyPairings() {}
  void AttemptKeyPair(int KeyNumber);
  void EmbedPages();
  // How many keys the unit type shows.
  int KeysShown() const;
  // The picture and type name of the unit type.
  const char* TypeCode() const;

  int FUnitTypeNumber = 0;
  TComponent FKeyLinkOwner;
  std::array<TFlashExpressionLink*, 4> FKeyLinks{};
  std::array<QPointer<TcdGroupComboMicroButtons>, 4> FGroupButtons{};
};
