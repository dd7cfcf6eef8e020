// "Open Networks": opens every network of a project in turn, the networks
// on an interface of their own first and the bridged ones after them, and
// shows per network whether it opened.
#pragma once

#include <string>
#include <vector>

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKelvoNetwork;
class TKelvoNetworkMarloAgent;
class TProject;

inline constexpr const char* OpenNetworkReadyText = "Ready to Open";
inline constexpr const char* OpenNetworkOpenText = "Open";
// Compared literally: the quote before clRed and none after it.
inline constexpr const char* OpenNetworkFailedText = "<font color=\"clRed>Failed To Open</font>";
inline constexpr int StopOpeningNetworksMessage = 4344;

class TfrmOpenNetworks : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmOpenNetworks(QWidget* Parent = nullptr);

  void SetProject(TProject* Value) { Project = Value; }

  TProject* Project = nullptr;  // not owned
  bool Busy = false;
  bool AllSucceeded = true;
  bool StopRequested = false;

  // The order of a pass: by network number from 255 down, networks on an
  // interface of their own before bridged ones.
  static std::vector<TKelvoNetwork*> OpenOrder(TProject* Project);
  // What the Progress column shows for a progress line of the open command.
  static std::string ProgressText(const std::string& Reply);

  void HandleAfterShow();
  void ShowNetworks();
  void OpenNetworks();
  void ReopenFailedNetworks();
  void OpenNetwork(TKelvoNetwork* Network);
  void OnOpenProgress(TKelvoNetworkMarloAgent* Agent, TKelvoNetwork* Network, const std::string& Reply);
  void StopClick();
  void UpdateActions();
  bool AllNetworksOpen() const;
  // The row of a network, or none.
  QTreeWidgetItem* RowOf(TKelvoNetwork* Network) const;

  QLabel* imgForm;
  QLabel* lblHeading;
  QTreeWidget* lsvNetworks;
  QPushButton* btnStop;
  QPushButton* btnRetry;
  QPushButton* btnClose;
  QPushButton* btnHelp;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void BeginPass();
  void EndPass();
  bool FStopConfirmed = false;
};

// Registers the messages of the network dialogs once.
void RegisterOpenNetworksErrors();
