// The "Scenes" page of the wireless input unit dialog: a read-only summary
// of each scene's group-and-level commands, the share of the unit's scene
// storage in use, and the way into the Scene Manager.
#pragma once

#include <functional>
#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class QPushButton;
class QWidget;
class TAdvStringGrid;

class TfrmOrvinSceneGroups : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmOrvinSceneGroups(QWidget* Parent = nullptr);

  static constexpr int DefaultColWidth = 80, DefaultRowHeight = 23;

  // The texts a command cell is drawn with: its group at the bottom left,
  // its level at the top right. Cells without a group text draw as plain cells.
  std::function<void(int Col, int Row, std::string& Group, std::string& Level)> OnGetCellTexts;

  QWidget* pnlBottom;
  QLabel* lblTotalSceneMemoryUsage;
  QPushButton* btnEditScenes;
  QWidget* pnlMain;
  TAdvStringGrid* grdSceneSummary;
};
