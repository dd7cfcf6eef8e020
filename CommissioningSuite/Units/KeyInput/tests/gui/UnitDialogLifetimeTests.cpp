// A key unit's dialog left open while the installer works elsewhere in the
// program: what would free the unit under the dialog waits for the dialog,
// and the ways a dialog ends leave the server and the model alike.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "KeyInputTabTestSupport.h"
#include "MainProgramTestSupport.h"
#include "MarloCommunicator.h"
#include "QVA_TMarloAgent.h"
#include "QVA_RegistryWrites.h"
#include "QVA_TRegistry.h"
#include "QVA_OpenDialogs.h"
#include "QVA_DirectorAfterFreed.h"
#include "QVA_FlashElementState.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TddPad4.h"
#include "QVA_TfrmPad4.h"
#include "QVA_TfrmUnitGlobal.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmProject.h"
#include "TFlashEdit.h"
#include "UnitDialogTestSupport.h"

using namespace std::chrono_literals;

namespace {

std::string LifetimeFixture() {
  return std::string(R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 12 tag=Porch
group 13 tag=Stairs
group 20 tag=Indicators
group 255 tag="<Unused>"
application 202 tag="Trigger Control"
unit 12 type=PAD4 fw=1.3.0 serial=100.12 name=HALL tag=Hall
param Application=56
)") + FourKeyParameters();
}

const marlosim::PortKind AllPorts[] = {marlosim::PortKind::Tls, marlosim::PortKind::Plain,
                                       marlosim::PortKind::Events, marlosim::PortKind::Levels,
                                       marlosim::PortKind::Config};

class UnitDialogLifetime : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, LifetimeFixture()); }
  TddPad4* OpenHall() { return OpenUnit<TddPad4>(12); }
  QTreeWidget* Tree() { return director->MainForm()->TreeView1; }
  QTreeWidgetItem* Site() { return Tree()->topLevelItem(0); }
  TKELVOUnit* Hall() { return Network->Units->UnitByAddress(12); }
  TddKelvoUnit* DialogOf(TKELVOUnit* Unit) {
    return dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(Unit));
  }
  void ClickNode(QTreeWidgetItem* Node) {
    Tree()->scrollToItem(Node);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(Node).center());
    QApplication::processEvents();
  }
  void Cancel(TddKelvoUnit* Dialog) {
    QTest::mouseClick(Dialog->BaseForm()->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
  bool Said(const std::string& Text) {
    for (const auto& box : dialogs.MessageBoxes())
      if (box.Text == Text) return true;
    return false;
  }
  static bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + Timeout;
    while (!Done() && std::chrono::steady_clock::now() < end) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      TMainThread::Instance().ProcessMessages();
    }
    return Done();
  }
};

}  // namespace

TEST_F(UnitDialogLifetime, AProjectWithAnOpenUnitDialogIsNotDeletedUntilTheDialogCloses) {
  Open("127.0.29.1");
  TddPad4* dialog = OpenHall();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  QTreeWidgetItem* home = Child(Site(), "Project - HOME");
  ASSERT_NE(home, nullptr);

  QAction* remove = PopupEntry(home, "Delete Project");
  ASSERT_NE(remove, nullptr);
  remove->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Said(ProjectDialogsOpenText));
  EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "delete"), -1) << Joined(sim->ReceivedCommands());
  EXPECT_EQ(DialogOf(Hall()), dialog);
  auto names = sim->ProjectNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "HOME"), names.end());

  // Once the dialog is closed the project goes as asked.
  Cancel(dialog);
  ASSERT_EQ(DialogOf(Hall()), nullptr);
  home = Child(Site(), "Project - HOME");
  ASSERT_NE(home, nullptr);
  remove = PopupEntry(home, "Delete Project");
  ASSERT_NE(remove, nullptr);
  dialogs.AnswerNextErrorDialog(1);  // 2052: delete
  remove->trigger();
  QApplication::processEvents();
  names = sim->ProjectNames();
  EXPECT_EQ(std::find(names.begin(), names.end(), "HOME"), names.end()) << Joined(sim->ReceivedCommands());
}

TEST_F(UnitDialogLifetime, AfterALostServerTheProjectsAreNotReadAgainUnderAnOpenUnitDialog) {
  Open("127.0.29.2");
  TddPad4* dialog = OpenHall();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(Network->GetWorkSpace());
  ASSERT_NE(workspace, nullptr);
  TMarloCommunicator* communicator = workspace->Communicator.get();
  // As the program's own connection at start leaves the site: watching for
  // the server going away.
  auto* site = dynamic_cast<TnmInstallation*>(Explorer()->NodeManagerOf(Site()));
  ASSERT_NE(site, nullptr);
  site->ConnectAttempted = true;

  for (marlosim::PortKind k : AllPorts) sim->CloseConnections(k);
  ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
  director->MainForm()->tlbLoadLocalMarlo->trigger();  // File, Connect to Local (Ctrl+L)
  ASSERT_TRUE(WaitUntil([&] { return communicator->GetConnected(); }));
  sim->ClearReceivedLines();

  ClickNode(Site());
  EXPECT_TRUE(Said(ProjectsHeldByDialogsText));
  EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^project dir"), -1) << Joined(sim->ReceivedCommands());
  // The dialog still works on the unit of the network it was opened on.
  ASSERT_EQ(DialogOf(Hall()), dialog);
  EXPECT_EQ(dialog->GetKelvoUnit()->GetNetwork(), Network);

  // Closed, it no longer holds the projects back: the window reads them
  // again by itself, and its nodes work over the new connection.
  Cancel(dialog);
  const auto& open = amgSkerry()->Directors;
  ASSERT_EQ(std::find(open.begin(), open.end(), dialog), open.end());
  Network = nullptr;  // gone with the projects read again
  EXPECT_TRUE(WaitUntil([&] { return IndexOf(sim->ReceivedCommands(), "^project dir") >= 0; }))
      << Joined(sim->ReceivedCommands());
  QTreeWidgetItem* home = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (home = Child(Site(), "Project - HOME")) != nullptr; }));
  ClickNode(home);
  ClickNode(Site());
  EXPECT_EQ(Site()->text(0).toStdString(), "Kelvo Projects");
}

namespace {

class UnitDialogEnding : public UnitDialogLifetime {
protected:
  // The dialog of HALL with its application moved to Trigger Control, as a
  // user moves it on the identification page.
  TddPad4* OpenHallOnTriggerControl() {
    TddPad4* dialog = OpenHall();
    if (!dialog) return nullptr;
    TfrmPad4* form = dialog->Pad4Form();
    dialogs.AnswerNextErrorDialog(2);  // the groups are not made on the new application
    ShowPage(form, form->tsUnitIdentification);
    PickInCombo(form->IdentificationForm->cmbApplication, "Trigger Control");
    return dialog;
  }
  int ApplicationOf(TKELVOUnit* Unit) {
    TKELVOApplication* application = Unit->GetApplicationObject();
    return application ? application->GetAddressAsInteger() : -1;
  }
  bool SessionOpen() { return !sim->Sessions().empty(); }
  // The tag name field of the identification page, with Text typed over it.
  TFlashEdit* TypeTagName(TfrmPad4* Form, const char* Text) {
    ShowPage(Form, Form->tsUnitIdentification);
    TFlashEdit* tag = Form->IdentificationForm->edtTagname;
    tag->setFocus();
    tag->selectAll();
    QTest::keyClicks(tag, Text);
    return tag;
  }
};

}  // namespace

TEST_F(UnitDialogEnding, CancelAndEscapeDropTheEditsAndEndTheSession) {
  Open("127.0.29.3");
  struct TCase {
    const char* Name;
    std::function<void(TfrmPad4*)> Close;
  } cases[] = {
      {"Cancel", [](TfrmPad4* Form) { QTest::mouseClick(Form->btnCancel, Qt::LeftButton); }},
      {"Escape", [](TfrmPad4* Form) { QTest::keyClick(Form->pcMain, Qt::Key_Escape); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TddPad4* dialog = OpenHallOnTriggerControl();
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    ASSERT_EQ(ApplicationOf(Hall()), 202);
    ASSERT_TRUE(SessionOpen());
    c.Close(dialog->Pad4Form());
    // The unit is read back at a pass of its own, after the dialog is freed.
    ASSERT_TRUE(WaitUntil([&] { return !DialogOf(Hall()) && !AfterFreedWorkPending(); }));

    EXPECT_EQ(DialogOf(Hall()), nullptr);
    EXPECT_FALSE(SessionOpen());
    EXPECT_EQ(ApplicationOf(Hall()), 56);
    EXPECT_EQ(UnitRow(List(), 12)->text(7).toStdString().find("202"), std::string::npos);
    EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^(pp save|dbset)"), -1) << Joined(sim->ReceivedCommands());
    // Opened again, the dialog is a new one on what the server holds.
    TddPad4* again = OpenHall();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Pad4Form()->IdentificationForm->cmbApplication->currentText().toStdString(), "Lighting");
    QTest::mouseClick(again->Pad4Form()->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
}

// A dialog left by Cancel reads its unit back only once its director is
// freed with its pages' controls, so that none of them follows the read;
// what frees the closed dialogs at once (an opening, File > Exit, the
// program's end) finds the dialog gone whole, its unit read back.
TEST_F(UnitDialogEnding, ACancelledDialogReadsItsUnitBackOnceItsControlsAreGone) {
  Open("127.0.29.6");
  {
    TddPad4* dialog = OpenHallOnTriggerControl();
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    // A page the director frees with its controls, bound to the unit.
    QPointer<QWidget> bound = dialog->GlobalForm;
    ASSERT_FALSE(bound.isNull());
    bool readBack = false, boundThen = false;
    TFlashElementStateSubscriber watch(Hall(), true, [&](TObject*, TObject*, TMessageResult*, TClass) {
      if (readBack || ApplicationOf(Hall()) != 56) return;
      readBack = true;
      boundThen = !bound.isNull();
    });
    QTest::mouseClick(dialog->Pad4Form()->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([] { return !AfterFreedWorkPending(); }));
    EXPECT_TRUE(readBack);
    EXPECT_FALSE(boundThen);
    EXPECT_FALSE(SessionOpen());
    EXPECT_EQ(UnitRow(List(), 12)->text(7).toStdString().find("202"), std::string::npos);
  }
  // Freed at once, with no pass between.
  TddPad4* dialog = OpenHallOnTriggerControl();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  ASSERT_EQ(ApplicationOf(Hall()), 202);
  dialog->BaseForm()->btnCancel->click();
  amgSkerry()->FreeFinishedDirectors();
  EXPECT_FALSE(AfterFreedWorkPending());
  EXPECT_EQ(DialogOf(Hall()), nullptr);
  EXPECT_EQ(ApplicationOf(Hall()), 56);
  EXPECT_FALSE(SessionOpen());
}

// The program ends with a dialog still open: the dialog goes before the
// site whose units its pages watch.
TEST_F(UnitDialogEnding, TheProgramEndingWithADialogOpenFreesTheDialogFirst) {
  Open("127.0.43.40");
  TddPad4* dialog = OpenHall();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  for (int page = 0; page < dialog->Pad4Form()->pcMain->count(); ++page)
    ShowPage(dialog->Pad4Form(), dialog->Pad4Form()->pcMain->widget(page));
  director.reset();
  qva.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(amgSkerry(), nullptr);
}

TEST_F(UnitDialogEnding, ASaveTheServerRefusesWritesNoNameAndKeepsTheDialogWithItsEdits) {
  Open("127.0.29.4");
  TddPad4* dialog = OpenHall();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  TFlashEdit* tag = TypeTagName(form, "Lobby");
  sim->OverrideReply("^pp save", {"[{id}] 408 Operation failed: Unit save failed"});
  // Saved to the database only.
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) {
    save->chkUnit->setChecked(false);
    QTest::mouseClick(save->btnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();

  ASSERT_FALSE(dialogs.MessageBoxes().empty());
  const std::string summary = dialogs.MessageBoxes().back().Text;
  EXPECT_NE(summary.find("Not saved to the Database"), std::string::npos) << summary;
  const auto commands = sim->ReceivedCommands();
  EXPECT_GE(IndexOf(commands, "^pp save"), 0) << Joined(commands);
  EXPECT_EQ(IndexOf(commands, "^dbset .*/(TagName|UnitName) "), -1) << Joined(commands);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "TagName"), std::optional<std::string>("Hall"));
  ASSERT_EQ(DialogOf(Hall()), dialog);
  EXPECT_EQ(tag->text().toStdString(), "Lobby");
  EXPECT_TRUE(SessionOpen());

  // Accepted, the names follow the programming.
  sim->ClearHooks();
  sim->ClearReceivedLines();
  PressOK(form);
  EXPECT_EQ(DialogOf(Hall()), nullptr);
  const auto saved = sim->ReceivedCommands();
  EXPECT_GT(IndexOf(saved, "^dbset .*/TagName Lobby"), IndexOf(saved, "^pp save")) << Joined(saved);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "TagName"), std::optional<std::string>("Lobby"));
}

// OK with the server gone: the save fails as a whole, and the dialog stays
// open with the edit for another try instead of closing and losing it.
TEST_F(UnitDialogEnding, ASaveWithTheServerGoneKeepsTheDialogWithItsEdits) {
  Open("127.0.29.5");
  TddPad4* dialog = OpenHall();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  TFlashEdit* tag = TypeTagName(form, "Lobby");
  TMarloCommunicator* communicator = dynamic_cast<TMarloWorkSpace*>(Network->GetWorkSpace())->Communicator.get();
  for (marlosim::PortKind k : AllPorts) sim->RefuseConnections(k, true);
  for (marlosim::PortKind k : AllPorts) sim->CloseConnections(k);
  ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  TMainThread::Instance().ProcessMessages();

  ASSERT_EQ(DialogOf(Hall()), dialog);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(tag->text().toStdString(), "Lobby");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "TagName"), std::optional<std::string>("Hall"));
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
  EXPECT_FALSE(Messages().empty() && dialogs.MessageBoxes().empty());
  Cancel(dialog);
  EXPECT_EQ(DialogOf(Hall()), nullptr);
}

namespace {

// Which file holds the user's settings, and when it was written.
std::string SettingsFileWritten() {
  struct stat st {};
  const std::string file = RegistryHiveFolder(HKEY_CURRENT_USER) + "/registry.txt";
  if (::stat(file.c_str(), &st) != 0) return "(none)";
  return std::to_string(st.st_ino) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

// A dialog remembers its mode for the next one: closing it writes the
// settings only when the mode changed, and never makes the window wait for
// the disk; what it wrote is in the file once the writes are flushed.
TEST_F(UnitDialogEnding, ClosingADialogWritesTheSettingsOnlyWhenItsModeChanged) {
  Open("127.0.124.1");
  auto storedMode = [&] {
    FlushRegistryWrites();
    const std::string text = ReadFile(RegistryHiveFolder(HKEY_CURRENT_USER) + "/registry.txt");
    const size_t at = text.find("i:AdvancedView=");
    return at == std::string::npos ? std::string("(none)") : text.substr(at + 15, 1);
  };
  // The mode is remembered as the dialog's window is freed.
  auto closeAndFree = [&](TddPad4* Dialog, bool Ok) {
    QPointer<QWidget> form = Dialog->Pad4Form();
    if (Ok)
      PressOK(Dialog->Pad4Form());
    else
      Cancel(Dialog);
    return WaitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !form && DialogOf(Hall()) == nullptr;
    });
  };
  // The first opening switches to advanced mode: a change.
  TddPad4* dialog = OpenHall();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  ASSERT_TRUE(dialog->Pad4Form()->GetAdvanced());
  ASSERT_TRUE(closeAndFree(dialog, false));
  EXPECT_EQ(storedMode(), "1");
  const std::string written = SettingsFileWritten();

  // Opened in the mode remembered and closed as it was, by Cancel and by OK.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    dialog = OpenHall();
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(dialog->Pad4Form()->GetAdvanced());
    ASSERT_TRUE(closeAndFree(dialog, ok));
    FlushRegistryWrites();
    EXPECT_EQ(SettingsFileWritten(), written) << "a dialog closed unchanged rewrote the settings";
  }

  // Switched back to simple mode: the close writes it.
  dialog = OpenHall();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->Pad4Form()->btnAdvanced, Qt::LeftButton);
  ASSERT_FALSE(dialog->Pad4Form()->GetAdvanced());
  ASSERT_TRUE(closeAndFree(dialog, false));
  EXPECT_EQ(storedMode(), "0");
  EXPECT_NE(SettingsFileWritten(), written);
}
