// The controller of a Vira-family key panel: builds one of the four panel
// forms inside a host, gives its controls their hints, pictures and group
// micro buttons, and lets the directors reach any key's control by key
// number (and a key number from a control) whichever panel is in use.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class QObject;
class QToolButton;
class QWidget;
class TFlashBooleanController;
class TFlashComboBox;
class TFlashVrBitmapCaptionButton;
class TKelvoViraInputUnit;
class TcdGroupComboMicroButtons;
class TfrmViraInputKeysBASE;
class TfrmViraInputKeysFlat;
class TfrmViraProInputKeysFlat;
class TfrmViraQMXInputKeysThreePage;
class TfrmViraQMXInputKeysTwoPage;

enum TViraInputKeysKind : uint8_t { vkFlatVira = 0, vkFlatViraPro = 1, vkQMXTwoPage = 2, vkQMXThreePage = 3 };

class TcdViraInputKeys : public TcdBase {
  QVA_CLASS(TcdViraInputKeys, TcdBase)
public:
  static constexpr int KeyCount = 8;

  TcdViraInputKeys();
  ~TcdViraInputKeys() override;
  TcdViraInputKeys(const TcdViraInputKeys&) = delete;
  TcdViraInputKeys& operator=(const TcdViraInputKeys&) = delete;

  // Each makes its panel inside Host, hands it back in Form and initialises.
  static TcdViraInputKeys* CreateInitialisedVira(TfrmViraInputKeysFlat*& Form, TKelvoViraInputUnit* Unit,
                                                 QWidget* Host);
  static TcdViraInputKeys* CreateInitialisedPro(TfrmViraProInputKeysFlat*& Form, TKelvoViraInputUnit* Unit,
                                                QWidget* Host);
  // Without the application buttons for a unit that has no secondary application.
  static TcdViraInputKeys* CreateInitialisedQMX2(TfrmViraQMXInputKeysTwoPage*& Form, TKelvoViraInputUnit* Unit,
                                                 QWidget* Host);
  static TcdViraInputKeys* CreateInitialisedQMX3(TfrmViraQMXInputKeysThreePage*& Form, TKelvoViraInputUnit* Unit,
                                                 QWidget* Host);

  void Initialise(TfrmViraInputKeysBASE* AForm, TKelvoViraInputUnit* AUnit);

  TViraInputKeysKind GetKind() const { return FKind; }
  TfrmViraInputKeysBASE* Form() const { return FForm; }
  TKelvoViraInputUnit* Unit() const { return FUnit; }

  // Keys 1 to 8; any other number raises "TcdViraInputKeys form component
  // index error.".
  TFlashComboBox* GetGroupComboByKeyNumber(int Number) const;
  QLabel* GetGroupLabelByKeyNumber(int Number) const;
  TFlashComboBox* GetFunctionComboByKeyNumber(int Number) const;
  QLabel* GetFunctionLabelByKeyNumber(int Number) const;
  QToolButton* GetFunctionExtensionButtonByKeyNumber(int Number) const;
  // Nil for other numbers.
  TcdGroupComboMicroButtons* GetGroupComboIconsByKeyNumber(int Number) const;
  // Nil on the flat Vira panel and for other numbers.
  TFlashVrBitmapCaptionButton* GetApplicationButtonByKeyNumber(int Number) const;
  QWidget* GetGraphicPanel() const;

  // A control of no key raises the index error.
  int GetKeyNumberByFunctionCombo(const QObject* Combo) const;
  int GetKeyNumberByFunctionExtensionButton(const QObject* Button) const;
  // The key whose application button the controller drives; 1 when none does.
  int GetKeyNumberByBooleanController(const TFlashBooleanController* Controller) const;

  // The key's choosers, details button and both labels.
  void SetComponentKeyGroupVisible(int Number, bool Visible);
  // The application buttons go, on the two-page QMX panel only.
  void HideDualApplication();
  void HandleKeyNFunctionExtensionClick(QObject* Sender);

  // A details button was pressed; the argument is its key number.
  std::function<void(int KeyNumber)> OnFunctionExtension;

private:
  [[noreturn]] void IndexError() const;
  // The panel's controls of key Number, after the kind and number checks.
  int CheckedIndex(int Number) const;

  TViraInputKeysKind FKind = vkFlatVira;
  QPointer<TfrmViraInputKeysBASE> FForm;
  TKelvoViraInputUnit* FUnit = nullptr;  // not owned
  std::array<QPointer<TcdGroupComboMicroButtons>, KeyCount> FGroupButtons{};
  // The context of the panel's signals: they stop with the controller.
  QObject FSignals;
};
