// "Open Project": what to do with a network project name found on an
// interface: open (or create) that project, pick an existing one, or create
// one under another name.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TfrmSelectProjectAction : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int paOpen = 0, paSelectFromList = 1, paCreateDifferent = 2;

  explicit TfrmSelectProjectAction(QWidget* Parent = nullptr);

  void SetProjectName(const std::string& Value) { ProjectName = Value; }
  // True when no project of that name exists.
  void SetMode(bool Value) { Mode = Value; }

  std::string ProjectName;
  bool Mode = false;
  bool CanSelectFromList = false;
  int ProjectAction = paOpen;

  QLabel* imgForm;
  QLabel* lblHeading;
  QRadioButton* rbOpen;
  QRadioButton* rbSelectFromList;
  QRadioButton* rbCreateDifferent;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;
};
