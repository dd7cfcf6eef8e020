// The server debug console: the four connections' traffic lists and a
// command box whose typed lines go to the server as they stand. The window
// shows and drives a communicator's debug administrator; it lives no
// longer than that administrator.
#pragma once

#include <QDialog>

struct TDebugList;
class TmrDebugAdministrator;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

class TfrmDebugAdministrator : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDebugAdministrator(TmrDebugAdministrator* Administrator, QWidget* Parent = nullptr);
  ~TfrmDebugAdministrator() override;

  TmrDebugAdministrator* GetAdministrator() const { return FAdministrator; }
  // The lists and the command box as the administrator has them now.
  void Refresh();
  // Copies the selected rows of the active traffic list (sent or received
  // commands) to the clipboard.
  void actCopyExecute();

  QPushButton* btnOK;
  QTabWidget* PageControl1;
  QTreeWidget* lsvCommandTx;
  QTreeWidget* lsvCommandRx;
  QTreeWidget* lsvEvents;
  QTreeWidget* lsvLoadChange;
  QTreeWidget* lsvConfigChange;
  QTreeWidget* lsvCommandAccess;
  QTreeWidget* lsvHeartbeat;
  QComboBox* cmbCommand;
  QMenu* PopupMenu;
  QAction* actCopy;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void OnCommandEntered();
  void ListClicked(QTreeWidget* View, TDebugList& Model, bool Transmit);
  void TakeSelection(QTreeWidget* View, TDebugList& Model);
  static void Fill(QTreeWidget* View, const TDebugList& Model);

  TmrDebugAdministrator* FAdministrator;
  bool FRefreshing = false;
};
