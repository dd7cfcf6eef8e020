/*
 * Wizard that scans serial ports and KNI network interfaces for projects and lets the user open
 * one it finds. nextId picks the pages from the two check boxes, and initializePage starts the
 * scan of the page being entered. The scans write into the grids, and the open methods read their
 * answer back from the cells, so the cell texts are also the state of each row. SerialScanned and
 * KNIScanned keep a page from being scanned again on re-entry; the rescan buttons clear them. The
 * free functions check addresses before they are built into interface designators.
 */
#include "QVA_TfrmDiscoverProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWizardPage>

#include "Commands/MarloPortCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TImageFactory.h"
#include "QVA_TInterfaceDiscovery.h"

namespace {

// The limit of five digits keeps std::stoi within range for the callers: 99999 is the largest
// value it can meet. An empty text is refused because stoi would throw on it.
bool IsDigits(const std::string& S) {
  if (S.empty() || S.size() > 5) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

// Shows the wait cursor for the life of the object, so it is restored on an exception too.
// Override cursors are stacked, and a copy would restore once too often; hence no copying.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QTableWidget* MakeGrid(QWidget* Parent, const char* Name, const QStringList& Columns) {
  auto* grid = new QTableWidget(0, Columns.size(), Parent);
  grid->setObjectName(Name);
  grid->setHorizontalHeaderLabels(Columns);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  return grid;
}

}  // namespace

// Takes 1 to 64 characters from letters, digits, underscore, dot, slash and hyphen. /dev/ttyS0 and
// COM3 pass; a name with a space or a colon fails.
bool IsValidPortName(const std::string& Port) {
  if (Port.empty() || Port.size() > 64) return false;
  for (char c : Port)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' ||
          c == '/' || c == '-'))
      return false;
  return true;
}

bool IsValidKNIAddress(const std::string& Address) {
  const size_t colon = Address.find(':');
  if (colon == std::string::npos || !IsDigits(Address.substr(colon + 1))) return false;
  const int port = std::stoi(Address.substr(colon + 1));
  if (port < 1 || port > 65535) return false;
  const std::string ip = Address.substr(0, colon);
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = ip.find('.', start);
    const std::string part = ip.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part, as in 10..0.5 or after a trailing dot, fails IsDigits before stoi sees it.
    if (!IsDigits(part) || part.size() > 3 || std::stoi(part) > 255) return false;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

std::string InterfaceDesignator(const std::string& Kind, const std::string& Address) {
  if (SameText(Kind, "serial")) return IsValidPortName(Address) ? Kind + "@" + Address : std::string();
  if (SameText(Kind, "KNI")) return IsValidKNIAddress(Address) ? Kind + "@" + Address : std::string();
  return std::string();
}

TfrmDiscoverProject::TfrmDiscoverProject(QWidget* Parent) : QWizard(Parent) {
  setObjectName("frmDiscoverProject");
  setWindowTitle("Discover");
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveHelpButton, true);
  setButtonText(QWizard::BackButton, "< &Back");
  setButtonText(QWizard::NextButton, "&Next >");
  setButtonText(QWizard::FinishButton, "&Finish");
  setButtonText(QWizard::CancelButton, "Cancel");
  setButtonText(QWizard::HelpButton, "&Help");

  pgWelcomePage = new QWizardPage(this);
  pgWelcomePage->setObjectName("pgWelcome");
  pgWelcomePage->setTitle("Kelvo Project Scan Wizard");
  pgWelcomePage->setSubTitle("This Wizard will scan Serial Ports and KNI's");
  auto* welcome = new QVBoxLayout(pgWelcomePage);
  imgForm = new QLabel(pgWelcomePage);
  imgForm->setObjectName("imgForm");
  // When the graphic is not found the label simply stays without a picture.
  if (QImage* picture = ImageFactory().FindGraphic("FormIcons", "INSTDEF"))
    imgForm->setPixmap(QPixmap::fromImage(*picture));
  chkScanSerial = new QCheckBox("Scan Serial Ports", pgWelcomePage);
  chkScanSerial->setObjectName("chkScanSerial");
  chkScanSerial->setChecked(true);
  chkScanKNI = new QCheckBox("Scan KNI's", pgWelcomePage);
  chkScanKNI->setObjectName("chkScanKNI");
  welcome->addWidget(imgForm);
  welcome->addWidget(chkScanSerial);
  welcome->addWidget(chkScanKNI);
  welcome->addStretch();
  setPage(pgWelcome, pgWelcomePage);

  pgSerialPage = new QWizardPage(this);
  pgSerialPage->setObjectName("pgSerial");
  pgSerialPage->setTitle("Serial Port Scan");
  pgSerialPage->setSubTitle("Serial Ports will now be scanned to identify Kelvo HIF's");
  auto* serial = new QVBoxLayout(pgSerialPage);
  grdSerial = MakeGrid(pgSerialPage, "grdSerial", {"Port", "Scan Status", "Result", "Project Name", "Units"});
  serial->addWidget(grdSerial, 1);
  auto* serialButtons = new QHBoxLayout();
  btnSerialOpenProject = new QPushButton("Open Project", pgSerialPage);
  btnSerialOpenProject->setObjectName("btnSerialOpenProject");
  btnSerialRescan = new QPushButton("Rescan", pgSerialPage);
  btnSerialRescan->setObjectName("btnSerialRescan");
  serialButtons->addStretch();
  serialButtons->addWidget(btnSerialOpenProject);
  serialButtons->addWidget(btnSerialRescan);
  serial->addLayout(serialButtons);
  setPage(pgSerial, pgSerialPage);

  pgKNIPage = new QWizardPage(this);
  pgKNIPage->setObjectName("pgKNI");
  pgKNIPage->setTitle("KNI Port Scan");
  pgKNIPage->setSubTitle("IP Subnet will now be scanned for available KNI's");
  auto* kni = new QVBoxLayout(pgKNIPage);
  grdKNI = MakeGrid(pgKNIPage, "grdKNI", {"IP Address", "Port", "Project Name", "Units"});
  kni->addWidget(grdKNI, 1);
  auto* kniButtons = new QHBoxLayout();
  btnKNIOpenProject = new QPushButton("Open Project", pgKNIPage);
  btnKNIOpenProject->setObjectName("btnKNIOpenProject");
  btnKNIRescan = new QPushButton("Rescan", pgKNIPage);
  btnKNIRescan->setObjectName("btnKNIRescan");
  kniButtons->addStretch();
  kniButtons->addWidget(btnKNIOpenProject);
  kniButtons->addWidget(btnKNIRescan);
  kni->addLayout(kniButtons);
  setPage(pgKNI, pgKNIPage);
  // The page numbers given to setPage are the ones nextId returns.
  setStartId(pgWelcome);

  connect(btnSerialOpenProject, &QPushButton::clicked, this, [this] { SerialOpenProject(); });
  connect(btnSerialRescan, &QPushButton::clicked, this, [this] { SerialRescan(); });
  connect(btnKNIOpenProject, &QPushButton::clicked, this, [this] { KNIOpenProject(); });
  connect(btnKNIRescan, &QPushButton::clicked, this, [this] { KNIRescan(); });
}

// Returning -1 tells QWizard that no page follows. With both boxes ticked the serial page comes
// before the KNI page; with just the KNI box ticked the serial page is passed over.
int TfrmDiscoverProject::nextId() const {
  switch (currentId()) {
    case pgWelcome:
      if (chkScanSerial->isChecked()) return pgSerial;
      return chkScanKNI->isChecked() ? pgKNI : -1;
    case pgSerial:
      return chkScanKNI->isChecked() ? pgKNI : -1;
    default:
      return -1;
  }
}

// QWizard calls this again when the user goes back and then forward, so the scans themselves check
// whether they have already run.
void TfrmDiscoverProject::initializePage(int Id) {
  QWizard::initializePage(Id);
  if (Id == pgSerial) ScanSerialPorts();
  if (Id == pgKNI) ScanKNIs();
}

// Empty grid cells have no item, so one is made on first use and then belongs to the grid. The row
// must already exist.
void TfrmDiscoverProject::SetCell(QTableWidget* Grid, int Row, int Column, const std::string& Text) {
  QTableWidgetItem* item = Grid->item(Row, Column);
  if (!item) {
    item = new QTableWidgetItem();
    Grid->setItem(Row, Column, item);
  }
  item->setText(QString::fromStdString(Text));
}

// A negative row, which currentRow gives when nothing is current, reads as an empty text, as does
// a cell without an item.
std::string TfrmDiscoverProject::Cell(QTableWidget* Grid, int Row, int Column) const {
  QTableWidgetItem* item = Row >= 0 ? Grid->item(Row, Column) : nullptr;
  return item ? item->text().toStdString() : std::string();
}

// Lists the ports and then probes them one by one. It does nothing when already scanned or when
// FMarlo is null.
void TfrmDiscoverProject::ScanSerialPorts() {
  if (SerialScanned || !FMarlo) return;
  PortNames.Clear();
  grdSerial->setRowCount(0);
  bool listed = false;
  try {
    TInterfaceDiscovery(FMarlo).ListPorts(PortNames);
    listed = true;
  } catch (const std::exception&) {
    // A server that cannot list its ports leaves the page empty.
    LogCaughtException("Listing the server's ports");
  }
  // Only a list that came back empty means the server has no serial port.
  if (listed && PortNames.Count() == 0) QVAError(NoSerialPortsMessage);
  grdSerial->setRowCount(PortNames.Count());
  // The names are filled in for every port before the first probe, so the whole list can be seen
  // while the probing goes on.
  for (int i = 0; i < PortNames.Count(); ++i) SetCell(grdSerial, i, scPort, PortNames[i]);
  for (int i = 0; i < PortNames.Count(); ++i) IdentifySerialRow(i);
  // Set after a failed listing as well, so coming back to the page does not try again; Rescan
  // does.
  SerialScanned = true;
}

// Runs two steps for one port: probe it for an interface, then ask that interface for its project.
// The status column follows the progress, and the result column gets either the find or the error
// text.
void TfrmDiscoverProject::IdentifySerialRow(int Row) {
  TWaitCursor cursor;
  const std::string port = Cell(grdSerial, Row, scPort);
  SetCell(grdSerial, Row, scScanStatus, "Scanning");
  // The probe holds up this thread, so pending events are handled first to let the grid paint the
  // new status.
  QCoreApplication::processEvents();
  TInterfaceDiscovery::TPortProbe probe;
  // A name that fails the check is not probed; its row shows the error text instead.
  if (IsValidPortName(port))
    probe = TInterfaceDiscovery(FMarlo).ProbeSerialPort(port);
  else
    probe.ErrorText = "Invalid port name";
  SetCell(grdSerial, Row, scScanStatus, "HIF Scan Done");
  if (probe.Found) {
    // Each find takes the selection, so after a scan the last port with an interface is the one
    // Open Project acts on unless the user picks another.
    grdSerial->selectRow(Row);
    SetCell(grdSerial, Row, scResult, "HIF Found");
    SetCell(grdSerial, Row, scProjectName, "Identifying Project");
    QCoreApplication::processEvents();
    try {
      const TInterfaceDiscovery::TProjectIdentity identify =
          TInterfaceDiscovery(FMarlo).IdentifyProject(InterfaceDesignator("serial", port));
      SetCell(grdSerial, Row, scProjectName, identify.Project);
      SetCell(grdSerial, Row, scUnits, std::to_string(identify.NumberUnits));
    } catch (const std::exception&) {
      // The port stays in the list, but SerialOpenProject refuses a row with this text.
      SetCell(grdSerial, Row, scProjectName, FailedIdentifyText);
    }
  } else {
    SetCell(grdSerial, Row, scResult, probe.ErrorText);
  }
  SetCell(grdSerial, Row, scScanStatus, "Scan Complete");
}

void TfrmDiscoverProject::SerialRescan() {
  for (int r = 0; r < grdSerial->rowCount(); ++r)
    for (int c = scPort; c <= scUnits; ++c) SetCell(grdSerial, r, c, std::string());
  // Has to be cleared first, or ScanSerialPorts would return at once.
  SerialScanned = false;
  ScanSerialPorts();
}

// Scans the subnet in one call, lists the addresses found, then identifies the project behind
// each. KNIScanned is set on the failure paths too, so a failed scan is repeated by Rescan and not
// by re-entering the page.
void TfrmDiscoverProject::ScanKNIs() {
  if (KNIScanned || !FMarlo) return;
  grdKNI->setRowCount(1);
  SetCell(grdKNI, 0, kcAddress, "Scanning sub-net");
  QCoreApplication::processEvents();
  TInterfaceDiscovery::TNetworkInterfaces scan;
  try {
    // Lives inside the try block, so the normal cursor is back before a handler shows its message.
    TWaitCursor cursor;
    scan = TInterfaceDiscovery(FMarlo).ScanNetworkInterfaces();
  } catch (const EPORTKNIScanUPDPacketFailed&) {
    SetCell(grdKNI, 0, kcAddress, std::string());
    KNIScanned = true;
    QVAError(KNIBroadcastFailedMessage);
    return;
  } catch (const EPORTKNIScanNetSendFailed&) {
    SetCell(grdKNI, 0, kcAddress, std::string());
    KNIScanned = true;
    QVAError(NetworkNotAvailableMessage);
    return;
  } catch (...) {
    SetCell(grdKNI, 0, kcAddress, std::string());
    KNIScanned = true;
    // Other failures are passed on after the progress text has been cleared.
    throw;
  }
  SetCell(grdKNI, 0, kcAddress, std::string());
  // One blank row is kept when nothing was found; the identifying loop below runs over the
  // addresses and so does not touch it.
  grdKNI->setRowCount(std::max(1, scan.Addresses.Count()));
  for (int i = 0; i < scan.Addresses.Count(); ++i) {
    SetCell(grdKNI, i, kcAddress, scan.Addresses[i]);
    // The list of ports may be shorter than that of addresses; the missing port is then left
    // blank.
    SetCell(grdKNI, i, kcPort, i < scan.Ports.Count() ? scan.Ports[i] : std::string());
  }
  for (int r = 0; r < scan.Addresses.Count() && !Trim(Cell(grdKNI, r, kcAddress)).empty(); ++r) {
    SetCell(grdKNI, r, kcProjectName, "Identifying Project");
    QCoreApplication::processEvents();
    const std::string designator =
        InterfaceDesignator("kni", Trim(Cell(grdKNI, r, kcAddress)) + ":" + Trim(Cell(grdKNI, r, kcPort)));
    try {
      if (designator.empty()) throw Exception("Invalid interface address");
      TWaitCursor cursor;
      const TInterfaceDiscovery::TProjectIdentity identify = TInterfaceDiscovery(FMarlo).IdentifyProject(designator);
      SetCell(grdKNI, r, kcProjectName, identify.Project);
      SetCell(grdKNI, r, kcUnits, std::to_string(identify.NumberUnits));
    } catch (const std::exception&) {
      SetCell(grdKNI, r, kcProjectName, FailedIdentifyText);
    }
  }
  KNIScanned = true;
}

void TfrmDiscoverProject::KNIRescan() {
  grdKNI->setRowCount(0);
  KNIScanned = false;
  ScanKNIs();
}

void TfrmDiscoverProject::SerialOpenProject() {
  const int row = grdSerial->currentRow();
  const std::string name = Cell(grdSerial, row, scProjectName);
  // Events are handled during a scan, so this can be clicked while a name is still being looked
  // up; the progress text must not be taken for a project name.
  if (name.empty() || name == FailedIdentifyText || name == "Identifying Project") {
    QVAError(NoValidProjectMessage);
    return;
  }
  // The results are stored before accept, which ends the dialog and lets the caller read them.
  ProjectSelected = true;
  ProjectName = name;
  SerialPort = Cell(grdSerial, row, scPort);
  accept();
}

void TfrmDiscoverProject::KNIOpenProject() {
  const int row = grdKNI->currentRow();
  const std::string address = Trim(Cell(grdKNI, row, kcAddress));
  const std::string name = Cell(grdKNI, row, kcProjectName);
  if (address.empty() || name.empty() || name == FailedIdentifyText) {
    QVAError(NoValidProjectMessage);
    return;
  }
  ProjectSelected = true;
  ProjectName = name;
  KNIAddress = address + ":" + Trim(Cell(grdKNI, row, kcPort));
  accept();
}

// Registers the messages once per run of the program; further calls return at once.
void RegisterDiscoverProjectErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const std::string& Text, std::vector<std::string> Buttons,
                 std::vector<std::string> Lines) {
    // A number registered elsewhere beforehand keeps its own text and buttons.
    if (m.GetErrorByNumber(Number, false)) return;
    TQVAError* e = m.RegisterError(Number, Number, Text, false, -1, -1,
                                   Buttons.empty() ? std::vector<std::string>{""} : Buttons, Kind);
    for (const std::string& l : Lines) e->ExtraLines.Add(l);
  };
  add(2021, mtError,
      "No Serial Ports were detected, Java relies on JAVAX.COMM.PROPERTIES to provide Serial Ports, please ensure "
      "this file is correctly installed",
      {}, {});
  add(2022, mtError, "A valid project has not been selected", {}, {});
  add(2023, mtError, "Failed to broadcast KNI discovery command, TCP/IP not available", {}, {});
  add(2024, mtError, "Network not available", {}, {});
  add(4012, mtError, "No network could be found, please check Default Interface that you have selected", {}, {});
  // Asked by TfrmConfirmTransformProject when the backup box is unticked; it goes on when the
  // answer is 1.
  add(13088, mtWarning, "You chose not to backup the project. Do you still wish to continue?", {"Yes", "No"},
      {"Project Upgrade is a one way operation, after which you may not be\r\nable to use the upgraded project with "
       "older versions of Fitter."});
}
