/*
 * Runs the dialog in which a network is added or edited and turns its fields into a name, a type
 * and an interface address. Choosing a type switches the page shown; for bridge types it also
 * fills the transit networks, whose selection in turn decides which bridges and bridge types are
 * offered. OK checks the fields, composes the address and leaves the results in members for the
 * caller. An error raised while composing is kept until the caller asks for it after the dialog
 * has closed. List entries carry plain object pointers, so those objects must outlive the lists.
 */
#include "QVA_TfrmAddNetwork.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>

#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmProject.h"
#include "TIPEdit.h"
#include "TQVAToolbox.h"

namespace {

// NewBridgeUnitSelected recognises this entry by its text, as its object pointer is null.
const char* const NewUnitText = "<New Unit>";
// The port an IP interface listens on unless told otherwise.
const char* const DefaultIPPort = "14000";

// Reads back what ObjectData stored. T must be the very type that was put in, because the cast
// through an integer neither checks nor adjusts the pointer.
template <class T>
T* ItemObject(const QComboBox* Combo, int Index) {
  // No selection is index -1 in a combo box and gives null.
  if (Index < 0) return nullptr;
  return reinterpret_cast<T*>(Combo->itemData(Index).value<quintptr>());
}

QVariant ObjectData(void* Object) { return QVariant::fromValue(reinterpret_cast<quintptr>(Object)); }

// Drops blanks inside the text as well as around it: "Bridge - Wired" becomes "Bridge-Wired".
std::string NameWithoutBlanks(const std::string& Text) {
  std::string out;
  for (char c : Text)
    if (c != ' ') out += c;
  return out;
}

bool AllDigits(const std::string& Text) {
  // An empty text is not a number, so callers need no check of their own for it.
  if (Text.empty()) return false;
  for (char c : Text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits, letters and the few signs a modem dial string or login uses.
bool IsTelephoneCharacter(QChar C) {
  // Must accept the same characters as the validator pattern in the constructor: one filters keys,
  // the other guards the field's whole text.
  const char16_t c = C.unicode();
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '!' ||
         c == '&' || c == ',' || c == '@';
}

}  // namespace

// The position of a text is the value of its TNetworkInterfaceType, since the methods below
// convert by index. A new type needs its text at the same place here and its page in ShowTypePage.
const std::vector<std::string>& TfrmAddNetwork::NetworkTypeTexts() {
  static const std::vector<std::string> texts = {"Serial",         "KNI",               "Etherlite", "Socket",
                                                 "Bridge - Wired", "Bridge - Wireless", "KVTI"};
  return texts;
}

std::string TfrmAddNetwork::NetworkTypeText(TNetworkInterfaceType Type) {
  const auto& texts = NetworkTypeTexts();
  // A value beyond the list falls back to "Serial".
  return static_cast<size_t>(Type) < texts.size() ? texts[Type] : texts[0];
}

TNetworkInterfaceType TfrmAddNetwork::GetNetworkTypeConst(const std::string& Text) {
  const auto& texts = NetworkTypeTexts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (SameText(Text, texts[i])) return static_cast<TNetworkInterfaceType>(i);
  // An unknown or empty text also ends up here, so the result alone does not tell whether a type
  // was chosen; callers look at the combo box's index for that.
  return nitSerial;
}

bool TfrmAddNetwork::GetIsWirelessGateway(const std::string& UnitCode) {
  static const std::set<std::string> codes = {"airgwy",  "airgwyn", "airgwyf", "airgw5n",
                                              "airgw5f", "airgw5xn", "airgw5xf"};
  // The codes are kept in lower case, so the unit's code is lowered before the search.
  return codes.count(LowerCase(UnitCode)) > 0;
}

TfrmAddNetwork::TfrmAddNetwork(QWidget* Parent) : TfrmHint(Parent) {
  // Builds every page once and connects the signals last, so that filling the lists here does not
  // set off the handlers. Each field is created before its label, because the label takes it as
  // its buddy.
  setObjectName("frmAddNetwork");
  setWindowTitle("Add Network");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Add Network", "lblSubHeading", "Please enter network details");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblSubHeading = header.Description;

  auto label = [this](QLabel*& Label, const char* Name, const char* Caption, QWidget* Buddy) {
    Label = new QLabel(Caption, this);
    Label->setObjectName(Name);
    Label->setBuddy(Buddy);
  };
  auto* fields = new QGridLayout();
  edtNetworkName = new QLineEdit(this);
  edtNetworkName->setObjectName("edtNetworkName");
  cmbNetworkType = new QComboBox(this);
  cmbNetworkType->setObjectName("cmbNetworkType");
  for (const std::string& text : NetworkTypeTexts()) cmbNetworkType->addItem(QString::fromStdString(text));
  // A combo box selects its first entry by itself; clearing that makes the user choose, and
  // ValidateNetwork refuses an empty choice.
  cmbNetworkType->setCurrentIndex(-1);
  label(lblNetworkName, "lblNetworkName", "Network &Name", edtNetworkName);
  label(lblNetworkType, "lblNetworkType", "Network &Type", cmbNetworkType);
  fields->addWidget(lblNetworkName, 0, 0);
  fields->addWidget(edtNetworkName, 0, 1);
  fields->addWidget(lblNetworkType, 1, 0);
  fields->addWidget(cmbNetworkType, 1, 1);
  layout->addLayout(fields);

  pcInterface = new QTabWidget(this);
  pcInterface->setObjectName("pcInterface");
  // The tabs are hidden because the network type alone decides which page is shown.
  pcInterface->tabBar()->hide();
  // Adds an empty page, stores it in the member passed by reference and returns the grid for its
  // fields.
  auto page = [this](QWidget*& Page, const char* Name, const char* Caption) {
    Page = new QWidget(pcInterface);
    Page->setObjectName(Name);
    pcInterface->addTab(Page, Caption);
    return new QGridLayout(Page);
  };

  QGridLayout* serial = page(tsSerial, "tsSerial", "Serial");
  cmbAddress = new QComboBox(tsSerial);
  cmbAddress->setObjectName("cmbAddress");
  label(lblAddress, "lblAddress", "Serial &Port", cmbAddress);
  serial->addWidget(lblAddress, 0, 0);
  serial->addWidget(cmbAddress, 0, 1);

  QGridLayout* ip = page(tsKNI, "tsKNI", "IP");
  edtIPAddress = new TIPEdit(tsKNI);
  edtIPAddress->setObjectName("edtIPAddress");
  edtPort = new QLineEdit(tsKNI);
  edtPort->setObjectName("edtPort");
  // An empty port is allowed; the address is then composed without one.
  edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtPort));
  label(lblIPAddress, "lblIPAddress", "&IP Address", edtIPAddress);
  label(lblPort, "lblPort", "P&ort", edtPort);
  ip->addWidget(lblIPAddress, 0, 0);
  ip->addWidget(edtIPAddress, 0, 1);
  ip->addWidget(lblPort, 1, 0);
  ip->addWidget(edtPort, 1, 1);

  QGridLayout* bridge = page(tsBridge, "tsBridge", "Bridge");
  cmbTransitNetwork = new QComboBox(tsBridge);
  cmbTransitNetwork->setObjectName("cmbTransitNetwork");
  cmbTransitNetwork->setToolTip("Existing network you pass through");
  chkAddBridge = new QCheckBox("Add Bridge", tsBridge);
  chkAddBridge->setObjectName("chkAddBridge");
  cmbBridge = new QComboBox(tsBridge);
  cmbBridge->setObjectName("cmbBridge");
  cmbBridge->setToolTip("Available bridge on existing network");
  cmbBridgeType = new QComboBox(tsBridge);
  cmbBridgeType->setObjectName("cmbBridgeType");
  label(lblTransitNetwork, "lblTransitNetwork", "Transit Network", cmbTransitNetwork);
  label(lblBridge, "lblBridge", "Bridge", cmbBridge);
  label(lblBridgeType, "lblBridgeType", "Bridge Type", cmbBridgeType);
  bridge->addWidget(lblTransitNetwork, 0, 0);
  bridge->addWidget(cmbTransitNetwork, 0, 1);
  bridge->addWidget(chkAddBridge, 1, 1);
  bridge->addWidget(lblBridge, 2, 0);
  bridge->addWidget(cmbBridge, 2, 1);
  bridge->addWidget(lblBridgeType, 3, 0);
  bridge->addWidget(cmbBridgeType, 3, 1);

  QGridLayout* modem = page(tsKVTI, "tsKVTI", "KVTI");
  cmbModemAddress = new QComboBox(tsKVTI);
  cmbModemAddress->setObjectName("cmbModemAddress");
  label(lblModemAddress, "lblModemAddress", "Modem Port", cmbModemAddress);
  modem->addWidget(lblModemAddress, 0, 0);
  modem->addWidget(cmbModemAddress, 0, 1);
  const QRegularExpression telephone("[0-9A-Za-z:!&,@]*");
  // Each call makes one labelled field that takes only telephone characters. The validator covers
  // the text as a whole, the event filter each key pressed.
  auto telephoneField = [&](QLineEdit*& Edit, const char* Name, QLabel*& Label, const char* LabelName,
                            const char* Caption) {
    Edit = new QLineEdit(tsKVTI);
    Edit->setObjectName(Name);
    Edit->setValidator(new QRegularExpressionValidator(telephone, Edit));
    label(Label, LabelName, Caption, Edit);
    // The modem port already fills row 0, so rowCount gives 1 for the first field and one more for
    // each that follows.
    const int row = modem->rowCount();
    modem->addWidget(Label, row, 0);
    modem->addWidget(Edit, row, 1);
    Edit->installEventFilter(this);
  };
  telephoneField(edtPhoneNumber, "edtPhoneNumber", lblPhoneNumber, "lblPhoneNumber", "Phone Number");
  telephoneField(edtUserID, "edtUserID", lblUserID, "lblUserID", "User ID");
  telephoneField(edtPassCode, "edtPassCode", lblPassCode, "lblPassCode", "Pass Code");
  edtPassCode->setEchoMode(QLineEdit::Password);
  telephoneField(edtModemInit, "edtModemInit", lblModemInit, "lblModemInit", "Modem Initialisation");
  layout->addWidget(pcInterface);

  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
  edtNetworkName->installEventFilter(this);
  edtPort->installEventFilter(this);

  connect(cmbNetworkType, &QComboBox::currentIndexChanged, this, [this](int) { NetworkTypeChange(); });
  connect(cmbTransitNetwork, &QComboBox::currentIndexChanged, this, [this](int) { UpdateBridgeControls(); });
  connect(chkAddBridge, &QCheckBox::toggled, this, [this](bool) { UpdateBridgeControls(); });
  connect(cmbBridge, &QComboBox::currentIndexChanged, this, [this](int) { UpdateBridgeTypeEnabled(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  ShowTypePage();
}

void TfrmAddNetwork::InitialiseNetwork(TKelvoNetwork* Network) {
  // Null means a new network with an empty name. For an existing one EditedNetwork later keeps it
  // out of the transit list and out of the check for duplicate names.
  EditedNetwork = Network;
  // A Project set earlier stays when the network has none of its own.
  if (Network && Network->Project()) Project = Network->Project();
  edtNetworkName->setText(Network ? QString::fromStdString(Network->TagName->GetAsString()) : QString());
}

void TfrmAddNetwork::SetComports(TStringList* Ports) {
  Comports = Ports;
  // Both lists are emptied even when Ports is null, so no names from an earlier call remain.
  cmbAddress->clear();
  cmbModemAddress->clear();
  if (!Ports) return;
  for (int i = 0; i < Ports->Count(); ++i) {
    // A name the server reported goes back to it in a command line.
    if (!IsValidPortName((*Ports)[i])) continue;
    cmbAddress->addItem(QString::fromStdString((*Ports)[i]));
    cmbModemAddress->addItem(QString::fromStdString((*Ports)[i]));
  }
  // Adding the first entry selected it; the port has to be chosen deliberately.
  cmbAddress->setCurrentIndex(-1);
  cmbModemAddress->setCurrentIndex(-1);
}

void TfrmAddNetwork::SetEditNetworkType(TNetworkInterfaceType Type) {
  // Blanks are left out on both sides, so the spacing of the texts does not matter. If nothing
  // fits, the selection stays as it was.
  const std::string wanted = NameWithoutBlanks(NetworkTypeText(Type));
  for (int i = 0; i < cmbNetworkType->count(); ++i)
    if (SameText(NameWithoutBlanks(cmbNetworkType->itemText(i).toStdString()), wanted)) {
      // A changed index runs NetworkTypeChange at once, which reads Project, EditMode and
      // EditTransitNumber; those must be set before this call.
      cmbNetworkType->setCurrentIndex(i);
      return;
    }
}

TKelvoNetwork* TfrmAddNetwork::SelectedTransitNetwork() const {
  // Null when nothing is selected.
  return ItemObject<TKelvoNetwork>(cmbTransitNetwork, cmbTransitNetwork->currentIndex());
}

TKELVOUnit* TfrmAddNetwork::SelectedBridgeUnit() const {
  // Null both for no selection and for the new unit entry; NewBridgeUnitSelected tells them apart.
  return ItemObject<TKELVOUnit>(cmbBridge, cmbBridge->currentIndex());
}

bool TfrmAddNetwork::NewBridgeUnitSelected() const {
  return cmbBridge->currentIndex() >= 0 && cmbBridge->currentText() == NewUnitText;
}

void TfrmAddNetwork::showEvent(QShowEvent* Event) {
  // Applies only to an edited network with units; a new or empty one may still take either kind of
  // type.
  if (EditMode && EditedNetwork && EditedNetwork->Units->GetCount() > 0) {
    const QString wireless = QString::fromStdString(NetworkTypeText(nitBridgeWireless));
    // A bus with units on it cannot turn from a wireless one into a wired
    // one or back.
    if (cmbNetworkType->currentText() == wireless) {
      cmbNetworkType->setEnabled(false);
    } else if (const int at = cmbNetworkType->findText(wireless); at >= 0) {
      // Removing an entry may shift the current index, which must not count as a choice of type.
      // Types are found by text and not by index, so the missing entry does not upset the others.
      const QSignalBlocker block(cmbNetworkType);
      cmbNetworkType->removeItem(at);
    }
  }
  ShowTypePage();
  if (IsBridgeType(SelectedType) && cmbNetworkType->currentIndex() >= 0) {
    // The transit and bridge numbers may have been set after the type, so the lists are filled
    // again to select them.
    if (EditTransitNumber != 0) {
      LoadTransitList();
      UpdateBridgeControls();
    }
    LoadBridgeList();
  }
  TfrmHint::showEvent(Event);
}

bool TfrmAddNetwork::eventFilter(QObject* Watched, QEvent* Event) {
  // Returning true swallows a key, false lets it reach the field.
  if (Event->type() != QEvent::KeyPress) return TfrmHint::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  const QString text = key->text();
  // Only printable characters are filtered: editing keys, Return, Escape
  // and shortcuts pass.
  if (text.isEmpty() || text.at(0).unicode() < ' ' || text.at(0).unicode() == 0x7F ||
      (key->modifiers() & Qt::ControlModifier))
    return false;
  // One key press normally brings one character, so the first decides.
  const QChar c = text.at(0);
  if (Watched == edtNetworkName) {
    if (c != ' ') return false;
    QApplication::beep();
    return true;
  }
  // isDigit is also true for the digits of other scripts; the second test leaves only 0 to 9.
  if (Watched == edtPort) return !c.isDigit() || c.unicode() > '9';
  if (Watched == edtPhoneNumber || Watched == edtUserID || Watched == edtPassCode || Watched == edtModemInit)
    return !IsTelephoneCharacter(c);
  return false;
}

void TfrmAddNetwork::NetworkTypeChange() {
  // The page follows even when the selection was cleared; the lists are then left alone.
  SelectedType = GetNetworkTypeConst(cmbNetworkType->currentText().toStdString());
  ShowTypePage();
  if (!IsBridgeType(SelectedType) || cmbNetworkType->currentIndex() < 0) return;
  if (EditMode && EditTransitNumber != 0) {
    // A bridged network keeps the network it is reached through.
    TransitSelectable = false;
  } else if (Project && Project->Networks->GetCount() > 0) {
    // A new bridged network may be attached to any network the list offers.
    TransitSelectable = true;
  } else {
    QVAError(NoNetworkAvailableMessage);
    TransitSelectable = false;
  }
  cmbTransitNetwork->setEnabled(TransitSelectable);
  // Comes after TransitSelectable is set, because the controls it updates depend on it.
  LoadTransitList();
  // LoadTransitList reaches the bridge types only if a transit network is selected; this call
  // fills them without one too.
  LoadBridgeTypeList();
}

void TfrmAddNetwork::ShowTypePage() {
  // Indexed by the type's value, in the order of NetworkTypeTexts. The three IP types share a
  // page, as do the two bridge types; a value beyond nitKVTI shows the serial page.
  QWidget* pageOf[] = {tsSerial, tsKNI, tsKNI, tsKNI, tsBridge, tsBridge, tsKVTI};
  pcInterface->setCurrentWidget(pageOf[SelectedType <= nitKVTI ? SelectedType : 0]);
}

bool TfrmAddNetwork::WantsWirelessGateway() const {
  // One wireless side is enough: a wired network reached through a wireless one needs a gateway
  // just as a wireless network does.
  if (SelectedType == nitBridgeWireless) return true;
  TKelvoNetwork* transit = SelectedTransitNetwork();
  return transit && transit->GetIsWireless();
}

void TfrmAddNetwork::LoadTransitList() {
  {
    // Clearing and filling would each report a new index; with signals held back the dependent
    // controls are updated once, after the block.
    const QSignalBlocker block(cmbTransitNetwork);
    cmbTransitNetwork->clear();
    if (Project) {
      for (int i = 0; i < Project->Networks->GetCount(); ++i) {
        TKelvoNetwork* network = Project->Networks->GetItem(i);
        // A network cannot be reached through itself.
        if (network == EditedNetwork) continue;
        // For a wireless bridge, a wireless network that already has units is left out; an empty
        // one is still offered.
        if (SelectedType == nitBridgeWireless && network->GetIsWireless() && network->Units->GetCount() > 0)
          continue;
        cmbTransitNetwork->addItem(QString::fromStdString(network->TagName->GetAsString()), ObjectData(network));
      }
    }
    // Stays -1 when no entry has the number to be edited, so the user must pick a network.
    int selected = -1;
    for (int i = 0; i < cmbTransitNetwork->count(); ++i)
      if (ItemObject<TKelvoNetwork>(cmbTransitNetwork, i)->GetNetworkNumber() == EditTransitNumber) selected = i;
    cmbTransitNetwork->setCurrentIndex(selected);
  }
  UpdateBridgeControls();
}

void TfrmAddNetwork::UpdateBridgeControls() {
  // Brings the bridge controls into line with the transit network and the tick box. Called by the
  // signals of both and directly after the transit list is filled, as signals are blocked there.
  TKelvoNetwork* transit = SelectedTransitNetwork();
  chkAddBridge->setEnabled(transit && TransitSelectable);
  cmbBridge->setEnabled(chkAddBridge->isEnabled() && chkAddBridge->isChecked());
  // A tick must not survive when bridges cannot be added. The signal is blocked because toggling
  // would call this method again from within itself.
  if (!cmbBridge->isEnabled() && chkAddBridge->isChecked()) {
    const QSignalBlocker block(chkAddBridge);
    chkAddBridge->setChecked(false);
  }
  chkAddBridge->setText(WantsWirelessGateway() ? "Add Wireless Gateway" : "Add Bridge");
  // Both lists depend on the transit network; without one they keep their contents.
  if (transit) {
    LoadBridgeList();
    LoadBridgeTypeList();
  }
  // Comes last, as it reads the tick and the bridge selected above.
  UpdateBridgeTypeEnabled();
}

void TfrmAddNetwork::LoadBridgeList() {
  TKelvoNetwork* transit = SelectedTransitNetwork();
  const bool wireless = WantsWirelessGateway();
  {
    const QSignalBlocker block(cmbBridge);
    cmbBridge->clear();
    if (AvailableBridges && transit) {
      for (TKELVOUnit* unit : *AvailableBridges) {
        if (unit->GetNetwork() != transit) continue;
        // A new network sees only bridges of the fitting kind. While a bridge is being edited the
        // kind is not checked, so the present unit can be found among those on the transit
        // network.
        if (EditBridgeNumber == 0 && GetIsWirelessGateway(unit->GetUnitType()) != wireless) continue;
        // Network "LOCAL", unit "BRIDGE1" and address 5 read "LOCAL - BRIDGE1 - 005".
        const std::string text = transit->TagName->GetAsString() + " - " + unit->TagName->GetAsString() + " - " +
                                 Format("%.3d", unit->GetUnitAddress());
        cmbBridge->addItem(QString::fromStdString(text), ObjectData(unit));
      }
    }
    // Always the last entry, so it is preselected only when no existing bridge is listed.
    cmbBridge->addItem(NewUnitText, ObjectData(nullptr));
    int selected = 0;
    // The new unit entry has a null pointer and is passed over before the address is read.
    for (int i = 0; i < cmbBridge->count(); ++i)
      if (TKELVOUnit* unit = ItemObject<TKELVOUnit>(cmbBridge, i); unit && unit->GetUnitAddress() == EditBridgeNumber)
        selected = i;
    cmbBridge->setCurrentIndex(selected);
  }
  // The blocked signal would have done this, so it is done by hand.
  UpdateBridgeTypeEnabled();
}

void TfrmAddNetwork::UpdateBridgeTypeEnabled() {
  // A type is asked for only when a unit is to be created; an existing bridge already has one.
  cmbBridgeType->setEnabled(chkAddBridge->isChecked() && NewBridgeUnitSelected() && TransitSelectable);
}

void TfrmAddNetwork::LoadBridgeTypeList() {
  cmbBridgeType->clear();
  TKelvoInstallation* installation = Project ? Project->Installation() : nullptr;
  TMarloUnitCatalog* catalog = installation ? installation->GetUnitCatalog() : nullptr;
  // Leaves the list empty when there is no project, installation or catalog.
  if (!catalog) return;
  const bool wireless = WantsWirelessGateway();
  for (int i = 0; i < catalog->Units->GetCount(); ++i) {
    TUnitType* type = catalog->Units->GetItem(i);
    const std::string code = type->UnitCode->GetAsString();
    if (!TMarloUnitCatalog::IsBridge(code) || GetIsWirelessGateway(code) != wireless) continue;
    const QString number = QString::fromStdString(type->CatalogNumber->GetAsString());
    // Several unit types may share a catalog number; it is listed once.
    if (cmbBridgeType->findText(number) < 0) cmbBridgeType->addItem(number);
  }
  // Selects the last number found, or nothing (-1) when the list is empty.
  cmbBridgeType->setCurrentIndex(cmbBridgeType->count() - 1);
}

void TfrmAddNetwork::Refuse(const char* Text, int HelpContext, QWidget* Focus) {
  // Reports first and moves the focus afterwards, so the user returns to the field in question. An
  // IP field takes the focus through its own SetFocus.
  QVAToolbox().DialogFunctions->Error(Text, HelpContext);
  if (auto* ip = dynamic_cast<TIPEdit*>(Focus))
    ip->SetFocus();
  else
    Focus->setFocus();
}

bool TfrmAddNetwork::ValidateNetwork() {
  // Stops at the first field that fails, so one message appears per click. ComposeInterfaceAddress
  // relies on these checks and does not repeat them.
  if (cmbNetworkType->currentText().isEmpty()) {
    Refuse("No Network Type has been selected", 1001, cmbNetworkType);
    return false;
  }
  const std::string name = edtNetworkName->text().toStdString();
  if (Trim(name).empty()) {
    Refuse("Invalid Network Name", 1002, edtNetworkName);
    return false;
  }
  if (Project)
    for (int i = 0; i < Project->Networks->GetCount(); ++i) {
      TKelvoNetwork* other = Project->Networks->GetItem(i);
      // Names differing only in case count as the same. The edited network is left out, or it
      // could not keep its own name.
      if (other != EditedNetwork && UpperCase(other->TagName->GetAsString()) == UpperCase(name)) {
        Refuse("Network with this name already exists", 1008, edtNetworkName);
        return false;
      }
    }
  const TNetworkInterfaceType type = SelectedType;
  if (type == nitSerial && !IsValidPortName(Trim(cmbAddress->currentText().toStdString()))) {
    Refuse("No Serial Port Selected", 1004, cmbAddress);
    return false;
  }
  if (IsIPType(type)) {
    // The address goes to the server in a command line: only a dotted
    // address and a port number may pass.
    const std::string port = edtPort->text().toStdString();
    // A blank port is checked as 14000 so that the address can be tested in its full form; the
    // default is not written into the field or the result.
    if (!edtIPAddress->IsValid() ||
        !IsValidKNIAddress(edtIPAddress->GetIPAddress() + ":" + (port.empty() ? DefaultIPPort : port))) {
      Refuse("Invalid IP Address", 1005, edtIPAddress);
      return false;
    }
  }
  if (IsBridgeType(type)) {
    // Tells an empty list from a missing choice, as each needs a different remedy. The choice is
    // required because the address is built from the transit network's number.
    if (cmbTransitNetwork->count() == 0) {
      Refuse("No network available to join bridge network to", 1006, cmbTransitNetwork);
      return false;
    }
    if (!SelectedTransitNetwork()) {
      Refuse("Transit Network must be selected", 1007, cmbTransitNetwork);
      return false;
    }
  }
  if (type == nitKVTI) {
    if (!IsValidPortName(Trim(cmbModemAddress->currentText().toStdString()))) {
      Refuse("No Serial Port Selected", 1004, cmbModemAddress);
      return false;
    }
    if (edtPhoneNumber->text().isEmpty()) {
      Refuse("No Phone Number entered", 1009, edtPhoneNumber);
      return false;
    }
    const std::string user = edtUserID->text().toStdString();
    if (user.empty()) {
      Refuse("No User ID entered", 1010, edtUserID);
      return false;
    }
    // Leading noughts count for nothing: the value must lie within 0-9999.
    const size_t significant = user.find_first_not_of('0');
    // "00042" has two digits that count and passes, "12345" has five and is refused, and a text of
    // noughts only is the value 0 and passes.
    if (!AllDigits(user) || (significant != std::string::npos && user.size() - significant > 4)) {
      Refuse("User ID must be a 1 to 4 digit number", 1011, edtUserID);
      return false;
    }
    const std::string pass = edtPassCode->text().toStdString();
    // Unlike the user ID, leading noughts count towards the length here: "0012" is accepted.
    if (pass.size() < 4 || pass.size() > 8 || !AllDigits(pass)) {
      Refuse("Pass Code must be a 4 to 8 digit number", 1012, edtPassCode);
      return false;
    }
  }
  return true;
}

std::string TfrmAddNetwork::ComposeInterfaceAddress() {
  // To be called only after ValidateNetwork has agreed, as the bridge case uses the transit
  // network without a check.
  switch (SelectedType) {
    case nitKNI:
    case nitEtherlite:
    case nitSocket: {
      const std::string port = edtPort->text().toStdString();
      // A port of 14001 is added as ":14001"; a blank one adds nothing, not even the colon.
      return edtIPAddress->GetIPAddress() + (port.empty() ? std::string() : ":" + port);
    }
    case nitBridge:
    case nitBridgeWireless: {
      TKelvoNetwork* transit = SelectedTransitNetwork();
      // Address of the bridge's unit on the transit network: that of the chosen unit, otherwise
      // the number of the bridged network itself.
      int32_t nearAddress;
      if (TKELVOUnit* unit = SelectedBridgeUnit())
        nearAddress = unit->GetUnitAddress();
      else if (EditMode && EditedNetwork)
        // The near-side unit of a new bridge sits at the bridged network's
        // number, and an edited network keeps its number.
        nearAddress = EditedNetwork->GetNetworkNumber();
      else
        nearAddress = Project->GetFirstAvailableNetworkNumber();
      // Transit network 254 with a bridge unit at address 5 gives "254/p/5".
      return IntToStr(transit->GetNetworkNumber()) + "/p/" + IntToStr(nearAddress);
    }
    case nitKVTI:
      // Only the port goes into the address; the phone number, user ID, pass code and
      // initialisation stay in their fields.
      return Trim(cmbModemAddress->currentText().toStdString());
    case nitSerial:
    default:
      return UpperCase(Trim(cmbAddress->currentText().toStdString()));
  }
}

void TfrmAddNetwork::OKClick() {
  if (!ValidateNetwork()) return;
  try {
    // Name and type are set before the address can fail, so the results count only when the dialog
    // was accepted.
    ResultName = edtNetworkName->text().toStdString();
    ResultType = SelectedType;
    ResultAddress = ComposeInterfaceAddress();
  } catch (...) {
    // No more network numbers: the caller hears of it once the dialog is
    // closed, as nothing may be thrown through the event loop.
    FPendingError = std::current_exception();
    reject();
    return;
  }
  accept();
}

void TfrmAddNetwork::RethrowPendingError() {
  // To be called once the dialog has closed; does nothing unless composing the address failed.
  if (!FPendingError) return;
  // Cleared before the throw, so the same error is not raised again by a second call.
  std::exception_ptr error = FPendingError;
  FPendingError = nullptr;
  std::rethrow_exception(error);
}

void RegisterNetworkDialogErrors() {
  // Later calls return at once, so callers may ask for this as often as they like.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, const char* Text) {
    // A number that is already registered keeps its existing text.
    if (!m.GetErrorByNumber(Number, false)) m.RegisterError(Number, Number, Text, mtError);
  };
  add(InvalidBridgeSerialMessage, "Invalid Serial Number entered");
  add(BridgeAddressTakenMessage,
      "Unit address %1 on the Network “%2” is not available. Please move the Unit from that address first.");
  add(NoAdjacentNetworkMessage, "There is no available adjacent Network. Please create a new Network first.");
  // The text for the error NetworkTypeChange reports when a bridge type is chosen and the project
  // has no networks.
  add(NoNetworkAvailableMessage, "No Network Available");
}
