// The form of the language-tag explorer of display units: applications and
// groups in the tree, their tags in the container, and where the changes
// are saved to.
#pragma once

#include "QVA_TfrmContextExplorer.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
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
};
