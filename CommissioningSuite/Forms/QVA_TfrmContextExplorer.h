// The form of the context explorers: a tree of contexts on the left and, on
// the right, a scrolling container into which the explorer puts the editing
// panels of the chosen context. The explorer that runs it brings the
// behaviour; the form only holds the controls.
#pragma once

#include "QVA_TfrmWhiteBoxForm.h"

class QLabel;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class TfrmContextExplorer : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmContextExplorer(QWidget* Parent = nullptr);

  QWidget* pnlContextMain;
  QLabel* lblContextHeader;
  QTreeWidget* trvContext;
  QSplitter* Splitter1;
  QWidget* pnlContainerMain;
  QLabel* lblContainerHeader;
  QScrollArea* sclContainer;
  QWidget* pnlContainer;

protected:
  // The left column, for a footer under the tree.
  QVBoxLayout* ContextLayout() const { return FContextLayout; }

private:
  QVBoxLayout* FContextLayout;
};
