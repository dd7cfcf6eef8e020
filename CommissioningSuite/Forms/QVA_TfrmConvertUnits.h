// "Convert Units": lists every database unit of a network whose unit at the
// same address on the bus has another, compatible or convertible type, and
// converts the ticked ones to the type on the bus. Each row shows the
// outcome of its unit. The module also converts the one unit the explorer
// asks about when a database unit is opened.
#pragma once

#include <string>

#include "QVA_Exception.h"
#include "QVA_TfrmHint.h"

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKELVOUnit;
class TKelvoNetwork;
class TMarloUnitCatalog;

// The unit's dialog holds its database programming session.
QVA_DECLARE_EXCEPTION(ECannotConvertGUIOpen, Exception);

inline constexpr int ConvertNoNetworkUnitMessage = 12600;
inline constexpr int ConvertIncompatibleMessage = 12601;
inline constexpr int ConvertUnsupportedMessage = 12602;
inline constexpr int ConvertErrorsMessage = 12603;
inline constexpr int ConvertCompletedMessage = 12604;
inline constexpr int ConvertNothingSelectedMessage = 12605;

inline constexpr const char* ConvertReadyText = "Ready to Convert Units";
inline constexpr const char* ConvertNowText = "Convert Units Now..";
inline constexpr const char* ConvertCompletedText = "Unit Conversion completed";

// The status markup the list draws in red.
std::string RedConversionText(const std::string& Text);

class TfrmConvertUnits : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmConvertUnits(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }
  // True once any ticked unit was processed.
  bool GetAnyConverted() const { return AnyConverted; }

  void FormShow();
  void DisplayUnits();
  void actCheckAllExecute();
  void actUncheckAllExecute();
  void actConvertUnitsExecute();
  void UpdateActions();
  bool AnyItemChecked() const;
  QTreeWidgetItem* RowOf(TKELVOUnit* Unit) const;
  static TKELVOUnit* UnitOfRow(const QTreeWidgetItem* Row);

  QFrame* pnlHeader;
  QLabel* imgForm;
  QLabel* lblHeading1;
  QLabel* lblHeading2;
  QTreeWidget* lsvUnits;
  QAction* actCheckAll;
  QAction* actUncheckAll;
  QAction* actConvertUnits;
  QAction* actClose;
  QPushButton* btnCheckAll;
  QPushButton* btnUnCheckAll;
  QPushButton* btnHelp;
  QPushButton* btnConvertUnits;
  QPushButton* btnOK;

private:
  TMarloUnitCatalog* Catalog() const;
  bool Supported(const std::string& UnitType) const;
  // The unit on the bus at the database unit's address, when the database
  // unit can become its type; else null.
  TKELVOUnit* ConvertibleTwin(TKELVOUnit* Unit) const;
  void PopulateListItem(QTreeWidgetItem* Row, TKELVOUnit* Unit, const std::string& Status);
  void lsvUnitsCheckboxClick(QTreeWidgetItem* Row);
  void SetRowChecked(QTreeWidgetItem* Row, bool Checked);
  static std::string StatusOf(const QTreeWidgetItem* Row);
  void ConvertUnits(QTreeWidgetItem* Row);
  void ValidateDBUnitGUIOpen(TKELVOUnit* Unit);
  void SetUnitConversionStatus(TKELVOUnit* Unit, const std::string& Status);
  void SetFailedUnitConversionStatus(TKELVOUnit* Unit, const std::string& Status);

  TKelvoNetwork* Network = nullptr;  // not owned
  bool AnyConverted = false;
  bool AnyFailed = false;
  bool Busy = false;
  bool Populating = false;
};

// Shows the dialog modally for the network; true when any unit was processed.
bool ShowConvertUnitsDialog(TKelvoNetwork* Network);

// Registers the dialog's messages and plugs it, and the conversion of a
// single unit, into the units list.
void RegisterConvertUnitsDialog();
