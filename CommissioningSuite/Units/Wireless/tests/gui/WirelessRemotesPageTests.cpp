// The Remotes page of a wireless input unit opened from the explorer: which
// remotes each panel offers, what "<None>" turns off, and the key map the
// combos edit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "QVA_MicroButtons.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TcdWirelessRemotes.h"
#include "QVA_TfrmWirelessRemotes.h"
#include "WirelessInputUnitDialogSupport.h"

namespace {

// Drives the remotes page through its combos and checks the unit's remotes and key map behind
// them. A remote chosen on one panel is taken out of the other panel's list, and a panel without a
// remote has its key combos disabled. Panels and key combos are numbered from 1, while the unit's
// key map and input keys are indexed from 0, so the tests cross between the two countings.
class WirelessRemotesPage : public TWirelessInputUnitDialogTest {
protected:
  TddKelvoWirelessInputUnit* OpenRemotes(const std::string& Address) {
    TddKelvoWirelessInputUnit* dialog = OpenInputUnit(Address, 20);
    // A dialog that failed to open is passed on as null, for the caller to assert on together with
    // the messages shown.
    if (dialog) ShowPage(dialog->GetWirelessInputUnitForm(), dialog->GetWirelessInputUnitForm()->tsRemotes);
    return dialog;
  }
  static TfrmWirelessRemoteKeys* Panel(TddKelvoWirelessInputUnit* Dialog, int Number) {
    return Dialog->RemotesPage()->Remote(Number)->Form();
  }
  static QStringList Items(QComboBox* Combo) {
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i) items << Combo->itemText(i);
    return items;
  }
};

}  // namespace

TEST_F(WirelessRemotesPage, ARemoteChosenOnOnePanelLeavesTheOthersList) {
  auto* dialog = OpenRemotes("127.0.23.200");
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessRemoteKeys* first = Panel(dialog, 1);
  TfrmWirelessRemoteKeys* second = Panel(dialog, 2);
  EXPECT_EQ(first->gbRemote->title().toStdString(), "Remote Control 1");
  EXPECT_EQ(second->lblRemoteNo->text().toStdString(), "Remote Control 2");
  EXPECT_EQ(Items(first->cmbRemote), (QStringList{"RemoteA", "RemoteB", "<None>"}));
  EXPECT_EQ(Items(second->cmbRemote), (QStringList{"RemoteA", "RemoteB", "<None>"}));

  Choose(first->cmbRemote, "RemoteA");
  EXPECT_EQ(dialog->GetKelvoWirelessInputUnit()->GetRemote1()->TagName->GetAsString(), "RemoteA");
  // A list leaves out what the other panel holds but keeps its own choice. With RemoteA taken
  // here, the second panel is left with RemoteB and "<None>".
  EXPECT_EQ(Items(second->cmbRemote), (QStringList{"RemoteB", "<None>"}));
  EXPECT_FALSE(first->edtRemoteSerialNo->text().isEmpty());
  Choose(second->cmbRemote, "RemoteB");
  EXPECT_EQ(Items(first->cmbRemote), (QStringList{"RemoteA", "<None>"}));
  // The list was rebuilt when the other panel chose, and the rebuild must not lose this panel's
  // selection.
  EXPECT_EQ(first->cmbRemote->currentText().toStdString(), "RemoteA");

  // Giving remote 1 up offers it to the other panel again.
  Choose(first->cmbRemote, "<None>");
  EXPECT_EQ(dialog->GetKelvoWirelessInputUnit()->GetRemote1(), nullptr);
  EXPECT_EQ(Items(second->cmbRemote), (QStringList{"RemoteA", "RemoteB", "<None>"}));
  EXPECT_EQ(second->cmbRemote->currentText().toStdString(), "RemoteB");
  Cancel(dialog->GetWirelessInputUnitForm());
}

TEST_F(WirelessRemotesPage, NoneTurnsOffEditingAndTheKeysAndKeyComboSixEditsTheFirstShiftKey) {
  auto* dialog = OpenRemotes("127.0.23.201");
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessRemoteKeys* panel = Panel(dialog, 1);
  TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
  auto keyCombosEnabled = [&] {
    int enabled = 0;
    // Key combo numbers run from 1 up to and including RemoteKeyCount, so the loop covers each
    // combo once.
    for (int n = 1; n <= TfrmWirelessRemoteKeys::RemoteKeyCount; ++n)
      enabled += panel->GetRemoteKeyGroupComboByRemoteKeyNumber(n)->isEnabled() ? 1 : 0;
    return enabled;
  };
  ASSERT_EQ(panel->cmbRemote->currentText().toStdString(), "<None>");
  EXPECT_FALSE(panel->btnEditRemote->isEnabled());
  // Adding stays possible without a selected remote; only editing needs one.
  EXPECT_TRUE(panel->btnAddRemote->isEnabled());
  EXPECT_EQ(keyCombosEnabled(), 0);
  EXPECT_TRUE(panel->edtRemoteSerialNo->text().isEmpty());
  // Small flat picture buttons with their hints.
  EXPECT_EQ(panel->btnAddRemote->size(), QSize(11, 11));
  EXPECT_EQ(panel->btnAddRemote->toolTip().toStdString(), "Add new Remote Control");
  EXPECT_EQ(panel->btnEditRemote->toolTip().toStdString(), "Edit selected Remote Control");

  Choose(panel->cmbRemote, "RemoteB");
  EXPECT_TRUE(panel->btnEditRemote->isEnabled());
  EXPECT_EQ(keyCombosEnabled(), TfrmWirelessRemoteKeys::RemoteKeyCount);
  // Every key of every key set, then "<None>".
  QComboBox* six = panel->GetRemoteKeyGroupComboByRemoteKeyNumber(6);
  // Key n sits at item n - 1, so the sixteen keys fill items 0 to 15 and "<None>" is item 16.
  EXPECT_EQ(six->count(), 16 + 1);
  EXPECT_EQ(six->itemText(0).toStdString(), "Key 1");
  EXPECT_EQ(six->itemText(16).toStdString(), "<None>");
  Choose(six, "Key 7");
  // Combo 6 writes map index 5, and "Key 7" is input key item 6. The null check comes first so
  // that the comparison below cannot pass on two null pointers.
  ASSERT_NE(unit->GetRemote1KeyMap(5), nullptr);
  EXPECT_EQ(unit->GetRemote1KeyMap(5), unit->InputKeys->GetItem(6));
  // The neighbours must stay empty, which would show a combo number used as an index without
  // subtracting one.
  for (int index : {4, 6}) EXPECT_EQ(unit->GetRemote1KeyMap(index), nullptr) << index;
  Choose(six, "<None>");
  EXPECT_EQ(unit->GetRemote1KeyMap(5), nullptr);

  Choose(panel->cmbRemote, "<None>");
  EXPECT_FALSE(panel->btnEditRemote->isEnabled());
  EXPECT_EQ(keyCombosEnabled(), 0);
  EXPECT_TRUE(panel->edtRemoteSerialNo->text().isEmpty());
  // Without a remote, editing says so and changes nothing.
  const size_t before = dialogs.ErrorDialogs().size();
  // Called directly because the edit button is disabled at this point and a click on it would do
  // nothing.
  dialog->RemotesPage()->Remote(1)->HandleEditRemoteControl();
  // Counting from the earlier size ties the message to this call, and the assertion guarantees an
  // entry before back() is read.
  ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 1);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 4567);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Remote Control cannot be found");
  Cancel(dialog->GetWirelessInputUnitForm());
}
