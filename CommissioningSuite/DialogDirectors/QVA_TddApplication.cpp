/*
 * Fills, checks and reads back the dialogs for an application, a group and a level, with one
 * director for each. Initialise provides the form, SetEvents connects its controls, SetValues
 * copies the object into it, and OnOK tests the input and writes it back. The object being edited
 * is the base class's FoundationObject, and AddMode decides which addresses are offered and
 * whether OnOK saves. A refused input returns from OnOK before anything is written, so the dialog
 * stays open with what the user typed.
 */
#include "QVA_TddApplication.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QVA_Dialogs.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmApplication.h"

namespace {

// Message numbers for QVAMessage and QVAError. Only the answer to OutsideLightingRangeMessage is
// used; the others just inform before OnOK returns.
constexpr int ApplicationNameMissingMessage = 2241;
constexpr int ApplicationNameExistsMessage = 2242;
constexpr int ApplicationAddressMissingMessage = 2243;
constexpr int ApplicationNameOnOtherAddressMessage = 2244;
constexpr int ApplicationAddressOtherNameMessage = 2245;
constexpr int OutsideLightingRangeMessage = 3163;
constexpr int GroupAddressExistsMessage = 2201;
constexpr int GroupNameBlankMessage = 2202;
constexpr int GroupNameExistsMessage = 2203;
constexpr int LevelNameBlankMessage = 2211;
constexpr int LevelNameExistsMessage = 2212;

// The ranges ApplicationRangeByAddress tells apart.
constexpr int32_t LightingRange = 2, StandardAddresses = 3;

// The application dialog is made without a parent, while the group and level dialogs pass
// ParentControl.
template <class TForm>
TForm* MakeApplicationForm(QWidget* Parent) {
  return amgSkerry() ? amgSkerry()->CreateForm<TForm>(Parent) : new TForm(Parent);
}

// The number travels as the item's data, so reading the choice back never depends on how
// FormattedAddress writes it.
void AddAddressItem(QComboBox* Combo, int32_t Address) {
  Combo->addItem(QString::fromStdString(FormattedAddress(Address, false)), Address);
}

// No selection gives 0, which is also a real address. A caller that must tell the two apart has to
// look at the combo box itself, as TddApplication::OnOK does through its text.
int32_t SelectedItemAddress(const QComboBox* Combo) {
  return Combo->currentIndex() < 0 ? 0 : Combo->currentData().toInt();
}

QString Text(const std::string& Value) { return QString::fromStdString(Value); }

// "<Kind> '<text>'." for an object that has an owner, else the words for
// the one the explorer has selected.
std::string OwnerPhrase(const char* Kind, TMarloObject* Object, TMarloObject* Owner) {
  if (!Object || !Owner) return std::string("the currently selected ") + Kind + ".";
  return std::string(Kind) + " '" + Owner->TagName->GetAsString() + "'.";
}

}  // namespace

// ---------------------------------------------------------------------------
// Applications

TKELVOApplication* TddApplication::Application() const { return dynamic_cast<TKELVOApplication*>(FoundationObject); }

// The cast is unchecked, so a Form set before Initialise, which keeps it, must already be a
// TfrmApplication. The group and level directors rely on the same rule for their own form types.
TfrmApplication* TddApplication::ApplicationForm() const { return static_cast<TfrmApplication*>(Form); }

void TddApplication::Initialise() {
  if (!Form) Form = MakeApplicationForm<TfrmApplication>(nullptr);
  TddFoundationObject::Initialise();
}

void TddApplication::SetEvents() {
  // Form is the context object, so Qt drops the connection when the form is destroyed.
  QObject::connect(ApplicationForm()->btnOK, &QPushButton::clicked, Form, [this] { OnOK(); });
  TddFoundationObject::SetEvents();
}

// The legacy preference is tested first and opens 0 to 254 whatever the other one says. Without
// it, 1 to 15 follow the user-defined preference, and of the rest only 48 to 95, 112 to 114 and
// 136 pass. So 56 is allowed with both preferences off, while 0 and 200 need the legacy one.
bool TddApplication::IsAllowedApplication(int32_t Address) {
  if (SkerryPreferences().AllowLegacyApplicationCreation->Value) return Address >= 0 && Address <= 254;
  if (Address >= 1 && Address <= 15) return SkerryPreferences().AllowUserDefinedApplicationCreation->Value;
  return (Address >= 48 && Address <= 95) || (Address >= 112 && Address <= 114) || Address == 136;
}

void TddApplication::SetValues() {
  TfrmApplication* form = ApplicationForm();
  TKELVOApplication* application = Application();
  form->edtName->setText(Text(application->TagName->GetAsString()));
  form->edtDescription->setText(Text(application->GetDescription()));
  form->cmbApplication->clear();
  if (AddMode) {
    TKelvoNetwork* network = application->Network();
    for (int32_t address = 0; address <= 254; ++address) {
      // The new application already sits in the collection; its own
      // number, not yet chosen, is no other application's.
      if (network && network->Applications->ApplicationByAddressExclude(address, application)) continue;
      if (IsAllowedApplication(address)) AddAddressItem(form->cmbApplication, address);
    }
    // When no number is left to offer, the combo box stays empty and OnOK stops at its address
    // test.
    if (form->cmbApplication->count() > 0) form->cmbApplication->setCurrentIndex(0);
    form->cmbApplication->setEnabled(true);
  } else {
    form->setWindowTitle("Edit Application");
    form->lblDescription2->setText("Edit existing Application");
    form->lblLongDescription->setText("Edit existing Application on the currently selected Network.");
    // The fixed address is still put in the combo box as its only item, so OnOK reads it in the
    // same way as when adding.
    AddAddressItem(form->cmbApplication, application->GetAddressAsInteger());
    form->cmbApplication->setCurrentIndex(0);
    form->cmbApplication->setEnabled(false);
  }
}

// The tests run from the form's own fields to the network and then to the whole project, and the
// first that fails ends the attempt. Nothing is written to the application until all of them have
// passed.
void TddApplication::OnOK() {
  TfrmApplication* form = ApplicationForm();
  TKELVOApplication* application = Application();
  TKelvoNetwork* network = application->Network();
  const std::string name = form->edtName->text().toStdString();
  if (Trim(name).empty()) {
    QVAMessage(ApplicationNameMissingMessage);
    return;
  }
  // Must come before SelectedItemAddress, which would turn an empty selection into address 0.
  if (Trim(form->cmbApplication->currentText().toStdString()).empty()) {
    QVAMessage(ApplicationAddressMissingMessage);
    return;
  }
  if (network && network->ApplicationByNameExcludingCurrent(name, application)) {
    QVAMessage(ApplicationNameExistsMessage);
    return;
  }
  const int32_t address = SelectedItemAddress(form->cmbApplication);
  const int32_t range = ApplicationRangeByAddress(address);
  // An address outside both ranges is a question rather than a refusal: any answer but Yes returns
  // to the dialog.
  if (range != LightingRange && range != StandardAddresses &&
      QVAError(OutsideLightingRangeMessage, {IntToStr(address)}) != YesButton)
    return;
  // The project-wide tests need both a network and its project; without either they are skipped.
  TKelvoNetworkManager* networks = network && network->Project() ? network->Project()->Networks : nullptr;
  if (networks) {
    // This test and the next keep name and address paired across the project's networks: the first
    // looks for the name at another address, the second for the address under another name. Each
    // message names the network of the application found, or is given an empty string if that has
    // none.
    if (TKELVOApplication* other = networks->ApplicationWithSameNameDiffAddress(Trim(name), address)) {
      QVAMessage(ApplicationNameOnOtherAddressMessage,
                 {other->TagName->GetAsString(), other->Network() ? other->Network()->TagName->GetAsString() : ""});
      return;
    }
    if (TKELVOApplication* other =
            networks->ApplicationWithSameAddressDiffName(address, application->TagName->GetAsString(), name)) {
      QVAMessage(ApplicationAddressOtherNameMessage,
                 {IntToStr(other->GetAddressAsInteger()),
                  other->Network() ? other->Network()->TagName->GetAsString() : "", other->TagName->GetAsString()});
      return;
    }
  }
  application->SetAddressAsInteger(address);
  application->TagName->SetAsString(Trim(name));
  application->SetDescription(Trim(form->edtDescription->text().toStdString()));
  // The dialog closes only after the save, so an exception from it leaves the dialog open.
  if (!AddMode) application->StorageSave(TVerbs{});
  Form->done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Groups

TKelvoGroup* TddGroup::GetGroup() const { return dynamic_cast<TKelvoGroup*>(FoundationObject); }

TfrmGroupAssign* TddGroup::GroupForm() const { return static_cast<TfrmGroupAssign*>(Form); }

void TddGroup::Initialise() {
  TddFoundationObject::Initialise();
  // Only an empty Noun gets the default, so a word given earlier through SetName stays and appears
  // in the labels and error messages.
  if (Noun.empty()) Noun = "Group";
  if (!Form) Form = MakeApplicationForm<TfrmGroupAssign>(ParentControl);
}

void TddGroup::SetEvents() {
  TddFoundationObject::SetEvents();
  TfrmGroupAssign* form = GroupForm();
  if (AddMode) {
    form->btnGroupOn->setEnabled(false);
    form->btnGroupOff->setEnabled(false);
  }
  QObject::connect(form->btnOK, &QPushButton::clicked, Form, [this] { OnOK(); });
  // SetValues blocks this signal while it fills the list, so it serves changes made afterwards.
  QObject::connect(form->cmbGroupAddress, &QComboBox::currentIndexChanged, Form, [this] { OnAddressChanged(); });
  QObject::connect(form->btnGroupOn, &QPushButton::clicked, Form, [this] { OnGroupOn(); });
  QObject::connect(form->btnGroupOff, &QPushButton::clicked, Form, [this] { OnGroupOff(); });
}

int32_t TddGroup::SelectedAddress() const { return SelectedItemAddress(GroupForm()->cmbGroupAddress); }

void TddGroup::SetValues() {
  TfrmGroupAssign* form = GroupForm();
  TKelvoGroup* group = GetGroup();
  // Stays in force to the end of the method. Otherwise clearing and filling the list could run
  // OnAddressChanged on half-built contents.
  const QSignalBlocker quiet(form->cmbGroupAddress);
  form->cmbGroupAddress->clear();
  // Set before OnAddressChanged is called below, because that call decides from this text whether
  // to replace the name.
  form->edtGroupName->setText(Text(group->TagName->GetAsString()));
  form->lblHeading1->setText(Text("Add a new " + Noun));
  form->lblAddress->setText(Text(Noun + " Address"));
  form->lblDescription->setText(Text(Noun + " Description"));
  form->lblInputs->setText(Text(Noun + " Inputs"));
  form->lblOutputs->setText(Text(Noun + " Outputs"));
  if (AddMode) {
    form->lblHeading2->setText(Text(!HeadingText.empty() ? HeadingText
                                                         : "Add a new " + Noun + " to " +
                                                               OwnerPhrase("Application", group, Application)));
    form->setWindowTitle(Text(Noun + " Add"));
    // 255 is the unused group every application keeps.
    for (int32_t address = 0; address <= 254; ++address)
      if (!Application || !Application->Groups->GroupAddressExists(address))
        AddAddressItem(form->cmbGroupAddress, address);
    if (form->cmbGroupAddress->count() > 0) form->cmbGroupAddress->setCurrentIndex(0);
    // Called by hand because the signal is blocked. If 3 is the first free address, a default name
    // starting with "Group" becomes "Group 3".
    OnAddressChanged();
  } else {
    form->lblHeading1->setText("Edit a Group");
    form->lblHeading2->setText(Text(!HeadingText.empty()
                                        ? HeadingText
                                        : "Change the Kelvo Group's name or turn the Kelvo Group on and off"));
    form->setWindowTitle(Text(Noun + " Edit"));
    // When editing, the combo box stays empty and hidden and the address is only displayed, so
    // OnOK must not read it from the combo box.
    form->cmbGroupAddress->hide();
    form->edtGroupAddress->setText(Text(FormattedAddress(group->GetAddressAsInteger(), false)));
    form->edtGroupAddress->show();
  }
  if (form->cmbGroupAddress->currentIndex() < 0 && form->cmbGroupAddress->count() > 0)
    form->cmbGroupAddress->setCurrentIndex(0);
}

// The test is for the literal word "Group" in exactly that case, whatever Noun holds. With 7
// picked, "Group 3" becomes "Group 7" and "Kitchen" is left alone.
void TddGroup::OnAddressChanged() {
  QLineEdit* name = GroupForm()->edtGroupName;
  // Only the generated name follows the address; one the user typed stays.
  if (name->text().left(5) == "Group") name->setText("Group " + QString::number(SelectedAddress()));
}

void TddGroup::OnOK() {
  TfrmGroupAssign* form = GroupForm();
  TKelvoGroup* group = GetGroup();
  // When editing, SelectedAddress would give 0 from the empty combo box, so the group's own
  // address is used.
  const int32_t address = AddMode ? SelectedAddress() : group->GetAddressAsInteger();
  // A caller may leave Application unset; the group's own one then serves the duplicate tests. If
  // that is null too, they are skipped.
  if (!Application) Application = group->GetApplication();
  const std::string name = form->edtGroupName->text().toStdString();
  if (Trim(name).empty()) {
    QVAError(GroupNameBlankMessage, {Noun});
    return;
  }
  // The group itself is excluded because it may already be in the collection. When editing, the
  // address cannot change, so it is not tested.
  if (AddMode && Application && Application->Groups->GroupByAddressExclude(address, group)) {
    QVAError(GroupAddressExistsMessage, {Noun, FormattedAddress(address, false)});
    return;
  }
  // Tested in both modes; the exclusion lets an edited group keep its present name.
  if (Application && Application->Groups->GroupByTagNameExclude(name, group)) {
    QVAError(GroupNameExistsMessage, {Noun, name});
    return;
  }
  group->SetAddressAsInteger(address);
  group->TagName->SetAsString(name);
  if (!AddMode) group->StorageSave(TVerbs{std::string()});
  Form->done(QDialog::Accepted);
}

// The click sets the target level to the top of the 0 to 255 range without waiting for OK. A group
// without a target level is left alone.
void TddGroup::OnGroupOn() {
  if (TTargetLevel* target = GetGroup()->GetTargetLevel()) target->SetValue(255);
}

void TddGroup::OnGroupOff() {
  if (TTargetLevel* target = GetGroup()->GetTargetLevel()) target->SetValue(0);
}

// ---------------------------------------------------------------------------
// Levels

TLevel* TddLevel::Level() const { return dynamic_cast<TLevel*>(FoundationObject); }

TfrmLevelAssign* TddLevel::LevelForm() const { return static_cast<TfrmLevelAssign*>(Form); }

void TddLevel::Initialise() {
  TddFoundationObject::Initialise();
  if (Noun.empty()) Noun = "Level";
  // A form supplied beforehand is kept as it is, so its lblLevel caption is not set here.
  if (Form) return;
  Form = MakeApplicationForm<TfrmLevelAssign>(ParentControl);
  LevelForm()->lblLevel->setText(Text(Noun));
}

void TddLevel::SetEvents() {
  TddFoundationObject::SetEvents();
  TfrmLevelAssign* form = LevelForm();
  QObject::connect(form->btnOK, &QPushButton::clicked, Form, [this] { OnOK(); });
  QObject::connect(form->cmbLevelAddress, &QComboBox::currentIndexChanged, Form, [this] { OnAddressChanged(); });
}

int32_t TddLevel::SelectedAddress() const { return SelectedItemAddress(LevelForm()->cmbLevelAddress); }

void TddLevel::SetValues() {
  TfrmLevelAssign* form = LevelForm();
  TLevel* level = Level();
  // Keeps the filling of the list from running OnAddressChanged, which is called once by hand when
  // adding.
  const QSignalBlocker quiet(form->cmbLevelAddress);
  form->cmbLevelAddress->clear();
  if (AddMode) {
    form->setWindowTitle(Text(Noun + " Add"));
    form->lblHeading1->setText(Text("Add a new " + Noun));
    form->lblHeading2->setText(
        Text(!HeadingText.empty() ? HeadingText : "Add a new " + Noun + " to " + OwnerPhrase("Group", level, Group)));
    // A level may be named at every value the bus carries, 255 included.
    for (int32_t address = 0; address <= 255; ++address)
      if (!Group || !Group->Levels->FindBySimpleAddress(address)) AddAddressItem(form->cmbLevelAddress, address);
    if (form->cmbLevelAddress->count() > 0) form->cmbLevelAddress->setCurrentIndex(0);
    OnAddressChanged();
  } else {
    form->setWindowTitle(Text(Noun + " Edit"));
    form->lblHeading1->setText(Text("Edit " + Noun));
    form->lblHeading2->setText(Text(!HeadingText.empty() ? HeadingText : "Edit existing " + Noun));
    // Unlike the group dialog, this one keeps the fixed address as the combo box's single,
    // disabled item, so SelectedAddress holds in both modes.
    AddAddressItem(form->cmbLevelAddress, level->GetAddressAsInteger());
    form->cmbLevelAddress->setCurrentIndex(0);
    form->cmbLevelAddress->setEnabled(false);
    form->edtName->setText(Text(level->TagName->GetAsString()));
  }
}

// An empty name, or one that starts with Noun in any case, follows the address. With Noun "Level"
// and 128 picked, "level 10" becomes "Level 128", while "Dim" stays.
void TddLevel::OnAddressChanged() {
  QLineEdit* name = LevelForm()->edtName;
  const QString noun = Text(Noun);
  if (name->text().isEmpty() || name->text().left(noun.size()).compare(noun, Qt::CaseInsensitive) == 0)
    name->setText(noun + " " + QString::number(SelectedAddress()));
}

void TddLevel::OnOK() {
  TLevel* level = Level();
  const std::string name = LevelForm()->edtName->text().toStdString();
  if (Trim(name).empty()) {
    QVAError(LevelNameBlankMessage, {Noun});
    return;
  }
  if (AddMode && Group && Group->GetLevelByName(name)) {
    QVAError(LevelNameExistsMessage, {Noun, name});
    return;
  }
  const int32_t address = SelectedAddress();
  // A level's value and its address are the same number, so both are set together and must stay
  // equal.
  level->SetValue(address);
  level->SetAddressAsInteger(address);
  level->TagName->SetAsString(name);
  if (!AddMode) level->StorageSave(TVerbs{});
  Form->done(QDialog::Accepted);
}
