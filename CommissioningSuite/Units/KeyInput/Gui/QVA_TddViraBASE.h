// What every Vira-family key dialog director shares: the key functions
// offered for the unit's two applications, the detail dialogs of a key's
// function (scene keys among them), key pairing, and the change hooks of
// keys and applications that keep the key panel in step with the model.
// The concrete directors build the key panel and the pages.
#pragma once

#include <QPointer>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TddKeyBASE.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_TfrmViraSceneGroups.h"

class QObject;
class QWidget;
class TFlashExpressionLink;
class TKelvoViraInputUnit;
class TcdBase;
class TcdViraInputKeys;
class TcdViraSceneGroups;

class TddViraBASE : public TddKeyBASE {
  QVA_CLASS(TddViraBASE, TddKeyBASE)
public:
  TddViraBASE();
  ~TddViraBASE() override;

  // The unit being programmed.
  TKelvoViraInputUnit* KeyObject() const;
  // The functions offered for keys on the primary, and on the secondary
  // application, by the unit's family and that application's address.
  void PopulateMacroFunctions();
  void PopulateMacroFunctions2();

  // Every key, in key order, through PopulateKeyAll.
  virtual void InitialiseForm();
  virtual void InitialiseKeyPanel() {}
  virtual void InitialiseGroupCombo(int KeyNumber) = 0;
  virtual void PopulateFunctionExtensionButton(TInputKey* Key) = 0;
  virtual void PopulateFunctionMultipleText(TInputKey* Key) = 0;
  virtual void PopulateKeyPairings() = 0;
  virtual void PrimaryGroupOrSceneComboChanged() {}
  virtual void SceneComponentsChanged() {}
  // The detail dialog of key KeyNumber's function; a number outside the
  // unit's keys fails "Invalid Key Number".
  void HandleFormFunctionExtension(int KeyNumber) override;
  // 1-2, 3-4, 5-6, 7-8: the key a function is offered to; -1 for the rest.
  virtual int GetKeyPair(int KeyNumber);

  void InitialiseGroupCombos();
  void PopulateKeyAll(TInputKey* Key);
  void ExecuteDialog_FunctionScene(TInputKey* Key);
  void ExecuteDialog_FunctionSceneModify(TInputKey* Key);
  // Offers the complementary function to the key's pair (message 2160).
  void AttemptKeyPair(int KeyNumber);
  // A group chosen for a key on several blocks takes it back to one block.
  void HandlePrimaryGroupComboChange(QObject* Sender);
  void HandleSceneComboChange(QObject* Sender);

  void KelvoUnitApplicationChanged() override;
  void KelvoUnitApplication2Changed() override;
  void KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) override;

  // "InputKeys[i]" and "InputKeys[i].ExtensionVira.Scene" on the unit link,
  // for the keys the unit had when they were built; nil otherwise.
  TFlashExpressionLink* KeyLink(int Index) const;
  TFlashExpressionLink* SceneLink(int Index) const;

  QPointer<TfrmViraInputKeysBASE> KeyPanelForm;
  TcdViraInputKeys* KeyPanel = nullptr;
  TcdBase* BlocksController = nullptr;
  TcdBase* IndicatorsController = nullptr;
  TcdViraSceneGroups* ScenesController = nullptr;
  QPointer<QWidget> BlocksForm;
  QPointer<QWidget> IndicatorsForm;
  QPointer<TfrmViraSceneGroups> ScenesForm;

protected:
  // One key link and one scene link a key, in key order.
  void BuildKeyLinks();

private:
  void PopulateSubset(TFlashCollectionVariable* List, const std::string& Family, TKELVOApplication* Application);

  TComponent FLinkOwner;
  std::vector<TFlashExpressionLink*> FKeyLinks;
  std::vector<TFlashExpressionLink*> FSceneLinks;
};
