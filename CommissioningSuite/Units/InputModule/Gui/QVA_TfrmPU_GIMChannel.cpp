/*
 * Shows and edits one channel of the input module: its bound settings, a graph of event thresholds
 * and the page of the selected event. Init and SetData come first, then RefreshChannel finds the
 * port by tag, binds the controls and brings the dependent states up to date. Most settings travel
 * through PortLink, while thresholds and the library go straight to the port. The graph's selected
 * column decides which event page is built. FShowingPort and FRefreshed keep the filling of
 * controls apart from the user's changes, and a timer refreshes the current level while its box is
 * ticked.
 */
#include "QVA_TfrmPU_GIMChannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "GEdit16.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TPU_GIMMarloAgent.h"
#include "QVA_TfrmPU_GIMEvent.h"
#include "QVA_TfrmPU_GIMLibrary.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_Named.h"

namespace {

// In milliseconds, as QTimer takes it: one reading every two seconds.
constexpr int MonitorInterval = 2000;
// The index a port holds when it uses no library; a ticked box stores the channel's zero-based
// number instead.
constexpr int NoLibrary = 255;
// Sets both the graph's columns and the event pages. ShowPort reads a threshold for each, so a
// port needs at least this many elements.
constexpr int EventCount = 8;

QLabel* Caption(const QString& Text, QWidget* Parent) { return new QLabel(Text, Parent); }

TFlashListComboBox* List(const QString& Name, QWidget* Parent) { return Named(new TFlashListComboBox(Parent), Name); }

TFlashCheckBox* Check(const QString& Name, const QString& Text, QWidget* Parent) {
  auto* box = Named(new TFlashCheckBox(Parent), Name);
  box->setText(Text);
  return box;
}

// A group's captions in a column, each left of its control.
QFormLayout* FormRows(QGroupBox* Box) {
  auto* form = new QFormLayout(Box);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setVerticalSpacing(4);
  return form;
}

// A control as wide as it needs, not as the column.
QLayout* Left(QWidget* Control) {
  // The stretch beside the control takes the spare width. The row has no parent yet; the form
  // layout it is added to takes ownership.
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(Control);
  row->addStretch(1);
  return row;
}

// A number typed with either decimal separator.
double Number(const QString& Text, double Default) {
  // Each comma becomes a point before conversion, so "1,5" and "1.5" both give 1.5. A comma does
  // not group thousands: "1,000" reads as 1. An empty text gives the default.
  std::string t = Trim(Text.toStdString());
  for (char& c : t)
    if (c == ',') c = '.';
  return t.empty() ? Default : StrToFloatDefDot(t, Default);
}

}  // namespace

// Creates and arranges the controls without a port. The control signals are connected near the
// end, so that filling the lists here does not run handlers meant for a shown port.
TfrmPU_GIMChannel::TfrmPU_GIMChannel(QWidget* Parent)
    : TfrmTab(Parent), PortLink(new TFlashObjectLink(&FLinks)), ProjectLink(new TFlashObjectLink(&FLinks)) {
  setObjectName("frmPU_GIMChannel");

  grpInput = Named(new QGroupBox("Input", this), "grpInput");
  auto* inputCaption = Caption("Description", grpInput);
  edtDescription = Named(new TFlashEdit(grpInput), "edtDescription");
  edtDescription->setToolTip("User defined description of channel");
  auto* typeCaption = Caption("Input Type", grpInput);
  cbxInputType = List("cbxInputType", grpInput);
  // The row number is bound to the port's InputType, so the order must stay. The texts matter too:
  // "Digital", "mA" and "ohms" are searched for, and row 0 has to remain the digital input because
  // ShowInputType tests the index and IsDigital the text.
  cbxInputType->addItems({"Digital Input", "0 to 1V", "0 to 5V", "0 to 10V", "0 to 20V", "0 to 20mA", "4 to 20mA",
                          "0 to 500 ohms", "0 to 1000 ohms", "0 to 3000 ohms", "0 to 10k ohms"});
  cbxInputType->setToolTip("Input type (Volts, Amps or Ohms) and measurement range\rMay cause other window controls "
                           "to be enabled or disabled");
  lblUnits = Caption("Units", grpInput);
  cmbUnits = List("cmbUnits", grpInput);
  cmbUnits->setToolTip("Real world type of units being measured");
  for (int i = 0; i < PUGIMMeasurementUnitCount; ++i)
    cmbUnits->addItem(QString::fromStdString(MeasurementUnitListText(i)));
  lblPrefix = Caption("Prefix", grpInput);
  cmbPrefix = List("cmbPrefix", grpInput);
  cmbPrefix->setToolTip("Measurement Multplier/Divider");
  // "none" stands in row 4, which matches the shift of 4 used when ShowPort binds this list. A new
  // prefix in front of it would need that shift changed as well.
  cmbPrefix->addItems({"pico", "nano", "micro", "milli", "none", "kilo", "mega", "giga"});
  auto* input = FormRows(grpInput);
  input->addRow(inputCaption, edtDescription);
  input->addRow(typeCaption, cbxInputType);
  input->addRow(lblUnits, cmbUnits);
  input->addRow(lblPrefix, Left(cmbPrefix));

  grpScaling = Named(new QGroupBox("Scaling", this), "grpScaling");
  auto* multiplierCaption = Caption("Multiplier", grpScaling);
  cbmMultiplier = Named(new QComboBox(grpScaling), "cbmMultiplier");
  cbmMultiplier->setEditable(true);
  // A typed multiplier goes to the port but is not added to the list when Enter is pressed.
  cbmMultiplier->setInsertPolicy(QComboBox::NoInsert);
  // The list's line is the bound edit: a pick writes its text as typing does.
  edtMultiplier = Named(new TFlashEdit(cbmMultiplier), "edtMultiplier");
  cbmMultiplier->setLineEdit(edtMultiplier);
  FillcbxMultiplier();
  cbmMultiplier->setToolTip("Muliplys the read input prior to broadcasting\rWARNING : May alter the graph values");
  auto* offsetCaption = Caption("Offset", grpScaling);
  edtOffset = Named(new TFlashEdit(grpScaling), "edtOffset");
  edtOffset->setToolTip("Value added to value prior to broadcasting\rWARNING : May alter the graph values");
  cbxLibrary = Named(new QCheckBox("Use Library", grpScaling), "cbxLibrary");
  cbxLibrary->setToolTip("Check if using the library lookup table.\rDefine the library with the \"Edit library\" "
                         "button.\rWARNING : May alter the graph values");
  btnLibrary = Named(new QPushButton("Edit Library", grpScaling), "btnLibrary");
  btnLibrary->setToolTip("edit, load or create a library");
  lblLibraryWarning = Named(new QLabel(LibraryWarningText, grpScaling), "lblLibraryWarning");
  lblLibraryWarning->setStyleSheet("color: red; font-weight: bold");
  lblLibraryWarning->setWordWrap(true);
  lblLibraryWarning->hide();
  // Minimum widths are multiples of the font height, so the fields keep room for their digits in a
  // larger font.
  const int line = fontMetrics().height();
  for (QWidget* w : {static_cast<QWidget*>(cbmMultiplier), static_cast<QWidget*>(edtOffset),
                     static_cast<QWidget*>(cmbPrefix)})
    w->setMinimumWidth(7 * line);
  auto* scaling = FormRows(grpScaling);
  scaling->addRow(multiplierCaption, Left(cbmMultiplier));
  scaling->addRow(offsetCaption, Left(edtOffset));
  scaling->addRow(cbxLibrary, Left(btnLibrary));
  scaling->addRow(lblLibraryWarning);

  grpHysteresis = Named(new QGroupBox("Hysteresis", this), "grpHysteresis");
  auto* percentageCaption = Caption("Percentage", grpHysteresis);
  edtHysteresis = Named(new TFlashEdit(grpHysteresis), "edtHysteresis");
  edtHysteresis->setMaxLength(3);
  chkHysteresisFilter = Check("chkHysteresisFilter", "Enable Filter", grpHysteresis);
  chkHysteresisFilter->setToolTip("Enables mains fequency notch filter");
  auto* hysteresis = FormRows(grpHysteresis);
  hysteresis->addRow(percentageCaption, Left(edtHysteresis));
  hysteresis->addRow(chkHysteresisFilter);

  grpBroadcast = Named(new QGroupBox("Broadcast", this), "grpBroadcast");
  chkBroadcasting = Check("chkBroadcasting", "Enable Broadcast", grpBroadcast);
  chkBroadcasting->setToolTip(
      "Allow broadcasting from this channel when checked\rMay cause other window controls to be enabled or disabled");
  lblRate = Caption("Rate (In Seconds)", grpBroadcast);
  cbxRate = List("cbxRate", grpBroadcast);
  cbxRate->setToolTip("Minimum broadcast rate in seconds\rValues displayed are affected by the Minimum Broadcast rate "
                      "control\ron the globals page");
  // Row 0 is 30 seconds, so a rate's row is the rate less 30: 45 seconds stands in row 15.
  // ShowPort binds the list with the same shift.
  for (int s = 30; s <= 1024; ++s) cbxRate->addItem(QString::number(s));
  lblBroadcastValue = Caption("Value Change (%)", grpBroadcast);
  edtBroadcastValue = Named(new TFlashEdit(grpBroadcast), "edtBroadcastValue");
  for (QWidget* w : {static_cast<QWidget*>(edtHysteresis), static_cast<QWidget*>(edtBroadcastValue)})
    w->setMinimumWidth(4 * line);
  auto* broadcast = FormRows(grpBroadcast);
  broadcast->addRow(chkBroadcasting);
  broadcast->addRow(lblRate, Left(cbxRate));
  broadcast->addRow(lblBroadcastValue, Left(edtBroadcastValue));

  grpMessaging = Named(new QGroupBox("Messaging", this), "grpMessaging");
  chkEnableMessaging = Check("chkEnableMessaging", "Enable Messaging", grpMessaging);
  auto* networkCaption = Caption("Network", grpMessaging);
  edtMessagingNetwork = Named(new TFlashComboBox(grpMessaging), "edtMessagingNetwork");
  edtMessagingNetwork->setMinimumWidth(10 * line);
  chkSingleLoad = Check("chkSingleLoad", "Single Load", grpMessaging);
  chkBankSwitch = Check("chkBankSwitch", "Bank Switch", grpMessaging);
  chkDirectLevel = Check("chkDirectLevel", "Direct Level", grpMessaging);
  auto* messaging = new QVBoxLayout(grpMessaging);
  for (QWidget* w : std::initializer_list<QWidget*>{chkEnableMessaging, networkCaption, edtMessagingNetwork,
                                                   chkSingleLoad, chkBankSwitch, chkDirectLevel})
    messaging->addWidget(w);
  messaging->addStretch(1);

  // The graph's raft: the graph, and beside it the column of its own
  // controls, clear of the bars a user drags; the graph takes the room the
  // page gains.
  pnlGraphicEditRaft = Named(new QWidget(this), "pnlGraphicEditRaft");
  GraphicEdit = Named(new TGraphicEdit(pnlGraphicEditRaft), "GraphicEdit");
  GraphicEdit->SetMinValue(0);
  // Thresholds are drawn on the 0 to 255 scale, and the port receives them as read from the graph;
  // multiplier and offset are handed to the graph separately.
  GraphicEdit->SetMaxValue(255);
  GraphicEdit->SetCount(EventCount);
  GraphicEdit->SetMonotonic(true);
  GraphicEdit->SetHysteresis(0);
  GraphicEdit->SetShowLevel(false);
  GraphicEdit->SetMaxColWidth(50);
  GraphicEdit->SetNeighbourStyle(nbDrag);
  GraphicEdit->SetColumn(0);
  // The callbacks are set after the first column is chosen. A moved column writes thresholds,
  // whereas a newly selected one changes the event page.
  GraphicEdit->OnColChange = [this](TGraphicEdit*) { GraphicEditColChange(); };
  GraphicEdit->OnNewCol = [this](TGraphicEdit*) { GraphicEditNewCol(); };
  GraphicEdit->setMinimumSize(RaftMinimumWidth, RaftMinimumHeight);
  GraphicEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  chkIncreasing = Named(new QCheckBox("Increasing", pnlGraphicEditRaft), "chkIncreasing");
  chkIncreasing->setChecked(true);
  btnStagger = Named(new QPushButton("Stagger", pnlGraphicEditRaft), "btnStagger");
  chkMonitor = Named(new QCheckBox("Show Current Level", pnlGraphicEditRaft), "chkMonitor");
  lblCurrentLevel = Named(new QLabel(pnlGraphicEditRaft), "lblCurrentLevel");
  lblCurrentLevel->hide();
  auto* raft = new QHBoxLayout(pnlGraphicEditRaft);
  raft->setContentsMargins(6, 1, 2, 1);
  raft->setSpacing(12);
  raft->addWidget(GraphicEdit, 1);
  auto* graphControls = new QVBoxLayout();
  graphControls->addWidget(chkIncreasing);
  graphControls->addWidget(btnStagger, 0, Qt::AlignLeft);
  graphControls->addWidget(chkMonitor);
  graphControls->addWidget(lblCurrentLevel);
  graphControls->addStretch(1);
  raft->addLayout(graphControls);

  lblConnectionCaption = Caption("Connection Diagram", this);
  imgConnection = Named(new QLabel(this), "imgConnection");
  imgConnection->setFixedSize(110, 90);
  lblConnectionUnit = Named(new QLabel(this), "lblConnectionUnit");

  pcEvent = Named(new QTabWidget(this), "pcEvent");
  // The tabs are hidden because the graph's columns choose the event. The pages start empty, each
  // with the layout to which pcEventChange adds its content.
  pcEvent->tabBar()->hide();
  for (int i = 0; i < EventCount; ++i) {
    auto* page = Named(new QWidget(), QString("tsEvent%1").arg(i + 1));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pcEvent->addTab(page, QString("Event %1").arg(i + 1));
  }

  // The port's settings in three columns above; the graph and the selected
  // event's page below them, the connection diagram at their right.
  auto* page = new QGridLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(6);
  auto* left = new QVBoxLayout();
  left->addWidget(grpInput);
  left->addWidget(grpScaling);
  left->addStretch(1);
  auto* middle = new QVBoxLayout();
  middle->addWidget(grpHysteresis);
  middle->addWidget(grpBroadcast);
  middle->addStretch(1);
  auto* settings = new QHBoxLayout();
  settings->addLayout(left, 2);
  settings->addLayout(middle, 1);
  settings->addWidget(grpMessaging, 1);
  page->addLayout(settings, 0, 0, 1, 2);
  page->addWidget(pnlGraphicEditRaft, 1, 0);
  page->addWidget(pcEvent, 2, 0);
  auto* connection = new QVBoxLayout();
  connection->addWidget(lblConnectionCaption);
  connection->addWidget(imgConnection);
  connection->addWidget(lblConnectionUnit);
  connection->addStretch(1);
  // The diagram spans the graph's row and the event's row; the stretches below give extra height
  // to the graph and extra width to its column.
  page->addLayout(connection, 1, 1, 2, 1);
  page->setRowStretch(1, 1);
  page->setColumnStretch(0, 1);

  // Only what the fields can hold may be typed: digits, and in the
  // fractional ones one decimal separator.
  const QString separator = QRegularExpression::escape(QLocale().decimalPoint());
  // Accepts "12", "12.5" and ".5" where the point is the separator, and refuses a second separator
  // or a minus sign. An empty field passes, so the readers of these texts need a default.
  const QRegularExpression fraction("^[0-9]*(" + separator + ")?[0-9]*$");
  edtOffset->setValidator(new QRegularExpressionValidator(QRegularExpression("^[0-9]*$"), edtOffset));
  for (QLineEdit* edit : {static_cast<QLineEdit*>(edtMultiplier), static_cast<QLineEdit*>(edtHysteresis),
                          static_cast<QLineEdit*>(edtBroadcastValue)})
    edit->setValidator(new QRegularExpressionValidator(fraction, edit));

  // This signal comes for a change made by code as well as by the user. The next one, activated,
  // comes only from the user, which is what allows a threshold to be written for a digital input.
  connect(cbxInputType, &QComboBox::currentIndexChanged, this, [this] { cbxInputTypeChange(); });
  connect(cbxInputType, &QComboBox::activated, this, [this] { cbxInputTypeChosen(); });
  connect(cbxLibrary, &QCheckBox::toggled, this, [this] { cbxLibraryClick(); });
  connect(btnLibrary, &QPushButton::clicked, this, [this] { btnLibraryClick(); });
  connect(edtMultiplier, &QLineEdit::textChanged, this, [this] { cbmMultiplierChange(); });
  connect(edtOffset, &QLineEdit::textChanged, this, [this] { edtOffsetChange(); });
  connect(edtHysteresis, &QLineEdit::textChanged, this, [this] { edtHysteresisChange(); });
  connect(chkBroadcasting, &QCheckBox::toggled, this, [this] { chkBroadcastingClick(); });
  connect(chkEnableMessaging, &QCheckBox::toggled, this, [this] { chkEnableMessagingClick(); });
  // These three boxes change each other with setChecked. The clicked signal is not sent for that,
  // so one handler does not set off the next; toggled would be.
  connect(chkSingleLoad, &QCheckBox::clicked, this, [this] { chkSingleLoadClick(); });
  connect(chkBankSwitch, &QCheckBox::clicked, this, [this] { chkBankSwitchClick(); });
  connect(chkDirectLevel, &QCheckBox::clicked, this, [this] { chkDirectLevelClick(); });
  // Showing a port sets this box too, and must not write the graph's old thresholds into the new
  // port.
  connect(chkIncreasing, &QCheckBox::toggled, this, [this] {
    if (!FShowingPort) chkIncreasingClick();
  });
  connect(btnStagger, &QPushButton::clicked, this, [this] { btnStaggerClick(); });
  connect(chkMonitor, &QCheckBox::toggled, this, [this] { chkMonitorClick(); });

  FTimer = new QTimer(this);
  FTimer->setInterval(MonitorInterval);
  connect(FTimer, &QTimer::timeout, this, [this] { HandleMonitorTimer(); });
  // The timer runs from here until RefreshChannel, which stops it unless the monitor box is
  // ticked; a tick in between does nothing while the box is clear.
  FTimer->start();
}

void TfrmPU_GIMChannel::FillcbxMultiplier() {
  // Full scale of the 8-bit reading over the common ranges, with the
  // separator the user types.
  const QString separator = QLocale().decimalPoint();
  // Filling and clearing the list changes the text of the bound edit; blocked signals keep that
  // from passing as typing.
  const QSignalBlocker quiet(edtMultiplier);
  cbmMultiplier->clear();
  // For example, 3.921569 times 255 is 1000 and 19.60785 times 255 is 5000. The list is written
  // with points and converted to the locale's separator, which the edit's validator expects.
  for (const char* value : {"1", "1.960785", "2", "3.921569", "4", "7.895", "8", "11.76471", "12", "19.60785", "20",
                            "39.21569", "40", "78.43137", "80"})
    cbmMultiplier->addItem(QString(value).replace('.', separator));
  // QComboBox selects the first row added to an empty list, so the selection is taken back and the
  // field left blank.
  cbmMultiplier->setCurrentIndex(-1);
  edtMultiplier->clear();
}

TfrmPU_GIMChannel::~TfrmPU_GIMChannel() {
  // The timer stops before the event page and the links go, so no tick finds the page half taken
  // down.
  FTimer->stop();
  delete FEvent.data();
  FLinks.Destroying();
}

void TfrmPU_GIMChannel::Init(int Tag) {
  // The tag counts from 1, while ports, libraries and the event page's channel index count from 0;
  // they take the tag less one.
  FTag = Tag;
  edtDescription->GetFlashController()->SetNilRepresentation("Channel " + IntToStr(Tag));
}

void TfrmPU_GIMChannel::SetData(TPU_GIM* Unit) { FUnit = Unit; }

TPU_GIMPort* TfrmPU_GIMChannel::GetPort() const {
  // Null when the link holds no object or one of another type; callers have to check.
  return dynamic_cast<TPU_GIMPort*>(PortLink->GetFlashObject());
}

bool TfrmPU_GIMChannel::IsDigital() const { return cbxInputType->currentText().contains("Digital"); }

void TfrmPU_GIMChannel::RefreshChannel() {
  // Starts at the first event whichever was shown before; the form restores its remembered column
  // afterwards. The unit must be set by now, since it is used below without a check.
  pcEvent->setCurrentIndex(0);
  pcEventChange();
  QVAAssert(FUnit->PU_GIMPorts->GetCount() == PU_GIMPortCount,
            Format("Port Count equals %d, count should equal four", FUnit->PU_GIMPorts->GetCount()));
  TKelvoNetwork* network = FUnit->GetNetwork();
  // The project supplies the choices of networks, and a unit outside a network has none. Both
  // links are set before ShowPort binds the controls to them.
  ProjectLink->SetFlashObject(network ? network->Project() : nullptr);
  PortLink->SetFlashObject(FUnit->GetPort(FTag - 1));
  ShowPort();
  // Set after the binding, so that on the first showing the handlers it triggers leave the graph's
  // columns and scale alone. The calls below then do that work once, with all values in place.
  FRefreshed = true;
  // Showing the port writes nothing to it.
  ShowInputType(false);
  ShowLibraryUse();
  // Called directly because a box that already has the port's state sends no toggled signal, and
  // the dependent controls would keep their old state.
  chkEnableMessagingClick();
  edtHysteresisChange();
  cbmMultiplierChange();
  chkBroadcastingClick();
  UpdateMonitorEnabled();
}

void TfrmPU_GIMChannel::ShowPort() {
  TPU_GIMPort* port = GetPort();
  // While set, ticking the library and direction boxes from code writes nothing to the port. The
  // small guard clears it on each way out, also when there is no port.
  FShowingPort = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FShowingPort};
  PrepareFlashEdit(edtDescription, PortLink, "ChannelDescription", "Channel " + IntToStr(FTag), false, umChange);
  BindIndexList(cbxInputType, PortLink, "InputType", 0);
  BindIndexList(cmbUnits, PortLink, "Units", 0);
  // With the shift of 4 a stored 0 selects row 4, "none".
  BindIndexList(cmbPrefix, PortLink, "UnitsMultiplier", 4);
  PrepareFlashEdit(edtMultiplier, PortLink, "ScaleFactorA", "", false, umChange);
  PrepareFlashEdit(edtOffset, PortLink, "ScaleFactorB", "", false, umChange);
  PrepareFlashEdit(edtHysteresis, PortLink, "Hysteresis", "", false, umChange);
  PrepareFlashCheckbox(chkHysteresisFilter, PortLink, "EnableFilter", "", false, umChange);
  PrepareFlashCheckbox(chkBroadcasting, PortLink, "Broadcasting", "", false, umChange);
  BindIndexList(cbxRate, PortLink, "DeltaT", -30);
  PrepareFlashEdit(edtBroadcastValue, PortLink, "DeltaV", "", false, umChange);
  PrepareFlashCheckbox(chkEnableMessaging, PortLink, "EventMessaging", "", false, umChange);
  // A network the project lacks is shown by the number the unit holds.
  const int32_t kept = port ? port->GetNetworkNotInProject() : -1;
  PrepareFlashComboBox(edtMessagingNetwork, ProjectLink, "Networks", PortLink, "Network", false, umChange,
                       kept >= 0 ? "Network " + IntToStr(kept) + " (not in project)" : "<unassigned>", false,
                       umChange, fssAscending);
  PrepareFlashCheckbox(chkSingleLoad, PortLink, "SingleLoad", "", false, umChange);
  PrepareFlashCheckbox(chkBankSwitch, PortLink, "BankSwitch", "", false, umChange);
  PrepareFlashCheckbox(chkDirectLevel, PortLink, "DirectLevel", "", false, umChange);
  if (!port) return;
  cbxLibrary->setChecked(port->GetLibraryIndex() != NoLibrary);
  // The direction isn't read from a setting but from the first two thresholds: 10 and 44 count as
  // increasing, 248 and 214 as decreasing, and two equal values also as decreasing.
  const bool increasing = port->GetElement(0)->GetThreshold() < port->GetElement(1)->GetThreshold();
  chkIncreasing->setChecked(increasing);
  // Set here because the box's handler is held back while the port is being shown.
  GraphicEdit->SetMonotonic(increasing);
  for (int i = 0; i < EventCount; ++i) GraphicEdit->SetData(i, port->GetElement(i)->GetThreshold());
  // Builds the event page again, now that the link and the thresholds belong to this port.
  pcEventChange();
}

// ---------------------------------------------------------------------------
// Input type, scaling and broadcasting

void TfrmPU_GIMChannel::UpdateInputTypeGraphic() {
  // The type is recognised by its text: "4 to 20mA" shows the loop, "0 to 3000 ohms" the
  // resistance picture, and a type that matches none of the three, such as "0 to 5V", keeps the
  // voltage default.
  const QString type = cbxInputType->currentText();
  std::string picture = "ConnVolt", text = "Direct Input";
  if (type.contains("mA")) {
    picture = "ConnLoop";
    text = "Current (mA)";
  } else if (type.contains("ohms")) {
    picture = "ConnRes";
    text = "Resistance (ohms)";
  } else if (type.contains("Digital")) {
    picture = "ConnVoEx";
    text = "Digital Input";
  }
  imgConnection->setProperty("picture", QString::fromStdString(picture));
  SetImage(imgConnection, "Connection", picture);
  lblConnectionUnit->setText(QString::fromStdString(text));
}

void TfrmPU_GIMChannel::UpdateUnitsEnabled() {
  // Units and prefix apply to analogue types. Scaling and broadcasting depend on the type as well
  // as on their own boxes, so their methods are called from here on each change of type.
  const bool analogue = !IsDigital();
  for (QWidget* w : std::initializer_list<QWidget*>{lblUnits, cmbUnits, lblPrefix, cmbPrefix}) ComponentEnabled(w, analogue);
  UpdateLibraryEnabled();
  UpdateBroadcastEnabled();
}

void TfrmPU_GIMChannel::UpdateLibraryEnabled() {
  if (IsDigital()) {
    ComponentEnabled(grpScaling, false);
    return;
  }
  // The whole group is enabled first and the button after it, so that the button's own condition
  // has the last word.
  ComponentEnabled(grpScaling, true);
  btnLibrary->setEnabled(cbxLibrary->isChecked());
  lblLibraryWarning->setVisible(cbxLibrary->isChecked());
}

void TfrmPU_GIMChannel::UpdateBroadcastEnabled() {
  if (IsDigital()) {
    ComponentEnabled(grpBroadcast, false);
    return;
  }
  ComponentEnabled(grpBroadcast, true);
  const bool on = chkBroadcasting->isChecked();
  // These follow the broadcast box, and are set after the group for the same reason as the library
  // button. The box itself stays usable so that broadcasting can be turned on again.
  for (QWidget* w : std::initializer_list<QWidget*>{lblRate, cbxRate, lblBroadcastValue, edtBroadcastValue})
    w->setEnabled(on);
}

void TfrmPU_GIMChannel::cbxInputTypeChange() { ShowInputType(false); }

void TfrmPU_GIMChannel::cbxInputTypeChosen() {
  // Row 0 is the digital input, the one type whose choice writes a threshold. The other types are
  // already dealt with by cbxInputTypeChange.
  if (!FRefreshed || cbxInputType->currentIndex() != 0) return;
  ShowInputType(true);
}

// Adapts the graph to the type. ByUser tells a choice in the list from a value merely shown: it
// alone lets this method write to the port.
void TfrmPU_GIMChannel::ShowInputType(bool ByUser) {
  UpdateInputTypeGraphic();
  UpdateUnitsEnabled();
  if (!FRefreshed) return;
  // The page's own port, not its link, which may be changing under a shown
  // value; a unit being freed under the page is no input module any more.
  TPU_GIMPort* port = FUnit && dynamic_cast<TPU_GIM*>(static_cast<TObject*>(FUnit)) &&
                              FTag >= 1 && FTag <= FUnit->PU_GIMPorts->GetCount()
                          ? FUnit->GetPort(FTag - 1)
                          : nullptr;
  if (cbxInputType->currentIndex() == 0) {
    // A digital input has a single switching point, so one column remains and it is selected. The
    // port keeps its other thresholds, which are read again if an analogue type returns.
    GraphicEdit->SetCount(1);
    GraphicEdit->SetColumn(0);
    GraphicEdit->SetMaxValue(255);
    // A digital input switches at the middle once the user chooses it; a
    // port that is one already shows the threshold it holds.
    if (!port) {
      GraphicEdit->SetData(0, 127);
    } else if (ByUser) {
      GraphicEdit->SetData(0, 127);
      // The graph and the port are set together here; the read-only graph offers no later drag
      // that would store the value.
      port->GetElement(0)->SetThreshold(127);
    } else {
      GraphicEdit->SetData(0, port->GetElement(0)->GetThreshold());
    }
    GraphicEdit->SetReadOnly(true);
    btnStagger->setEnabled(false);
  } else {
    // One column for each event page, so the column index can serve as the page index.
    GraphicEdit->SetCount(pcEvent->count());
    // Columns a digital input hid come back with the port's thresholds.
    if (port)
      for (int i = 0; i < GraphicEdit->Count(); ++i) GraphicEdit->SetData(i, port->GetElement(i)->GetThreshold());
    GraphicEdit->SetReadOnly(false);
    btnStagger->setEnabled(chkEnableMessaging->isChecked());
  }
}

void TfrmPU_GIMChannel::chkBroadcastingClick() { UpdateBroadcastEnabled(); }

void TfrmPU_GIMChannel::ShowLibraryUse() {
  UpdateLibraryEnabled();
  GraphicEdit->SetBackBrush(cbxLibrary->isChecked() ? QColor(0x80, 0, 0) : palette().color(QPalette::Button));
}

// Only the user's tick or untick names a library: a port shown keeps the
// one the unit holds, whichever channel's it is.
void TfrmPU_GIMChannel::cbxLibraryClick() {
  ShowLibraryUse();
  TPU_GIMPort* port = GetPort();
  if (!port || FShowingPort) return;
  // Ticking the box on channel 3 stores library 2; clearing it stores 255. The look of the page is
  // updated before the checks above, so it also follows a port being shown.
  port->SetLibraryIndex(cbxLibrary->isChecked() ? FTag - 1 : NoLibrary);
}

void TfrmPU_GIMChannel::btnLibraryClick() {
  TPU_GIMPort* port = GetPort();
  if (!port) return;
  TfrmPU_GIMLibrary dialog(this);
  // Unused entries (255 255) are left out of the curve.
  std::vector<int32_t> items;
  StrToIntArray(port->GetLibraryArray(), " ", items);
  std::string points;
  // The numbers form pairs: "0 10 128 200 255 255" becomes "0 10 128 200". Testing i + 1 also
  // skips a last number without a partner and handles an empty list.
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i] == 255 && items[i + 1] == 255) continue;
    if (!points.empty()) points += " ";
    points += IntToStr(items[i]) + " " + IntToStr(items[i + 1]);
  }
  dialog.SetData(FUnit);
  QStringList types;
  for (int i = 0; i < cbxInputType->count(); ++i) types << cbxInputType->itemText(i);
  // A cancelled dialog leaves both the input type and the library as they were.
  if (!dialog.Execute(edtDescription->text().toStdString(), points, GraphicEdit->MinValue(),
                      GraphicEdit->MaxValue(), types, cbxInputType->currentIndex()))
    return;
  // Set by code, the type sends no activated signal, so even a change to the digital input shows
  // the port's threshold instead of writing 127.
  cbxInputType->setCurrentIndex(dialog.getRangeIndex());
  port->SetLibraryArray(dialog.getLibraryString());
}

void TfrmPU_GIMChannel::cbmMultiplierChange() {
  if (!FRefreshed) return;
  // An empty field counts as 1, which leaves the graph's scale unchanged.
  GraphicEdit->SetMaxValueMultiplier(Number(edtMultiplier->text(), 1));
}

void TfrmPU_GIMChannel::edtOffsetChange() {
  if (!FRefreshed) return;
  int32_t offset = 0;
  // A text that is no whole number counts as an offset of 0.
  GraphicEdit->SetMinValueOffset(TryStrToInt(Trim(edtOffset->text().toStdString()), offset) ? offset : 0);
}

void TfrmPU_GIMChannel::edtHysteresisChange() {
  // The field holds a percentage and the graph wants its byte form; an empty field counts as 0. No
  // check of FRefreshed here, since this touches the graph's band and not the port.
  GraphicEdit->SetHysteresis(FloatPercentageToByte(Number(edtHysteresis->text(), 0)));
}

// ---------------------------------------------------------------------------
// Messaging

void TfrmPU_GIMChannel::chkEnableMessagingClick() {
  // Everything that serves events follows this box. Bank Switch and Direct Level also stay locked
  // while Single Load is ticked, and a digital input has nothing to stagger.
  const bool on = chkEnableMessaging->isChecked();
  ComponentEnabled(edtMessagingNetwork, on);
  GraphicEdit->setEnabled(on);
  chkSingleLoad->setEnabled(on);
  chkBankSwitch->setEnabled(on && !chkSingleLoad->isChecked());
  chkMonitor->setEnabled(on);
  chkIncreasing->setEnabled(on);
  chkDirectLevel->setEnabled(on && !chkSingleLoad->isChecked());
  btnStagger->setEnabled(on && !IsDigital());
  if (FEvent) FEvent->SetEnabled(on);
}

void TfrmPU_GIMChannel::chkSingleLoadClick() {
  const bool single = chkSingleLoad->isChecked();
  // Single Load brings Bank Switch with it and locks it, and it excludes Direct Level. Unticking
  // clears Bank Switch again and unlocks it.
  chkBankSwitch->setChecked(single);
  chkBankSwitch->setEnabled(!single);
  if (single) chkDirectLevel->setChecked(false);
}

void TfrmPU_GIMChannel::chkBankSwitchClick() {
  // Bank Switch and Direct Level exclude each other; clearing Bank Switch does not bring Direct
  // Level back.
  if (chkBankSwitch->isChecked()) chkDirectLevel->setChecked(false);
}

void TfrmPU_GIMChannel::chkDirectLevelClick() {
  // Direct Level excludes the other two. Bank Switch is unlocked because Single Load, which had
  // locked it, has just been cleared.
  if (chkDirectLevel->isChecked()) {
    chkSingleLoad->setChecked(false);
    chkBankSwitch->setEnabled(true);
    chkBankSwitch->setChecked(false);
  }
  GraphicEdit->SetDirectLevel(chkDirectLevel->isChecked());
}

// ---------------------------------------------------------------------------
// Thresholds and events

void TfrmPU_GIMChannel::SetElementThreshold(int Column) {
  TPU_GIMPort* port = GetPort();
  // The graph and the port may differ in their number of columns, so an index the port lacks is
  // ignored.
  if (!port || Column < 0 || Column >= port->PU_GIMPortElements->GetCount()) return;
  port->GetElement(Column)->SetThreshold(GraphicEdit->GetData(Column));
}

void TfrmPU_GIMChannel::GraphicEditColChange() {
  // Dragging a column can move its neighbours as well, so each column shown is stored and not just
  // the selected one. The event page then gets the selected column's value.
  for (int i = 0; i < GraphicEdit->Count(); ++i) SetElementThreshold(i);
  if (FEvent) FEvent->SetThreshold(GraphicEdit->GetData(GraphicEdit->GetColumn()));
}

void TfrmPU_GIMChannel::chkIncreasingClick() {
  GraphicEdit->SetMonotonic(chkIncreasing->isChecked());
  // The change of direction may alter the columns, so the port takes over what the graph now
  // holds.
  for (int i = 0; i < GraphicEdit->Count(); ++i) SetElementThreshold(i);
}

void TfrmPU_GIMChannel::btnStaggerClick() {
  const int n = GraphicEdit->Count();
  // One column cannot be spread, and n - 1 below would divide by zero.
  if (n < 2) return;
  for (int a = 0; a < n; ++a) {
    // Values rise with a, so a decreasing graph is filled from its last column backwards.
    const int column = GraphicEdit->Monotonic() ? a : n - 1 - a;
    // With 8 columns the step is 240 / 7 = 34 in whole numbers, which gives 10, 44, 78 and so on
    // up to 248; two columns get 10 and 250.
    GraphicEdit->SetData(column, (240 / (n - 1)) * a + 10);
    SetElementThreshold(column);
  }
  // Stores the final state of the graph once more and passes the selected threshold to the event
  // page, which the loop does not do.
  GraphicEditColChange();
}

void TfrmPU_GIMChannel::GraphicEditNewCol() {
  pcEvent->setUpdatesEnabled(false);
  // Turns drawing on again when the method ends, so the old event page is replaced without showing
  // an empty one in between.
  struct TRestore {
    QTabWidget* Pages;
    ~TRestore() { Pages->setUpdatesEnabled(true); }
  } restore{pcEvent};
  pcEvent->setCurrentIndex(GraphicEdit->GetColumn());
  // No signal of pcEvent is connected, so the page's content has to be built by this call.
  pcEventChange();
}

int TfrmPU_GIMChannel::getColumn() const { return GraphicEdit->GetColumn(); }

// Selecting a column shows its event and writes nothing: a threshold
// changes only when the user moves its column.
void TfrmPU_GIMChannel::SetColumn(int Column) {
  GraphicEdit->SetColumn(Column);
  // Called directly, so the event page is right even if the graph reports no new column because
  // the same one was chosen.
  GraphicEditNewCol();
}

void TfrmPU_GIMChannel::pcEventChange() {
  // One event page exists at a time. Deleting it clears the QPointer, so without a unit FEvent
  // stays null and its users skip it.
  delete FEvent.data();
  if (!FUnit) return;
  QWidget* page = pcEvent->currentWidget();
  FEvent = new TfrmPU_GIMEvent(page);
  page->layout()->addWidget(FEvent);
  // The new page is told the unit, then the channel and the event, both counted from 0. It also
  // takes over the state of the messaging box, which otherwise reaches it only when that box
  // changes.
  FEvent->SetData(FUnit);
  FEvent->SetChannelIndex(FTag - 1);
  FEvent->SetEventIndex(pcEvent->currentIndex());
  FEvent->SetEnabled(chkEnableMessaging->isChecked());
  FEvent->show();
}

// ---------------------------------------------------------------------------
// The current reading

void TfrmPU_GIMChannel::UpdateMonitorEnabled() {
  if (chkMonitor->isChecked())
    FTimer->start();
  else
    FTimer->stop();
}

void TfrmPU_GIMChannel::chkMonitorClick() {
  if (chkMonitor->isChecked()) {
    // Reads at once instead of waiting for the first tick. The timer is stopped meanwhile and
    // started again below with a full interval.
    FTimer->stop();
    UpdateMonitorDisplay();
  } else {
    GraphicEdit->SetShowLevel(false);
    GraphicEdit->SetLevel(0);
    lblCurrentLevel->hide();
  }
  // Looks at the box again: a failed read has unticked it, and the timer then stays stopped.
  UpdateMonitorEnabled();
}

void TfrmPU_GIMChannel::HandleMonitorTimer() {
  if (chkMonitor->isChecked()) UpdateMonitorDisplay();
}

void TfrmPU_GIMChannel::UpdateMonitorDisplay() {
  // A tick that arrives while a reading is still under way is dropped; the guard below clears the
  // flag on each way out, also after a failure.
  if (FMonitorBusy || !FUnit) return;
  FMonitorBusy = true;
  struct TIdle {
    bool& Busy;
    ~TIdle() { Busy = false; }
  } idle{FMonitorBusy};
  try {
    // A unit with no physical counterpart is not asked; the display then uses the signal the port
    // already holds.
    if (FUnit->IsPhysicalUnit || FUnit->HasMatchingPhysicalUnit()) FUnit->StorageLoad({GetInputSignalsVerb});
  } catch (...) {
    // A failed read would fail again every tick: it is shown once and the
    // monitor stops until the user asks for it again.
    const QSignalBlocker quiet(chkMonitor);
    // With the signals blocked chkMonitorClick does not run, so the timer, the level and the label
    // are reset here.
    chkMonitor->setChecked(false);
    FTimer->stop();
    GraphicEdit->SetShowLevel(false);
    lblCurrentLevel->hide();
    ReportCaughtException("Reading the current level of an input module channel");
    return;
  }
  TPU_GIMPort* port = GetPort();
  if (!port) return;
  // A negative signal is taken as no reading: the level is hidden, but the monitor goes on and
  // shows it once a value of 0 or more arrives.
  if (port->GetAmbientInputSignal() < 0) {
    GraphicEdit->SetShowLevel(false);
    lblCurrentLevel->hide();
    return;
  }
  GraphicEdit->SetShowLevel(true);
  // The graph gets the raw signal, on the same scale as the thresholds, while the label shows the
  // scaled one in brackets.
  GraphicEdit->SetLevel(port->GetAmbientInputSignal());
  lblCurrentLevel->setText(QString("(%1)").arg(port->GetAmbientInputSignalScaled()));
  lblCurrentLevel->show();
}
