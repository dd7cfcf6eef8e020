// What every key-based director shares: the key functions its function
// choosers offer, the change hooks on keys, key functions and the unit's
// applications (dispatched to operations the concrete dialogs override),
// and the detail dialogs of a key's function on its block.
#pragma once

#include <cstddef>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TddKelvoInputBASE.h"

class QObject;
class QWidget;
class TCoreKeyInputUnit;
class TCustomFlashObject;
class TFlashCollectionVariable;
class TFlashComboBox;
class TFlashExpressionLink;
class TFlashElement;
class TInputKey;
class TcdKeyMicroFunctions;
class TcdLightLevelRestore8;
class TcdUnitGlobal;
class TfrmKeyInputFaceplate;
class TfrmKeyMicroFunctions;
class TfrmLightLevelRestore8;
class TfrmUnitGlobal;

class TddKeyBASE : public TddKelvoInputBASE {
  QVA_CLASS(TddKeyBASE, TddKelvoInputBASE)
public:
  TddKeyBASE();
  ~TddKeyBASE() override;

  TCoreKeyInputUnit* KelvoUnit() const;

  // Hooks on every key (and its indicator), on every key's function and on
  // the unit's two applications.
  void SetupFlashHooks();
  // A change of a key, or of its indicator, which stands for its key.
  void HandleKeyChange(TObject* Link, TCustomFlashObject* Changed);
  void HandleKeyFunctionChange(TInputKey* Key, TFlashElement* Value);
  void HandleFormPageControlChange();

  virtual void KelvoUnitApplicationChanged() {}
  virtual void KelvoUnitApplication2Changed() {}
  virtual void KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator);
  virtual void KelvoUnitInputKeyFunctionChanged(TInputKey* /*Key*/) {}
  virtual void FormPageControlChanged() {}

  // The detail dialog of the key's function type: dimmer, timer, preset or
  // trigger; any other type has none here.
  virtual void ExecuteDialog_FunctionDetails(TInputKey* Key);
  // The detail dialogs, by the key's function type.
  void ExecuteDialog_FunctionDimmer(TInputKey* Key);
  void ExecuteDialog_FunctionTimer(TInputKey* Key);
  // The timer of the key's first block, without the timer type.
  void ExecuteDialog_FunctionAdvancedTimer(TInputKey* Key);
  void ExecuteDialog_FunctionPreset(TInputKey* Key);
  void ExecuteDialog_FunctionTrigger(TInputKey* Key);

  // The global and power-fail pages made inside their pages, and the key
  // functions page on the form given, each bound to the unit.
  void EmbedKeyPages(QWidget* GlobalPage, QWidget* PowerFailPage, TfrmKeyMicroFunctions* KeyFunctions);
  // The key whose group chooser Sender is, taken back to one block when it
  // drives several; nil when Sender is no bound group chooser of a key.
  static TInputKey* ReturnKeyToOneBlock(QObject* Sender);
  // Offers key Target the complement of key Source's function (message
  // 2160), when the unit has that key.
  void OfferKeyPair(int Source, int Target);
  // The details of key KeyNumber's function; none here.
  virtual void HandleFormFunctionExtension(int /*KeyNumber*/) {}
  // The details at once, when the preference asks for them.
  void AttemptExtensionClick(int KeyNumber);
  // The key functions the unit's model offers on its primary application.
  void LoadPrimaryFunctionList();
  // Links[i] made in Owner, on the unit's key i while it has one.
  void LinkKeys(TComponent& Owner, TFlashExpressionLink** Links, size_t Count);
  // "<Multiple>" as the empty text of a key on several blocks, else "<Unassigned>".
  static void ShowMultipleBlocks(TFlashComboBox* Combo, TInputKey* Key);

  TfrmUnitGlobal* GlobalForm = nullptr;
  TcdUnitGlobal* GlobalController = nullptr;
  TfrmLightLevelRestore8* PowerFailForm = nullptr;
  TcdLightLevelRestore8* PowerFailController = nullptr;
  TfrmKeyMicroFunctions* KeyFunctionsForm = nullptr;
  TcdKeyMicroFunctions* KeyFunctionsController = nullptr;
  TfrmKeyInputFaceplate* Faceplate = nullptr;

  // The key function templates offered for keys on each application.
  std::unique_ptr<TFlashCollectionVariable> PrimaryFunctionList;
  std::unique_ptr<TFlashCollectionVariable> SecondaryFunctionList;

private:
  // 1071 without a block, 1073 with several: false when either was shown.
  bool CheckSingleBlock(TInputKey* Key, const std::string& FunctionName);
};
