/*
 * Lets the user pick which group a logic row stands for. The combo draws its list from the unit's
 * application object through one link and stores the choice in the row's own item through another,
 * both rooted at the same unit. The buttons beside it ask a handler whether they may act, so they
 * need refreshing whenever the row's enabled state changes.
 */
#include "QVA_TfrmKelvo1RelayLogicGroups.h"

#include <QBoxLayout>

#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "TFlashComboBox.h"

TfrmKelvo1RelayLogicGroups::TfrmKelvo1RelayLogicGroups(QWidget* Parent)
    : TfrmKelvo1RelayColumn(Parent, "RelayLogicGroups") {
  setObjectName("frmKelvo1RelayLogicGroups");
  FApplicationLink = new TFlashExpressionLink(&Links);
  FApplicationLink->GetFlashController()->SetRootLink(ObjectLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  GroupComboBox = new TFlashComboBox(this);
  GroupComboBox->setObjectName("GroupComboBox");
  GroupComboBox->setMinimumWidth(200);
  // Room right of the chooser for its micro buttons.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 0, 2, 0);
  row->addWidget(GroupComboBox);
  row->addSpacing(30);
  row->addStretch(1);
  connect(GroupComboBox, &TFlashComboBox::Changed, this, [this] {
    if (OnGroupComboBoxChange) OnGroupComboBoxChange(this);
  });
}

// The buttons go before the base destructor deletes the combo they were made for. If they are
// already gone the QPointer is null, and deleting null does nothing.
TfrmKelvo1RelayLogicGroups::~TfrmKelvo1RelayLogicGroups() { delete GroupButtons.data(); }

void TfrmKelvo1RelayLogicGroups::BindControls() {
  PrepareFlashComboBox(GroupComboBox, FApplicationLink, "Groups", ItemLink, "RelayLogicGroup", false, umChange,
                       "Unused", false, umChange, fssAscending);
  GroupButtons = new TcdGroupComboMicroButtons(GroupComboBox, false);
  // Groups are added to the primary application, and only a real group is
  // renamed, and neither while the row is not in use.
  GroupButtons->OnIsButtonEnabled = [this](QObject*, int Number, bool& Enabled) {
    // The handler only ever withdraws permission; a button already refused by its caller stays
    // refused.
    if (!GroupComboBox->isEnabled()) Enabled = false;
    TKelvo1RelayUnit* unit = GetData();
    if (Number == 1) {
      TKELVOApplication* application = unit ? unit->GetApplicationObject() : nullptr;
      if (!application || application->GetAddressAsInteger() == 255) Enabled = false;
    } else if (Number == 2) {
      // Without a unit, or with a Tag beyond the end of the collection, there is no group and
      // button 2 is disabled.
      TKelvo1RelayLogicGroup* row =
          unit && Tag < unit->RelayLogicGroups->GetCount() ? unit->RelayLogicGroups->GetItem(Tag) : nullptr;
      TKelvoGroup* group = row ? row->GetGroup() : nullptr;
      if (!group || group->TagName->GetAsString() == "<Unused>") Enabled = false;
    }
  };
  // Rows start disabled until the owner finds a channel that follows them. This comes after the
  // handler is set, so the refresh it causes already uses it.
  SetRowEnabled(false);
}

void TfrmKelvo1RelayLogicGroups::SetRowEnabled(bool Value) {
  GroupComboBox->setEnabled(Value);
  // The buttons are made only in BindControls, so they may not exist yet.
  if (GroupButtons) GroupButtons->UpdateButtonsEnabled();
}
