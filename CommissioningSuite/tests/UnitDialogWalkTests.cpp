// Unit dialogs as an installer meets them in the running program: opened
// from the units list by double-click or Enter while the main window runs
// its own loop, worked with clicks and keys as the window system delivers
// them, saved to the database and the bus, and left by File > Exit.
#include <gtest/gtest.h>

#include <thread>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QMenuBar>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QRadioButton>
#include <QValidator>
#include <QButtonGroup>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <set>
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <regex>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "ProgressWatcherSupport.h"
#include "RowClickSupport.h"
#include "UnitDialogPageWalk.h"
#include "MarloCommunicator.h"
#include "QVA_Log.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_TfrmGetSerial.h"
#include "QVA_TfrmSelectUnitNew.h"
#include "QVA_TExplorerManager.h"
#include "TCommonEdit.h"
#include "QVA_TfrmSkerryPreferences.h"
#include "TFlashEdit.h"
#include "TFlashComboBox.h"
#include "TTrackBarEx.h"

using namespace std::chrono_literals;

namespace {

class UnitDialogWalk : public TMainWindowSiteTest {
protected:
  QTreeWidget* Tree() { return director->MainForm()->TreeView1; }
  QTreeWidget* List() { return director->MainForm()->lsvMain; }

  // The units node of one of HOME's networks, clicked as a user selects it.
  bool ShowUnits(int NetworkNumber = 254) {
    TnmUnits* units = ClickUnitsNode(NetworkNumber);
    Network = units ? units->GetNetwork() : nullptr;
    return Network != nullptr;
  }

  TKELVOUnit* Unit(int Address) { return Network->Units->UnitByAddress(Address); }
  // Found among the open dialogs, not through the network: a site read
  // again once a dialog has gone frees the network it was opened on.
  TddKelvoUnit* DialogOf(int Address) {
    for (TDialogDirector* d : amgSkerry()->Directors) {
      auto* dialog = dynamic_cast<TddKelvoUnit*>(d);
      auto* unit = dialog ? dynamic_cast<TKELVOUnit*>(dialog->FoundationObject) : nullptr;
      if (unit && unit->GetAddressAsInteger() == Address) return dialog;
    }
    return nullptr;
  }

  // The dialog of the unit at Address, its row double-clicked, or chosen
  // with a click and entered with Enter; shown in advanced mode on its
  // identification page.
  TfSkerryBaseGUI* OpenUnit(int Address, bool WithEnter = false) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return nullptr;
    const QPoint at = RowClickPoint(List(), row);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    if (WithEnter)
      QTest::keyClick(List(), Qt::Key_Return);
    else
      QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    TfSkerryBaseGUI* form = ShownDialogForm([&] { return DialogOf(Address); });
    if (!form) return nullptr;
    if (!form->GetAdvanced() && form->btnAdvanced->isVisible()) UserClick(form->btnAdvanced);
    form->pcMain->setCurrentWidget(form->tsUnitIdentification);
    QApplication::processEvents();
    return form;
  }

  // A click and keys as the window system delivers them: a window that a
  // modal window blocks never receives them.
  static void UserClick(QWidget* W) {
    QWidget* top = W->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, W->mapTo(top, W->rect().center()));
    QApplication::processEvents();
  }
  static void UserReplaceText(QWidget* W, const std::string& Text) {
    UserClick(W);
    QWindow* window = W->window()->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (char c : Text) QTest::keyClick(window, c);
    QApplication::processEvents();
  }

  // A click at a point of W, as the window system delivers it.
  static void UserClickAt(QWidget* W, QPoint At) {
    QWidget* top = W->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, W->mapTo(top, At));
    QApplication::processEvents();
  }
  // Entry chosen from Menu of the main window's menu bar with the mouse.
  static void UserChooseFromMenu(TfrmSkerryMain* Form, QMenu* Menu, QAction* Entry) {
    UserClickAt(Form->MenuToolbar, Form->MenuToolbar->actionGeometry(Menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu, 2000));
    UserClickAt(Menu, Menu->actionGeometry(Entry).center());
  }
  // Each page of the dialog shown by a click on its tab; the pages shown.
  static int ShowEveryPage(TfSkerryBaseGUI* Form) {
    auto* tabs = Form->pcMain->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tabs) return 0;
    int shown = 0;
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
      // A tab scrolled out of the bar is reached with the bar's arrow keys.
      for (int k = 0; k < tabs->count() && !tabs->rect().contains(tabs->tabRect(i).center()) &&
                      tabs->currentIndex() < i;
           ++k)
        QTest::keyClick(tabs, Qt::Key_Right);
      if (tabs->rect().contains(tabs->tabRect(i).center())) UserClickAt(tabs, tabs->tabRect(i).center());
      shown += Form->pcMain->currentIndex() == i;
    }
    return shown;
  }

  // The unit's name typed into its dialog.
  static void TypeUnitName(TfSkerryBaseGUI* Form, const std::string& Name) {
    UserReplaceText(Form->IdentificationForm->edtUnitName, Name);
  }

  // OK, and the save form's OK with the places it offers.
  void PressOK(TfSkerryBaseGUI* Form) {
    WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
    UserClick(Form->btnOk);
    QApplication::processEvents();
  }

  std::vector<int> Messages() const {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  // The messages the user was shown, with their texts.
  std::string Told() const {
    std::string text;
    for (const auto& r : dialogs.ErrorDialogs()) text += std::to_string(r.Number) + ": " + r.Text + "\n";
    return text;
  }
  std::string Boxes() const {
    std::string text;
    for (const auto& b : dialogs.MessageBoxes()) text += b.Text + "\n";
    return text;
  }

  QTreeWidgetItem* NetworkNode() {
    QTreeWidgetItem* site = Tree()->topLevelItemCount() ? Tree()->topLevelItem(0) : nullptr;
    return Child(Child(site, "Project - HOME"), "Network (254)");
  }
  // The captions of the node's popup as a click on the node leaves it.
  QStringList PopupOf(QTreeWidgetItem* Node) {
    QStringList captions;
    if (!Node) return captions;
    ClickNode(Tree(), Node);
    QApplication::processEvents();
    for (QAction* a : Explorer()->TreePopup->actions())
      if (a->isVisible() && !a->isSeparator()) captions << a->text();
    return captions;
  }
  TMarloCommunicator* SiteCommunicator() {
    QTreeWidgetItem* site = Tree()->topLevelItemCount() ? Tree()->topLevelItem(0) : nullptr;
    auto* manager = dynamic_cast<TnmInstallation*>(Manager(site));
    return manager ? manager->Communicator() : nullptr;
  }
  void LoseServer(bool Lost) {
    for (marlosim::PortKind k : {marlosim::PortKind::Tls, marlosim::PortKind::Plain, marlosim::PortKind::Events,
                                 marlosim::PortKind::Levels, marlosim::PortKind::Config}) {
      sim->RefuseConnections(k, Lost);
      if (Lost) sim->CloseConnections(k);
    }
  }

  TKelvoNetwork* Network = nullptr;
};

// A unit dialog opened from the list, by double-click or by Enter, lies
// above the main window and takes the user's clicks and keys.
TEST_F(UnitDialogWalk, ADialogOpenedFromTheListTakesClicksAndKeysAboveTheMainWindow) {
  StartSampleServer("127.0.30.1");
  struct TCase {
    int Address;
    bool WithEnter;
  } cases[] = {{12, false}, {20, true}};
  RunWindow("127.0.30.1", [&](TfrmSkerryMain* Form) {
    ASSERT_TRUE(ShowUnits());
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.WithEnter ? "Enter" : "double-click");
      TfSkerryBaseGUI* unitForm = OpenUnit(c.Address, c.WithEnter);
      ASSERT_NE(unitForm, nullptr);
      ASSERT_NE(unitForm->windowHandle(), nullptr);
      EXPECT_EQ(unitForm->windowHandle()->transientParent(), Form->windowHandle());
      EXPECT_TRUE(unitForm->GetAdvanced());
      TypeUnitName(unitForm, "TYPED");
      EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text(), "TYPED");
      UserClick(unitForm->btnCancel);
      EXPECT_TRUE(WaitUntil([&] { return DialogOf(c.Address) == nullptr; }));
    }
  });
}

// The items of a chooser as the user sees them, its list opened with a
// click on its arrow and closed with Escape.
static QStringList ChooserItems(QComboBox* Combo) {
  QTest::mouseClick(Combo->window()->windowHandle(), Qt::LeftButton, {},
                    Combo->mapTo(Combo->window(), QPoint(Combo->width() - 6, Combo->height() / 2)));
  QApplication::processEvents();
  QStringList items;
  for (int i = 0; i < Combo->count(); ++i) items << Combo->itemText(i);
  if (Combo->view()->isVisible()) QTest::keyClick(Combo->view(), Qt::Key_Escape);
  QApplication::processEvents();
  items.sort();
  return items;
}

// The group choosers of a unit's dialog list the groups the installation
// holds. The sample's key unit 12 names group 0 as its area and as its
// scenes' trigger group, groups neither application has: each chooser shows
// it as missing, selected, among the groups the installation holds, and OK
// with no edit to them writes the same group numbers back.
TEST_F(UnitDialogWalk, GroupChoosersListTheInstallationsGroupsAndShowAMissingOneAsMissing) {
  StartSampleServer("127.0.61.1");
  RunWindow("127.0.61.1", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    TfSkerryBaseGUI* form = OpenUnit(12);
    ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
    auto* area = form->findChild<TFlashComboBox*>("cmbArea");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isVisible());
    EXPECT_EQ(area->currentText().toStdString(), "Group 0 (missing)");
    EXPECT_EQ(ChooserItems(area),
              QStringList({"<Unused>", "Group 0 (missing)", "Hall", "Kitchen", "Lounge"}));
    EXPECT_EQ(area->currentText().toStdString(), "Group 0 (missing)");
    EXPECT_EQ(area->currentIndex(), area->findText("Group 0 (missing)"));

    // The scenes' trigger group, on the Scenes page clicked as a user does.
    auto* trigger = form->findChild<TFlashComboBox*>("cmbControlGroup");
    ASSERT_NE(trigger, nullptr);
    auto* tabs = form->pcMain->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count() && !trigger->isVisible(); ++i)
      if (tabs->tabText(i).remove('&') == "Scenes") UserClickAt(tabs, tabs->tabRect(i).center());
    ASSERT_TRUE(trigger->isVisible());
    EXPECT_EQ(trigger->currentText().toStdString(), "Group 0 (missing)");
    EXPECT_EQ(ChooserItems(trigger), QStringList({"<Unused>", "Group 0 (missing)", "Scenes"}));
    EXPECT_EQ(trigger->currentIndex(), trigger->findText("Group 0 (missing)"));

    // A name typed on the identification page, clicked back to, so that OK
    // saves the unit; the group choosers untouched.
    UserClickAt(tabs, tabs->tabRect(form->pcMain->indexOf(form->tsUnitIdentification)).center());
    ASSERT_TRUE(form->IdentificationForm->edtUnitName->isVisible());
    sim->ClearReceivedLines();
    TypeUnitName(form, "KITCHEN2");
    PressOK(form);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; }));
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), "KITCHEN2") << Joined(sim->ReceivedCommands());
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "AreaGroupAddress"), "0");
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "ControlAppGroupAddress"), "0");
    EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "AreaGroupAddress"), "0");
    EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "ControlAppGroupAddress"), "0");
  });
}

// File > Exit with a unit dialog open asks the dialog to close: No keeps
// both windows, Yes closes the dialog, ends its session and the program.
TEST_F(UnitDialogWalk, FileExitAsksAnOpenDialogToCloseAndLeavesOnlyOnYes) {
  StartSampleServer("127.0.30.2");
  bool closedOnYes = false;
  const bool open = RunWindow("127.0.30.2", [&](TfrmSkerryMain* Form) {
    ASSERT_TRUE(ShowUnits());
    TfSkerryBaseGUI* unitForm = OpenUnit(12);
    ASSERT_NE(unitForm, nullptr);
    QPointer<QDialog> kept = unitForm;
    TypeUnitName(unitForm, "UNSAVED");

    dialogs.AnswerNext(mbNo);
    Form->FExit->trigger();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_NE(dialogs.MessageBoxes()[0].Text.find("KITCHEN"), std::string::npos) << Boxes();
    EXPECT_TRUE(Form->isVisible());
    ASSERT_TRUE(kept && kept->isVisible());
    EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text(), "UNSAVED");

    sim->ClearReceivedLines();
    dialogs.AnswerNext(mbYes);
    Form->FExit->trigger();
    closedOnYes = WaitUntil([&] { return !Form->isVisible(); });
    EXPECT_TRUE(!kept || !kept->isVisible());
  });
  EXPECT_TRUE(closedOnYes);
  EXPECT_FALSE(open);
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^pp unlock "), 0) << Joined(sim->ReceivedCommands());
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitName"), "KITCHEN");
}

// File > Exit chosen from the menu with the mouse, with a key input unit's
// dialog or a wireless input unit's dialog open on every page: the dialog
// is closed and its session ended, and the program's end frees the dialog's
// pages before the units they watch.
TEST_F(UnitDialogWalk, FileExitFromTheMenuWithAnInputUnitDialogOpenEndsTheProgramCleanly) {
  struct TCase {
    const char* Name;
    const char* Address;
    int NetworkNumber, UnitAddress;
  } cases[] = {{"key input unit", "127.0.51.1", 250, 10}, {"wireless input unit", "127.0.51.2", 252, 10}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartSampleServer(c.Address);
    bool closed = false;
    int pages = 0;
    const bool open = RunWindow(c.Address, [&](TfrmSkerryMain* Form) {
      ASSERT_TRUE(ShowUnits(c.NetworkNumber));
      TfSkerryBaseGUI* unitForm = OpenUnit(c.UnitAddress);
      ASSERT_NE(unitForm, nullptr) << ::testing::PrintToString(Messages());
      QPointer<QDialog> kept = unitForm;
      pages = ShowEveryPage(unitForm);
      sim->ClearReceivedLines();
      dialogs.AnswerNext(mbYes);
      UserChooseFromMenu(Form, Form->mnuFile, Form->FExit);
      closed = WaitUntil([&] { return !Form->isVisible(); });
      EXPECT_TRUE(!kept || !kept->isVisible());
    });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(open);
    EXPECT_GT(pages, 1);
    EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^pp unlock "), 0) << Joined(sim->ReceivedCommands());
    // The program's end, in the program's order: the manager frees the
    // dialogs left, then the main window's director, then the sites.
    UnitTypeFactory().SetWorkSpace(nullptr);
    amgSkerry()->MainDirector.reset(director.release());
    qva.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TMainThread::Instance().ProcessMessages();
    EXPECT_EQ(amgSkerry(), nullptr);
    sim->Stop();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
  }
}

// A dialog left by Escape is opened again by double-click the moment it is
// gone, before the form it left behind is freed: the new opening loads,
// takes the user's edit and saves it.
TEST_F(UnitDialogWalk, ADialogLeftByEscapeOpensAgainAtOnceAndSaves) {
  StartSampleServer("127.0.51.3");
  RunWindow("127.0.51.3", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits(250));
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      TfSkerryBaseGUI* unitForm = OpenUnit(10);
      ASSERT_NE(unitForm, nullptr) << ::testing::PrintToString(Messages());
      QTest::keyClick(unitForm->windowHandle(), Qt::Key_Escape);
      ASSERT_TRUE(WaitUntil([&] { return DialogOf(10) == nullptr; }));
    }
    TfSkerryBaseGUI* again = OpenUnit(10);
    ASSERT_NE(again, nullptr) << ::testing::PrintToString(Messages());
    TypeUnitName(again, "AGAIN");
    PressOK(again);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(10) == nullptr; }));
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(sim->DbUnitParameter("HOME", 250, 10, "UnitName"), "AGAIN") << Joined(sim->ReceivedCommands());
    EXPECT_EQ(sim->UnitParameter("HOME", 250, 10, "UnitName"), "AGAIN");
  });
}

// Every unit of the sample installation that has a dialog saves a new
// name to the database and, when it is on the bus, to the unit; reopened,
// the dialog shows it.
TEST_F(UnitDialogWalk, EveryUnitOfTheSampleSavesAndReopensWithTheEdit) {
  StartSampleServer("127.0.30.3");
  struct TCase {
    int Address;
    bool OnTheBus;
  } cases[] = {{12, true}, {20, true}, {30, false}};
  RunWindow("127.0.30.3", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    for (const TCase& c : cases) {
      SCOPED_TRACE("unit " + std::to_string(c.Address));
      const std::string name = "ED" + std::to_string(c.Address);
      TfSkerryBaseGUI* unitForm = OpenUnit(c.Address);
      ASSERT_NE(unitForm, nullptr);
      TypeUnitName(unitForm, name);
      PressOK(unitForm);
      EXPECT_TRUE(WaitUntil([&] { return DialogOf(c.Address) == nullptr; }));
      EXPECT_TRUE(Messages().empty()) << Messages().front();
      EXPECT_TRUE(dialogs.MessageBoxes().empty()) << Boxes();
      EXPECT_EQ(sim->DbUnitParameter("HOME", 254, c.Address, "UnitName"), name) << Joined(sim->ReceivedCommands());
      if (c.OnTheBus) {
        EXPECT_EQ(sim->UnitParameter("HOME", 254, c.Address, "UnitName"), name);
      }
      TfSkerryBaseGUI* reopened = OpenUnit(c.Address);
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(reopened->IdentificationForm->edtUnitName->text().toStdString(), name);
      UserClick(reopened->btnCancel);
      EXPECT_TRUE(WaitUntil([&] { return DialogOf(c.Address) == nullptr; }));
    }
  });
}

// A save that fails on one side keeps the dialog open with the user's
// edits, says in one box, in the server's words, what was not saved and
// what was (a refused database stops the save before the unit); the same
// OK then saves once the server takes it, and closes the dialog.
TEST_F(UnitDialogWalk, AFailedSaveKeepsTheDialogWithItsEditsAndSaysWhatWasSaved) {
  StartSampleServer("127.0.30.4");
  struct TCase {
    const char* Name;
    std::string Refused, Reply;  // the command the server refuses once, and how
    std::string Saved, NotSaved;
  } cases[] = {
      {"the unit", "^pp save TheLockSession_Net", "[{id}] 408 Operation failed: Unit save failed",
       "Saved to the Database.", "Not saved to the Physical Unit: 408 Operation failed: Unit save failed"},
      {"the database", "^pp set TheLockSession_Db\\S+ UnitName ", "[{id}] 460 No such parameter UnitName",
       "Not saved to the Physical Unit: the save stopped when the Database refused it",
       "Not saved to the Database: Parameter UnitName: 460 No such parameter UnitName"},
  };
  RunWindow("127.0.30.4", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    int n = 0;
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const std::string name = "EDIT" + std::to_string(++n);
      TfSkerryBaseGUI* unitForm = OpenUnit(12);
      ASSERT_NE(unitForm, nullptr);
      QPointer<QDialog> kept = unitForm;
      TypeUnitName(unitForm, name);
      const size_t boxes = dialogs.MessageBoxes().size();
      const size_t messages = Messages().size();
      const int hook = sim->OverrideReply(c.Refused, {c.Reply}, 1);
      PressOK(unitForm);
      sim->RemoveHook(hook);
      ASSERT_TRUE(kept && kept->isVisible());
      EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text().toStdString(), name);
      // One box says it all: no numbered message before it.
      EXPECT_EQ(Messages().size(), messages) << ::testing::PrintToString(Messages());
      ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1);
      const std::string summary = dialogs.MessageBoxes().back().Text;
      EXPECT_NE(summary.find(c.Saved), std::string::npos) << summary;
      EXPECT_NE(summary.find(c.NotSaved), std::string::npos) << summary;

      PressOK(unitForm);
      EXPECT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; }));
      EXPECT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << Boxes();
      EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), name);
      EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitName"), name);
    }
  });
}

// OK saves as one long action: the window keeps processing events, the
// progress names the unit and the side being written, a second OK cannot
// start another save, and Cancel (by its button or Escape) during the
// database side lets that side finish and sends nothing to the unit. The
// dialog keeps the edit and says what was saved; the same OK saves the rest.
TEST_F(UnitDialogWalk, CancelDuringASaveFinishesTheDatabaseSideAndSendsNothingToTheUnit) {
  StartSampleServer("127.0.37.1");
  RunWindow("127.0.37.1", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    const std::string unitText = Unit(12)->GetUnitType() + " at 12";
    for (bool byEscape : {false, true}) {
      SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
      const std::string name = byEscape ? "BYESC" : "BYCANCEL";
      TfSkerryBaseGUI* unitForm = OpenUnit(12);
      ASSERT_NE(unitForm, nullptr);
      QPointer<QDialog> kept = unitForm;
      TypeUnitName(unitForm, name);
      sim->ClearReceivedLines();
      const size_t boxes = dialogs.MessageBoxes().size();
      const size_t messages = Messages().size();
      // The database side's save is slow enough to act during it.
      const int hook = sim->DelayReply("^pp save TheLockSession_Db", std::chrono::milliseconds(400), 1);
      size_t commandsAtCancel = 0;
      TProgressWatcher user([&](TfrmProgressBar* Progress, const std::string&) {
        if (commandsAtCancel || IndexOf(sim->ReceivedCommands(), "^pp save TheLockSession_Db") < 0) return;
        // A second OK as the window system delivers it: held by the progress.
        UserClick(unitForm->btnOk);
        commandsAtCancel = sim->ReceivedCommands().size();
        if (byEscape)
          QTest::keyClick(Progress, Qt::Key_Escape);
        else
          QTest::mouseClick(Progress->btnCancel, Qt::LeftButton);
      });
      PressOK(unitForm);
      user.Stop();
      sim->RemoveHook(hook);
      ASSERT_GT(commandsAtCancel, 0u) << Joined(user.Shown);
      // Events kept flowing while the save ran.
      EXPECT_GE(user.Polls, 10);
      EXPECT_TRUE(user.Saw(unitText + ": Saving to the database")) << Joined(user.Shown);
      ASSERT_TRUE(kept && kept->isVisible());
      EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text().toStdString(), name);
      EXPECT_EQ(Messages().size(), messages);
      ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << Boxes();
      const std::string summary = dialogs.MessageBoxes().back().Text;
      EXPECT_NE(summary.find("Saved to the Database."), std::string::npos) << summary;
      EXPECT_NE(summary.find("Not saved to the Physical Unit: the save was cancelled"), std::string::npos) << summary;
      EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), name);
      EXPECT_NE(sim->UnitParameter("HOME", 254, 12, "UnitName"), name);
      // One save of the database side, and nothing sent to the unit.
      const std::vector<std::string> all = sim->ReceivedCommands();
      EXPECT_EQ(std::count_if(all.begin(), all.end(),
                              [](const std::string& c) { return c.rfind("pp save TheLockSession_Db", 0) == 0; }),
                1)
          << Joined(all);
      for (size_t i = commandsAtCancel; i < all.size(); ++i)
        EXPECT_FALSE(std::regex_search(all[i], std::regex("_Net254|p/254/12|^pp (set|save) "))) << all[i];
      for (const marlosim::Session& session : sim->Sessions())
        EXPECT_EQ(session.Name.find("_Net254"), std::string::npos) << session.Name;

      PressOK(unitForm);
      EXPECT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; }));
      EXPECT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << Boxes();
      EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitName"), name);
    }
  });
}

// The units list draws the colour tags of its cells: "Unused" in grey,
// never the tag's own text in black.
TEST_F(UnitDialogWalk, ColourTagsInTheUnitsListAreDrawnNotShown) {
  StartSampleServer("127.0.30.5");
  RunWindow("127.0.30.5", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    QTreeWidgetItem* row = UnitRow(List(), 12);
    ASSERT_NE(row, nullptr);
    int tagged = -1;
    for (int c = 0; c < List()->columnCount() && tagged < 0; ++c)
      if (row->text(c).contains("<FONT", Qt::CaseInsensitive)) tagged = c;
    ASSERT_GE(tagged, 0) << "no cell of the row carries a colour tag";
    List()->setColumnWidth(tagged, 200);
    List()->scrollToItem(row);
    List()->horizontalScrollBar()->setValue(List()->header()->sectionPosition(tagged));
    QApplication::processEvents();
    const QRect rowArea = List()->visualItemRect(row);
    const QRect cell(List()->header()->sectionViewportPosition(tagged) + 2, rowArea.top() + 2,
                     List()->header()->sectionSize(tagged) - 4, rowArea.height() - 4);
    const QImage image = List()->viewport()->grab().toImage();
    int darkest = 255, drawn = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const int grey = qGray(image.pixel(x, y));
        darkest = std::min(darkest, grey);
        drawn += grey < 250;
      }
    EXPECT_GT(drawn, 0) << "nothing drawn in the cell";
    EXPECT_GT(darkest, 120) << "the cell holds dark text: " << row->text(tagged).toStdString();
  });
}

// A server lost and back: File > Connect to Local Project Repository reads
// again what the tree shows, and the network's popup, its units list and a
// unit's dialog work as before the loss.
TEST_F(UnitDialogWalk, AReconnectReadsTheSiteAgainAndEveryNodeWorksAsBefore) {
  StartSampleServer("127.0.30.6");
  RunWindow("127.0.30.6", [&](TfrmSkerryMain* Form) {
    ASSERT_TRUE(ShowUnits());
    const int unitsBefore = List()->topLevelItemCount();
    ASSERT_GT(unitsBefore, 0);
    const QStringList popupBefore = PopupOf(NetworkNode());
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());

    LoseServer(true);
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    LoseServer(false);
    Form->tlbLoadLocalMarlo->trigger();
    ASSERT_TRUE(WaitUntil([&] { return communicator->GetConnected(); }));

    ASSERT_TRUE(ShowUnits());
    EXPECT_EQ(List()->topLevelItemCount(), unitsBefore);
    EXPECT_EQ(PopupOf(NetworkNode()).join(" | ").toStdString(), popupBefore.join(" | ").toStdString());
    ASSERT_TRUE(ShowUnits());
    TfSkerryBaseGUI* unitForm = OpenUnit(12);
    ASSERT_NE(unitForm, nullptr);
    UserClick(unitForm->btnCancel);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; }));
  });
}

// A server lost under an open unit dialog: the user is told and the dialog
// keeps the edit. OK while the server is away sends nothing, says why and
// leaves the dialog open with the edit; once the server is back the same OK
// connects the site again and saves the edit to the database and the unit.
TEST_F(UnitDialogWalk, AnEditMadeBeforeAServerLossIsSavedByOKOnceTheServerIsBack) {
  StartSampleServer("127.0.35.129");
  RunWindow("127.0.35.129", [&](TfrmSkerryMain* Form) {
    ASSERT_TRUE(ShowUnits());
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());
    TfSkerryBaseGUI* unitForm = OpenUnit(12);
    ASSERT_NE(unitForm, nullptr);
    QPointer<QDialog> kept = unitForm;
    TypeUnitName(unitForm, "REGAINED");

    LoseServer(true);
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    const std::vector<int> shown = Messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 3029), 1) << ::testing::PrintToString(shown);
    ASSERT_TRUE(kept && kept->isVisible());

    const size_t boxes = dialogs.MessageBoxes().size();
    PressOK(unitForm);
    ASSERT_TRUE(kept && kept->isVisible());
    EXPECT_TRUE(unitForm->isEnabled());
    EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text().toStdString(), "REGAINED");
    ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << Boxes();
    const std::string said = dialogs.MessageBoxes().back().Text;
    EXPECT_NE(said.find("server is lost, so nothing was saved"), std::string::npos) << said;
    EXPECT_NE(said.find("once the server is back"), std::string::npos) << said;
    EXPECT_FALSE(communicator->GetConnected());
    EXPECT_NE(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), "REGAINED");

    LoseServer(false);
    sim->ClearReceivedLines();
    PressOK(unitForm);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; }));
    EXPECT_TRUE(communicator->GetConnected());
    EXPECT_TRUE(Form->pnlDetail->isEnabled());
    const auto commands = sim->ReceivedCommands();
    EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                           [](const std::string& c) { return c.rfind("pp set ", 0) == 0 && c.find("UnitName REGAINED") != std::string::npos; }),
              commands.end())
        << Joined(commands);
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), "REGAINED");
    EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitName"), "REGAINED");
    EXPECT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << Boxes();
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
  });
}

// The server restarts under an open unit dialog, whose OK connects the site
// again and saves: once the dialog has gone the main window follows the new
// connection by itself, with no Connect: the site is read again and the
// units list the user was on shows its rows, as the new server holds them.
TEST_F(UnitDialogWalk, AfterASaveConnectedTheSiteAgainTheMainWindowReadsItAgain) {
  StartSampleServer("127.0.117.80");
  RunWindow("127.0.117.80", [&](TfrmSkerryMain* Form) {
    ASSERT_TRUE(ShowUnits());
    const int unitsBefore = List()->topLevelItemCount();
    ASSERT_GT(unitsBefore, 0);
    TMarloCommunicator* communicator = SiteCommunicator();
    TfSkerryBaseGUI* unitForm = OpenUnit(12);
    ASSERT_NE(unitForm, nullptr);
    TypeUnitName(unitForm, "FOLLOWED");
    sim->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    StartSampleServer("127.0.117.80");
    const size_t messages = Messages().size();
    const size_t boxes = dialogs.MessageBoxes().size();
    PressOK(unitForm);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; })) << Boxes();
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), "FOLLOWED");

    const auto listed = [&] {
      const QTreeWidgetItem* selected = Tree()->currentItem();
      if (!selected || !selected->text(0).startsWith("Units (") || !selected->parent() ||
          !selected->parent()->text(0).startsWith("Network (254)") || List()->topLevelItemCount() != unitsBefore)
        return false;
      for (int i = 0; i < List()->topLevelItemCount(); ++i)
        for (int c = 0; c < List()->columnCount(); ++c)
          if (List()->topLevelItem(i)->text(c) == "FOLLOWED") return true;
      return false;
    };
    EXPECT_TRUE(WaitUntil([&] { return IndexOf(sim->ReceivedCommands(), "^project dir") >= 0 && listed(); }, 10s))
        << (Tree()->currentItem() ? Tree()->currentItem()->text(0).toStdString() : std::string("nothing selected"))
        << "\n" << Joined(sim->ReceivedCommands());
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0).toStdString(), "Kelvo Projects");
    EXPECT_TRUE(Form->pnlDetail->isEnabled());
    const std::vector<int> after = Messages();
    EXPECT_EQ(after.size(), messages) << ::testing::PrintToString(after);
    EXPECT_EQ(dialogs.MessageBoxes().size(), boxes) << Boxes();
  });
}

// The project list read at start is cut short, by a line the program
// refuses or by the server closing the connection: the connection made
// again reads the list again, so the site shows its projects and works.
TEST_F(UnitDialogWalk, AProjectListCutAtStartIsReadAgainOverTheConnectionMadeAgain) {
  struct TCase {
    const char* Address;
    bool Closing;
  } cases[] = {{"127.0.117.81", false}, {"127.0.117.82", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Closing ? "closed" : "refused line");
    StartSampleServer(c.Address);
    std::thread closer;
    if (c.Closing) {
      sim->DropReply("^project dir", 1);
      closer = std::thread([this] {
        if (!sim->WaitForLine("project dir", 20s)) return;
        sim->CloseConnections(marlosim::PortKind::Tls);
        sim->CloseConnections(marlosim::PortKind::Plain);
      });
    } else {
      sim->OverrideReply("^project dir", {"[x] 300 HOME"}, 1);
    }
    RunWindow(c.Address, [&](TfrmSkerryMain*) {
      ASSERT_GT(Tree()->topLevelItemCount(), 0);
      EXPECT_TRUE(WaitUntil([&] { return Child(Tree()->topLevelItem(0), "Project - HOME") != nullptr; }, 10s))
          << Joined(sim->ReceivedCommands()) << Told() << Boxes();
      EXPECT_EQ(Tree()->topLevelItem(0)->text(0).toStdString(), "Kelvo Projects");
      EXPECT_TRUE(ShowUnits());
    });
    if (closer.joinable()) closer.join();
  }
}

// The units list the dialog was opened from, after a server lost under the
// dialog and a save that connected the site again: its rows, the groups of
// each with them, are back at once, not at the list's next refresh.
TEST_F(UnitDialogWalk, AfterASaveThatConnectsAgainTheUnitsListShowsItsRowsAndGroupsAtOnce) {
  StartSampleServer("127.0.122.30");
  RunWindow("127.0.122.30", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    auto rows = [&] {
      std::vector<std::string> shown;
      for (int i = 0; i < List()->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < List()->columnCount(); ++c) cells << List()->topLevelItem(i)->text(c);
        shown.push_back(cells.join(" | ").toStdString());
      }
      return shown;
    };
    const std::vector<std::string> before = rows();
    ASSERT_GT(before.size(), 1u);
    QTreeWidgetItem* dimmer = UnitRow(List(), 20);
    ASSERT_NE(dimmer, nullptr);
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());
    TfSkerryBaseGUI* unitForm = OpenUnit(12);
    ASSERT_NE(unitForm, nullptr);
    TypeUnitName(unitForm, "RETURNED");

    LoseServer(true);
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    LoseServer(false);
    PressOK(unitForm);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; })) << Boxes();
    ASSERT_TRUE(communicator->GetConnected());

    std::vector<std::string> expected = before;
    for (std::string& row : expected)
      if (const size_t at = row.find("KITCHEN"); at != std::string::npos) row.replace(at, 7, "RETURNED");
    EXPECT_TRUE(WaitUntil([&] { return rows() == expected; }, std::chrono::seconds(10)))
        << "before:\n" << Joined(before) << "\nnow:\n" << Joined(rows());
  });
}

// The server restarts under an open unit dialog and holds none of its
// sessions any more: OK connects the site again, opens the dialog's
// sessions anew and saves the edit to both sides; nothing is written into
// a session that is gone.
TEST_F(UnitDialogWalk, AfterAServerRestartOKOpensTheDialogsSessionsAnewAndSaves) {
  StartSampleServer("127.0.46.2");
  RunWindow("127.0.46.2", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());
    TfSkerryBaseGUI* unitForm = OpenUnit(12);
    ASSERT_NE(unitForm, nullptr);
    TypeUnitName(unitForm, "RESTART");
    ASSERT_FALSE(sim->Sessions().empty());

    sim->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    StartSampleServer("127.0.46.2");
    const size_t boxes = dialogs.MessageBoxes().size();
    PressOK(unitForm);

    EXPECT_TRUE(WaitUntil([&] { return DialogOf(12) == nullptr; })) << Boxes();
    EXPECT_EQ(dialogs.MessageBoxes().size(), boxes) << Boxes();
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 12, "UnitName"), "RESTART");
    EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitName"), "RESTART");
    const auto commands = sim->ReceivedCommands();
    for (const char* side : {"TheLockSession_Db", "TheLockSession_Net"}) {
      SCOPED_TRACE(side);
      const int start = IndexOf(commands, std::string("^pp start ") + side);
      const int set = IndexOf(commands, std::string("^pp set ") + side);
      ASSERT_GE(start, 0) << Joined(commands);
      EXPECT_LT(start, set) << Joined(commands);
    }
  });
}

// The server goes away in the middle of a save, while the "pp save" of one
// side waits for its answer: the user meets one box that says what was saved,
// what was not and that the server was lost, not a message of the site and
// one of each side before it, nor one of the project's save after it.
TEST_F(UnitDialogWalk, AServerLostDuringASaveIsToldInTheSavesOneBox) {
  struct TCase {
    const char* Address;
    std::string Session, Database, Unit;
  } cases[] = {
      {"127.0.46.3", "TheLockSession_Db", "Not saved to the Database", "Not saved to the Physical Unit"},
      {"127.0.117.60", "TheLockSession_Net", "Saved to the Database.",
       "Not saved to the Physical Unit: the connection to the server was lost before the server confirmed it"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Session);
    StartSampleServer(c.Address);
    RunWindow(c.Address, [&](TfrmSkerryMain*) {
      ASSERT_TRUE(ShowUnits());
      TMarloCommunicator* communicator = SiteCommunicator();
      TfSkerryBaseGUI* unitForm = OpenUnit(12);
      ASSERT_NE(unitForm, nullptr);
      QPointer<QDialog> kept = unitForm;
      TypeUnitName(unitForm, "GONE");
      const size_t boxes = dialogs.MessageBoxes().size();
      const size_t messages = Messages().size();
      // The side's save waits on the server, which goes away then.
      const int hook = sim->DelayReply("^pp save " + c.Session, std::chrono::milliseconds(3000), 1);
      bool lost = false;
      TProgressWatcher user([&](TfrmProgressBar*, const std::string&) {
        if (lost || IndexOf(sim->ReceivedCommands(), "^pp save " + c.Session) < 0) return;
        lost = true;
        LoseServer(true);
      });
      PressOK(unitForm);
      user.Stop();
      sim->RemoveHook(hook);
      ASSERT_TRUE(lost);
      EXPECT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
      QApplication::processEvents();
      TMainThread::Instance().ProcessMessages();

      ASSERT_TRUE(kept && kept->isVisible());
      EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text().toStdString(), "GONE");
      EXPECT_EQ(Messages().size(), messages) << ::testing::PrintToString(Messages());
      ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << Boxes();
      const std::string summary = dialogs.MessageBoxes().back().Text;
      EXPECT_NE(summary.find(c.Database), std::string::npos) << summary;
      EXPECT_NE(summary.find(c.Unit), std::string::npos) << summary;
      EXPECT_NE(summary.find("connection to the server was lost"), std::string::npos) << summary;
      EXPECT_EQ(summary.find("Tmrc"), std::string::npos) << summary;
      EXPECT_EQ(summary.find("nothing was sent"), std::string::npos) << summary;
      LoseServer(false);
      UserClick(unitForm->btnCancel);
    });
  }
}

// The server goes away while a unit is read for its dialog: the user meets
// one box saying the connection was lost, not the site's message as well,
// and no dialog opens on a half-read unit.
TEST_F(UnitDialogWalk, AServerLostWhileAUnitIsReadIsToldInOneBox) {
  StartSampleServer("127.0.119.30");
  RunWindow("127.0.119.30", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    TMarloCommunicator* communicator = SiteCommunicator();
    const size_t boxes = dialogs.MessageBoxes().size();
    const size_t messages = Messages().size();
    // The parameters are read after a wait, in which the server goes away.
    const int hook = sim->DelayReply("^pp get ", std::chrono::milliseconds(3000), 1);
    bool lost = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (lost || IndexOf(sim->ReceivedCommands(), "^pp get ") < 0) return;
      lost = true;
      LoseServer(true);
    });
    user.start();
    EXPECT_EQ(OpenUnit(12), nullptr);
    user.stop();
    sim->RemoveHook(hook);
    ASSERT_TRUE(lost);
    EXPECT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    QApplication::processEvents();
    TMainThread::Instance().ProcessMessages();

    EXPECT_EQ(DialogOf(12), nullptr);
    EXPECT_EQ(Messages().size() + dialogs.MessageBoxes().size(), messages + boxes + 1) << Told() << Boxes();
    const std::vector<int> told = Messages();
    EXPECT_EQ(std::count(told.begin(), told.end(), 3029), 0) << Told();
    LoseServer(false);
  });
}

// A unit added with "+" from the sample's catalogue is programmed in its
// dialog and saved to the database; opened again it shows what was saved.
TEST_F(UnitDialogWalk, AUnitAddedFromTheSamplesCatalogueIsProgrammedAndSaved) {
  StartSampleServer("127.0.46.4");
  RunWindow("127.0.46.4", [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits());
    WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
      WhenModal<TfrmGetSerial>([&](TfrmGetSerial* identity) {
        identity->edtSerialNumber->setText("41.1");
        identity->edtTagName->setText("Porch");
        identity->cmbAddress->setCurrentIndex(identity->cmbAddress->findText("41"));
        identity->btnOK->click();
      });
      for (int r = 0; r < form->grdUnits->rowCount(); ++r)
        if (form->grdUnits->item(r, 1)->text() == "PADM4") form->grdUnits->selectRow(r);
      form->edtNumberToAdd->setText("1");
      form->btnOK->click();
      if (form->isVisible()) form->reject();
    });
    List()->setCurrentItem(List()->topLevelItem(0));
    QToolButton* add = Explorer()->AddButton;
    ASSERT_TRUE(add->isEnabled());
    UserClick(add);
    ASSERT_TRUE(WaitUntil([&] { return Unit(41) != nullptr && UnitRow(List(), 41) != nullptr; }));

    const size_t boxes = dialogs.MessageBoxes().size();
    const size_t messages = Messages().size();
    TfSkerryBaseGUI* unitForm = OpenUnit(41);
    ASSERT_NE(unitForm, nullptr);
    TypeUnitName(unitForm, "PORCH");
    PressOK(unitForm);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(41) == nullptr; })) << Boxes();
    EXPECT_EQ(dialogs.MessageBoxes().size(), boxes) << Boxes();
    EXPECT_EQ(Messages().size(), messages) << ::testing::PrintToString(Messages());
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 41, "UnitName"), "PORCH");
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 41, "LearnAnyApp"), "0");

    unitForm = OpenUnit(41);
    ASSERT_NE(unitForm, nullptr);
    EXPECT_EQ(unitForm->IdentificationForm->edtUnitName->text().toStdString(), "PORCH");
    UserClick(unitForm->btnCancel);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(41) == nullptr; }));
  });
}

// Ticking the feedback log in the preferences makes the log's folder; a
// log that cannot be written is said so and stays off.
TEST_F(UnitDialogWalk, TickingTheFeedbackLogMakesItsFolderOrSaysWhyItCannot) {
  TZippedLog& log = LogManager().GetLog();
  const std::string keptName = log.GetFileName();
  const bool keptEnabled = log.Enabled.load();
  std::filesystem::create_directories(FRoot);
  std::ofstream(FRoot / "plainfile") << "not a folder";
  struct TCase {
    const char* Name;
    std::filesystem::path File;
    bool Writable;
  } cases[] = {{"in a folder not made yet", FRoot / "fresh" / "logs" / "feedback.log", true},
               {"under a plain file", FRoot / "plainfile" / "feedback.log", false}};
  RunWindow("127.0.30.254", [&](TfrmSkerryMain* Form) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      log.SetFileName(c.File.string());
      log.Enabled = false;
      const size_t boxes = dialogs.MessageBoxes().size();
      WhenModal<TfrmSkerryPreferences>([](TfrmSkerryPreferences* Prefs) {
        Prefs->findChild<QTabWidget*>()->setCurrentWidget(Prefs->tshAdvanced);
        Prefs->chkFeedbackLog->setChecked(false);
        Prefs->chkFeedbackLog->click();
        QTest::mouseClick(Prefs->btnOK, Qt::LeftButton);
      });
      Form->itmOptions->trigger();
      EXPECT_EQ(SkerryPreferences().FeedbackLog->Value, c.Writable);
      EXPECT_EQ(log.Enabled.load(), c.Writable);
      if (c.Writable) {
        EXPECT_EQ(dialogs.MessageBoxes().size(), boxes) << Boxes();
        log.Add("a line for the log");
        log.Write();
        EXPECT_TRUE(std::filesystem::is_regular_file(c.File));
      } else {
        ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1);
        EXPECT_NE(dialogs.MessageBoxes().back().Text.find("cannot be written"), std::string::npos) << Boxes();
      }
    }
    log.Enabled = false;
  });
  log.SetFileName(keptName);
  log.Enabled = keptEnabled;
}

// The tree's show and hide button says in its tooltip what a click does,
// as plain text.
TEST_F(UnitDialogWalk, TheTreeButtonsTooltipIsPlainText) {
  RunWindow("127.0.30.254", [&](TfrmSkerryMain* Form) {
    for (int click = 0; click < 2; ++click) {
      const QString tip = Form->btnShowHideTree->toolTip();
      EXPECT_FALSE(tip.contains('&')) << tip.toStdString();
      EXPECT_TRUE(tip == "Hide Project Manager" || tip == "Show Project Manager") << tip.toStdString();
      QTest::mouseClick(Form->btnShowHideTree, Qt::LeftButton);
      QApplication::processEvents();
    }
  });
}

// One unit of every family the program registers, in the sample
// installation: where it lives, what its dialog's pages let a user change.
struct TFamilyRow {
  const char* Family;
  const char* ServerAddress;
  int Network;
  int Address;
  // The dialog offers the unit's name for editing.
  bool NameEdit = true;
};

std::string RowName(const ::testing::TestParamInfo<TFamilyRow>& Info) { return Info.param.Family; }
void PrintTo(const TFamilyRow& Row, std::ostream* Out) { *Out << Row.Family; }

// One unit of each family, each row on its own loopback address.
const std::vector<TFamilyRow>& FamilyRows() {
  static const std::vector<TFamilyRow> rows = {
      TFamilyRow{"KeyInput", "127.0.41.10", 250, 10},
      TFamilyRow{"Vira", "127.0.41.11", 254, 12},
      TFamilyRow{"ViraPro", "127.0.41.12", 250, 11},
      TFamilyRow{"DynamicLabels", "127.0.41.13", 250, 12},
      TFamilyRow{"SceneKeys", "127.0.41.14", 250, 13},
      TFamilyRow{"SceneController", "127.0.41.15", 250, 14},
      TFamilyRow{"Multisensor", "127.0.41.16", 250, 20},
      TFamilyRow{"Occupancy", "127.0.41.17", 250, 21},
      TFamilyRow{"LightLevel", "127.0.41.18", 250, 22},
      TFamilyRow{"Temperature", "127.0.41.19", 250, 23},
      TFamilyRow{"GeneralInputModule", "127.0.41.20", 250, 30},
      TFamilyRow{"Dimmer", "127.0.41.21", 254, 20},
      TFamilyRow{"DMXDimmer", "127.0.63.1", 251, 14},
      TFamilyRow{"UniversalDimmer", "127.0.63.2", 251, 15},
      TFamilyRow{"MarshallingBox", "127.0.41.23", 251, 12},
      TFamilyRow{"Relay", "127.0.41.24", 251, 13},
      TFamilyRow{"Audio", "127.0.41.27", 251, 16},
      TFamilyRow{"Bridge", "127.0.41.28", 251, 17},
      TFamilyRow{"PCInterface", "127.0.41.29", 251, 18},
      TFamilyRow{"DaliGateway", "127.0.63.3", 251, 19},
      TFamilyRow{"WirelessInput", "127.0.41.30", 252, 10},
      TFamilyRow{"WirelessGateway", "127.0.41.31", 252, 11},
      TFamilyRow{"RemoteControl", "127.0.41.32", 252, 12, false}};
  return rows;
}

class EveryFamilyRoundTrip : public UnitDialogWalk, public ::testing::WithParamInterface<TFamilyRow> {
protected:
  // The unit's programming parameters as the server holds them, on the bus
  // or in the database.
  std::map<std::string, std::string> Stored(const TFamilyRow& Row, bool Database) {
    std::map<std::string, std::string> values;
    const std::string oid = sim->Oid("//HOME/" + std::to_string(Row.Network) + "/p/" + std::to_string(Row.Address));
    sim->WithState([&](marlosim::Installation& I) {
      const marlosim::ValueList* params = nullptr;
      if (Database) {
        if (const marlosim::DbRecord* record = I.Record(oid)) params = &record->Params;
      } else {
        params = &I.FindProject("HOME")->Networks.at(Row.Network).Units.at(Row.Address).Params;
      }
      if (params)
        for (const marlosim::NameValue& v : params->Items) values[v.Name] = v.Value;
    });
    return values;
  }
  // The unit's programming as its XML holds it; the identifiers the
  // program gives objects it makes for a session are left out.
  std::string ProgrammingXML(int Address) {
    TddKelvoUnit* director = DialogOf(Address);
    if (!director) return std::string();
    const std::string xml = director->GetKelvoUnit()->SaveToXMLString();
    const size_t from = xml.find("<PP>"), to = xml.rfind("</PP>");
    const std::string programming = from == std::string::npos || to == std::string::npos ? xml : xml.substr(from, to - from);
    return std::regex_replace(programming, std::regex("BLANK[0-9]+"), "BLANK");
  }
  // Each value as the numbers it holds ("0x1F", "$1F" and "31" alike);
  // a list written longer than it was read keeps its first elements.
  static std::vector<long> Numbers(const std::string& Value) {
    std::vector<long> numbers;
    std::istringstream words(Value);
    for (std::string w; words >> w;) {
      if (w.rfind("0x", 0) == 0 || w.rfind("0X", 0) == 0)
        numbers.push_back(std::strtol(w.c_str() + 2, nullptr, 16));
      else if (w[0] == '$')
        numbers.push_back(std::strtol(w.c_str() + 1, nullptr, 16));
      else
        numbers.push_back(std::strtol(w.c_str(), nullptr, 10));
    }
    return numbers;
  }
  static std::string Changed(const std::map<std::string, std::string>& Before,
                             const std::map<std::string, std::string>& After) {
    std::string changed;
    for (const auto& [name, value] : Before) {
      const auto found = After.find(name);
      const std::vector<long> before = Numbers(value);
      const std::vector<long> after = found == After.end() ? std::vector<long>() : Numbers(found->second);
      const std::string trimmed = Trim(value);
      const bool numeric = !trimmed.empty() && (std::isdigit(static_cast<unsigned char>(trimmed[0])) ||
                                                trimmed[0] == '$' || trimmed[0] == '-');
      const bool same = found != After.end() &&
                        (numeric ? after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin())
                                 : Trim(found->second) == Trim(value));
      if (!same) changed += name + ": \"" + value + "\" -> \"" + (found == After.end() ? "(gone)" : found->second) + "\"\n";
    }
    return changed;
  }
  void Close(TfSkerryBaseGUI* Form, int Address) {
    UserClick(Form->btnCancel);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(Address) == nullptr; }));
  }
};

// Opened from the explorer by double-click and left with OK and no edit, a
// unit's save writes to the database and to the unit only what they held,
// and the dialog opens again on the same unit. A new name typed on the
// identification page is saved and found again.
TEST_P(EveryFamilyRoundTrip, SavedUnchangedItReopensTheSameAndAnEditIsFoundAgain) {
  const TFamilyRow& row = GetParam();
  StartSampleServer(row.ServerAddress);
  RunWindow(row.ServerAddress, [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits(row.Network));
    const std::map<std::string, std::string> database = Stored(row, true), unit = Stored(row, false);
    TfSkerryBaseGUI* form = OpenUnit(row.Address);
    ASSERT_NE(form, nullptr) << Messages().size();
    const std::string first = ProgrammingXML(row.Address);
    PressOK(form);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(row.Address) == nullptr; }));
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_TRUE(dialogs.MessageBoxes().empty()) << Boxes();
    EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^pp save "), 0) << Joined(sim->ReceivedCommands());
    EXPECT_EQ(Changed(database, Stored(row, true)), "");
    EXPECT_EQ(Changed(unit, Stored(row, false)), "");

    form = OpenUnit(row.Address);
    ASSERT_NE(form, nullptr) << Messages().size();
    EXPECT_EQ(ProgrammingXML(row.Address), first);
    if (!row.NameEdit) {
      Close(form, row.Address);
      return;
    }
    const std::string name = "ED" + std::to_string(row.Address);
    TypeUnitName(form, name);
    PressOK(form);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(row.Address) == nullptr; }));
    EXPECT_EQ(sim->DbUnitParameter("HOME", row.Network, row.Address, "UnitName"), name);
    EXPECT_EQ(sim->UnitParameter("HOME", row.Network, row.Address, "UnitName"), name);
    form = OpenUnit(row.Address);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->IdentificationForm->edtUnitName->text().toStdString(), name);
    Close(form, row.Address);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
  });
}

// The page a control of a dialog sits on, named by the captions of its
// tab and the tabs it lies in ("Global > Timers").
struct TPageEdit {
  std::string Page, Control, Path, Shown;
};

// A control's place under its page: the object names, or class and place
// among its siblings where it has none, from the page down.
static std::string PlaceOf(QWidget* Page, QWidget* W) {
  std::string place;
  for (QWidget* w = W; w && w != Page; w = w->parentWidget()) {
    std::string step = w->objectName().toStdString();
    if (step.empty() && w->parentWidget()) {
      const QList<QWidget*> siblings = w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      step = std::string(w->metaObject()->className()) + "#" + std::to_string(siblings.indexOf(w));
    }
    place = "/" + step + place;
  }
  return place;
}
static QWidget* AtPlace(QWidget* Page, const std::string& Place) {
  for (QWidget* w : Page->findChildren<QWidget*>())
    if (PlaceOf(Page, w) == Place) return w;
  return nullptr;
}

// What a control of the unit's programming shows, or nothing for a
// control of another kind.
static std::optional<std::string> ShownValue(QWidget* W) {
  if (auto* b = qobject_cast<QCheckBox*>(W)) return std::string(b->isChecked() ? "ticked" : "clear");
  if (auto* b = qobject_cast<QRadioButton*>(W)) return std::string(b->isChecked() ? "chosen" : "not chosen");
  if (auto* c = qobject_cast<QComboBox*>(W)) return c->currentText().toStdString();
  if (auto* e = qobject_cast<QLineEdit*>(W)) return e->text().toStdString();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(W)) return s->text().toStdString();
  if (auto* s = qobject_cast<QAbstractSlider*>(W)) return std::to_string(s->value());
  if (auto* t = qobject_cast<TVrTrackBar*>(W)) return std::to_string(t->GetPosition());
  return std::nullopt;
}

// The controls on the page, reading from the top left, that a user edits
// the unit's programming with: enabled and shown, of the page itself and
// not of a tab inside it; not a list's or chooser's own entry, a filter of
// what is shown, a chooser of which scene or key set a page shows, nor the
// identification page's scan panel.
static std::vector<QWidget*> EditableControls(QTabWidget* Tabs, QWidget* Page, QWidget* ScanPanel) {
  static const QRegularExpression viewChooser("^cmb(Cur|Selected)[A-Z]");
  std::vector<QWidget*> found;
  for (QWidget* w : Page->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || NearestTabs(w) != Tabs || !ShownValue(w)) continue;
    if (qobject_cast<QScrollBar*>(w)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) continue;
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w); s && s->isReadOnly()) continue;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->count() < 2) continue;
    bool skip = false;
    for (QWidget* p = w->parentWidget(); p && p != Page && !skip; p = p->parentWidget())
      skip = p == ScanPanel || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
             qobject_cast<QAbstractItemView*>(p);
    for (QWidget* p = w; p && p != Page && !skip; p = p->parentWidget())
      skip = p->objectName().contains("filter", Qt::CaseInsensitive);
    skip = skip || viewChooser.match(w->objectName()).hasMatch();
    if (!skip) found.push_back(w);
  }
  auto at = [Page](QWidget* w) { return w->mapTo(Page, QPoint(0, 0)); };
  std::stable_sort(found.begin(), found.end(), [&](QWidget* a, QWidget* b) {
    return at(a).y() != at(b).y() ? at(a).y() < at(b).y() : at(a).x() < at(b).x();
  });
  return found;
}

// One edit to the control as a user makes it: a click on a tick box, the
// next choice of a group of radio buttons, another item of a chooser
// picked from its list with the keys (a group the installation holds, not
// a missing one), a number one up or a new word typed into an entry, a
// spin box or slider moved a step with the keys. Acting learns the control
// about to be edited (for radio buttons the one chosen) before the edit,
// which may build its page afresh; false where the control takes no edit.
static bool EditAsAUser(QWidget* W, const std::string& Word, const std::function<void(QWidget*)>& Acting) {
  QWidget* top = W->window();
  auto click = [top](QWidget* w, QPoint at) {
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
    QApplication::processEvents();
  };
  auto key = [top](Qt::Key k, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(top->windowHandle(), k, m);
    QApplication::processEvents();
  };
  // A tick box or radio button takes a click on its mark.
  auto mark = [](QWidget* w) { return QPoint(std::min(8, w->width() / 2), w->height() / 2); };
  if (auto* r = qobject_cast<QRadioButton*>(W); r && r->isChecked()) {
    QList<QAbstractButton*> choices;
    if (r->group())
      choices = r->group()->buttons();
    else
      for (QRadioButton* b : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) choices << b;
    for (QAbstractButton* other : choices)
      if (other != r && !other->isChecked() && other->isVisible() && other->isEnabled()) {
        Acting(other);
        click(other, mark(other));
        return true;
      }
    return false;
  }
  Acting(W);
  if (qobject_cast<QAbstractButton*>(W)) {
    click(W, mark(W));
    return true;
  }
  if (auto* c = qobject_cast<QComboBox*>(W)) {
    int target = -1;
    for (int i = 0; i < c->count() && target < 0; ++i)
      if (i != c->currentIndex() && !c->itemText(i).isEmpty() && !c->itemText(i).contains("missing"))
        target = i;
    if (target < 0) return false;
    click(c, QPoint(c->width() - 6, c->height() / 2));
    QWidget* list = c->view()->isVisible() ? static_cast<QWidget*>(c->view()) : c;
    const int from = c->view()->isVisible() ? c->view()->currentIndex().row() : c->currentIndex();
    for (int step = from; step != target; step += target > from ? 1 : -1)
      QTest::keyClick(list, target > from ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }
  if (auto* e = qobject_cast<QLineEdit*>(W)) {
    bool number = false;
    const int value = e->text().trimmed().toInt(&number);
    int highest = 0, lowest = 0;
    if (auto* v = qobject_cast<const QIntValidator*>(e->validator())) highest = v->top(), lowest = v->bottom();
    const std::string text =
        !number ? Word : std::to_string(highest > lowest && value >= highest ? value - 1 : value + 1);
    click(e, e->rect().center());
    key(Qt::Key_A, Qt::ControlModifier);
    for (char ch : text) QTest::keyClick(e->window()->windowHandle(), ch);
    QApplication::processEvents();
    return true;
  }
  // Spin boxes and sliders: the focus taken with a click, a step with the keys.
  const std::optional<std::string> before = ShownValue(W);
  QPointer<QWidget> kept = W;
  click(W, qobject_cast<QAbstractSpinBox*>(W) ? QPoint(4, W->height() / 2) : W->rect().center());
  for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right})
    if (kept && ShownValue(kept) == before) key(k);
  return true;
}

// The dimmers' controls the walk leaves alone: the Stagger buttons' steps
// and the sliders' synchronising are editing aids, never stored; a logic association ticked alone joins a
// channel to a logic group not chosen yet, which OK rightly refuses ("Group
// <Unused> must not be used in logic operations").
const std::map<std::string, std::string> DimmerControlsNotEditedAlone = {
    {"cbxStaggerMax", "the step the Stagger button spreads the turn-on levels by"},
    {"cbxStaggerMin", "the step the Stagger button spreads the turn-on levels by"},
    {"cbxRecoveryStaggerLevel", "the step the Stagger button spreads the recovery levels by"},
    {"cbxRecoveryStaggerDelay", "the step the Stagger button spreads the recovery delays by"},
    {"chkSyncTurnOn", "makes the turn-on sliders move together while editing"},
    {"chkSyncRecovery", "makes the recovery sliders move together while editing"},
    {"chkLA1", "an association needs its logic group chosen first"},
    {"chkLA2", "an association needs its logic group chosen first"},
    {"chkLA3", "an association needs its logic group chosen first"},
    {"chkLA4", "an association needs its logic group chosen first"},
};

// Controls of a family that are no part of the unit's programming, though
// they look it, or that cannot be edited alone, and why; the walk edits the
// next control on their page.
const std::map<std::string, std::map<std::string, std::string>> NotProgramming = {
    {"DMXDimmer",
     {{"chkLockFadeRatesTogether", "makes the fade rate choosers follow each other while editing"},
      {"chkUseLogic", "logic turned on needs its logic group chosen first"}}},
    {"Relay",
     {{"cbxTurnOnStagger", "the step the Stagger button spreads the turn-on levels by"},
      {"chkSyncTurnOn", "makes the turn-on sliders move together while editing"}}},
    // Light levels are held in the unit's byte scale, coarser than a lux at
    // the low end: one lux up is saved as the nearest step, which is 0.
    {"Multisensor", {{"trkTargetLuxEdit", "one lux up rounds back to the unit's nearest light level step"}}},
    {"DaliGateway",
     {{"rbNetworkA", "chooses which DALI network's ballasts the Status page shows"},
      {"rbNetworkB", "chooses which DALI network's ballasts the Status page shows"}}},
    {"Dimmer", DimmerControlsNotEditedAlone},
    {"UniversalDimmer", DimmerControlsNotEditedAlone},
    {"MarshallingBox", DimmerControlsNotEditedAlone},
};

// Messages an edit of the walk rightly brings up, by family: the user is
// told what the change means.
const std::map<std::string, std::set<int>> MessagesOfTheEdits = {
    // Plug and play turned off is warned of when ticked off and on saving.
    {"Audio", {4497, 13864}},
    // A ramp-matching box ticked is asked about.
    {"DaliGateway", {11320}},
};

std::string Listed(const std::vector<TPageEdit>& Edits) {
  std::string text;
  for (const TPageEdit& e : Edits) text += e.Page + ": " + e.Control + " = \"" + e.Shown + "\"\n";
  return text;
}

// Each page of a unit's dialog, walked tab by tab as a user does, takes one
// edit to the first control of the unit's programming on it; OK saves them,
// the unit opens again with no message, and each page shows its edit.
TEST_P(EveryFamilyRoundTrip, OneEditOnEachPageIsSavedAndFoundOnReopening) {
  const TFamilyRow& row = GetParam();
  const auto at = std::find_if(FamilyRows().begin(), FamilyRows().end(),
                               [&](const TFamilyRow& r) { return std::string(r.Family) == row.Family; });
  const std::string server = "127.0.71." + std::to_string(1 + (at - FamilyRows().begin()));
  const auto aside = NotProgramming.find(row.Family);
  const auto told = MessagesOfTheEdits.find(row.Family);
  // The messages the user met, but those the edits rightly bring up.
  auto unexpected = [&] {
    std::vector<int> numbers;
    for (int n : Messages())
      if (told == MessagesOfTheEdits.end() || !told->second.count(n)) numbers.push_back(n);
    return numbers;
  };
  StartSampleServer(server);
  RunWindow(server, [&](TfrmSkerryMain*) {
    ASSERT_TRUE(ShowUnits(row.Network));
    TfSkerryBaseGUI* form = OpenUnit(row.Address);
    ASSERT_NE(form, nullptr) << row.Family << ": " << ::testing::PrintToString(Messages());
    std::vector<TPageEdit> edits;
    const std::string word = "ED" + std::to_string(row.Address);
    auto editOnePage = [&](QTabWidget* Tabs, QWidget* Page, const std::string& Name) {
      QPointer<QWidget> control;
      std::string objectName, place;
      std::optional<std::string> before;
      for (QWidget* w : EditableControls(Tabs, Page, form->IdentificationForm->pnlScan)) {
        if (aside != NotProgramming.end() && aside->second.count(w->objectName().toStdString())) continue;
        before = ShownValue(w);
        const bool edited = EditAsAUser(w, word, [&](QWidget* Target) {
          // A radio button is edited by choosing another of its group.
          before = ShownValue(Target);
          control = Target;
          objectName = Target->objectName().toStdString();
          place = PlaceOf(Page, Target);
        });
        if (edited) break;
        control = nullptr;
        objectName.clear(), place.clear();
      }
      // Pages of live values, grids and buttons only hold nothing to edit.
      if (objectName.empty() && place.empty()) return;
      // A page built afresh by the edit holds the control at the same place.
      if (!control && Tabs->currentWidget()) control = AtPlace(Tabs->currentWidget(), place);
      edits.push_back({Name, objectName, place, control ? ShownValue(control).value_or("") : "(gone)"});
      if (edits.back().Shown == before)
        ADD_FAILURE() << row.Family << ", " << Name << ", " << edits.back().Control << ": the edit changed nothing from \""
                      << *before << "\"";
    };
    for (const std::string& f : WalkDialogPages(form, TShowPage::ByClick, editOnePage)) ADD_FAILURE() << row.Family << ": " << f;
    ASSERT_FALSE(edits.empty()) << row.Family;
    PressOK(form);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(row.Address) == nullptr; }))
        << row.Family << ": OK did not save the edits\n" << Listed(edits) << Boxes() << Told();
    EXPECT_TRUE(unexpected().empty()) << row.Family << ": " << ::testing::PrintToString(unexpected());
    EXPECT_TRUE(dialogs.MessageBoxes().empty()) << row.Family << ": " << Boxes();

    form = OpenUnit(row.Address);
    ASSERT_NE(form, nullptr) << row.Family << ": reopening failed " << ::testing::PrintToString(unexpected());
    EXPECT_TRUE(unexpected().empty()) << row.Family << ": " << ::testing::PrintToString(unexpected());
    std::set<std::string> found;
    auto findTheEdits = [&](QTabWidget*, QWidget* Page, const std::string& Name) {
      for (const TPageEdit& e : edits) {
        if (e.Page != Name) continue;
        found.insert(Name);
        QWidget* control = AtPlace(Page, e.Path);
        const std::string shown = control ? ShownValue(control).value_or("(not a control)") : "(no such control)";
        EXPECT_EQ(shown, e.Shown) << row.Family << ", page " << e.Page << ", control " << e.Control << " (" << e.Path
                                  << "): edited to \"" << e.Shown << "\", shows \"" << shown << "\" after reopening";
      }
    };
    for (const std::string& f : WalkDialogPages(form, TShowPage::ByClick, findTheEdits)) ADD_FAILURE() << row.Family << ": " << f;
    for (const TPageEdit& e : edits)
      EXPECT_TRUE(found.count(e.Page)) << row.Family << ", page " << e.Page << " is not shown after reopening";
    Close(form, row.Address);
    EXPECT_TRUE(unexpected().empty()) << row.Family << ": " << ::testing::PrintToString(unexpected());
  });
}

INSTANTIATE_TEST_SUITE_P(SampleInstallation, EveryFamilyRoundTrip, ::testing::ValuesIn(FamilyRows()), RowName);

}  // namespace
