// The main form of the scene key dialog: the unit's faceplate and one page
// per key, each showing the scene the key recalls.
#pragma once

#include <array>

#include "QVA_TfSkerryBaseGUI.h"

class TfrmSceneKeyUnit : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  static constexpr int SceneCount = 4;

  explicit TfrmSceneKeyUnit(QWidget* Parent = nullptr);

  QWidget* pnlGraphic;
  std::array<QWidget*, SceneCount> tsScene{};
};

// A page of a unit form placed before the base form's own pages, in the
// order added.
QWidget* InsertUnitPage(TfSkerryBaseGUI* Form, int Index, const QString& Name, const QString& Caption);
