// The form of the language-tag explorer of display units: applications and
// groups in the tree, their tags in the container, and where the changes
// are saved to.
#pragma once

#include "QVA_TfrmContextExplorer.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class TfrmLanguageTagQMXExplorer : public TfrmContextExplorer {
  Q_OBJECT
public:
  explicit TfrmLanguageTagQMXExplorer(QWidget* Parent = nullptr);

  QWidget* pnlContextFooter;
  QPushButton* btnContext1;
  QPushButton* btnContext2;
  QGroupBox* grpFooterSave;
  QCheckBox* chkFooterSaveDatabase;
  QCheckBox* chkFooterSaveNetwork;
  QPushButton* btnGraphics;
  // Above the tags: the filter of what the container lists.
  QLabel* lblShowQMXGroups;
  QCheckBox* chkShowQMXGroups;
  // Under the tags, for the explorer that saves without closing.
  QWidget* pnlContainerFooter;
  QLabel* lblWidthWarning;
  QGroupBox* grpSaveLabels;
  QCheckBox* chkSaveDatabase;
  QCheckBox* chkSaveNetwork;
  QPushButton* btnSaveLabels;

  // The tag panels stack from the top of the container in this layout.
  QVBoxLayout* PanelLayout() const { return FPanelLayout; }

private:
  QVBoxLayout* FPanelLayout;
};
