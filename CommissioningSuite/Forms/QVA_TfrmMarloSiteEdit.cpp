/*
 * Lets the user enter or change one site and writes it to the sites list. Key presses are filtered
 * as they arrive, and change handlers keep the host name and the address from being filled in
 * together. Save then checks the whole entry, finds or adds the site, fills its fields and stores
 * the list. In edit mode the site is found by the name it had before editing, so that name has to
 * be remembered before the user can type.
 */
#include "QVA_TfrmMarloSiteEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TMarloSites.h"

// Used both by the key filter and by OnlyNameCharacters, so a change here affects typing and
// saving alike.
const char* const TfrmMarloSiteEdit::NameCharacters =
    "1234567890_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {
QLineEdit* NamedEdit(QWidget* Parent, const char* Name, int MaxLength) {
  auto* e = new QLineEdit(Parent);
  e->setObjectName(Name);
  e->setMaxLength(MaxLength);
  return e;
}
}  // namespace

TfrmMarloSiteEdit::TfrmMarloSiteEdit(QWidget* Parent, TMarloSiteManager* Sites) : TfrmHint(Parent), FSites(Sites) {
  setObjectName("frmMarloSiteEdit");
  setWindowTitle("Marlo Site");
  auto* layout = new QVBoxLayout(this);
  lblHeader = new QLabel("Add new Marlo Site", this);
  lblHeader->setObjectName("lblHeader");
  layout->addWidget(lblHeader);
  layout->addWidget(new QLabel("Please enter Site name, a Hostname or IP Address", this));
  auto* nameRow = new QHBoxLayout();
  nameRow->addWidget(new QLabel("Site Name", this));
  edtSiteName = NamedEdit(this, "edtSiteName", 30);
  nameRow->addWidget(edtSiteName);
  layout->addLayout(nameRow);
  auto* group = new QGroupBox("Host name or IP address", this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel("Host Name", group), 0, 0);
  edtHostName = NamedEdit(group, "edtHostName", 30);
  grid->addWidget(edtHostName, 0, 1, 1, 4);
  grid->addWidget(new QLabel("IP Address", group), 1, 0);
  edtIP1 = NamedEdit(group, "edtIP1", 3);
  edtIP2 = NamedEdit(group, "edtIP2", 3);
  edtIP3 = NamedEdit(group, "edtIP3", 3);
  edtIP4 = NamedEdit(group, "edtIP4", 3);
  int column = 1;
  for (QLineEdit* box : {edtIP1, edtIP2, edtIP3, edtIP4}) grid->addWidget(box, 1, column++);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnSave = new QPushButton("&Save", this);
  btnSave->setObjectName("btnSave");
  btnSave->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  for (QLineEdit* e : {edtSiteName, edtHostName, edtIP1, edtIP2, edtIP3, edtIP4}) e->installEventFilter(this);
  connect(edtHostName, &QLineEdit::textChanged, this, [this](const QString& Text) {
    // An empty text must be ignored: typing an address clears the host name, and reacting to that
    // would wipe the digit just typed.
    if (Text.isEmpty()) return;
    // edtIP1 has to be cleared first. The handlers of the address boxes clear the host name while
    // edtIP1 holds text, so another order would erase what is being typed.
    for (QLineEdit* box : {edtIP1, edtIP2, edtIP3, edtIP4}) box->clear();
  });
  QLineEdit* boxes[] = {edtIP1, edtIP2, edtIP3, edtIP4};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* box = boxes[i];
    QLineEdit* next = boxes[i + 1];
    connect(box, &QLineEdit::textChanged, this, [this, box, next](const QString& Text) {
      if (!edtIP1->text().isEmpty()) edtHostName->clear();
      // Typing "192" jumps to the next box, while "10" needs a dot to move on. The visibility and
      // focus tests keep SetIPAddress from shifting the focus when it fills the boxes.
      if (isVisible() && Text.size() == 3 && box->hasFocus()) next->setFocus();
    });
  }
  connect(btnSave, &QPushButton::clicked, this, [this] {
    if (Save()) Close(QDialog::Accepted);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
}

bool TfrmMarloSiteEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return TfrmHint::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  const QString text = key->text();
  // Returning false lets the key reach the box and true swallows it. Keys that produce no text,
  // such as the arrows, pass through here.
  if (text.isEmpty() || key->key() == Qt::Key_Backspace) return false;
  const char c = text.size() == 1 ? text[0].toLatin1() : '\0';
  if (Watched == edtSiteName || Watched == edtHostName) {
    // Only the name characters (and editing keys) are typed; a blank or a dot is refused.
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab) return false;
    // strchr also matches the terminating zero, so '\0' is refused separately. That value stands
    // for text of several characters or a character outside Latin-1.
    return c == '\0' || !std::strchr(NameCharacters, c);
  }
  if (key->key() == Qt::Key_Escape) return false;
  // A dot acts as a move to the next widget and is never typed, so an address can be entered in
  // its usual form.
  if (c == '.') {
    focusNextChild();
    return true;
  }
  return !(c >= '0' && c <= '9');
}

void TfrmMarloSiteEdit::showEvent(QShowEvent* Event) {
  TfrmHint::showEvent(Event);
  if (FMode != sfmEdit) return;
  if (!edtHostName->text().isEmpty())
    edtHostName->setFocus();
  else
    edtIP1->setFocus();
  // Taken again at each showing, before the user can type, so it holds the name that Save must
  // look up.
  FNameBeforeEdit = edtSiteName->text().toStdString();
}

void TfrmMarloSiteEdit::SetFormMode(TSiteFormMode Mode) {
  FMode = Mode;
  lblHeader->setText(Mode == sfmAdd ? "Add new Marlo Site" : "Edit Marlo Site");
  // Recorded here and in SetSiteName, so the two may be called in either order.
  if (Mode == sfmEdit) FNameBeforeEdit = GetSiteName();
}

void TfrmMarloSiteEdit::SetSiteName(const std::string& Name) {
  edtSiteName->setText(QString::fromStdString(Name));
  if (FMode == sfmEdit) FNameBeforeEdit = Name;
}

void TfrmMarloSiteEdit::SetHostName(const std::string& Name) { edtHostName->setText(QString::fromStdString(Name)); }

void TfrmMarloSiteEdit::SetIPAddress(const std::string& Address) {
  QStringList parts = QString::fromStdString(Address).split('.');
  QLineEdit* boxes[] = {edtIP1, edtIP2, edtIP3, edtIP4};
  for (int i = 0; i < 4; ++i) {
    QString part = i < parts.size() ? parts[i] : QString();
    if (i == 3) part = part.section(':', 0, 0);
    boxes[i]->setText(part);
  }
}

std::string TfrmMarloSiteEdit::GetSiteName() const { return Trim(edtSiteName->text().toStdString()); }
std::string TfrmMarloSiteEdit::GetHostName() const { return Trim(edtHostName->text().toStdString()); }

std::string TfrmMarloSiteEdit::GetIPAddress() const {
  const QLineEdit* boxes[] = {edtIP1, edtIP2, edtIP3, edtIP4};
  bool any = false;
  for (const QLineEdit* b : boxes) any = any || !b->text().isEmpty();
  if (!any) return std::string();
  std::string address;
  // Empty boxes still give their dots, so 10 in the first box alone yields "10...". Save turns
  // that away before using the address.
  for (int i = 0; i < 4; ++i) address += (i ? "." : "") + boxes[i]->text().toStdString();
  return address;
}

std::string TfrmMarloSiteEdit::OnlyNameCharacters(const std::string& Name) {
  std::string out;
  // The zero test is needed because strchr would find the terminator and keep the character. "Site
  // 1-A" becomes "Site1A".
  for (char c : Name)
    if (c != '\0' && std::strchr(NameCharacters, c)) out += c;
  return out;
}

TMarloSiteManager* TfrmMarloSiteEdit::Sites() const {
  // The list given to the constructor takes precedence over the application manager's. The result
  // can be null, so callers must check it.
  if (FSites) return FSites;
  TamgSkerry* amg = amgSkerry();
  return amg && amg->SiteDetails ? amg->SiteDetails->Sites : nullptr;
}

bool TfrmMarloSiteEdit::Save() {
  TMarloSiteManager* sites = Sites();
  if (GetSiteName().empty()) {
    SiteErrorBox("Site name not entered");
    return false;
  }
  // The first box alone tells whether an address was entered; the next check then requires the
  // other three.
  if (GetHostName().empty() && edtIP1->text().isEmpty()) {
    SiteErrorBox("Host Name or IP Address not entered");
    return false;
  }
  if (!edtIP1->text().isEmpty() && (edtIP2->text().isEmpty() || edtIP3->text().isEmpty() || edtIP4->text().isEmpty())) {
    SiteErrorBox("IP Address is incomplete");
    return false;
  }
  if (!sites) return false;
  TMarloSite* site = nullptr;
  if (FMode == sfmEdit) {
    // The box may already hold a new name, so the lookup uses the old one.
    site = sites->ItemBySiteName(FNameBeforeEdit);
  } else {
    const std::string host = GetHostName(), address = GetIPAddress();
    const char* refusal = nullptr;
    // Duplicates are ruled out before Add, so a refused entry leaves the list unchanged. An empty
    // host or address is not compared, since many sites may lack one of them.
    if (sites->ItemBySiteName(GetSiteName()))
      refusal = "Site with this name already exists";
    else if (!host.empty() && sites->ItemByHostName(host))
      refusal = "Site with this Host name already exists";
    else if (!address.empty() && sites->ItemByIPAddress(address))
      refusal = "Site with this IP Address already exists";
    if (refusal) {
      SiteErrorBox(refusal);
      return false;
    }
    site = sites->Add();
  }
  if (site) {
    // Filtered again because text can arrive without key presses, for example through SetSiteName
    // or a paste from the context menu.
    site->SiteName->SetAsString(OnlyNameCharacters(GetSiteName()));
    site->HostName->SetAsString(OnlyNameCharacters(GetHostName()));
    site->IPAddress->SetAsString(GetIPAddress());
  }
  SaveSitesListToXML();
  return true;
}
