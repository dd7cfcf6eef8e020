// The controller of the "Key Labels" page: for each key of the unit, what
// the key controls, the label variant the unit's screen shows beside it and
// a preview of that label in the network's default language. Only the
// variant is chosen here; the labels themselves are edited with the groups
// and levels they belong to.
#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmKeyLabels.h"

class QColor;
class TFlashLinkManager;
class TGroupLanguage;
class TInputKey;
class TInputKeyCollection;
class TKELVOUnit;
class TKelvoKeyInputUnit;

class TcdKeyLabels : public TcdBase {
  QVA_CLASS(TcdKeyLabels, TcdBase)
public:
  static constexpr int RowCount = 8;
  static constexpr int colHidden = 1;
  static constexpr int colApplication = 2;
  static constexpr int colGroup = 3;
  static constexpr int colFunction = 4;
  static constexpr int colVariant = 5;
  static constexpr int colPreview = 6;

  TcdKeyLabels();
  ~TcdKeyLabels() override;
  TcdKeyLabels(const TcdKeyLabels&) = delete;
  TcdKeyLabels& operator=(const TcdKeyLabels&) = delete;

  // Raises "Unexpected unit object" for a unit without keys of this kind.
  void Initialise(TfrmKeyLabels* Form, TKELVOUnit* Unit);
  void Populate() { PopulateKeys(); }

  // "Variant <n>"; any text but "Variant 1" to "Variant 4" is variant 1.
  static std::string LabelFlavourAsComboString(int32_t Flavour);
  static int32_t ComboStringAsLabelFlavour(const std::string& Text);

  // Rows 1 to 8; any other row is not enabled.
  void KeyRowEnabled(int Row, bool Enabled);
  bool IsKeyRowEnabled(int Row) const;

  virtual void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  virtual void HandleGridComboChange(int Col, int Row, const std::string& Text);
  virtual void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);

  TfrmKeyLabels* GetForm() const { return FForm; }

private:
  void SetupSubForm();
  void SetupGridEvents();
  void SetupGridLayout();
  void SetupGridLayout_DisableRow(int Row);
  void SetupData() { PopulateKeys(); }
  void SetupFlashHooks();
  void PopulateKeys();
  void PopulateKey(TInputKey* Key);
  void DoComboFocusHack();
  void HandleGridGetCellColor(int Col, int Row, QColor& Colour);
  // The language of the key's label in the network's default label
  // language; nullptr when the key labels nothing.
  TGroupLanguage* KeyLabelLanguage(TInputKey* Key);
  int32_t KeyLabelFlavour(TInputKey* Key);
  int KeyCount() const;

  // The director frees the controller first; a form gone before it is let be.
  QPointer<TfrmKeyLabels> FForm;
  TKelvoKeyInputUnit* FUnit = nullptr;  // not owned
  TInputKeyCollection* FKeys = nullptr;
  std::unique_ptr<TFlashLinkManager> FLinks;
  std::array<bool, RowCount> FRowEnabled;
  // The key whose row is being written: what writing it changes in the
  // objects its row watches (a label language made on first use) does not
  // write the row again.
  TInputKey* FPopulatingKey = nullptr;
};
