/*
 * Lets the user choose a group and one of its levels for a key, with both choosers bound to the
 * key's JP event. Initialise remembers the event's values and then binds the choosers through the
 * three links. A change of group clears the level and rebuilds its list. OK passes through
 * Validate, and any other result makes done put the remembered values back.
 */
#include "QVA_TfrmOrvinControlEnable.h"

#include <QGridLayout>
#include <QLabel>

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_OrvinDetailDialogs.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "TFlashComboBox.h"

namespace {
// Validate reports these through QVAError: the first when there is no group, the second when a
// group has no level.
constexpr int32_t NoGroupMessage = 6488;
constexpr int32_t NoLevelMessage = 6489;
}  // namespace

// The links are created with FLinks, so FLinks must stay declared before them in the class;
// members are initialised in the order of declaration.
TfrmOrvinControlEnable::TfrmOrvinControlEnable(QWidget* Parent)
    : TfrmOrvinDetailForm(Parent),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FKeyLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashObjectLink(&FLinks)) {
  setObjectName("frmOrvinControlEnable");
  setWindowTitle("Define a Scene Key");
  lblTitle->setText("Define Enable Control Group and Variable");
  lblDescription->setText(
      "For this particular key you can select Enable Control Group and Enable Control Group Level");
  auto* grid = new QGridLayout();
  lblControlEnableGroup = new QLabel("Enable Control Group", pnlContent);
  lblControlEnableGroup->setObjectName("lblControlEnableGroup");
  cmbControlEnableGroup = new TFlashComboBox(pnlContent);
  cmbControlEnableGroup->setObjectName("cmbControlEnableGroup");
  lblLevel = new QLabel("Enable Control Group Level", pnlContent);
  lblLevel->setObjectName("lblLevel");
  cmbLevel = new TFlashComboBox(pnlContent);
  cmbLevel->setObjectName("cmbLevel");
  grid->addWidget(lblControlEnableGroup, 0, 0);
  grid->addWidget(cmbControlEnableGroup, 0, 1);
  grid->addWidget(lblLevel, 1, 0);
  grid->addWidget(cmbLevel, 1, 1);
  ContentLayout()->addLayout(grid);
  ContentLayout()->addStretch();
  InitialiseGraphic("FormIcons", "Details");
  RegisterOrvinDetailDialogMessages();

  GroupButtons = new TcdGroupComboMicroButtons(cmbControlEnableGroup, false);
  GroupButtons->setObjectName("GroupButtons");
  LevelButtons = new TcdLevelComboMicroButtons(cmbLevel, false);
  LevelButtons->setObjectName("LevelButtons");
  GroupButtons->OnAdd = [this](TcdComboMicroButtons*) { ControlEnableGroupChanged(); };
  connect(cmbControlEnableGroup, &TFlashComboBox::Changed, this, [this] { ControlEnableGroupChanged(); });
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    if (CloseResult == QDialog::Accepted) CanClose = Validate();
  };
}

// The order goes from user to used: the micro buttons work on the combos, and the combos on the
// links. Left to Qt, the combos would be deleted by the base class, after FLinks had already gone.
TfrmOrvinControlEnable::~TfrmOrvinControlEnable() {
  delete LevelButtons;
  delete GroupButtons;
  delete cmbLevel;
  delete cmbControlEnableGroup;
  FLinks.Destroying();
}

void TfrmOrvinControlEnable::Initialise(TKelvoWirelessInputUnit* Unit, TWirelessInputKey* Key) {
  FKey = Key;
  TKeyEvent* jp = Key ? Key->GetJPEvent() : nullptr;
  // Read before the choosers are bound, because from then on they write to the event and the old
  // values would be lost.
  FInitialGroup = jp ? jp->GetDataGroup() : nullptr;
  FInitialLevel = jp ? jp->GetDataGroupLevel() : nullptr;
  FUnitLink->SetFlashObject(Unit);
  FKeyLink->SetFlashObject(Key);
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  FApplicationLink->SetFlashObject(network ? network->GetEnableControlApplication() : nullptr);
  PrepareFlashComboBox(cmbControlEnableGroup, FApplicationLink, "Groups", FKeyLink, "JPEvent.DataGroup", false,
                       umChange, "", false, umChange, fssAscending);
  // The levels offered are those of the event's current group, so this list depends on what the
  // first chooser has written.
  PrepareFlashComboBox(cmbLevel, FKeyLink, "JPEvent.DataGroup.Levels", FKeyLink, "JPEvent.DataGroupLevel", false,
                       umChange, "", false, umChange, fssAscending);
}

// Runs when a group is picked and when one is added by the buttons. The old level belonged to the
// former group, so it is cleared, and Validate then refuses OK until a new one is chosen.
void TfrmOrvinControlEnable::ControlEnableGroupChanged() {
  TKeyEvent* jp = FKey ? FKey->GetJPEvent() : nullptr;
  if (jp && jp->GetDataGroup()) jp->SetDataGroupLevel(nullptr);
  cmbLevel->RebuildList();
}

// Checks the event and not the combos, since the choosers have already written to it. A missing
// key or event counts as having no group, and only one message is shown at a time.
bool TfrmOrvinControlEnable::Validate() {
  TKeyEvent* jp = FKey ? FKey->GetJPEvent() : nullptr;
  bool ok = true;
  if (!jp || !jp->GetDataGroup()) {
    QVAError(NoGroupMessage);
    ok = false;
  } else if (!jp->GetDataGroupLevel()) {
    QVAError(NoLevelMessage);
    ok = false;
  }
  // Whatever the user left, the key's groups go with the next save of changes.
  for (int state = 0; FKey && state < OrvinKeyPressStateCount; ++state)
    if (TKeyEvent* event = FKey->GetEvent(state)) event->DataGroup->Edited = true;
  return ok;
}

void TfrmOrvinControlEnable::done(int Result) {
  // Covers closing the window and Escape as well as Cancel, since QDialog ends each of them
  // through done with a result other than Accepted.
  if (Result != QDialog::Accepted)
    if (TKeyEvent* jp = FKey ? FKey->GetJPEvent() : nullptr) {
      jp->SetDataGroup(FInitialGroup);
      jp->SetDataGroupLevel(FInitialLevel);
    }
  TfrmOrvinDetailForm::done(Result);
}
