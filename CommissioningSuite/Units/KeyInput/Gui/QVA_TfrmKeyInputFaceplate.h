// A borderless form with one picture of the unit's front, embedded in the
// key dialogs' graphic panel.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QLabel;

class TfrmKeyInputFaceplate : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmKeyInputFaceplate(QWidget* Parent = nullptr);

  // The registered picture of that group and name; none registered keeps
  // what is shown.
  void SetGraphic(const std::string& Group, const std::string& Name);

  QLabel* imgGraphic;
};
