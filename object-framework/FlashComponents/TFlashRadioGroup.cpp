/*
 * Shows a value as radio buttons whose ids are item numbers. RebuildButtons makes them from the
 * list controller or from FItems and ends with ShowValue, which turns the value into an id;
 * UserClicked goes the other way. An element change in the list only sets FRebuild, and
 * ControllerValueChange then rebuilds before it looks for the button. Leaving the group is noticed
 * through the application's focus changes, because the focus sits on the buttons inside it.
 */
#include "TFlashRadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashGUI.h"
#include "QVA_SysUtils.h"
#include "QVA_TStringList.h"

namespace {
// A nil attribute counts as no element, so ShowValue leaves the group without a checked button for
// it.
TFlashElement* ReportedRadioElement(TFlashExpressionController* C) {
  TFlashElement* e = C->GetHandle()->GetCurrentElement();
  if (auto* a = dynamic_cast<TFlashAttribute*>(e); a && a->GetIsNil()) return nullptr;
  return e;
}
}  // namespace

TFlashRadioGroup::TFlashRadioGroup(QWidget* Parent)
    : QGroupBox(Parent),
      FFlashController(std::make_unique<TFlashStringController>(&FComponent)),
      FFlashListController(std::make_unique<TFlashElementController>(&FComponent)),
      FButtons(new QButtonGroup(this)),
      FLayout(new QVBoxLayout(this)) {
  FFlashController->UpdateMode = umExit;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  FFlashListController->OnListChange = [this](TFlashHandle*) {
    FRebuild = true;
    RebuildButtons();
  };
  FFlashListController->SetOnElementChange([this](TFlashHandle*) { FRebuild = true; });
  connect(FButtons, &QButtonGroup::idClicked, this, &TFlashRadioGroup::UserClicked);
  connect(qApp, &QApplication::focusChanged, this, &TFlashRadioGroup::FocusChanged);
}

TFlashRadioGroup::~TFlashRadioGroup() {
  // Tearing down the buttons moves the focus; this group must not hear it.
  disconnect(qApp, nullptr, this, nullptr);
  FComponent.Destroying();
  FFlashController.reset();
  FFlashListController.reset();
}

void TFlashRadioGroup::SetFlashController(TFlashStringController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
  ShowValue();
}

void TFlashRadioGroup::SetFlashListController(TFlashElementController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashListController.get());
  RebuildButtons();
}

void TFlashRadioGroup::SetItems(const std::vector<std::string>& Items) {
  FItems = Items;
  RebuildButtons();
}

void TFlashRadioGroup::SetExcludeIndexes(const std::string& Value) {
  FExcludeIndexes = Value;
  FExcluded.clear();
  TStringList parts;
  parts.SetCommaText(Value);
  for (int i = 0; i < parts.Count(); ++i) {
    int32_t n = 0;
    // Parts that are not numbers are passed over: "0,x,3" excludes items 0 and 3.
    if (TryStrToInt(Trim(parts[i]), n)) FExcluded.insert(n);
  }
  RebuildButtons();
}

void TFlashRadioGroup::SetBooleanInverse(bool Value) {
  if (Value == FBooleanInverse) return;
  FBooleanInverse = Value;
  // The same boolean now belongs to the other button.
  ShowValue();
}

void TFlashRadioGroup::SetBorderStyle(TFlashBorderStyle Value) {
  FBorderStyle = Value;
  setFlat(Value == bsNone);
}

int TFlashRadioGroup::GetItemIndex() const { return FButtons->checkedId(); }

// Null for a number without a button, such as an excluded one.
QRadioButton* TFlashRadioGroup::Button(int ItemNumber) const {
  return qobject_cast<QRadioButton*>(FButtons->button(ItemNumber));
}

int TFlashRadioGroup::ButtonCount() const { return int(FButtons->buttons().size()); }

void TFlashRadioGroup::RebuildButtons() {
  // buttons() returns a copy, so buttons can leave the group while the loop runs.
  for (QAbstractButton* b : FButtons->buttons()) {
    FButtons->removeButton(b);
    delete b;
  }
  std::vector<std::pair<int, std::string>> captions;
  // The root link alone decides the source: with one set and the list controller inactive the
  // group is empty and does not fall back to FItems.
  if (FFlashListController->GetRootLink()) {
    TFlashHandle* handle = FFlashListController->GetHandle();
    const int count = FFlashListController->GetActive() ? handle->GetCount() : 0;
    for (int i = 0; i < count; ++i)
      if (TFlashElement* item = handle->GetItems(i)) captions.emplace_back(i, item->GetAsString());
  } else {
    for (size_t i = 0; i < FItems.size(); ++i) captions.emplace_back(int(i), FItems[i]);
  }
  int object = 0;
  for (const auto& [number, caption] : captions) {
    // The remaining buttons keep their item numbers: of three items with 1 excluded, the ids are 0
    // and 2, while the object names run on as Button0 and Button1.
    if (FExcluded.count(number)) continue;
    auto* b = new QRadioButton(QString::fromStdString(caption), this);
    b->setObjectName(QString("Button%1").arg(object++));
    FButtons->addButton(b, number);
    FLayout->addWidget(b);
    b->show();
  }
  // Places the new buttons now instead of when the event loop next handles the layout.
  FLayout->activate();
  FRebuild = false;
  // The check mark went with the old buttons and is set again from the value.
  ShowValue();
}

void TFlashRadioGroup::Loaded() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(false);
  // The list goes first, so that its buttons can be there when the value is reported.
  FFlashListController->SetActive(true);
  FFlashController->SetActive(true);
}

void TFlashRadioGroup::UpdateEnableState() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(FFlashController->CanAcceptValue());
}

void TFlashRadioGroup::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
}

void TFlashRadioGroup::FocusChanged(QWidget* Old, QWidget* Now) {
  // Going from one button to another stays inside the group and is no exit. Now is null when the
  // application loses the focus, and that does count as one.
  if (Old && isAncestorOf(Old) && !(Now && isAncestorOf(Now))) DoExit();
}

void TFlashRadioGroup::ControllerValueChange(TFlashElement* Element, const std::string&) {
  if (FRebuild) RebuildButtons();
  ShowValue();
  setEnabled(Element != nullptr);
}

// The button is the value itself: excluded items do not shift the others.
void TFlashRadioGroup::ShowValue() {
  // Stays -1, which checks no button, for an inactive controller and a missing or nil value; a
  // text that is not a number gives -1 too.
  int index = -1;
  if (FFlashController->GetActive()) {
    TFlashElement* e = ReportedRadioElement(FFlashController.get());
    // Without FBooleanInverse true is button 1 and false button 0; with it, true compares unequal
    // and gives button 0.
    if (auto* b = dynamic_cast<TBooleanAttribute*>(e))
      index = b->AsBoolean() == !FBooleanInverse ? 1 : 0;
    else if (auto* en = dynamic_cast<TEnumeratedTypeAttribute*>(e))
      index = en->AsInteger();
    else if (e)
      index = StrToIntDef(Trim(FFlashController->GetAsString()), -1);
  }
  FShowing = true;
  if (QAbstractButton* b = FButtons->button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = FButtons->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for this one step.
    FButtons->setExclusive(false);
    checked->setChecked(false);
    FButtons->setExclusive(true);
  }
  FShowing = false;
}

void TFlashRadioGroup::UserClicked(int ItemNumber) {
  if (FShowing) return;
  TFlashElement* e = ReportedRadioElement(FFlashController.get());
  // Mirrors the three cases of ShowValue. With FBooleanInverse set, a click on button 0 compares
  // false with false and writes true, the value ShowValue shows on button 0.
  FlashGuarded([&] {
    // These two kinds take the click at once, whatever the update mode.
    if (auto* b = dynamic_cast<TBooleanAttribute*>(e))
      b->SetAsBoolean((ItemNumber != 0) == !FBooleanInverse);
    else if (auto* en = dynamic_cast<TEnumeratedTypeAttribute*>(e))
      en->SetAsInteger(ItemNumber);
    else
      FFlashController->SetAsString(IntToStr(ItemNumber));
  });
  // A refused value: the model's is shown again.
  ShowValue();
  UpdateEnableState();
}
