// "Discover": a wizard that finds the network project names behind the
// server's serial ports (PC interfaces) and behind the network interfaces
// (KNI) on its sub-net, so that the installer can open the project a bus was
// programmed with.
#pragma once

#include <string>

#include <QWizard>

#include "QVA_TStringList.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWizardPage;
class TMarloCommunicator;

// Interface designators as the server's project identification takes them:
// "serial@<port>" and "kni@<IP address>:<port>". Names that come from the
// server or the registry are checked before they go into a command line.
bool IsValidPortName(const std::string& Port);
bool IsValidKNIAddress(const std::string& Address);  // "<IPv4 address>:<port>"
// "<kind>@<address>", empty when the address is not a valid one for the kind.
std::string InterfaceDesignator(const std::string& Kind, const std::string& Address);

// Numbered messages of discovery.
inline constexpr int NoSerialPortsMessage = 2021;
inline constexpr int NoValidProjectMessage = 2022;
inline constexpr int KNIBroadcastFailedMessage = 2023;
inline constexpr int NetworkNotAvailableMessage = 2024;
inline constexpr const char* FailedIdentifyText = "Failed Identify";

class TfrmDiscoverProject : public QWizard {
  Q_OBJECT
public:
  enum { pgWelcome = 0, pgSerial = 1, pgKNI = 2 };
  enum { scPort = 0, scScanStatus, scResult, scProjectName, scUnits };
  enum { kcAddress = 0, kcPort, kcProjectName, kcUnits };

  explicit TfrmDiscoverProject(QWidget* Parent = nullptr);

  void SetMarlo(TMarloCommunicator* Value) { FMarlo = Value; }

  bool ProjectSelected = false;
  std::string ProjectName;
  std::string SerialPort;
  std::string KNIAddress;

  TStringList PortNames;
  bool SerialScanned = false;
  bool KNIScanned = false;

  // The page work, run when a page is entered and by "Rescan".
  void ScanSerialPorts();
  void ScanKNIs();
  void SerialRescan();
  void KNIRescan();
  void SerialOpenProject();
  void KNIOpenProject();

  int nextId() const override;

  QWizardPage* pgWelcomePage;
  QWizardPage* pgSerialPage;
  QWizardPage* pgKNIPage;
  QLabel* imgForm;
  QCheckBox* chkScanSerial;
  QCheckBox* chkScanKNI;
  QTableWidget* grdSerial;
  QPushButton* btnSerialOpenProject;
  QPushButton* btnSerialRescan;
  QTableWidget* grdKNI;
  QPushButton* btnKNIOpenProject;
  QPushButton* btnKNIRescan;

protected:
  void initializePage(int Id) override;

private:
  void IdentifySerialRow(int Row);
  void SetCell(QTableWidget* Grid, int Row, int Column, const std::string& Text);
  std::string Cell(QTableWidget* Grid, int Row, int Column) const;
  TMarloCommunicator* FMarlo = nullptr;
};

// Registers the messages of discovery and of the project prompts once.
void RegisterDiscoverProjectErrors();
