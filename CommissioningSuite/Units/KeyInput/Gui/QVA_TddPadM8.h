// The director of the Vira key dialog: the thirteen Vira models PADA1 to
// PADM8 of the older model classes. It checks the unit's class, opens it for
// programming, builds the flat key panel and the pages, shows the model's
// keys in its layout, and gathers the notes shown before saving.
#pragma once

#include <QMetaObject>
#include <array>
#include <cstdint>

#include "QVA_TddViraBASE.h"

class TfrmPadM8;
class TfrmViraInputKeysFlat;

class TddPadM8 : public TddViraBASE {
  QVA_CLASS(TddPadM8, TddViraBASE)
public:
  static constexpr int KeyCount = 8;

  TddPadM8();
  ~TddPadM8() override;

  void Initialise() override;
  void SetValues() override;
  void UnitInformationGather() override;
  void FormPageControlChanged() override;
  void InitialiseKeyPanel() override;
  void InitialiseGroupCombo(int KeyNumber) override;
  void PopulateFunctionExtensionButton(TInputKey* Key) override;
  void PopulateFunctionMultipleText(TInputKey* Key) override;
  void PopulateKeyPairings() override {}
  void SceneComponentsChanged() override;

  // Exchanges where keys A and B stand on the panel.
  virtual void SwapKeys(int A, int B);
  virtual void VisibleKey(int KeyNumber, bool Visible);
  virtual bool IndicatorTabDisabled() { return false; }
  virtual bool ViraBlockTabDisabled() { return false; }
  // Sets the model index from the unit's class; message 2078 and
  // EDirectorFailed for a unit of any other class.
  virtual void ValidateObject();
  virtual void CreateForm();
  // Which keys show, and where.
  virtual void InitialiseFormMode();
  // The faceplate of the model.
  virtual void InitialiseGraphic();

  void InitialiseFunctionCombos();
  // The function chooser of key KeyNumber lists the functions of the
  // application the key works on.
  void RefreshFunctionComboAppLink(int KeyNumber);
  void HandleFunctionComboChange(QObject* Sender);
  // The functions offered to a key: those of the application it works on.
  virtual TFlashCollectionVariable* FunctionListForKey(TInputKey* Key);
  // The function types whose keys have a details button.
  static bool FunctionHasDetails(int Type);
  // A function just chosen for key KeyNumber, before its details open.
  virtual void CheckFunctionSelection(int /*KeyNumber*/) {}

  TfrmPadM8* PadM8Form() const;
  // 1 (PADA1) to 13 (PADM8); 0 before ValidateObject and for other models.
  uint8_t GetModelIndex() const { return FModelIndex; }
  void SetModelIndex(uint8_t Value) { FModelIndex = Value; }

  TfrmViraInputKeysFlat* KeysFlatForm = nullptr;

protected:
  // The global, power-fail and key functions pages.
  virtual void EmbedUnitPages();

private:
  // The pages and the faceplate, in the order they are built.
  void EmbedPages();

  uint8_t FModelIndex = 0;
  std::array<QMetaObject::Connection, KeyCount> FGroupComboChange{};
};
