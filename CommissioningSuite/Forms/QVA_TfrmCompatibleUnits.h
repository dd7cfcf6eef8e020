// "Compatible Units": the database units a unit found on the bus may be
// readdressed to match; the user picks one.
#pragma once

#include <QDialog>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class TKELVOUnit;

inline constexpr int NoUnitSelectedMessage = 3750;

class TfrmCompatibleUnits : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCompatibleUnits(QWidget* Parent = nullptr);

  // One row per unit: type code, tag name, address and primary application.
  void SetUnits(const std::vector<TKELVOUnit*>& Units);
  TKELVOUnit* SelectedUnit() const;
  void actOKExecute();

  QLabel* lblHeading;
  QLabel* lblDescription;
  QTreeWidget* lsvUnits;
  QAction* actOK;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;
};

void RegisterCompatibleUnitsErrors();
