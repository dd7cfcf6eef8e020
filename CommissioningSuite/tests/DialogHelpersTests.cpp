// The dialogs' shared helpers: the enabled look and text colours, the
// percentage and ramp-rate combos, the object list
// selection dialog and the white-box dialog forms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "ProjectWorkTestSupport.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_GUI.h"
#include "QVA_TFlashObject.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmFlashObjectListSelect.h"
#include "QVA_TfrmLanguageTagQMXExplorer.h"
#include "QVA_TfrmWhiteBoxForm.h"
#include "TFlashEdit.h"
#include "TFlashListBox.h"
#include "TFlashTrackBar.h"

namespace {

// As set for the normal state; a disabled control's own group may differ.
QColor FontColour(const QWidget* W) { return W->palette().color(QPalette::Active, QPalette::WindowText); }
// Edits and combos draw their content with the Text role, while labels and group boxes use
// WindowText, so each kind of control needs the reader that matches its role.
QColor EditTextColour(const QWidget* W) { return W->palette().color(QPalette::Active, QPalette::Text); }
// Base is the role Qt fills text entry fields with; it says nothing about the background of a
// label or a plain panel.
QColor Background(const QWidget* W) { return W->palette().color(QPalette::Active, QPalette::Base); }

// Joins the parts with the decimal point of the current C locale, so the expected text holds where
// that is a comma: "1" and "20" give "1.20" or "1,20".
std::string Decimal(const char* Whole, const char* Fraction) {
  return std::string(Whole) + std::localeconv()->decimal_point + Fraction;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ramp rates and percentages

TEST(RampRateTexts, ScaledDurationsKeepFractionsOnlyBelowThirtySeconds) {
  // Scale is a percentage of the listed duration, and zero or less counts as unscaled. Index 1 is
  // 4 seconds: at 50 it gives a whole 2, written without a fraction, and at 30 it gives 1.2,
  // written with two decimals. Index 5 at 101 is 30.3 and already loses its fraction, while index
  // 15 at 0 or -1 stays 1020.
  struct {
    int Index;
    int Scale;
    std::string Text;
  } cases[] = {{1, 50, "2 secs"},
               {1, 30, Decimal("1", "20") + " secs"},
               {6, 99, "39 secs"},  // 39.6 is past 30 seconds: the fraction goes
               {5, 101, "30 secs"},
               {2, 110, Decimal("8", "80") + " secs"},
               {0, 0, "0 secs"},
               {0, 37, "0 secs"},
               {0, -5, "0 secs"},
               {15, 0, "1020 secs"},
               {15, -1, "1020 secs"},
               {15, 100, "1020 secs"},
               {15, 200, "2040 secs"}};
  for (const auto& c : cases)
    EXPECT_EQ(GetKelvoRampRateAsIntervalStr(c.Index, c.Scale), c.Text) << c.Index << " at " << c.Scale;
  // An index outside the bus's table is the caller's mistake, not a text.
  EXPECT_THROW(GetKelvoRampRateAsIntervalStr(16, 100), EAssertionFailed);
  // The index is checked for an unscaled duration too, so a scale of 0 does not excuse a bad
  // index.
  EXPECT_THROW(GetKelvoRampRateAsIntervalStr(-1, 0), EAssertionFailed);
}

// The string list and the combo offer the same sixteen durations, and both are refilled here to
// show what a second call replaces and what it keeps.
TEST(RampRateTexts, ListsAndCombos) {
  // A plain TEST has no fixture to create the application, and Qt ends the process when a widget
  // is built without one.
  ProjectWorkApp();
  TStringList list;
  // An entry from before the call: the count of 16 below, not 17, shows that filling starts by
  // emptying the list.
  list.Add("left over");
  PopulateIntervalRampRatesList(&list, 0);
  const std::vector<std::string> plain = {"0 secs",   "4 secs",   "8 secs",   "12 secs",  "20 secs",  "30 secs",
                                          "40 secs",  "60 secs",  "90 secs",  "120 secs", "180 secs", "300 secs",
                                          "420 secs", "600 secs", "900 secs", "1020 secs"};
  ASSERT_EQ(list.Count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(list[i], plain[size_t(i)]);
  // Refilling the same list at half scale turns 4 seconds into 2 and 1020 into 510.
  PopulateIntervalRampRatesList(&list, 50);
  EXPECT_EQ(list[1], "2 secs");
  EXPECT_EQ(list[15], "510 secs");
  EXPECT_THROW(PopulateIntervalRampRatesList(nullptr, 0), EAssertionFailed);

  QComboBox combo;
  combo.addItems({"a", "b", "c", "d"});
  // Row 3 exists both before and after the refill, and it is not the row a fresh combo would start
  // on, so finding it again shows that the index was kept. The text is not kept: "d" becomes "12
  // secs".
  combo.setCurrentIndex(3);
  int changes = 0;
  // Connected after the row is chosen, so the count holds nothing but changes that come from the
  // refill.
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
  SetupIntervalRampRatesCombo(&combo, 0);
  ASSERT_EQ(combo.count(), 16);
  EXPECT_EQ(combo.currentIndex(), 3);
  EXPECT_EQ(combo.currentText(), "12 secs");
  EXPECT_EQ(changes, 0);  // refilling is not a choice of the user's
  // Still row 3, whose 12 seconds become 6 at a scale of 50.
  SetupIntervalRampRatesCombo(&combo, 50);
  EXPECT_EQ(combo.currentText(), "6 secs");

  // The combo still holds the ramp rates, so 101 entries also means they were removed. The entries
  // run from 0 to 100 and carry no percent sign.
  PopulatePercentageCombo(&combo);
  ASSERT_EQ(combo.count(), 101);
  EXPECT_EQ(combo.itemText(0), "0");
  EXPECT_EQ(combo.itemText(100), "100");
  EXPECT_THROW(PopulatePercentageCombo(nullptr), EAssertionFailed);
  EXPECT_THROW(SetupIntervalRampRatesCombo(nullptr, 0), EAssertionFailed);
}

// ---------------------------------------------------------------------------
// Enabled look and colours

class EnabledLook : public ::testing::Test {
protected:
  // Members are built in declaration order, so this must stay above Form, which is a widget
  // itself.
  QApplication& App = ProjectWorkApp();  // before any widget
  template <class C>
  C* Make(QWidget* Parent, const char* Name) {
    // The Qt parent owns the control, so tests never delete what they make; it goes when Form is
    // destroyed.
    auto* c = new C(Parent);
    c->setObjectName(Name);
    return c;
  }
  QWidget Form;
};

// The line colours are fixed values, while for panels and text it is enough here that the two
// states can be told apart.
TEST_F(EnabledLook, ColoursOfTheTwoStates) {
  EXPECT_EQ(GetLineColor(true), QColor(0, 0, 0));
  EXPECT_EQ(GetLineColor(false), QColor(0x80, 0x80, 0x80));
  EXPECT_NE(GetPanelColor(true), GetPanelColor(false));
  EXPECT_NE(GetTextColor(true), GetTextColor(false));
}

// The tree is panel, then group box, then label, edit and combo, with a second label directly on
// the panel. ComponentEnabled walks the whole of it; ComponentTextColour stops after one level.
TEST_F(EnabledLook, DisablingAPanelGreysEveryLevelButTextColourReachesOnlyDirectChildren) {
  auto* panel = Make<QWidget>(&Form, "pnlMain");
  auto* group = Make<QGroupBox>(panel, "grpInner");
  auto* deep = Make<QLabel>(group, "lblDeep");
  auto* direct = Make<QLabel>(panel, "lblDirect");
  auto* edit = Make<QLineEdit>(group, "edtDeep");
  auto* combo = Make<QComboBox>(group, "cmbDeep");
  // A combo has a line edit of its own only while it is editable; without this, lineEdit() is null
  // and the next line would dereference it.
  combo->setEditable(true);
  // Taken before the panel is disabled, to compare with afterwards.
  const QColor comboEditBase = Background(combo->lineEdit());

  ComponentEnabled(panel, false);
  for (QWidget* w : std::initializer_list<QWidget*>{panel, group, deep, direct, edit, combo})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Qt reports every child of a disabled widget as disabled, so the loop above would pass even if
  // the panel alone had been switched off. The colours of the inner controls say more.
  EXPECT_EQ(FontColour(group), GetTextColor(false));
  EXPECT_EQ(FontColour(deep), GetTextColor(false));
  EXPECT_EQ(Background(edit), GetPanelColor(false));
  // A combo's own edit is the combo's business.
  EXPECT_EQ(Background(combo->lineEdit()), comboEditBase);

  ComponentEnabled(panel, true);
  EXPECT_TRUE(deep->isEnabled());
  EXPECT_EQ(FontColour(deep), GetTextColor(true));
  EXPECT_EQ(Background(edit), GetPanelColor(true));

  // The label on the panel turns red, while the one inside the group is a grandchild and keeps the
  // enabled colour it was given just before.
  ComponentTextColour(panel, Qt::red);
  EXPECT_EQ(FontColour(direct), QColor(Qt::red));
  EXPECT_EQ(FontColour(deep), GetTextColor(true));
  // Naming the group itself reaches its label and its combo. The combo's colour is read from the
  // Text role, the label's from WindowText.
  ComponentTextColour(group, Qt::blue);
  EXPECT_EQ(FontColour(deep), QColor(Qt::blue));
  EXPECT_EQ(EditTextColour(combo), QColor(Qt::blue));
  EXPECT_EQ(EditTextColour(edit), GetTextColor(true));  // a plain edit takes no text colour
}

TEST_F(EnabledLook, EditsShowTheirReadOnlyStateInBothStates) {
  auto* plain = Make<QLineEdit>(&Form, "edtPlain");
  auto* bound = Make<TFlashEdit>(&Form, "edtBound");
  // The last two columns choose between the enabled and the disabled colour. The background is the
  // enabled one just for an edit that is enabled and writable; the text is greyed just for one
  // that is disabled and writable, so a read-only value stays readable when disabled.
  struct {
    bool Enabled;
    bool ReadOnly;
    bool WindowBackground;
    bool NormalText;
  } cases[] = {{true, false, true, true}, {true, true, false, true}, {false, false, false, false},
               {false, true, false, true}};
  for (QLineEdit* edit : {plain, static_cast<QLineEdit*>(bound)})
    for (const auto& c : cases) {
      // Must come before OneComponentEnabled: the colours depend on the read-only state found at
      // that call, and changing the flag of a plain line edit afterwards does not recolour it.
      edit->setReadOnly(c.ReadOnly);
      OneComponentEnabled(edit, c.Enabled);
      const std::string what = edit->objectName().toStdString() + (c.Enabled ? " enabled" : " disabled") +
                               (c.ReadOnly ? " read-only" : "");
      EXPECT_EQ(edit->isEnabled(), c.Enabled) << what;
      EXPECT_EQ(Background(edit), GetPanelColor(c.WindowBackground)) << what;
      // Set in every group, so the disabled edit shows it too.
      EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), GetTextColor(c.NormalText)) << what;
    }

  // The last table row left both edits read-only and disabled. Clearing the flag gives
  // ComponentReadOnly something to change on the bound edit, and lets the plain edit show that it
  // is left alone.
  bound->setReadOnly(false);
  plain->setReadOnly(false);
  ComponentReadOnly(bound, true);
  EXPECT_TRUE(bound->GetReadOnly());
  EXPECT_EQ(Background(bound), GetPanelColor(false));
  // The edit is still disabled from the table, yet its background returns to the enabled colour:
  // ComponentReadOnly goes by the flag it is passed, not by isEnabled().
  ComponentReadOnly(bound, false);
  EXPECT_FALSE(bound->GetReadOnly());
  EXPECT_EQ(Background(bound), GetPanelColor(true));
  ComponentReadOnly(plain, true);  // only bound edits
  EXPECT_FALSE(plain->isReadOnly());
}

TEST_F(EnabledLook, TrackBarLinesAndThumbFollowTheState) {
  auto* bar = Make<TFlashTrackBar>(&Form, "tbrLevel");
  // Disabling comes first, so the second call has to bring back both the line colour and the
  // opaque thumb.
  ComponentEnabled(bar, false);
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_EQ(bar->GutterColor, GetLineColor(false));
  EXPECT_EQ(bar->TickColor, GetLineColor(false));
  EXPECT_FALSE(bar->OpaqueThumb);
  ComponentEnabled(bar, true);
  EXPECT_EQ(bar->GutterColor, GetLineColor(true));
  EXPECT_TRUE(bar->OpaqueThumb);
}

// Handlers of clicked may rely on one run per SetCheckboxChecked call, even when the box already
// has the wanted state; toggled follows real changes.
TEST_F(EnabledLook, CheckBoxClickRunsOnceWhetherOrNotTheStateChanges) {
  auto* box = Make<QCheckBox>(&Form, "chkOption");
  // All four transitions. From true to true, for example, clicked comes once and toggled not at
  // all.
  struct {
    bool Before;
    bool Wanted;
  } cases[] = {{false, true}, {true, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    // Done before the connections below, because setChecked emits toggled when it changes the
    // state and would spoil the count.
    box->setChecked(c.Before);
    int clicks = 0, toggles = 0;
    // Starts as the opposite of the wanted state, so the later comparison can hold only if the
    // handler ran and was passed the right value.
    bool clickedWith = !c.Wanted;
    auto a = QObject::connect(box, &QCheckBox::clicked, [&](bool Checked) {
      ++clicks;
      clickedWith = Checked;
    });
    auto b = QObject::connect(box, &QCheckBox::toggled, [&] { ++toggles; });
    SetCheckboxChecked(box, c.Wanted);
    EXPECT_EQ(box->isChecked(), c.Wanted);
    EXPECT_EQ(clicks, 1) << c.Before << " to " << c.Wanted;
    EXPECT_EQ(clickedWith, c.Wanted);
    EXPECT_EQ(toggles, c.Before != c.Wanted ? 1 : 0);
    // The handlers refer to locals of this pass; left connected, they would write to variables
    // that no longer exist in the next pass.
    QObject::disconnect(a);
    QObject::disconnect(b);
  }
}

TEST_F(EnabledLook, HintsAndSwaps) {
  auto* a = Make<QLabel>(&Form, "lblA");
  auto* b = Make<QLabel>(&Form, "lblB");
  a->move(10, 20);
  b->move(30, 40);
  ComponentSwap(a, b);
  EXPECT_EQ(a->pos(), QPoint(30, 40));
  EXPECT_EQ(b->pos(), QPoint(10, 20));
  ComponentHint(a, "Level of the channel");
  EXPECT_EQ(a->toolTip(), "Level of the channel");
  // An empty text takes the earlier hint away instead of leaving it in place.
  ComponentHint(a, "");
  EXPECT_TRUE(a->toolTip().isEmpty());
}

// ---------------------------------------------------------------------------
// Object list selection

namespace {

// The smallest object the selection dialog can list: a single Name attribute, which is also the
// text it gives as its default representation.
class TListedThing : public TFlashObject {
  QVA_CLASS(TListedThing, TFlashObject)
public:
  explicit TListedThing(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {
    SetName("Thing");
    Name = new TStringAttribute(GetAttributeManager(), "Name");
  }
  // Called from this destructor while the object is still a whole TListedThing; in a base
  // destructor, virtual calls would no longer reach this class.
  ~TListedThing() override { BeforeDestruction(); }
  void GetDefaultRepresentation(std::string& Text) override { Text = Name->GetAsString(); }
  TStringAttribute* Name;
};

// Sets up the dialog with two collections of objects and drives it while it is modal. Limits,
// texts and handlers are set on Form before Run, and the same Form may be run several times in a
// test, keeping its collections between runs.
class ListSelect : public ::testing::Test {
protected:
  // The dialog goes first because its collections still refer to the objects. The workspace is a
  // member and is destroyed after this, so it outlives both.
  void TearDown() override {
    Form.reset();
    for (TListedThing* t : Things) t->Free();
  }
  // Available ones first, then the selected ones.
  void Fill(int Available, int Selected) {
    // The numbering runs on across the two groups: Fill(3, 8) makes Thing 0 to 2 available and
    // Thing 3 to 10 selected.
    for (int i = 0; i < Available + Selected; ++i) {
      auto* t = NewFlash<TListedThing>(&Space);
      t->Name->SetAsString("Thing " + std::to_string(i));
      Things.push_back(t);
      (i < Available ? Form->AvailableItems : Form->SelectedItems)->Add(t);
    }
  }
  // Gives the names in collection order, so the comparisons check the order of moves as well as
  // membership. Each item must be a TListedThing, as the cast is not checked.
  static std::vector<std::string> Names(TFlashCollectionVariable* Items) {
    std::vector<std::string> names;
    for (int i = 0; i < Items->Count(); ++i)
      names.push_back(dynamic_cast<TListedThing*>(Items->GetItems(i))->Name->GetAsString());
    return names;
  }
  // Runs the dialog, works it while it is up and closes it with OK.
  bool Run(std::function<void(TfrmFlashObjectListSelect*)> Work) {
    // Arranged before Execute, which does not return until the dialog closes. Work runs inside
    // that call, and the OK click after it is what lets Execute come back.
    WhenModal<TfrmFlashObjectListSelect>([Work](TfrmFlashObjectListSelect* F) {
      Work(F);
      F->btnOK->click();
    });
    return Form->Execute();
  }
  // The order is Add, Add All, Remove, Remove All; the expected lists in the tests depend on it.
  static std::vector<bool> Buttons(TfrmFlashObjectListSelect* F) {
    return {F->btnAdd->isEnabled(), F->btnAddAll->isEnabled(), F->btnRemove->isEnabled(),
            F->btnRemoveAll->isEnabled()};
  }
  // The texts gather over the whole test and are not cleared between runs.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : dialogs.MessageBoxes()) texts.push_back(m.Text);
    return texts;
  }

  QApplication& App = ProjectWorkApp();  // before any widget
  TScriptedDialogService dialogs;
  // Refers to the service above it, so it must be declared after it; it is then destroyed before
  // it.
  TDialogServiceScope scope{dialogs};
  TFlashMemoryWorkSpace Space;
  std::vector<TListedThing*> Things;
  std::unique_ptr<TfrmFlashObjectListSelect> Form = std::make_unique<TfrmFlashObjectListSelect>();
};

}  // namespace

// The item name is made plural for the title and header and also lower case in the detail line:
// "Language" gives "Select Languages" and "available languages".
TEST_F(ListSelect, TextsFollowTheItemName) {
  Form->ItemName = "Language";
  EXPECT_TRUE(Run([](TfrmFlashObjectListSelect* F) {
    EXPECT_EQ(F->windowTitle(), "Select Languages");
    EXPECT_EQ(F->lblHeader->text(), "Select Languages");
    EXPECT_EQ(F->lblDetail->text(), "Select from the list of available languages");
    EXPECT_EQ(F->lblAvailable->text(), "Available Items");
    EXPECT_EQ(F->lblSelectedItems->text(), "Selected Items");
  }));
  Form->DetailText = "Choose the label languages of the network";
  // Run closes with OK, so a cancelled dialog needs its own script; Execute then answers false.
  WhenModal<TfrmFlashObjectListSelect>([](TfrmFlashObjectListSelect* F) {
    EXPECT_EQ(F->lblDetail->text(), "Choose the label languages of the network");
    F->btnCancel->click();
  });
  EXPECT_FALSE(Form->Execute());
}

// Thing 1 is added, which leaves 0 and 2 available, so row 1 is now Thing 2 and the double click
// adds it. Add All brings Thing 0, making the selection 1, 2, 0; removing its first row leaves 2,
// 0.
TEST_F(ListSelect, MovesObjectsBothWaysAndTheListsFollow) {
  Fill(3, 0);
  EXPECT_TRUE(Run([this](TfrmFlashObjectListSelect* F) {
    ASSERT_EQ(F->lstAvailable->count(), 3);
    F->lstAvailable->setCurrentRow(1);
    F->btnAdd->click();
    EXPECT_EQ(Names(F->SelectedItems), (std::vector<std::string>{"Thing 1"}));
    EXPECT_EQ(F->lstSelected->count(), 1);
    EXPECT_EQ(F->lstAvailable->count(), 2);
    // A double click selects the row under it (the click before it is the
    // first half of a real double click).
    QListWidgetItem* last = F->lstAvailable->item(1);
    ASSERT_NE(last, nullptr);
    const QPoint at = F->lstAvailable->visualItemRect(last).center();
    QTest::mouseClick(F->lstAvailable->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(F->lstAvailable->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Names(F->SelectedItems), (std::vector<std::string>{"Thing 1", "Thing 2"}));
    F->btnAddAll->click();
    EXPECT_EQ(F->AvailableItems->Count(), 0);
    F->lstSelected->setCurrentRow(0);
    F->btnRemove->click();
    EXPECT_EQ(Names(F->AvailableItems), (std::vector<std::string>{"Thing 1"}));
    // An index outside the list, too high or negative, yields null rather than an error.
    EXPECT_EQ(F->GetFlashListBoxElement(F->lstSelected, 5), nullptr);
    EXPECT_EQ(F->GetFlashListBoxElement(F->lstSelected, -1), nullptr);
  }));
  EXPECT_EQ(Names(Form->SelectedItems), (std::vector<std::string>{"Thing 2", "Thing 0"}));
}

TEST_F(ListSelect, DefaultLimitsLeaveAddingOpenAndRemovingWhileAnythingIsSelected) {
  Run([](TfrmFlashObjectListSelect* F) {
    // With nothing in either list the add buttons are still open: without a maximum they do not
    // depend on what is available, whereas removing needs a selected object.
    EXPECT_EQ(Buttons(F), (std::vector<bool>{true, true, false, false}));
  });
  Fill(2, 0);
  Run([](TfrmFlashObjectListSelect* F) {
    // No row is chosen first, yet an object moves, since the remove buttons open afterwards.
    F->btnAdd->click();
    EXPECT_EQ(Buttons(F), (std::vector<bool>{true, true, true, true}));
    F->btnAddAll->click();
    EXPECT_EQ(Buttons(F), (std::vector<bool>{true, true, true, true}));
    F->btnRemoveAll->click();
    EXPECT_EQ(Buttons(F), (std::vector<bool>{true, true, false, false}));
  });
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST_F(ListSelect, TheMaximumDisablesAddingAndRefusesAForcedAdd) {
  Fill(3, 8);
  Form->MaximumSelected = 8;
  Run([this](TfrmFlashObjectListSelect* F) {
    EXPECT_FALSE(F->btnAdd->isEnabled());
    EXPECT_FALSE(F->btnAddAll->isEnabled());
    // The buttons are disabled at the limit, so the calls go to the dialog directly to reach the
    // refusal behind them.
    F->PerformSelectOne();
    F->PerformSelectAll();
    EXPECT_EQ(F->SelectedItems->Count(), 8);
    EXPECT_EQ(F->AvailableItems->Count(), 3);
  });
  // One message for each refused call: selecting all with three objects waiting complains once,
  // not three times.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Cannot select any more items.", "Cannot select any more items."}));
  EXPECT_EQ(dialogs.MessageBoxes()[0].Caption, SkerryProductName);

  // The caller's own error replaces the message.
  int errors = 0;
  Form->OnMaximumError = [&](QWidget* Sender) {
    EXPECT_EQ(Sender, Form.get());
    ++errors;
  };
  // The handler runs in place of the message, so the number of boxes stays at the two from the
  // first run.
  Run([](TfrmFlashObjectListSelect* F) { F->PerformSelectOne(); });
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
}

TEST_F(ListSelect, SelectAllStopsAtTheMaximumInListOrder) {
  Fill(5, 0);
  Form->MaximumSelected = 3;
  Run([](TfrmFlashObjectListSelect* F) {
    // Things 0, 1 and 2 fill the three places; the attempt to go on with Thing 3 gives the single
    // message and ends the move.
    F->btnAddAll->click();
    EXPECT_EQ(Buttons(F), (std::vector<bool>{false, false, true, true}));
  });
  EXPECT_EQ(Names(Form->SelectedItems), (std::vector<std::string>{"Thing 0", "Thing 1", "Thing 2"}));
  EXPECT_EQ(Names(Form->AvailableItems), (std::vector<std::string>{"Thing 3", "Thing 4"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Cannot select any more items."}));
}

TEST_F(ListSelect, TheMinimumKeepsTheLastObjects) {
  Fill(0, 3);
  Form->MinimumSelected = 1;
  int errors = 0;
  Run([&](TfrmFlashObjectListSelect* F) {
    // Objects leave from the front: Thing 0 and 1 go, and the minimum of one holds Thing 2. This
    // gives the first message and the forced single removal gives the second.
    F->btnRemoveAll->click();
    EXPECT_EQ(F->SelectedItems->Count(), 1);
    EXPECT_FALSE(F->btnRemove->isEnabled());
    EXPECT_FALSE(F->btnRemoveAll->isEnabled());
    F->PerformUnselectOne();
    // Set while the dialog is up and honoured at once, so the third refusal is counted here and
    // adds no message.
    F->OnMinimumError = [&](QWidget*) { ++errors; };
    F->PerformUnselectAll();
  });
  EXPECT_EQ(Names(Form->SelectedItems), (std::vector<std::string>{"Thing 2"}));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Cannot unselect any more items.", "Cannot unselect any more items."}));
  EXPECT_EQ(errors, 1);
}

TEST_F(ListSelect, AVetoedObjectStaysAndRemoveAllStillEnds) {
  Fill(0, 3);
  // The middle object, so Remove All has to get past it to reach Thing 2 and must still come to an
  // end with it left over.
  TListedThing* fixed = Things[1];
  std::vector<TCustomFlashObject*> asked;
  // Sets Allow only to refuse, so the removal of the other objects shows that it arrives as true.
  Form->OnCanUnselectItem = [&](QWidget*, TCustomFlashObject* Item, bool& Allow) {
    asked.push_back(Item);
    if (Item == fixed) Allow = false;
  };
  Run([&](TfrmFlashObjectListSelect* F) {
    // The veto answers for the current object only.
    QTest::mouseClick(F->lstSelected->viewport(), Qt::LeftButton, {},
                      F->lstSelected->visualItemRect(F->lstSelected->item(1)).center());
    EXPECT_EQ(F->GetFlashListBoxElement(F->lstSelected, F->lstSelected->currentRow()), fixed);
    EXPECT_FALSE(F->btnRemove->isEnabled());
    EXPECT_TRUE(F->btnRemoveAll->isEnabled());
    // A vetoed removal changes nothing and, unlike one refused by the minimum, shows no message.
    F->PerformUnselectOne();
    EXPECT_EQ(F->SelectedItems->Count(), 3);
    QTest::mouseClick(F->lstSelected->viewport(), Qt::LeftButton, {},
                      F->lstSelected->visualItemRect(F->lstSelected->item(0)).center());
    EXPECT_TRUE(F->btnRemove->isEnabled());
    F->btnRemoveAll->click();
  });
  EXPECT_EQ(Names(Form->SelectedItems), (std::vector<std::string>{"Thing 1"}));
  EXPECT_EQ(Form->AvailableItems->Count(), 2);
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
  // The handler may use its item without a null check, since it is not asked when there is no
  // object.
  for (TCustomFlashObject* item : asked) EXPECT_NE(item, nullptr);
}

TEST_F(ListSelect, ASelectVetoKeepsTheObjectAvailable) {
  Fill(3, 0);
  // Writes Allow both ways, unlike the unselect handler above; just Thing 0 is refused.
  Form->OnCanSelectItem = [&](QWidget*, TCustomFlashObject* Item, bool& Allow) { Allow = Item != Things[0]; };
  Run([](TfrmFlashObjectListSelect* F) {
    F->lstAvailable->setCurrentRow(0);
    // The row was set from code, so the button states are brought up to date explicitly before
    // they are read.
    F->RefreshButtonStates();
    EXPECT_FALSE(F->btnAdd->isEnabled());
    EXPECT_TRUE(F->btnAddAll->isEnabled());
    // Selecting by index asks the veto as well, so all three objects stay available.
    F->SelectIndex(0);
    EXPECT_EQ(F->AvailableItems->Count(), 3);
    F->btnAddAll->click();
  });
  EXPECT_EQ(Names(Form->AvailableItems), (std::vector<std::string>{"Thing 0"}));
  EXPECT_EQ(Names(Form->SelectedItems), (std::vector<std::string>{"Thing 1", "Thing 2"}));
}

TEST_F(ListSelect, SelectAllButtonsHideTogether) {
  Form->SetSelectAllVisible(false);
  // Visibility has to be read while the dialog is up: a child of a window that is not shown counts
  // as not visible whatever its own setting.
  Run([](TfrmFlashObjectListSelect* F) {
    EXPECT_FALSE(F->btnAddAll->isVisible());
    EXPECT_FALSE(F->btnRemoveAll->isVisible());
    EXPECT_TRUE(F->btnAdd->isVisible());
  });
  Form->SetSelectAllVisible(true);
  Run([](TfrmFlashObjectListSelect* F) {
    EXPECT_TRUE(F->btnAddAll->isVisible());
    EXPECT_TRUE(F->btnRemoveAll->isVisible());
  });
}

// ---------------------------------------------------------------------------
// White-box forms

TEST(WhiteBoxForms, OKAndCancelAnswerExecuteAndCloseQueriesCanHoldTheForm) {
  ProjectWorkApp();
  TfrmWhiteBoxForm form;
  EXPECT_EQ(form.windowTitle(), "Title");
  EXPECT_EQ(form.lblTitle->text(), "Title");
  EXPECT_EQ(form.btnOK->text(), "&OK");
  WhenModal<TfrmWhiteBoxForm>([](TfrmWhiteBoxForm* F) { F->btnOK->click(); });
  EXPECT_TRUE(form.Execute());
  WhenModal<TfrmWhiteBoxForm>([](TfrmWhiteBoxForm* F) { F->btnCancel->click(); });
  EXPECT_FALSE(form.Execute());

  int queries = 0;
  // The first query counts to 1 and refuses, the second counts to 2 and allows. The first OK
  // therefore leaves the form visible, and Execute returns only after the second.
  form.OnCloseQuery = [&](QWidget*, bool& CanClose) { CanClose = ++queries > 1; };
  WhenModal<TfrmWhiteBoxForm>([](TfrmWhiteBoxForm* F) {
    F->btnOK->click();
    EXPECT_TRUE(F->isVisible());
    F->btnOK->click();
  });
  EXPECT_TRUE(form.Execute());
  EXPECT_EQ(queries, 2);
}

TEST(WhiteBoxForms, TheLanguageTagExplorerHoldsItsControls) {
  ProjectWorkApp();
  TfrmLanguageTagQMXExplorer form;
  EXPECT_EQ(form.windowTitle(), "Language Tags");
  EXPECT_EQ(form.lblTitle->text(), "QMX Display");
  EXPECT_EQ(form.lblDescription->text(), "Navigate and change language tags.");
  EXPECT_EQ(form.lblContextHeader->text(), "Applications and Groups");
  EXPECT_EQ(form.lblContainerHeader->text(), "Tags");
  // The buttons are looked up by object name, so renaming one in the form breaks this table even
  // if its text stays the same.
  struct {
    const char* Name;
    const char* Text;
  } buttons[] = {{"btnContext1", "Edit Languages"}, {"btnContext2", "Set Default"}, {"btnGraphics", "Graphics..."},
                 {"btnOK", "&OK"},                  {"btnCancel", "Cancel"}};
  for (const auto& b : buttons) {
    auto* button = form.findChild<QPushButton*>(b.Name);
    ASSERT_NE(button, nullptr) << b.Name;
    EXPECT_EQ(button->text(), b.Text);
  }
  EXPECT_EQ(form.findChild<QGroupBox*>("grpFooterSave")->title(), "Save to");
  EXPECT_EQ(form.findChild<QCheckBox*>("chkFooterSaveDatabase")->text(), "Database");
  EXPECT_EQ(form.findChild<QCheckBox*>("chkFooterSaveNetwork")->text(), "Network");
  EXPECT_NE(form.findChild<QTreeWidget*>("trvContext"), nullptr);
  EXPECT_NE(form.findChild<QSplitter*>("Splitter1"), nullptr);
  // The panel has to be the scroll area's own widget; a panel merely placed inside it would not
  // scroll with the area.
  auto* scroll = form.findChild<QScrollArea*>("sclContainer");
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->widget(), form.findChild<QWidget*>("pnlContainer"));
}
