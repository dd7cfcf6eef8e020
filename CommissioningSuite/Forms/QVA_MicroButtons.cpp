/*
 * Puts tiny picture buttons beside a form control and runs an add or edit command for the object a
 * combo box is bound to. A click reaches a virtual handler, which calls the subclass's perform
 * step; that step goes through the shared command table and, after an add, binds the new object to
 * the combo. Buttons and their popup actions share numbers counted from 1, so one call enables or
 * disables both. The combo panel chains itself into the combo's value and list events to judge its
 * buttons again after a change, and puts the earlier handlers back when destroyed.
 */
#include "QVA_MicroButtons.h"

#include <QAction>
#include <QEnterEvent>
#include <QMenu>

#include "QVA_ObjectAttribute.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "TFlashComboBox.h"

namespace {

// Gives a null pixmap when the factory finds no such image; SetGlyph and ShowGlyph both test for
// that.
QPixmap Picture(const std::string& Set, const std::string& Name) {
  QImage* image = ImageFactory().FindGraphic(Set, Name);
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

}  // namespace

// ---------------------------------------------------------------------------

TPDJButton::TPDJButton(QWidget* Parent) : QToolButton(Parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setStyleSheet("QToolButton { border: none; padding: 0px; margin: 0px; }");
}

void TPDJButton::SetGlyph(const QPixmap& Glyph) {
  if (Glyph.isNull()) {
    FNormal = FDisabled = QPixmap();
  } else {
    // A glyph 22 pixels wide gives columns 0 to 10 to the normal picture and 11 to 21 to the
    // disabled one; an odd column goes to the disabled half. A glyph one pixel wide cannot be
    // split and serves both states whole.
    const int half = Glyph.width() / 2;
    FNormal = half > 0 ? Glyph.copy(0, 0, half, Glyph.height()) : Glyph;
    FDisabled = half > 0 ? Glyph.copy(half, 0, Glyph.width() - half, Glyph.height()) : Glyph;
  }
  ShowGlyph();
}

void TPDJButton::enterEvent(QEnterEvent* Event) {
  FOver = true;
  ShowGlyph();
  QToolButton::enterEvent(Event);
}

void TPDJButton::leaveEvent(QEvent* Event) {
  FOver = false;
  ShowGlyph();
  QToolButton::leaveEvent(Event);
}

void TPDJButton::changeEvent(QEvent* Event) {
  // Qt sends this event too when a parent is enabled or disabled, so the picture follows the
  // panel's state as well as the button's own.
  if (Event->type() == QEvent::EnabledChange) ShowGlyph();
  QToolButton::changeEvent(Event);
}

// Disabled wins over hovering, and hovering without a hot picture keeps the normal one. The icon
// takes the button's present size, so the geometry has to be set before the glyph, as AddButton
// does by way of AddPDJButton.
void TPDJButton::ShowGlyph() {
  const QPixmap& shown = !isEnabled() ? FDisabled : (FOver && !FHot.isNull() ? FHot : FNormal);
  setIcon(QIcon(shown));
  setIconSize(size());
}

// ---------------------------------------------------------------------------

TMicroButtons::TMicroButtons(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::NoFrame);
  setContentsMargins(0, 0, 0, 0);
  setGeometry(0, 0, 10, 10);
}

// Places the button after the existing ones and grows the panel to fit. With the default sizes the
// second button starts at x = 13 and the panel becomes 24 wide and 11 high; right() and bottom()
// name the last pixel inside, hence the + 1.
TPDJButton* TMicroButtons::AddPDJButton() {
  auto* button = new TPDJButton(this);
  button->setGeometry((ButtonWidth + ButtonSpacing) * ButtonCount, TopMargin, ButtonWidth, ButtonHeight);
  button->setToolTip(QString());
  resize(button->geometry().right() + 1, button->geometry().bottom() + 1 + BottomMargin);
  button->Tag = ButtonCount + 1;
  ++ButtonCount;
  button->show();
  return button;
}

// Answers null for a number no button carries, which lets EnablePDJButton ignore unknown numbers.
TPDJButton* TMicroButtons::GetPDJButtonByNumber(int Number) const {
  for (TPDJButton* b : findChildren<TPDJButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->Tag == Number) return b;
  return nullptr;
}

void TMicroButtons::EnablePDJButton(int Number, bool Enabled) {
  if (TPDJButton* b = GetPDJButtonByNumber(Number)) b->setEnabled(Enabled);
}

// Qt's setEnabled reaches the child buttons but not the popup actions, which are no widgets; the
// update that follows lets a subclass bring those into line.
void TMicroButtons::SetEnabled(bool Enabled) {
  setEnabled(Enabled);
  UpdateButtonsEnabled();
}

// ---------------------------------------------------------------------------

QMenu* ControlPopupMenu(QWidget* Control) {
  if (!Control) return nullptr;
  // A control without the property gives an invalid variant, which converts to a null pointer and
  // so to no menu.
  return qobject_cast<QMenu*>(Control->property("PopupMenu").value<QObject*>());
}

void SetControlPopupMenu(QWidget* Control, QMenu* Menu) {
  if (!Control) return;
  // Has to be read before the property is written. A null menu still leaves a valid property, so
  // the signal is connected once per control, and the handler looks the menu up at each right
  // click to find the current one.
  const bool first = !Control->property("PopupMenu").isValid();
  Control->setProperty("PopupMenu", QVariant::fromValue<QObject*>(Menu));
  Control->setContextMenuPolicy(Qt::CustomContextMenu);
  if (!first) return;
  QObject::connect(Control, &QWidget::customContextMenuRequested, Control, [Control](const QPoint& At) {
    if (QMenu* menu = ControlPopupMenu(Control)) menu->popup(Control->mapToGlobal(At));
  });
}

// The panel becomes a sibling of the control, not its child, so both geometries use the same
// parent's coordinates and Reposition can work from one to the other.
TComponentMicroButtons::TComponentMicroButtons(QWidget* Control, bool AAbove)
    : TMicroButtons(Control ? Control->parentWidget() : nullptr), Above(AAbove), FControl(Control) {
  PopupMenu = new QMenu(this);
  if (Control) Control->installEventFilter(this);
  // The filter is too late to see a hide made before it was installed. The attribute tells a
  // control hidden on purpose from one whose form has simply not been shown yet.
  if (Control && Control->isHidden() && Control->testAttribute(Qt::WA_WState_ExplicitShowHide)) hide();
}

bool TComponentMicroButtons::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FControl && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize)) Reposition();
  // A chooser taken off its form takes its buttons along; left behind they
  // would stand wherever the chooser last was.
  if (Watched == FControl && Event->type() == QEvent::HideToParent) hide();
  if (Watched == FControl && Event->type() == QEvent::ShowToParent) show();
  // The event is passed on, so watching the control does not keep it from handling its own moves
  // and resizes.
  return TMicroButtons::eventFilter(Watched, Event);
}

// Makes a button and a menu action that run the same Click, which must not be empty. The action
// takes the button's number as its tag, and that shared number is what EnableButton relies on.
TPDJButton* TComponentMicroButtons::AddButton(const std::string& Hint, const std::string& GlyphSet,
                                              const std::string& GlyphName, const std::string& HotSet,
                                              const std::string& HotName, const std::string& MenuSet,
                                              const std::string& MenuName, std::function<void()> Click) {
  TPDJButton* button = AddPDJButton();
  button->SetGlyph(Picture(GlyphSet, GlyphName));
  button->SetHotGlyph(Picture(HotSet, HotName));
  button->setToolTip(QString::fromStdString(Hint));
  QObject::connect(button, &QToolButton::clicked, this, [Click] { Click(); });
  auto* action = new QAction(QString::fromStdString(Hint), this);
  action->setProperty("tag", button->Tag);
  action->setIcon(QIcon(Picture(MenuSet, MenuName)));
  QObject::connect(action, &QAction::triggered, this, [Click] { Click(); });
  ActionList.push_back(action);
  PopupMenu->addAction(action);
  // The panel has just grown, and its position is worked out from its own width and height.
  Reposition();
  return button;
}

// For a control at (100, 50) sized 200 by 22 and a panel of 24 by 11, Above gives (274, 37), just
// over the control's right end; otherwise it gives (304, 55), to the right and centred on its
// height.
void TComponentMicroButtons::Reposition() {
  if (!FControl) return;
  const QRect c = FControl->geometry();
  if (Above)
    move(c.x() + c.width() - width() - 2, c.y() - height() - 2);
  else
    move(c.x() + c.width() + 4, c.y() + (c.height() + height()) / 2 - height());
}

QAction* TComponentMicroButtons::ActionByNumber(int Number) const {
  for (QAction* a : ActionList)
    if (a->property("tag").toInt() == Number) return a;
  return nullptr;
}

void TComponentMicroButtons::EnableAction(int Number, bool Enabled) {
  if (QAction* a = ActionByNumber(Number)) a->setEnabled(Enabled);
}

void TComponentMicroButtons::EnableButton(int Number, bool Enabled) {
  EnablePDJButton(Number, Enabled);
  EnableAction(Number, Enabled);
}

// ---------------------------------------------------------------------------

TAddRenameMicroButtons::TAddRenameMicroButtons(const std::string& Word, bool AAbove, QWidget* Control)
    : TComponentMicroButtons(Control, AAbove) {
  // The images must be registered first, because AddButton looks its pictures up at once.
  RegisterMicroButtonImages();
  // The order of these two calls fixes the numbers: 1 is add and 2 is edit, as
  // UpdateButtonsEnabled and the IsButtonEnabled overrides expect. The handlers are virtual and
  // run at click time, so a subclass's version is reached.
  AddButton("Add a new " + Word, "TinyIcons", "ADD-SD", "TinyIcons", "ADD-H", "TinyIconsMenu", "ADD-S",
            [this] { HandleAddButtonClick(); });
  AddButton("Edit this " + Word, "TinyIcons", "MODIFY-SD", "TinyIcons", "MODIFY-H", "TinyIconsMenu", "MODIFY-S",
            [this] { HandleRenameButtonClick(); });
}

// ---------------------------------------------------------------------------

TcdComboMicroButtons::TcdComboMicroButtons(const std::string& Word, bool AAbove, TFlashComboBox* Combo)
    : TAddRenameMicroButtons(Word, AAbove, Combo), FCombo(Combo) {
  if (!Combo) return;
  // A menu the combo already has is kept; PopupMenu is attached just when there is none.
  if (!ControlPopupMenu(Combo)) SetControlPopupMenu(Combo, PopupMenu);
  if (TFlashElementController* c = Combo->GetFlashController()) {
    // The earlier handler is saved to be called first on a change and restored by the destructor.
    FSavedElementChange = c->OnValueChange;
    c->OnValueChange = [this](TObject* S, TFlashElement* E, const std::string& T) {
      HandleComboElementChange(S, E, T);
    };
  }
  if (TFlashElementController* l = Combo->GetFlashListController()) {
    FSavedListChange = l->OnListChange;
    l->OnListChange = [this](TFlashHandle* H) { HandleComboListChange(H); };
  }
}

// FCombo clears itself when the combo is destroyed first, and then there is nothing to restore.
// Otherwise the handlers must go back, since the installed ones capture this panel.
TcdComboMicroButtons::~TcdComboMicroButtons() {
  if (!FCombo) return;
  if (TFlashElementController* c = FCombo->GetFlashController()) c->OnValueChange = FSavedElementChange;
  if (TFlashElementController* l = FCombo->GetFlashListController()) l->OnListChange = FSavedListChange;
  // PopupMenu is a child of this panel and dies with it, so the combo must not keep pointing to
  // it. Another menu set in the meantime is left alone.
  if (ControlPopupMenu(FCombo) == PopupMenu) SetControlPopupMenu(FCombo, nullptr);
}

TFlashComboBox* TcdComboMicroButtons::Combo() const { return FCombo.data(); }

void TcdComboMicroButtons::HandleComboElementChange(TObject* Sender, TFlashElement* Element,
                                                    const std::string& Text) {
  if (FSavedElementChange) FSavedElementChange(Sender, Element, Text);
  // Judged after the earlier handler has run, so the buttons reflect whatever that handler
  // changed.
  UpdateButtonsEnabled();
}

void TcdComboMicroButtons::HandleComboListChange(TFlashHandle* Handle) {
  if (FSavedListChange) FSavedListChange(Handle);
  UpdateButtonsEnabled();
}

// The panel's own state is combined with the subclass's answer so that a disabled panel also greys
// the menu actions.
void TcdComboMicroButtons::UpdateButtonsEnabled() {
  EnableButton(1, isEnabled() && IsButtonEnabled(1));
  EnableButton(2, isEnabled() && IsButtonEnabled(2));
}

// The buttons take no focus, so the combo is given it before the command and again afterwards.
// FCombo is tested anew because the combo may be gone by then. OnAdd runs after a successful add,
// not after a cancelled one.
void TcdComboMicroButtons::HandleAddButtonClick() {
  if (FCombo) FCombo->setFocus();
  if (PerformAdd() && OnAdd) OnAdd(this);
  if (FCombo) FCombo->setFocus();
}

void TcdComboMicroButtons::HandleRenameButtonClick() {
  if (FCombo) FCombo->setFocus();
  if (PerformRename() && OnRename) OnRename(this);
  if (FCombo) FCombo->setFocus();
}

// The value handle names the reference attribute or, once evaluated, the
// object it refers to; both are taken.
TCustomFlashObject* TcdComboMicroButtons::BoundObject() const {
  TFlashElementController* c = FCombo ? FCombo->GetFlashController() : nullptr;
  if (!c || !c->GetActive()) return nullptr;
  TFlashElement* e = c->GetAsElement();
  if (auto* reference = dynamic_cast<TObjectReferenceAttribute*>(e)) return reference->GetFlashObject();
  return dynamic_cast<TCustomFlashObject*>(e);
}

// A reference attribute under the handle is pointed at the object directly; for another kind of
// element the controller takes the object as its value and applies it.
void TcdComboMicroButtons::SetBoundObject(TCustomFlashObject* Object) {
  TFlashElementController* c = FCombo ? FCombo->GetFlashController() : nullptr;
  if (!c) return;
  if (auto* reference = dynamic_cast<TObjectReferenceAttribute*>(c->GetHandle()->GetCurrentElement())) {
    reference->SetFlashObject(Object);
    return;
  }
  c->SetAsElement(Object);
  c->Apply();
}

TFlashElement* TcdComboMicroButtons::ListElement() const {
  TFlashElementController* l = FCombo ? FCombo->GetFlashListController() : nullptr;
  if (!l || !l->GetActive()) return nullptr;
  TFlashHandle* h = l->GetHandle();
  // The followed element is tried first, then the root, then the current one; the first that is a
  // list wins, and null means the combo lists no collection.
  for (TFlashElement* e : {h->GetFollowedElement(true), h->GetRootElement(), h->GetCurrentElement()})
    if (dynamic_cast<TFlashList*>(e)) return e;
  return nullptr;
}

// ---------------------------------------------------------------------------

TMicroButtonCommands& MicroButtonCommands() {
  // One table shared by all panels, built on first use. Its functions are empty until installed,
  // so the perform steps test them before calling.
  static TMicroButtonCommands commands;
  return commands;
}

TcdGroupComboMicroButtons::TcdGroupComboMicroButtons(TFlashComboBox* Combo, bool AAbove)
    : TcdComboMicroButtons("Group", AAbove, Combo) {
  // This is the combo's own menu if it had one, else PopupMenu. The two items are not in
  // ActionList, so EnableAction does not reach them.
  QMenu* popup = ControlPopupMenu(Combo);
  if (!popup) return;
  popup->addAction("Group On", this, [this] { OnGroupOn(); });
  popup->addAction("Group Off", this, [this] { OnGroupOff(); });
}

// A fixed Application wins over the one found through the combo's list.
TKELVOApplication* TcdGroupComboMicroButtons::GetApplication() const {
  if (Application) return Application;
  if (auto* groups = dynamic_cast<TKelvoGroupManager*>(ListElement())) return groups->GetParentApplication();
  return nullptr;
}

TKelvoGroup* TcdGroupComboMicroButtons::GetGroup() const { return dynamic_cast<TKelvoGroup*>(BoundObject()); }

// False covers a missing application, an uninstalled command and a null group alike; the combo's
// value then stays as it was.
bool TcdGroupComboMicroButtons::PerformAdd() {
  TKELVOApplication* application = GetApplication();
  if (!application || !MicroButtonCommands().AddGroup) return false;
  TKelvoGroup* group = MicroButtonCommands().AddGroup(application);
  if (!group) return false;
  SetBoundObject(group);
  return true;
}

bool TcdGroupComboMicroButtons::PerformRename() {
  TKelvoGroup* group = GetGroup();
  if (!group || !MicroButtonCommands().RenameGroup) return false;
  if (!MicroButtonCommands().RenameGroup(group)) return false;
  // A group the user has named is one of the installation's.
  group->MadeByLookUp = false;
  return true;
}

// Add needs an application that accepts groups; edit needs a bound group whose address is not 255.
// OnIsButtonEnabled gets the result by reference and has the last word.
bool TcdGroupComboMicroButtons::IsButtonEnabled(int Number) {
  bool enabled = true;
  if (Number == 1) {
    TKELVOApplication* application = GetApplication();
    enabled = application && application->GetCanAddGroups();
  } else if (Number == 2) {
    TKelvoGroup* group = GetGroup();
    enabled = group && group->GetAddressAsInteger() != 255;
  }
  if (OnIsButtonEnabled) OnIsButtonEnabled(this, Number, enabled);
  return enabled;
}

// Does nothing when the combo names no group or the group has no target level.
void TcdGroupComboMicroButtons::OnGroupOn() {
  if (TKelvoGroup* group = GetGroup())
    if (TTargetLevel* level = group->GetTargetLevel()) level->SetValue(255);
}

void TcdGroupComboMicroButtons::OnGroupOff() {
  if (TKelvoGroup* group = GetGroup())
    if (TTargetLevel* level = group->GetTargetLevel()) level->SetValue(0);
}

// ---------------------------------------------------------------------------

TcdApplicationComboMicroButtons::TcdApplicationComboMicroButtons(TFlashComboBox* Combo, bool AAbove)
    : TcdComboMicroButtons("Application", AAbove, Combo) {}

// The combo may list either kind of application manager; in both cases the network is the
// manager's owner, and null results if the owner is of another type.
TKelvoNetwork* TcdApplicationComboMicroButtons::GetNetwork() const {
  if (Network) return Network;
  TFlashElement* list = ListElement();
  if (auto* applications = dynamic_cast<TKELVOApplicationManager*>(list))
    return dynamic_cast<TKelvoNetwork*>(applications->GetOwner());
  if (auto* references = dynamic_cast<TKELVOReferenceApplicationManager*>(list))
    return dynamic_cast<TKelvoNetwork*>(references->GetOwner());
  return nullptr;
}

TKELVOApplication* TcdApplicationComboMicroButtons::GetApplication() const {
  return dynamic_cast<TKELVOApplication*>(BoundObject());
}

bool TcdApplicationComboMicroButtons::PerformAdd() {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !MicroButtonCommands().AddApplication) return false;
  TKELVOApplication* application = MicroButtonCommands().AddApplication(network);
  if (!application) return false;
  SetBoundObject(application);
  return true;
}

bool TcdApplicationComboMicroButtons::PerformRename() {
  TKELVOApplication* application = GetApplication();
  if (!application || !MicroButtonCommands().EditApplication) return false;
  return MicroButtonCommands().EditApplication(application);
}

// Add stays enabled even without a network, in which case PerformAdd answers false. Numbers other
// than 1 and 2 start out disabled here, unlike in the group variant.
bool TcdApplicationComboMicroButtons::IsButtonEnabled(int Number) {
  bool enabled = false;
  if (Number == 1) {
    enabled = true;
  } else if (Number == 2) {
    TKELVOApplication* application = GetApplication();
    enabled = application && application->GetAddressAsInteger() != 255;
  }
  if (OnIsButtonEnabled) OnIsButtonEnabled(this, Number, enabled);
  return enabled;
}

// ---------------------------------------------------------------------------

const std::vector<TSkerryImageRegistration>& MicroButtonImageRegistrations() {
  // The SD pictures go to SetGlyph, which cuts them in two, so they must hold the normal and
  // disabled halves side by side; the H ones are used whole.
  static const std::vector<TSkerryImageRegistration> registrations = {
      {"TinyIcons", "ADD-SD", "Images\\micro10x10_cross_StdDis.bmp", 0},
      {"TinyIcons", "ADD-H", "Images\\micro10x10_cross_Hot.bmp", 0},
      {"TinyIcons", "MODIFY-SD", "Images\\micro10x10_pen_StdDis.bmp", 0},
      {"TinyIcons", "MODIFY-H", "Images\\micro10x10_pen_Hot.bmp", 0},
      {"TinyIconsMenu", "ADD-S", "Images\\micro10x16_cross_Std.bmp", 0},
      {"TinyIconsMenu", "MODIFY-S", "Images\\micro10x16_pen_Std.bmp", 0},
  };
  return registrations;
}

// Called by every add and edit panel as it is built, hence the flag.
void RegisterMicroButtonImages() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const auto& r : MicroButtonImageRegistrations())
    ImageFactory().RegisterImage(r.SetName, r.ImageName, r.FileName, r.ImageType, std::string());
}
