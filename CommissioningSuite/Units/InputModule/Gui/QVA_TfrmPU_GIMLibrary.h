// The lookup table of one input module port, edited as a curve: points
// added, moved and removed with the mouse or computed from a thermistor's
// coefficients, and kept in or read from ".GLB" library files.
#pragma once

#include <QStringList>
#include <string>

#include "QVA_TfrmHint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QAction;
class TLineEditAxis;
class TPU_GIM;
class TSteinhartLineGraph;

inline constexpr const char* ZeroCoefficientText =
    "One or more of the thermistor coefficients or the Y scaling has a zero value.\r\nCalculation cannot procced.";

class TfrmPU_GIMLibrary : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmPU_GIMLibrary(QWidget* Parent = nullptr);

  void SetData(TPU_GIM* Unit) { FUnit = Unit; }
  // Prepares the dialog and shows it modally; true when it closed with OK.
  bool Execute(const std::string& Description, const std::string& PointText, int MinValue, int MaxValue,
               const QStringList& InputTypes, int InputTypeIndex);
  // The input type of the chosen range.
  int getRangeIndex() const;
  // "x y " for each point of the curve.
  std::string getLibraryString() const;

  void SetGraph(const std::string& PointText);
  // The range's maximum, after giving the X axis its ends; 0 without one.
  int GetRange();
  double GetScale() { return GetRange() / 255.0; }
  void cbmRangeChange();
  void chkDescendingClick();
  void btnSetPointsClick();
  void NewLibrary();
  void SaveLibrary();
  void LoadLibrary();

  TSteinhartLineGraph* SteinhartLineGraph;
  TLineEditAxis* laXAxis;
  TLineEditAxis* lexLeft;
  QComboBox* cbmRange;
  QLineEdit* edtPoints;
  QLineEdit* edtA;
  QLineEdit* edtB;
  QLineEdit* edtC;
  QLineEdit* edtYScaling;
  QPushButton* btnSetPoints;
  QCheckBox* chkDescending;
  QLabel* lblLibraryString;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QToolBar* MainToolbar;
  QAction* btnNew;
  QAction* btnOpen;
  QAction* SaveButton;

private:
  void EmptyEdits();

  TPU_GIM* FUnit = nullptr;
};
