/*
 * The constructor builds the whole form in code: it adds controls to the panel and tab control of
 * the base form at fixed pixel positions, then binds the boxes and lists to properties through
 * FlashDataLink. Controls must exist before they are bound, so the bindings come last. The form
 * has no event handlers of its own here. ShowNoDestinationAs holds the binding of the network
 * list, so that its empty text can be set apart from the rest.
 */
#include "QVA_TfrmBridge.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

// The lowest control on the panel, the network edit, ends at 78 + 21 = 99, which leaves 13 pixels
// below it.
constexpr int NormalPanelHeight = 112;

// Returns the widget with its own type, so one expression can create, name, place and store it. X
// and Y count from the parent given to the widget's constructor.
template <class T>
T* Placed(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Named(Widget, Name)->setGeometry(X, Y, W, H);
  return Widget;
}

}  // namespace

TfrmKelvoBridge::TfrmKelvoBridge(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoBridge");
  setWindowTitle("KELVO Bridge");
  ProjectObjectLink = new TFlashObjectLink(&Links);

  pnlNormal->setFixedHeight(NormalPanelHeight);
  lblLinkedNetwork = Placed(new QLabel("This Bridge links to network", pnlNormal), "lblLinkedNetwork", 8, 80, 220, 18);
  edtLinkedNetwork = Placed(new QLineEdit(pnlNormal), "edtLinkedNetwork", 232, 78, 200, 21);
  // The user can read and copy the network name but not change it here.
  edtLinkedNetwork->setReadOnly(true);
  edtLinkedNetwork->setToolTip("Physical Connection");
  auto* frame = Placed(new QFrame(pnlNormal), "Panel5", 8, 8, 120, 64);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel5 = frame;
  imgGraphic = Placed(new QLabel(Panel5), "imgGraphic", 2, 2, 116, 60);
  imgGraphic->setAlignment(Qt::AlignCenter);

  // The pages start without a parent; insertTab makes them children of the tab control. Positions
  // 0 and 1 put them ahead of the tabs the base form already has.
  tsConnection = Named(new QWidget(), "tsConnection");
  tsGlobal = Named(new QWidget(), "tsGlobal");
  pcMain->insertTab(0, tsConnection, "Co&nnection");
  pcMain->insertTab(1, tsGlobal, "&Global");

  grpConnectApplications =
      Placed(new QGroupBox("Connect Applications", tsConnection), "grpConnectApplications", 8, 8, 440, 80);
  lblApplication1 = Placed(new QLabel("Application 1", grpConnectApplications), "lblApplication1", 8, 24, 100, 18);
  cmbApplication1 = Placed(new TFlashComboBox(grpConnectApplications), "cmbApplication1", 120, 22, 200, 21);
  lblApplication2 = Placed(new QLabel("Application 2", grpConnectApplications), "lblApplication2", 8, 50, 100, 18);
  cmbApplication2 = Placed(new TFlashComboBox(grpConnectApplications), "cmbApplication2", 120, 48, 200, 21);
  grpMessageDestination =
      Placed(new QGroupBox("Message Destination", tsConnection), "grpMessageDestination", 8, 96, 440, 108);
  chkAdjacentNetwork =
      Placed(new TFlashCheckBox(grpMessageDestination), "chkAdjacentNetwork", 8, 22, 300, 21);
  chkAdjacentNetwork->setText("Send to &adjacent network");
  chkRemoteNetwork = Placed(new TFlashCheckBox(grpMessageDestination), "chkRemoteNetwork", 8, 48, 300, 21);
  chkRemoteNetwork->setText("Send to other &remote network");
  // Set in by 20 pixels from the remote network box above (28 against 8), which marks the list as
  // belonging to that choice.
  cmbNetworks = Placed(new TFlashComboBox(grpMessageDestination), "cmbNetworks", 28, 74, 200, 21);

  grpKelvoStatus = Placed(new QGroupBox("Kelvo Status", tsGlobal), "grpKelvoStatus", 8, 8, 440, 80);
  chkClockGenEnable = Placed(new TFlashCheckBox(grpKelvoStatus), "chkClockGenEnable", 8, 22, 250, 21);
  chkClockGenEnable->setText("Enable Kelvo C&lock");
  chkBurden = Placed(new TFlashCheckBox(grpKelvoStatus), "chkBurden", 8, 48, 250, 21);
  chkBurden->setText("Enable &Burden");

  // Each application box has its own list property and its own value property, so the two choices
  // are bound separately.
  PrepareFlashComboBox(cmbApplication1, FlashDataLink, "Applications1", FlashDataLink, "Application1", false, umChange,
                       "", false, umChange, fssNone);
  PrepareFlashComboBox(cmbApplication2, FlashDataLink, "Applications2", FlashDataLink, "Application2", false, umChange,
                       "", false, umChange, fssNone);
  // The first binding of the network list goes through the same method as later changes of its
  // text, so both use the same settings.
  ShowNoDestinationAs("");
  PrepareFlashCheckbox(chkAdjacentNetwork, FlashDataLink, "AdjacentNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkRemoteNetwork, FlashDataLink, "RemoteNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkClockGenEnable, FlashDataLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(chkBurden, FlashDataLink, "Burden", "", false, umChange);
}

TfrmKelvoBridge::~TfrmKelvoBridge() = default;

// Prepares the whole binding of the list again; only Text differs from one call to the next.
void TfrmKelvoBridge::ShowNoDestinationAs(const std::string& Text) {
  // The networks are listed anew when the list is left.
  PrepareFlashComboBox(cmbNetworks, FlashDataLink, "RemoteNetworks", FlashDataLink, "DestinationNetwork", false, umExit,
                       Text, false, umChange, fssNone);
}
