/*
 * Builds the common unit programming dialog and its identification page, and keeps the window
 * sized and placed for the user's screen. The dialog's constructor lays out panels, tabs and
 * buttons; FormCreate then fills the tabs, and SetData runs it first if it has not run yet.
 * SetData hands the unit to the flash links, the identification page and the status controller,
 * then picks simple or advanced mode, which decides the window's height. Bound fields get the unit
 * through the links, while network, project and serial number are copied by hand. Both forms hang
 * their links on a member component, so their destructors delete the controls first.
 */
#include "QVA_TfSkerryBaseGUI.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "QVA_CaughtExceptions.h"
#include "QVA_LogSecrets.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_Graphics.h"
#include "QVA_KelvoConversions.h"
#include "QVA_LongAction.h"
#include "QVA_MicroButtons.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TRegistry.h"
#include "QVA_TfrmStatus.h"
#include "QVA_ScreenArea.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_Named.h"

namespace {

// Rows hold fields 21 high, so a step of 26 leaves 5 pixels between them. Showing or hiding a row
// shifts the others by exactly this step.
constexpr int RowStep = 26;
// Beside a chooser: the gap, two micro buttons and the space before the next column.
constexpr int MicroButtonsRoom = 4 + 2 * 11 + 2 + 12;
constexpr int ButtonWidth = 75;
constexpr int ButtonGap = 4;
constexpr int ButtonsPanelHeight = 41;
// Only the starting height of the tab panel; SetAdvanced enlarges it when a page needs more.
constexpr int AdvancedDesignedHeight = 330;
// The buttons are placed from this width, not from the window's real one, so they stay put when
// the window is widened later.
constexpr int FormWidth = 520;

// Counts as false while there is no application object, so the database fields stay shown in that
// case.
bool BasicMode() { return amgSkerry() && amgSkerry()->BasicMode; }

// The label sits 3 pixels below the row's top to line up with the text of the field beside it. It
// is sized at once because callers read its width straight away to place what follows.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* l = Named(new QLabel(Text, Parent), Name);
  l->move(X, Y + 3);
  l->adjustSize();
  return l;
}

void MoveBy(QWidget* W, int DX, int DY) { W->move(W->x() + DX, W->y() + DY); }

// Drops blanks everywhere, not just at the ends: "12 34 56" becomes "123456".
std::string WithoutBlanks(std::string Text) {
  std::erase(Text, ' ');
  return Text;
}

// The scroll area the unit's panel and the pages share.
QScrollArea* PanelsArea(TfSkerryBaseGUI* Form) { return Form->findChild<QScrollArea*>("scbPanels"); }

// The window as wide as its panels and pages need, within the screen: the
// panels' scroll area alone would let it shrink below them. Where the
// panels scroll up and down, their scroll bar takes room beside them.
void FitWidthWithinScreen(TfSkerryBaseGUI* Form) {
  // Without the area, its content or a layout there is nothing to measure, and the window keeps
  // its width.
  QScrollArea* area = PanelsArea(Form);
  QWidget* panels = area ? area->widget() : nullptr;
  if (!panels || !panels->layout()) return;
  // Brings the layout up to date first, since the minimum size read next would otherwise miss
  // pages or fields changed just before.
  panels->layout()->activate();
  int least = panels->layout()->totalMinimumSize().width();
  // The room for the panels is the window less the button row. At a window height of 371 and a row
  // of 41 that is 330; content needing 400 scrolls, and its scroll bar must be added to the width.
  if (Form->height() - Form->pnlButtons->maximumHeight() < panels->layout()->totalMinimumSize().height())
    least += area->verticalScrollBar()->sizeHint().width();
  const QRect screen = AvailableScreenArea(Form);
  if (!screen.isEmpty()) {
    // The frame lies outside the widget's own width, so it comes off the screen's width before the
    // two are compared.
    const int most = screen.width() - WindowFrameExtent(Form).width();
    least = std::min(least, most);
    // The minimum has to come down before the resize, because a widget cannot be made narrower
    // than its minimum width.
    if (Form->minimumWidth() > most) Form->setMinimumWidth(most);
    if (Form->width() > most) Form->resize(most, Form->height());
  }
  if (Form->minimumWidth() < least) Form->setMinimumWidth(least);
  if (Form->width() < least) Form->resize(least, Form->height());
}

// Moves the window where it shows whole on its screen: centred across it
// when first placed or reaching past a side, and up where it reaches past
// the bottom.
void KeepWithinScreen(TfSkerryBaseGUI* Form) {
  // An empty area means the screen is not known, and the window is then left where it is.
  const QRect area = AvailableScreenArea(Form);
  if (area.isEmpty()) return;
  const QSize whole = Form->size() + WindowFrameExtent(Form);
  const bool shown = Form->isVisible();
  const QPoint at = shown ? Form->frameGeometry().topLeft() : Form->pos();
  // A window not yet shown starts 10 pixels below the top of the area whatever its position was; a
  // shown one keeps its height on the screen unless it reaches past an edge.
  int x = at.x(), y = shown ? at.y() : area.y() + 10;
  // QRect's right edge is the last pixel inside, hence the 1. In an area from 0 to 1919 a window
  // 800 wide still fits at 1120, since 1120 + 800 - 1 is 1919.
  if (!shown || x < area.left() || x + whole.width() - 1 > area.right())
    x = area.x() + std::max(0, (area.width() - whole.width()) / 2);
  // The top bound is applied last and wins: a window taller than the area starts at its top, so
  // the title bar stays in reach and the overflow is at the bottom.
  y = std::max(area.top(), std::min(y, area.bottom() + 1 - whole.height()));
  if (QPoint(x, y) != at) Form->move(x, y);
}

}  // namespace

// Does nothing for a null form. The parent gets a layout without margins only if it has none, so a
// form put into a parent that already has a layout joins that one.
void TcdBase::InitialiseFormAsTab(QWidget* Form) {
  if (!Form) return;
  // Changing the window flags hides the widget in Qt, which is why the form is explicitly shown
  // again at the end.
  Form->setWindowFlags(Qt::Widget);
  if (QWidget* parent = Form->parentWidget()) {
    if (!parent->layout()) {
      auto* layout = new QVBoxLayout(parent);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(Form);
  }
  Form->show();
  // A unit dialog's pages are made one after the other while it opens, a
  // long action: the window's events are processed between them.
  TLongAction::PumpIfDue();
}

TfrmTab::TfrmTab(QWidget* Parent) : TfrmHint(Parent) { setWindowFlags(Qt::Widget); }

// ---------------------------------------------------------------------------
// The identification page

// Puts the right column's fields after the widest of its captions, so a
// longer caption or its "(db)" mark never runs under a field.
static void FitRightColumn(TfrmUnitIdentification* Form) {
  // Only ever moves the fields right: the search starts from where they already are, so a shorter
  // caption later does not pull them back. Hidden captions count too, so showing the additional
  // version needs no new fit.
  TfrmUnitIdentification& f = *Form;
  // The version captions may just have been replaced, and a label keeps its old size until it is
  // adjusted.
  for (QLabel* l : {f.lblFirmwareVersion, f.lblVersion2, f.lblCatalogNumber, f.lblCatalogNumberDBSuffix}) l->adjustSize();
  f.lblCatalogNumberDBSuffix->move(f.lblCatalogNumber->x() + f.lblCatalogNumber->width() + 4, f.lblCatalogNumber->y());
  int left = f.edtNetwork->x();
  for (QLabel* l : {f.Label10, f.Label8, f.lblFirmwareVersion, f.lblVersion2, f.lblSerial, f.lblCatalogNumberDBSuffix})
    left = std::max(left, l->x() + l->width() + 6);
  // The right edge sets the page's minimum width. With the fields as placed by the constructor,
  // 440 + 150 + 8 gives 598, just inside the page's 600.
  int right = 0;
  for (QWidget* e : std::initializer_list<QWidget*>{f.edtNetwork, f.edtProject, f.edtFirmwareVersion, f.edtVersion2,
                                                    f.edtSerial, f.edtCatalogNumber}) {
    e->move(left, e->y());
    right = std::max(right, e->x() + e->width());
  }
  // The page asks its dialog for the room its right column takes.
  f.setMinimumWidth(right + 8);
}

// Puts the left column's fields after the widest of its shown captions, and
// the right column clear of those fields and the micro buttons beside them;
// in the designed font both stay where they were placed.
static void FitLeftColumn(TfrmUnitIdentification* Form) {
  TfrmUnitIdentification& f = *Form;
  int left = 0;
  // Asks isHidden rather than isVisible, because the constructor calls this before the page is on
  // screen, when no label is visible yet. Captions hidden on purpose do not widen the column.
  for (QLabel* l : {f.Label9, f.Label11, f.lblApplication, f.lblApplication2, f.lblArea, f.lblTagName,
                    f.lblTagNameDBSuffix, f.lblDescription, f.lblDescriptionDBSuffix})
    if (!l->isHidden()) left = std::max(left, l->x() + l->width() + 6);
  int right = 0;
  for (QWidget* e : std::initializer_list<QWidget*>{f.edtUnitName, f.edtUnitAddress, f.cmbApplication,
                                                    f.cmbApplication2, f.cmbArea, f.edtTagname, f.edtDescription}) {
    // Fields already further right are left alone, but they still count towards the column's right
    // edge.
    if (e->x() < left) e->move(left, e->y());
    right = std::max(right, e->x() + e->width());
  }
  // With fields from 120 to 300 and 40 pixels for the micro buttons the right column starts at
  // 340. Once ShowApplication2 has shifted the fields by 40 it starts at 380.
  const int rx = right + MicroButtonsRoom;
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label10, f.Label8, f.lblFirmwareVersion, f.lblVersion2,
                                                    f.lblSerial, f.lblCatalogNumber, f.pnlScan})
    if (w->x() < rx) w->move(rx, w->y());
  // Must come last: it measures from the right column's captions, which have only now reached
  // their places.
  FitRightColumn(Form);
}

TfrmUnitIdentification::TfrmUnitIdentification(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmUnitIdentification");
  setWindowFlags(Qt::Widget);
  ObjectLink = new TFlashObjectLink(&Links);
  NetworkObjectLink = new TFlashObjectLink(&Links);
  // This link resolves ApplicationObject starting from the unit's link. The area chooser takes its
  // list of groups from it, so the areas offered belong to the unit's own application.
  ApplicationObjectLink = new TFlashExpressionLink(&Links);
  ApplicationObjectLink->GetFlashController()->SetRootLink(ObjectLink);
  ApplicationObjectLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationObjectLink->Loaded();

  const int lx = 8, ex = 120, ew = 180;
  // Makes a field of the left column bound to the unit. A MaxLength of 0 sets no limit here.
  auto edit = [&](const char* Name, int Y, const char* Expression, int MaxLength, bool ReadOnly) {
    auto* e = Named(new TFlashEdit(this), Name);
    e->setGeometry(ex, Y, ew, 21);
    if (MaxLength > 0) e->setMaxLength(MaxLength);
    PrepareFlashEdit(e, ObjectLink, Expression, "", false, umExit);
    if (ReadOnly) e->SetReadOnly(true);
    return e;
  };
  // The list and the value come from different objects: the choices from ListLink, the chosen one
  // from the unit.
  auto combo = [&](const char* Name, int Y, TFlashLink* ListLink, const char* List, const char* Value,
                   const char* Nil) {
    auto* c = Named(new TFlashComboBox(this), Name);
    c->setGeometry(ex, Y, ew, 21);
    PrepareFlashComboBox(c, ListLink, List, ObjectLink, Value, false, umChange, Nil, false, umChange, fssAscending);
    return c;
  };
  int y = 8;
  Label9 = MakeLabel(this, "Label9", "Part Name", lx, y);
  edtUnitName = edit("edtUnitName", y, "UnitName", 8, false);
  y += RowStep;
  Label11 = MakeLabel(this, "Label11", "Address", lx, y);
  edtUnitAddress = edit("edtUnitAddress", y, "Address", 0, true);
  y += RowStep;
  lblApplication = MakeLabel(this, "lblApplication", "Application", lx, y);
  cmbApplication = combo("cmbApplication", y, NetworkObjectLink, "Applications", "ApplicationObject", "<nil>");
  // The secondary application shares the row at 86 with the area, as y advances only once for
  // both. It stays hidden until ShowApplication2 moves the area and the rows below down by one.
  lblApplication2 = MakeLabel(this, "lblApplication2", "Secondary Application", lx, y + RowStep);
  cmbApplication2 = combo("cmbApplication2", y + RowStep, NetworkObjectLink, "Applications", "Application2Object",
                          "<nil>");
  lblApplication2->hide();
  cmbApplication2->hide();
  y += RowStep;
  lblArea = MakeLabel(this, "lblArea", "Area", lx, y);
  cmbArea = combo("cmbArea", y, ApplicationObjectLink, "Groups", "", "Unused");
  y += RowStep;
  lblTagName = MakeLabel(this, "lblTagName", "Tag Name", lx, y);
  // The mark sits at 80 or, if the caption is wider in the user's font, 4 pixels after the
  // caption.
  lblTagNameDBSuffix = MakeLabel(this, "lblTagNameDBSuffix", "(db)", std::max(80, lx + lblTagName->width() + 4), y);
  edtTagname = edit("edtTagname", y, "TagName", 32, false);
  y += RowStep;
  lblDescription = MakeLabel(this, "lblDescription", "Notes", lx, y);
  lblDescriptionDBSuffix =
      MakeLabel(this, "lblDescriptionDBSuffix", "(db)", std::max(80, lx + lblDescription->width() + 4), y);
  edtDescription = edit("edtDescription", y, "Description", 255, false);

  // The right column: where the unit is and what it is, clear of the micro
  // buttons the dialog puts beside the left column's choosers.
  const int rx = ex + ew + MicroButtonsRoom, rex = rx + 100, rew = 150;
  auto plain = [&](const char* Name, int Y) {
    auto* e = Named(new QLineEdit(this), Name);
    e->setGeometry(rex, Y, rew, 21);
    return e;
  };
  int r = 8;
  Label10 = MakeLabel(this, "Label10", "Network", rx, r);
  edtNetwork = plain("edtNetwork", r);
  edtNetwork->setReadOnly(true);
  r += RowStep;
  Label8 = MakeLabel(this, "Label8", "Project", rx, r);
  edtProject = plain("edtProject", r);
  edtProject->setReadOnly(true);
  r += RowStep;
  lblFirmwareVersion = MakeLabel(this, "lblFirmwareVersion", "Firmware Version", rx, r);
  // Built by hand because the edit helper places its fields in the left column.
  edtFirmwareVersion = Named(new TFlashEdit(this), "edtFirmwareVersion");
  edtFirmwareVersion->setGeometry(rex, r, rew, 21);
  PrepareFlashEdit(edtFirmwareVersion, ObjectLink, "FirmwareVersion", "", false, umExit);
  edtFirmwareVersion->SetReadOnly(true);
  r += RowStep;
  // The additional version and the serial number share the row at 86. The version starts hidden,
  // and ShowVersion2 makes room for it.
  lblVersion2 = MakeLabel(this, "lblVersion2", "Additional Version", rx, r);
  edtVersion2 = Named(new TFlashEdit(this), "edtVersion2");
  edtVersion2->setGeometry(rex, r, rew, 21);
  PrepareFlashEdit(edtVersion2, ObjectLink, "Version2", "", false, umExit);
  lblVersion2->hide();
  edtVersion2->hide();
  lblSerial = MakeLabel(this, "lblSerial", "Serial Number", rx, r);
  // A plain edit without a link: SetData fills it, and SerialExit writes what was typed back to
  // the unit.
  edtSerial = plain("edtSerial", r);
  edtSerial->setMaxLength(12);
  r += RowStep;
  lblCatalogNumber = MakeLabel(this, "lblCatalogNumber", "Catalog Number", rx, r);
  lblCatalogNumberDBSuffix = MakeLabel(this, "lblCatalogNumberDBSuffix", "(db)", rx + 82, r);
  edtCatalogNumber = Named(new TFlashEdit(this), "edtCatalogNumber");
  edtCatalogNumber->setGeometry(rex, r, rew, 21);
  edtCatalogNumber->setMaxLength(12);
  PrepareFlashEdit(edtCatalogNumber, ObjectLink, "CatalogNumber", "", false, umExit);

  pnlScan = Named(new QFrame(this), "pnlScan");
  pnlScan->setGeometry(rx, r + RowStep + 8, 250, 60);
  lblScanMessage = MakeLabel(pnlScan, "lblScanMessage", "Ready to scan a Product Barcode...", 0, 0);
  lblScanSeconds = MakeLabel(pnlScan, "lblScanSeconds", "10", 0, 18);
  lblScanMessage2 = MakeLabel(pnlScan, "lblScanMessage2", "seconds remaining", 20, 18);
  lblScanHint = MakeLabel(pnlScan, "lblScanHint", "Press F10 to scan a Product Barcode", 0, 36);
  // Its lines a line of the font apart, and as wide as the longest.
  const int line = fontMetrics().height() + 2;
  // Replaces the fixed offsets given above with ones taken from the font. At a font height of 16
  // the lines are 18 apart, three of them plus 4 make 58, and the panel keeps its least height of
  // 60.
  lblScanSeconds->move(0, line);
  lblScanMessage2->move(lblScanSeconds->width() + 6, line);
  lblScanHint->move(0, 2 * line);
  int scanWidth = 250;
  for (QLabel* l : {lblScanMessage, lblScanHint}) scanWidth = std::max(scanWidth, l->width() + 4);
  pnlScan->resize(scanWidth, std::max(60, 3 * line + 4));
  for (QLabel* l : {lblScanMessage, lblScanSeconds, lblScanMessage2, lblScanHint}) l->hide();

  actSupport = new QAction("Support", this);
  actUnitSpecs = new QAction("Unit Specs", this);
  btnSupport = Named(new QPushButton("Support", this), "btnSupport");
  btnUnitSpecs = Named(new QPushButton("Unit Specs", this), "btnUnitSpecs");
  btnSupport->setGeometry(lx, 220, 75, 25);
  btnUnitSpecs->setGeometry(lx + 80, 220, 75, 25);
  btnSupport->hide();
  btnUnitSpecs->hide();
  connect(actSupport, &QAction::triggered, this, [this] {
    if (OnSupport) OnSupport(this);
  });
  connect(actUnitSpecs, &QAction::triggered, this, [this] {
    if (OnUnitSpecs) OnUnitSpecs(this);
  });
  connect(btnSupport, &QPushButton::clicked, actSupport, &QAction::trigger);
  connect(btnUnitSpecs, &QPushButton::clicked, actUnitSpecs, &QAction::trigger);
  UpdateActions();

  // The filter turns typed names and catalog numbers into upper case and reports entering and
  // leaving the serial and catalog numbers. Without it the typed serial number would not reach the
  // unit on leaving the field.
  for (QWidget* w : {static_cast<QWidget*>(edtUnitName), static_cast<QWidget*>(edtCatalogNumber),
                     static_cast<QWidget*>(edtSerial)})
    w->installEventFilter(this);
  SetFormGraphic(this, "FormIcons", "VIRA");
  resize(600, 260);
  FitLeftColumn(this);
}

TfrmUnitIdentification::~TfrmUnitIdentification() {
  // The controls let go of the links before the links go.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
}

void TfrmUnitIdentification::UpdateActions() {
  actSupport->setEnabled(static_cast<bool>(OnSupport));
  actUnitSpecs->setEnabled(static_cast<bool>(OnUnitSpecs));
}

// Changes Key in place to upper case, so the caller must compare it with what was typed. Codes 8,
// 3, 24 and 22 are Backspace, Ctrl+C, Ctrl+X and Ctrl+V, and they pass unchanged.
bool TfrmUnitIdentification::FilterNameKey(QChar& Key) {
  const ushort code = Key.unicode();
  if (code == 8 || code == 3 || code == 24 || code == 22) return true;
  Key = Key.toUpper();
  // The check has to precede the narrowing to char. U+0141 would otherwise be cut down to 0x41 and
  // be taken for the letter A.
  if (Key.unicode() > 0x7F) return false;
  return CharIsKelvoName(static_cast<char>(Key.unicode()));
}

bool TfrmUnitIdentification::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == edtUnitName || Watched == edtCatalogNumber) && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    const QString text = key->text();
    // Keys without exactly one printable character, such as arrows and control codes, skip the
    // name rules and go on to the field.
    if (text.size() == 1 && text[0].isPrint()) {
      QChar ch = text[0];
      if (!FilterNameKey(ch)) return true;
      // A typed "a" is swallowed and sent again as "A". The new event comes through this filter
      // too, but it is already upper case, so it passes on and the resending ends there.
      if (ch != text[0]) {
        QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), QString(ch));
        QApplication::sendEvent(Watched, &upper);
        return true;
      }
    }
  }
  // Focus events are only observed, not consumed, so the field still handles them itself. The
  // catalog number takes part in both halves of this filter.
  if (Watched == edtSerial || Watched == edtCatalogNumber) {
    if (Event->type() == QEvent::FocusIn && OnIdentityFieldEnter) OnIdentityFieldEnter(this);
    if (Event->type() == QEvent::FocusOut) {
      if (Watched == edtSerial)
        SerialExit();
      else if (OnIdentityFieldExit)
        OnIdentityFieldExit(this);
    }
  }
  return TfrmHint::eventFilter(Watched, Event);
}

// Twelve zeros are what SetData shows for a unit without a serial number, so they are stored as an
// empty one. The exit callback runs even when there is no unit.
void TfrmUnitIdentification::SerialExit() {
  if (FUnit) {
    const std::string text = edtSerial->text().toStdString();
    FUnit->SetSerialNumber(text != "000000000000" ? WithoutBlanks(text) : std::string());
  }
  if (OnIdentityFieldExit) OnIdentityFieldExit(this);
}

// The page is built with the area and application shown and the second application and version
// hidden, so the first two flags trigger a change when true and the last two when false. The moves
// are relative: calling this twice with the same flags would shift the rows twice.
void TfrmUnitIdentification::Init(bool AHideArea, bool AHideApplication, bool HideApplication2, bool HideVersion2) {
  if (AHideArea) HideArea();
  if (AHideApplication) HideApplication();
  if (!HideApplication2) ShowApplication2();
  if (!HideVersion2) ShowVersion2();
}

// Covers just the tag name and notes rows, the last two of the left column; callers that need more
// rows moved do so themselves.
void TfrmUnitIdentification::MoveUpControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{lblTagName, lblTagNameDBSuffix, edtTagname, lblDescription,
                                                    lblDescriptionDBSuffix, edtDescription})
    MoveBy(w, 0, -RowStep);
}

void TfrmUnitIdentification::MoveDownControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{lblTagName, lblTagNameDBSuffix, edtTagname, lblDescription,
                                                    lblDescriptionDBSuffix, edtDescription})
    MoveBy(w, 0, RowStep);
}

// Closes the gap left by the first row: the address goes from 34 to 8, the application from 60 to
// 34 and the tag name from 112 to 86. The right column does not move.
void TfrmUnitIdentification::HideUnitName() {
  edtUnitName->GetFlashController()->SetExpression(std::string());
  edtUnitName->hide();
  Label9->hide();
  // The rows under the name take its place, so the tag name moved up below
  // does not land on the address.
  for (QWidget* w : std::initializer_list<QWidget*>{Label11, edtUnitAddress, lblApplication, cmbApplication,
                                                    lblApplication2, cmbApplication2, lblArea, cmbArea})
    MoveBy(w, 0, -RowStep);
  MoveUpControls();
}

void TfrmUnitIdentification::HideArea() {
  // Remembered so that SetData does not bind the chooser to the unit's area again.
  FAreaHidden = true;
  cmbArea->GetFlashController()->SetExpression(std::string());
  cmbArea->GetFlashListController()->SetExpression(std::string());
  cmbArea->hide();
  lblArea->hide();
  MoveUpControls();
}

void TfrmUnitIdentification::HideApplication() {
  cmbApplication->hide();
  lblApplication->hide();
  MoveUpControls();
}

// The wider caption takes 40 more pixels, so the fields move right before the columns are fitted.
// The area goes from 86 to 112, the tag name to 138 and the notes to 164.
void TfrmUnitIdentification::ShowApplication2() {
  lblApplication->setText("Primary Application");
  lblApplication->adjustSize();
  for (QWidget* w : std::initializer_list<QWidget*>{edtUnitName, cmbApplication, cmbApplication2, cmbArea,
                                                    edtTagname, edtDescription})
    MoveBy(w, 40, 0);
  // Has to happen before the fit at the end, which skips hidden captions and would leave this long
  // one out of the column's width.
  lblApplication2->show();
  cmbApplication2->show();
  MoveBy(lblArea, 0, RowStep);
  MoveBy(cmbArea, 0, RowStep);
  MoveDownControls();
  FitLeftColumn(this);
}

// The serial number goes from 86 to 112, the catalog number from 112 to 138 and the scan panel
// from 146 to 172.
void TfrmUnitIdentification::ShowVersion2() {
  lblVersion2->show();
  edtVersion2->show();
  // The scan panel below the catalog number goes down with it.
  for (QWidget* w : std::initializer_list<QWidget*>{lblSerial, lblCatalogNumber, edtCatalogNumber,
                                                    lblCatalogNumberDBSuffix, pnlScan})
    MoveBy(w, 0, RowStep);
  edtSerial->move(edtSerial->x(), edtVersion2->y() + RowStep);
}

TKELVOUnit* TfrmUnitIdentification::GetData() const { return FUnit; }

// With a null unit the links are emptied and the function returns early, leaving the plain fields
// with the text they had.
void TfrmUnitIdentification::SetData(TKELVOUnit* Unit) {
  FUnit = Unit;
  // Only the unit models with an area carry the attribute the chooser shows.
  if (!FAreaHidden)
    cmbArea->GetFlashController()->SetExpression(
        Unit && Unit->GetAttributeManager()->AttributeByName("AreaGroup") ? "AreaGroup" : "");
  ObjectLink->SetFlashObject(Unit);
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  NetworkObjectLink->SetFlashObject(network);
  if (!Unit) return;
  edtNetwork->setText(network ? QString::fromStdString(network->TagName->GetAsString()) : QString());
  std::string project = Unit->GetProject();
  // A unit in the database shows the project of its network if that has one; a physical unit shows
  // its own.
  if (!Unit->IsPhysicalUnit && network && network->Project()) project = network->Project()->GetAsString();
  edtProject->setText(QString::fromStdString(project));
  // The texts for a missing number are compared in their raw form, since without blanks "No serial
  // #" would read "Noserial#" and no longer match.
  std::string serial = WithoutBlanks(Unit->DisplayableSerialNumber());
  if (Unit->DisplayableSerialNumber() == "No serial #" || Unit->DisplayableSerialNumber() == "N/A")
    serial = "000000000000";
  edtSerial->setText(QString::fromStdString(serial));
  // The serial number of a physical unit can be read but not typed over.
  edtSerial->setReadOnly(Unit->IsPhysicalUnit);
  QPalette p = edtSerial->palette();
  // Taken from the application's palette rather than the field's own, so the normal background
  // comes back when a database unit follows a physical one.
  p.setColor(QPalette::Base, QApplication::palette().color(Unit->IsPhysicalUnit ? QPalette::Button : QPalette::Base));
  edtSerial->setPalette(p);
  // Only hides; nothing in this page shows these fields again afterwards.
  if (BasicMode()) HideDBOnlyFields();
  UpdateFirmwareFields();
}

void TfrmUnitIdentification::HideDBOnlyFields() {
  for (QWidget* w : std::initializer_list<QWidget*>{edtTagname, lblTagName, lblTagNameDBSuffix, edtCatalogNumber,
                                                    lblCatalogNumber, lblCatalogNumberDBSuffix, edtDescription,
                                                    lblDescription, lblDescriptionDBSuffix, lblScanHint})
    w->hide();
}

// The caption texts depend on the unit, so their widths are known only now and the right column is
// fitted again after each change.
void TfrmUnitIdentification::UpdateFirmwareFields() {
  if (!FUnit) return;
  lblFirmwareVersion->setText(QString::fromStdString(FUnit->GetFirmwareVersionDisplayName()));
  lblVersion2->setText(QString::fromStdString(FUnit->GetVersion2DisplayName()));
  FitRightColumn(this);
}

// ---------------------------------------------------------------------------
// The base form

TfSkerryBaseGUI::TfSkerryBaseGUI(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("fSkerryBaseGUI");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  FlashDataLink = new TFlashObjectLink(&Links);
  NetworkObjectLink = new TFlashObjectLink(&Links);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The unit's own panel and the pages scroll together where the screen is
  // too small for them; the buttons below always show.
  auto* scroll = Named(new QScrollArea(this), "scbPanels");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Not a stop of its own in the dialog's tab order: the keys go to the
  // controls, and the area follows the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  auto* content = Named(new QWidget(), "pnlPanels");
  auto* panels = new QVBoxLayout(content);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(0);
  pnlNormal = Named(new QWidget(content), "pnlNormal");
  // Takes no room until it is given a height; NormalHeight reads that height from the panel's
  // maximum.
  pnlNormal->setFixedHeight(0);
  pnlAdvanced = Named(new QWidget(content), "pnlAdvanced");
  pnlAdvanced->setFixedHeight(AdvancedDesignedHeight);
  panels->addWidget(pnlNormal);
  panels->addWidget(pnlAdvanced);
  scroll->setWidget(content);
  pnlButtons = Named(new QWidget(this), "pnlButtons");
  pnlButtons->setFixedHeight(ButtonsPanelHeight);
  layout->addWidget(scroll);
  layout->addWidget(pnlButtons);

  auto* advancedLayout = new QVBoxLayout(pnlAdvanced);
  advancedLayout->setContentsMargins(4, 4, 4, 0);
  pcMain = Named(new QTabWidget(pnlAdvanced), "pcMain");
  advancedLayout->addWidget(pcMain);
  tsUnitIdentification = Named(new QWidget(), "tsUnitIdentification");
  tsStatus = Named(new QWidget(), "tsStatus");
  tsXML = Named(new QWidget(), "tsXML");
  pcMain->addTab(tsUnitIdentification, "Unit &Identification");
  pcMain->addTab(tsStatus, "Status");
  pcMain->addTab(tsXML, "XML");
  auto* xmlLayout = new QVBoxLayout(tsXML);
  edtXML = Named(new QTextEdit(tsXML), "edtXML");
  xmlLayout->addWidget(edtXML);

  resize(FormWidth, AdvancedDesignedHeight + ButtonsPanelHeight);
  // Slot counts from the left. The four buttons start at 200, 279, 358 and 437, and the last one
  // ends at 512, 8 pixels short of the form's width.
  auto button = [&](const char* Name, const char* Caption, const char* Hint, int Slot) {
    auto* b = Named(new QPushButton(Caption, pnlButtons), Name);
    b->setToolTip(Hint);
    b->setAutoDefault(false);
    b->setGeometry(FormWidth - 8 - (4 - Slot) * (ButtonWidth + ButtonGap) + ButtonGap, 8, ButtonWidth, 25);
    return b;
  };
  btnOk = button("btnOk", "&OK", "Save changes and close form", 0);
  btnCancel = button("btnCancel", "&Cancel", "Close form and discard any changes", 1);
  btnHelp = button("btnHelp", "&Help", "", 2);
  btnApply = button("btnApply", "A&pply", "Save changes and leave form open", 3);
  btnIdentify = Named(new QPushButton("Identify Wizard", pnlButtons), "btnIdentify");
  btnIdentify->setGeometry(8, 8, 100, 25);
  btnIdentify->hide();
  btnAdvanced = Named(new QPushButton("Advanced", pnlButtons), "btnAdvanced");
  btnAdvanced->setGeometry(8, 8, 90, 25);
  btnAdvanced->setAutoDefault(false);
  ProgressBar1 = Named(new QProgressBar(pnlButtons), "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setGeometry(110, 12, 120, 17);
  ProgressBar1->hide();
  connect(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
  // Connected after the tabs are added, because QTabWidget already reports a change of page when
  // it gets its first tab.
  connect(pcMain, &QTabWidget::currentChanged, this, [this] { PageControlChanged(pcMain); });
}

void TfSkerryBaseGUI::AfterConstruction() { FormCreate(); }

// The mode is stored first, while the data link still holds the unit whose class names the
// registry key.
TfSkerryBaseGUI::~TfSkerryBaseGUI() {
  FormDestroy();
  // The pages let go of the links before the links go.
  delete IdentificationForm;
  IdentificationForm = nullptr;
  StatusController.reset();
  // So do the pages a unit family added.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TfSkerryBaseGUI::FormCreate() {
  // Makes repeated calls harmless, so both the application manager and SetData may run this.
  if (Created) return;
  if (AvailableScreenArea(this).isEmpty()) {
    if (QScreen* screen = QApplication::primaryScreen()) move((screen->geometry().width() - width()) / 2, 10);
  } else {
    KeepWithinScreen(this);
  }
  // The property keeps the panel's height while it is hidden. The maximum is read because
  // setFixedHeight sets it at once, before any layout has run: 330 at this point.
  pnlAdvanced->setProperty("tag", pnlAdvanced->maximumHeight());
  IdentificationForm = new TfrmUnitIdentification(tsUnitIdentification);
  TcdBase::InitialiseFormAsTab(IdentificationForm);
  IdentificationForm->cmbApplication->AutoDisable = true;
  pcMain->setCurrentIndex(0);
  // The status page goes last, behind every page a unit family adds.
  pcMain->tabBar()->moveTab(pcMain->indexOf(tsStatus), pcMain->count() - 1);
  // Virtual, and called from here because during the base constructor a call would reach only the
  // base version. An override may leave the controller null, so each use of it is checked.
  CreateStatusForm();
  // The index is looked up again since the move changed it: with just the three built-in tabs the
  // status page goes from 1 to 2.
  pcMain->setTabText(pcMain->indexOf(tsStatus), "Stat&us");
  if (StatusController) StatusController->Initialise(tsStatus);
  // Hidden rather than removed, so the page keeps its place in the tabs and can be made visible
  // again.
  pcMain->setTabVisible(pcMain->indexOf(tsXML), false);
  Created = true;
}

void TfSkerryBaseGUI::CreateStatusForm() { StatusController = std::make_unique<TcdKelvoUnitStatus>(); }

std::string TfSkerryBaseGUI::UnitDialogsRegistryKey() { return std::string(KelvoRegistryRoot) + "UnitDialogs\\"; }

void TfSkerryBaseGUI::FormDestroy() {
  // A form that was never built or never got a unit has no class name to store a mode under.
  if (!Created || !GetData()) return;
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(UnitDialogsRegistryKey() + GetData()->ClassName(), true))
      reg.WriteInteger("AdvancedView", Advanced ? 1 : 0);
  } catch (const ERegistryException&) {
    // The mode is a convenience; the next dialog opens in simple mode.
    LogCaughtException("Remembering the mode of the unit dialogs");
  }
}

// Works one way only: Show set to true does not bring the button back. OK moves from 200 to 279
// and Cancel from 279 to 358, closing the gap beside Apply. A second run would put both on 358,
// which FHelpHidden prevents.
void TfSkerryBaseGUI::ShowHelp(bool Show) {
  if (Show || FHelpHidden) return;
  FHelpHidden = true;
  const QPoint helpPos = btnHelp->pos();
  const QPoint cancelPos = btnCancel->pos();
  btnHelp->hide();
  btnOk->move(cancelPos);
  btnCancel->move(helpPos);
}

// Null when the link holds nothing or holds an object that is not a unit.
TKELVOUnit* TfSkerryBaseGUI::GetData() const { return dynamic_cast<TKELVOUnit*>(FlashDataLink->GetFlashObject()); }

void TfSkerryBaseGUI::SetData(TKELVOUnit* AUnit) {
  if (!Created) AfterConstruction();
  // Set before the caption, which reads this field and not the link.
  Unit = AUnit;
  SetCaption();
  FlashDataLink->SetFlashObject(AUnit);
  IdentificationForm->SetData(AUnit);
  if (StatusController) StatusController->SetData(AUnit);
  NetworkObjectLink->SetFlashObject(AUnit ? AUnit->GetNetwork() : nullptr);
  const TSkerryPreferences& prefs = SkerryPreferences();
  // The preference wins over the remembered mode. Without it, a null unit leaves the mode as it
  // is, having no class to look up.
  if (prefs.UnitDialogOverride->Value) {
    SetAdvanced(prefs.UnitDialogModeAdvanced->Value);
  } else if (Created && AUnit) {
    bool stored = false;
    try {
      TRegistry reg(HKEY_CURRENT_USER);
      // A missing key or value leaves stored at false, so a class seen for the first time opens in
      // simple mode.
      if (reg.OpenKey(UnitDialogsRegistryKey() + AUnit->ClassName(), false) && reg.ValueExists("AdvancedView"))
        stored = reg.ReadInteger("AdvancedView") != 0;
    } catch (const ERegistryException&) {
      // The dialog opens in simple mode.
      LogCaughtException("Reading the remembered mode of the unit dialogs");
    }
    SetAdvanced(stored);
  }
}

// For type T at address 12 this gives "T - Unit in Database at Address 12" plus a remark. A
// network that is missing or not running is reported first, and a matching unit is looked for only
// when the network runs.
void TfSkerryBaseGUI::SetCaption() {
  if (!Unit) return;
  const std::string type = Unit->GetUnitType();
  std::string caption = type + " - " + (Unit->IsPhysicalUnit ? "Unit on Network" : "Unit in Database") +
                        " at Address " + std::to_string(Unit->GetAddressAsInteger());
  TKelvoNetwork* network = Unit->GetNetwork();
  if (!network || network->GetInterfaceState().find("running") == std::string::npos)
    caption += " (Network not open)";
  else if (!Unit->HasMatchingPhysicalUnit())
    caption += " (no matching unit on Network)";
  setWindowTitle(QString::fromStdString(caption));
  btnIdentify->setToolTip(QString::fromStdString("Set the " + type + " into identify mode"));
  btnHelp->setToolTip(QString::fromStdString("Open the " + type + " help file"));
}

// A panel with a fixed height has it as its maximum, right even before the layout has run.
// QWIDGETSIZE_MAX means no limit was set, and then the current height counts.
int TfSkerryBaseGUI::NormalHeight() const {
  return pnlNormal->maximumHeight() < QWIDGETSIZE_MAX ? pnlNormal->maximumHeight() : pnlNormal->height();
}
int TfSkerryBaseGUI::ButtonsHeight() const { return ButtonsPanelHeight; }

void TfSkerryBaseGUI::SetAdvanced(bool Value) {
  Advanced = Value;
  if (Value) {
    // A page laid out for the user's font may need more than the designed
    // height: the panel grows to the tallest page rather than cut it.
    const int remembered = std::max(pnlAdvanced->property("tag").toInt(), pnlAdvanced->minimumSizeHint().height());
    // With an empty unit panel and the designed height the window becomes 0 + 41 + 330, or 371
    // high, unless the screen allows less.
    pnlAdvanced->setFixedHeight(remembered);
    pnlAdvanced->show();
    btnAdvanced->setText("&Simple <<");
    btnAdvanced->setToolTip("Hide advanced programming features for the unit");
    setFixedHeight(HeightWithinScreen(this, NormalHeight() + ButtonsHeight() + remembered));
  } else {
    // isVisibleTo answers as if the form were shown, so the height is also kept when the mode is
    // set before the dialog appears. A panel already hidden leaves the stored height alone.
    if (pnlAdvanced->isVisibleTo(this)) pnlAdvanced->setProperty("tag", pnlAdvanced->maximumHeight());
    pnlAdvanced->hide();
    btnAdvanced->setText("&Advanced >>");
    btnAdvanced->setToolTip("Show advanced programming features for the unit");
    setFixedHeight(HeightWithinScreen(this, NormalHeight() + ButtonsHeight()));
  }
  // Needs the height set above, which decides whether the scroll bar takes width. The position
  // comes last, once the size is final.
  FitWidthWithinScreen(this);
  KeepWithinScreen(this);
}

void TfSkerryBaseGUI::showEvent(QShowEvent* Event) {
  TfrmHint::showEvent(Event);
  // A remembered advanced mode is set before the family embeds its pages:
  // the panel grows now to the tallest of them.
  if (Advanced) SetAdvanced(true);
  // The window system's frame is known now.
  KeepWithinScreen(this);
}

void TfSkerryBaseGUI::btnAdvancedClick() {
  // With the button hidden the mode cannot be switched this way, not even by calling this
  // directly.
  if (btnAdvanced->isVisible()) SetAdvanced(!Advanced);
}

// Compares page widgets rather than indexes, because the order of the tabs changes when the status
// page is moved to the end.
void TfSkerryBaseGUI::PageControlChanged(QObject*) {
  if (pcMain->currentWidget() == tsStatus && StatusController) StatusController->RefreshData();
  // Made when looked at; a person reads it, so secret settings show masked.
  if (pcMain->currentWidget() == tsXML && Unit)
    edtXML->setPlainText(QString::fromStdString(MaskSecretsInXML(Unit->SaveToXMLString())));
}

void TfSkerryBaseGUI::SetEnabled(bool Value) {
  // Each button is set by itself, since one disabled explicitly would stay disabled when the form
  // as a whole is enabled again.
  for (QPushButton* b : {btnAdvanced, btnIdentify, btnCancel, btnHelp}) b->setEnabled(Value);
  // OK and Apply stay off for a unit with read-only programming even when the rest is enabled.
  // Without a unit they follow Value.
  const bool writable = Value && !(Unit && Unit->ReadOnlyProgramming);
  btnOk->setEnabled(writable);
  btnApply->setEnabled(writable);
  // Waiting events are handled here, so other handlers may run before this function returns; by
  // then the buttons already have their new state.
  QApplication::processEvents();
  setEnabled(Value);
}

void RegisterUnitDialogModule() { RegisterMicroButtonImages(); }
