// "Unravel": separates the units that answer at one unit address. The
// physical units view hands it the duplicated addresses; each ticked one is
// unravelled on the server in turn, and the view offers a rescan afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TfrmHint.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKelvoNetwork;

inline constexpr int UnravelCompleteMessage = 3770;
inline constexpr const char* UnravelReadyText = "Ready to Unravel";
inline constexpr const char* UnravellingText = "Unravelling...";
inline constexpr const char* UnravelCompleteText = "Unravel Complete";
inline constexpr const char* UnravelFailedText = "Unravel Failed";
inline constexpr const char* UnravelUnitNotFoundText = "Unit Not Found";

class TfrmUnravel : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmUnravel(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }
  // The addresses as comma text: "12, 40".
  void SetDuplicates(const std::string& Value) { Duplicates = Value; }
  // True once a run of the unravel has ended.
  bool GetUnravelled() const { return Unravelled; }

  void FormShow();
  void CheckAll(bool Checked);
  void UpdateActions();
  void actUnravelExecute();
  void UnravelAddress(int32_t Address);
  bool IsChecked(int32_t Address) const;
  void UpdateMessage(int32_t Address, const std::string& Text);
  QTreeWidgetItem* RowOf(int32_t Address) const;

  QLabel* imgForm;
  QLabel* lblHeading;
  QTreeWidget* lsvUnits;
  QPushButton* btnCheckAll;
  QPushButton* btnUncheckAll;
  QPushButton* btnUnravel;
  QPushButton* btnClose;
  QPushButton* btnHelp;
  QAction* actUnravel;

private:
  void SetControlsEnabled(bool Enabled);
  std::string Duplicates;
  TKelvoNetwork* Network = nullptr;  // not owned
  bool Unravelled = false;
};

// Shows the dialog modally for the network and the duplicated addresses;
// true when it unravelled.
bool ShowUnravelDialog(TKelvoNetwork* Network, const std::string& Duplicates, QWidget* Parent = nullptr);

void RegisterUnravelErrors();
