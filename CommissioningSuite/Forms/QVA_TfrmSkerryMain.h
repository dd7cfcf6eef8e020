// The main window: the explorer tree on the left, the detail pane on the
// right, the menu bar and the context toolbar. Its director gives it life.
#pragma once

#include "QVA_TfrmHint.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;

class TfrmSkerryMain : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSkerryMain(QWidget* Parent = nullptr);

  QMenuBar* MenuToolbar;
  QMenu* mnuFile;
  QMenu* mnuBrowserActions;
  QMenu* mnuHelp;
  QAction* FExit;
  QToolBar* tbContext;
  QToolButton* btnShowHideTree;
  QToolButton* btnNew;
  QToolButton* btnPrint;
  QToolButton* CutButton;
  QSplitter* Splitter1;
  QWidget* pnltreeside;
  QTabWidget* ntbExplorer;
  QTreeWidget* TreeView1;
  QWidget* pnlDetail;
  QLabel* lblHeading;
  QPushButton* btnEdit;
  QWidget* Panel6;
  QWidget* pnlHTML;
  QTextBrowser* HTMLViewer1;
  QSplitter* Splitter2;
  QWidget* pnlSecondPanel;
  QTreeWidget* lsvMain;

  // The registry key of the form's state: the registry root and "Forms\".
  static std::string FormsRegistryKey();
  // Placement and the tree panel, as the form keeps them between runs.
  void SaveState();
  void RestoreState();

protected:
  void showEvent(QShowEvent* Event) override;
};

// Registers the main window's own numbered messages; later calls do nothing.
void RegisterSkerryMainErrors();
