// The base of every unit programming dialog and the pages every one of
// them shows: the "Unit Identification" page, the status page (its own
// module), the base of the tab controllers and of the tab sub-forms. Unit
// families derive their forms from TfSkerryBaseGUI and add their pages.
#pragma once

#include <memory>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHint.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;
class QTabWidget;
class QTextEdit;
class QWidget;
class QAction;
class TComboBoxEx;
class TFlashComboBox;
class TFlashEdit;
class TFlashObjectLink;
class TFlashExpressionLink;
class TKELVOUnit;
class TcdStatus;

// The base of the tab controllers: plain objects binding one tab sub-form.
class TcdBase : public TObject {
  QVA_CLASS(TcdBase, TObject)
public:
  bool NowShowing = false;
  bool GetNowShowing() const { return NowShowing; }
  void SetNowShowing(bool Value) { NowShowing = Value; }
  // An embedded tab: no border, filling its parent, visible.
  static void InitialiseFormAsTab(QWidget* Form);
};

// The base of the tab sub-forms; nothing of its own.
class TfrmTab : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmTab(QWidget* Parent = nullptr);
};

class TfrmUnitIdentification : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmUnitIdentification(QWidget* Parent = nullptr);
  ~TfrmUnitIdentification() override;

  void Init(bool HideArea, bool HideApplication, bool HideApplication2, bool HideVersion2);
  void HideUnitName();
  void HideArea();
  void HideApplication();
  void ShowApplication2();
  void ShowVersion2();
  void MoveUpControls();
  void MoveDownControls();
  void SetData(TKELVOUnit* Unit);
  TKELVOUnit* GetData() const;
  void HideDBOnlyFields();
  void UpdateFirmwareFields();
  // The serial number edit was left.
  void SerialExit();

  // Upper case, and only what a part name may hold; false drops the key.
  static bool FilterNameKey(QChar& Key);

  std::function<void(QWidget*)> OnSupport, OnUnitSpecs, OnIdentityFieldEnter, OnIdentityFieldExit;

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  TFlashObjectLink* NetworkObjectLink;
  TFlashExpressionLink* ApplicationObjectLink;

  TFlashEdit* edtUnitName;
  QLabel* Label9;
  TFlashEdit* edtUnitAddress;
  QLabel* Label11;
  TFlashComboBox* cmbApplication;
  QLabel* lblApplication;
  TFlashComboBox* cmbApplication2;
  QLabel* lblApplication2;
  TFlashComboBox* cmbArea;
  QLabel* lblArea;
  TFlashEdit* edtFirmwareVersion;
  QLabel* lblFirmwareVersion;
  TFlashEdit* edtVersion2;
  QLabel* lblVersion2;
  QLineEdit* edtNetwork;
  QLabel* Label10;
  QLineEdit* edtProject;
  QLabel* Label8;
  TFlashEdit* edtTagname;
  QLabel* lblTagName;
  QLabel* lblTagNameDBSuffix;
  TFlashEdit* edtCatalogNumber;
  QLabel* lblCatalogNumber;
  QLabel* lblCatalogNumberDBSuffix;
  TFlashEdit* edtDescription;
  QLabel* lblDescription;
  QLabel* lblDescriptionDBSuffix;
  QLineEdit* edtSerial;
  QLabel* lblSerial;
  QWidget* pnlScan;
  QLabel* lblScanMessage;
  QLabel* lblScanSeconds;
  QLabel* lblScanMessage2;
  QLabel* lblScanHint;
  QPushButton* btnSupport;
  QPushButton* btnUnitSpecs;
  QAction* actSupport;
  QAction* actUnitSpecs;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void UpdateActions();
  TKELVOUnit* FUnit = nullptr;
  bool FAreaHidden = false;
};

class TfSkerryBaseGUI : public TfrmHint {
  Q_OBJECT
public:
  explicit TfSkerryBaseGUI(QWidget* Parent = nullptr);
  ~TfSkerryBaseGUI() override;

  // Builds the pages once the whole form exists, so that the form of a unit
  // family makes its own status page (CreateStatusForm) and the status page
  // goes behind the family's pages. The application manager's CreateForm
  // runs it; SetData runs it for a form made otherwise.
  void AfterConstruction();

  void ShowHelp(bool Show) override;
  virtual void SetData(TKELVOUnit* AUnit);
  virtual TKELVOUnit* GetData() const;
  virtual void SetCaption();
  virtual void SetAdvanced(bool Value);
  virtual void PageControlChanged(QObject* Sender);
  virtual void CreateStatusForm();

  void FormCreate();
  void FormDestroy();
  void btnAdvancedClick();
  void SetEnabled(bool Value);
  bool GetAdvanced() const { return Advanced; }

  // The stored mode of a unit class: "UnitDialogs\<class>", "AdvancedView".
  static std::string UnitDialogsRegistryKey();

  bool Advanced = false;
  bool Created = false;
  TKELVOUnit* Unit = nullptr;
  std::unique_ptr<TcdStatus> StatusController;
  TfrmUnitIdentification* IdentificationForm = nullptr;

  TComponent Links;
  TFlashObjectLink* FlashDataLink;
  TFlashObjectLink* NetworkObjectLink;

  QWidget* pnlNormal;
  QWidget* pnlAdvanced;
  QWidget* pnlButtons;
  QTabWidget* pcMain;
  QWidget* tsUnitIdentification;
  QWidget* tsStatus;
  QWidget* tsXML;
  QTextEdit* edtXML;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QPushButton* btnApply;
  QPushButton* btnIdentify;
  QPushButton* btnAdvanced;
  QProgressBar* ProgressBar1;

protected:
  // The heights the mode switch works with.
  int NormalHeight() const;
  int ButtonsHeight() const;
  void showEvent(QShowEvent* Event) override;

private:
  bool FHelpHidden = false;
};

// Registers the texts the unit dialogs share; later calls do nothing.
void RegisterUnitDialogModule();
