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
  QAction* tlbLoadLocalMarlo;
  QAction* mnuOpenSite;
  QAction* btnDisconnect;
  QMenu* mnuSites;
  QAction* btnSetDefaultInterface;
  QAction* itmOptions;
  QAction* tblRestoreProjects;
  QAction* tlbArchiveProjects;
  QAction* FExit;
  QMenu* mnuBrowserActions;
  QMenu* mnuHelp;
  QAction* mnuLaunchNorvane;
  QAction* mnuLaunchDownload;
  QAction* mnuReportProblem;
  QAction* mnuAbout;
  // The list's popup and the tree's popup.
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;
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

  // The tree panel's width as restored: "PrjMgrWidth", 240 when missing or
  // unreadable, kept within 150 to 400.
  int TreePanelWidth() const { return FTreePanelWidth; }
  // The window's size at the first start, before any layout was saved.
  static constexpr int FirstStartWidth = 1024;
  static constexpr int FirstStartHeight = 720;

  // The main window is left through File > Exit or its close button, both
  // of which ask before closing; a dialog's way out would skip that.
  void reject() override;

protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  int FTreePanelWidth = 240;
};

// Registers the main window's own numbered messages; later calls do nothing.
void RegisterSkerryMainErrors();
