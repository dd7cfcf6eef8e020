// Import and export started from the installation node's popup as a user
// starts them, with the program's own registrations: the selection dialog,
// the overwrite questions, the summing-up message, and the event port and
// network maintenance paused around the run.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "MainProgramTestSupport.h"
#include "ProgressWatcherSupport.h"
#include "QVA_DbfTable.h"
#include "QVA_TImportLauncher.h"
#include "QVA_TfrmImportConfirmation.h"
#include "SimXml.h"
#include "TagConversionGuiModule.h"
#include "TagConversionModule.h"
#include "V2TestSupport.h"

using namespace v2test;

namespace {

// Each project serves a case: ALPHA and BETA already exist when an import asks about overwriting,
// BETA also has a unit type the export refuses, OLD needs an upgrade, and HOME can be exported.
// Application 56 is hex 38, the number used in TagFile.
std::string ServerFixture() {
  return "serialport COM1\n"
         "project ALPHA status=closed\n"
         "network 254 tag=\"Local Network\" itype=Serial iaddr=COM1\n"
         "project BETA status=closed\n"
         "network 254 tag=\"Local Network\" itype=Serial iaddr=COM1\n"
         "unit 5 type=XYZ9 fw=1.0\n"
         "project OLD status=closed transform=yes\n"
         "network 9 tag=\"Old Network\" itype=Serial iaddr=COM4\n"
         "project HOME status=closed\n"
         "network 254 tag=\"Main\" itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Hall\n"
         "unit 10 type=DETLL fw=1.00\n";
}

// A small project that can be imported: one network with its key and one application, but no unit
// data, so a successful import still ends in a warning.
const char* const TagFile = "#Networks\r\nNLocal Network=FE||17479|1\r\n\r\n#Applications\r\nALighting=38\r\n\r\n";

// Opens a simulated site, fires the popup's commands and judges the run by three records: the
// message dialogs shown, the commands the simulator received and its connection events. Each test
// opens its own loopback address.
class V2Launcher : public TMainWindowSiteTest {
protected:
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    RegisterTagConversionModel();
    RegisterTagConversionGui();
  }
  // Answers null if the site does not open or its node has another kind of manager, so callers
  // assert on it. The received lines are cleared after the node is expanded, which keeps the
  // traffic of opening out of Count.
  TnmInstallation* Open(const std::string& Address) {
    QTreeWidgetItem* node = OpenSite(Address, ServerFixture());
    if (!node) return nullptr;
    director->Explorer->ExpandNode(node);
    sim->ClearReceivedLines();
    return dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(node));
  }
  void V2Project(const std::string& Name, const std::string& Tag = TagFile) {
    WriteBytes(Install.Projects / Name / (Name + ".tag"), Tag);
  }
  // Builds the popup afresh and compares the whole caption, ampersand and dots included. Modal
  // dialogs come up inside trigger(), so their answers must be arranged before this call.
  void Trigger(TnmInstallation* Manager, const char* Caption) {
    QMenu menu;
    Manager->SetPopup(&menu);
    for (QAction* a : menu.actions())
      if (a->text() == Caption) {
        a->trigger();
        return;
      }
    ADD_FAILURE() << "no " << Caption;
  }
  // Picks the names in the selection dialog and presses OK; Offered gets
  // what the dialog listed.
  void Choose(std::vector<std::string> Names, std::vector<std::string>* Offered = nullptr) {
    // The handler runs later, when the dialog opens, so Choose has to come before Trigger. The
    // names are copied into it, but Offered is kept as a pointer and its vector must live until
    // the dialog has been handled.
    WhenModal<TfrmImportConfirmation>([=](TfrmImportConfirmation* form) {
      if (Offered)
        for (int i = 0; i < form->lstAvailableProjects->count(); ++i)
          Offered->push_back(form->lstAvailableProjects->item(i)->text().toStdString());
      // Nothing has been added yet, so there is nothing to confirm.
      EXPECT_FALSE(form->btnOK->isEnabled());
      for (const auto& name : Names) {
        auto found = form->lstAvailableProjects->findItems(QString::fromStdString(name), Qt::MatchExactly);
        // A name that is not listed is passed over without a failure; a test that cares checks
        // Offered.
        if (found.isEmpty()) continue;
        // Clearing the selection first makes each Add act on one project alone.
        form->lstAvailableProjects->clearSelection();
        found[0]->setSelected(true);
        form->btnAdd->click();
      }
      form->btnOK->click();
    });
  }
  // Runs the popup's command on two projects as a user does, pressing the
  // progress window's Cancel while the first is under way; answers every
  // text the window showed.
  std::vector<std::string> RunCancellingTheFirst(TnmInstallation* Manager, const char* Caption,
                                                 std::vector<std::string> Names) {
    // The watcher has to exist before Trigger, which returns only when the run is over. It looks
    // for "(1 of 2)", so Names must hold exactly two projects that are both offered.
    TProgressWatcher user([](TfrmProgressBar* Progress, const std::string& Text) {
      if (Text.find("(1 of 2)") != std::string::npos && Progress->btnCancel->isEnabled())
        QTest::mouseClick(Progress->btnCancel, Qt::LeftButton);
    });
    Choose(std::move(Names));
    Trigger(Manager, Caption);
    user.Stop();
    return user.Shown;
  }
  // The record of dialogs grows through the whole test; a test with a second run skips the entries
  // left by the first.
  std::vector<int32_t> Numbers() {
    std::vector<int32_t> out;
    for (const auto& d : dialogs.ErrorDialogs()) out.push_back(d.Number);
    return out;
  }
  std::string LastText() { return dialogs.ErrorDialogs().empty() ? "" : dialogs.ErrorDialogs().back().Text; }
  // rfind with position 0 matches at the start of the command only, so "file upload" counts
  // uploads of whatever file and a longer pattern narrows it to one.
  int Count(const std::string& Pattern) {
    int n = 0;
    for (const auto& c : sim->ReceivedCommands()) n += c.rfind(Pattern, 0) == 0;
    return n;
  }

  // How the event connection changed since event number From.
  std::string EventConnectionChanges(size_t From) {
    // Waits up to 200 x 10 ms, about two seconds, for an event connection to be back. Messages are
    // processed meanwhile, so that work queued for the main thread can go on during the wait.
    for (int i = 0; i < 200 && sim->ConnectionCount(marlosim::PortKind::Events) == 0; ++i) {
      TMainThread::Instance().ProcessMessages();
      QTest::qWait(10);
    }
    std::string out;
    const auto events = sim->ConnectionEvents();
    // From indexes the list of all ports' events; the other ports are filtered out only here.
    for (size_t i = From; i < events.size(); ++i)
      if (events[i].Port == marlosim::PortKind::Events) out += std::string(out.empty() ? "" : " ") + (events[i].Opened ? "opened" : "closed");
    return out;
  }

  // As a member it is built before SetUp runs, so the ini file and the projects folder exist
  // before the site is opened, and its destructor removes them after the test.
  V2Installation Install;
};

}  // namespace

// No answer is queued for the selection dialog, as neither command should get that far without the
// ini file.
TEST_F(V2Launcher, WithoutTheOldSoftwareNothingIsOffered) {
  fs::remove(Install.Root / "program" / "Kelvo.ini");
  TnmInstallation* manager = Open("127.0.26.150");
  ASSERT_NE(manager, nullptr);
  Trigger(manager, "&Import Projects...");
  Trigger(manager, "&Export Projects...");
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgImportNotInstalled, MsgExportNotInstalled}));
}

TEST_F(V2Launcher, AnImportFromThePopupPausesTheEventPortAndSumsUp) {
  V2Project("NEWONE");
  V2Project("system");
  TnmInstallation* manager = Open("127.0.26.151");
  ASSERT_NE(manager, nullptr);
  // Taken after the site is open, so that the first opening of the event port is not counted as a
  // change made by the import.
  const size_t events = sim->ConnectionEvents().size();
  std::vector<std::string> offered;
  Choose({"NEWONE"}, &offered);
  Trigger(manager, "&Import Projects...");
  EXPECT_EQ(offered, (std::vector<std::string>{"NEWONE"})) << "\"system\" is never offered";
  ASSERT_EQ(Numbers(), (std::vector<int32_t>{MsgImportExportWarnings}));
  EXPECT_NE(LastText().find("Tags imported only, no units."), std::string::npos) << LastText();
  // The project name is in lower case on the server, in the uploaded file as well as in the
  // project list.
  EXPECT_EQ(Count("file upload Tag\\newone.xml"), 1);
  EXPECT_TRUE(manager->Installation()->Projects->ItemByTagName("newone"));
  EXPECT_EQ(EventConnectionChanges(events), "closed opened");
}

TEST_F(V2Launcher, AFailedImportStillRestoresTheEventPortAndMaintenance) {
  // The text has no "#Networks" section, which makes the import of this project fail.
  V2Project("BROKEN", "#Groups\r\n\r\n");
  TnmInstallation* manager = Open("127.0.26.155");
  ASSERT_NE(manager, nullptr);
  // Maintenance is switched on for a network of HOME, a project the import does not touch, because
  // the pause concerns the installation and not just the projects chosen.
  TKelvoNetwork* maintained = manager->Installation()->Projects->ItemByTagName("HOME")->Networks->Add(7);
  maintained->SetMaintainState(true);
  const size_t events = sim->ConnectionEvents().size();
  Choose({"BROKEN"});
  Trigger(manager, "&Import Projects...");
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgImportExportErrors}));
  EXPECT_NE(LastText().find("Error importing project \"BROKEN\": "), std::string::npos) << LastText();
  EXPECT_EQ(EventConnectionChanges(events), "closed opened");
  EXPECT_TRUE(maintained->MaintainState);
}

TEST_F(V2Launcher, YesToAllAndNoToAllAnswerForEveryExistingProject) {
  V2Project("ALPHA");
  V2Project("BETA");
  TnmInstallation* manager = Open("127.0.26.152");
  ASSERT_NE(manager, nullptr);

  dialogs.AnswerNextErrorDialog(4);  // No To All
  Choose({"ALPHA", "BETA"});
  Trigger(manager, "&Import Projects...");
  // Both projects exist, yet the question appears once: the answer for ALPHA holds for BETA too.
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgProjectExistsOfMany, MsgImportExportWarnings}));
  EXPECT_NE(LastText().find("Warning for project \"ALPHA\": Project exists - user chose not to overwrite.\r\n"
                            "Warning for project \"BETA\": Project exists - user chose not to overwrite."),
            std::string::npos)
      << LastText();
  EXPECT_EQ(Count("file upload"), 0);

  // What a button number means depends on the question: 2 is Yes To All here, but No when a single
  // project is asked about.
  dialogs.AnswerNextErrorDialog(2);  // Yes To All
  Choose({"ALPHA", "BETA"});
  Trigger(manager, "&Import Projects...");
  const auto numbers = Numbers();
  // The first run left two entries, the question and the summary, so the second run's start at
  // index 2.
  EXPECT_EQ(std::vector<int32_t>(numbers.begin() + 2, numbers.end()),
            (std::vector<int32_t>{MsgProjectExistsOfMany, MsgImportExportWarnings}))
      << "one question for both";
  // Overwriting deletes the old project before the new file goes up. The counts cover both runs,
  // and the first added nothing to them.
  EXPECT_EQ(Count("project delete"), 2);
  EXPECT_EQ(Count("file upload"), 2);
}

TEST_F(V2Launcher, ACancelKeepsTheErrorsMetBeforeIt) {
  // The three names put a failure first, an existing project second and a new one last, so the
  // cancel falls between an error already met and a project not yet reached.
  V2Project("AAFIRST", "#Groups\r\n\r\n");  // no "#Networks": fails
  V2Project("BETA");
  V2Project("CCLAST");
  TnmInstallation* manager = Open("127.0.26.153");
  ASSERT_NE(manager, nullptr);
  dialogs.AnswerNextErrorDialog(5);  // Cancel, asked for BETA
  Choose({"AAFIRST", "BETA", "CCLAST"});
  Trigger(manager, "&Import Projects...");
  // One error is enough to turn the summary into the error message; a run with only warnings or a
  // cancel ends in MsgImportExportWarnings, as the next test shows.
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgProjectExistsOfMany, MsgImportExportErrors}));
  EXPECT_NE(LastText().find("Error importing project \"AAFIRST\": "), std::string::npos) << LastText();
  EXPECT_EQ(Count("file upload"), 0) << "the run ended at the cancel";
}

TEST_F(V2Launcher, ACancelAtTheOverwriteQuestionSaysNothingWasImported) {
  V2Project("BETA");
  V2Project("CCLAST");
  TnmInstallation* manager = Open("127.0.44.30");
  ASSERT_NE(manager, nullptr);
  dialogs.AnswerNextErrorDialog(5);  // Cancel, asked for BETA
  Choose({"BETA", "CCLAST"});
  Trigger(manager, "&Import Projects...");
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgProjectExistsOfMany, MsgImportExportWarnings}));
  // BETA, where the question was cancelled, counts as not imported along with the project after
  // it.
  EXPECT_EQ(LastText(), "The import was cancelled at project \"BETA\". Imported: none. Not imported: \"BETA\", "
                        "\"CCLAST\".\r\n");
  EXPECT_EQ(Count("file upload"), 0);
}

// An import of several projects is a long action: its progress names each
// project, n of m, and Cancel stops it before the next project, the one
// under way being imported whole; the summary says where it stopped.
TEST_F(V2Launcher, CancelStopsAnImportBeforeTheNextProject) {
  V2Project("NEWONE");
  V2Project("NEWTWO");
  TnmInstallation* manager = Open("127.0.37.6");
  ASSERT_NE(manager, nullptr);
  // The 300 ms delay keeps the first project under way long enough for the watcher to press
  // Cancel. The pattern is a regular expression, so its backslash is doubled once for the
  // expression and again for C++.
  sim->DelayReply("^file upload Tag\\\\newone", std::chrono::milliseconds(300), 1);
  const std::vector<std::string> shown = RunCancellingTheFirst(manager, "&Import Projects...", {"NEWONE", "NEWTWO"});
  EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                         [](const std::string& Text) { return Text.rfind("Project NEWONE (1 of 2)", 0) == 0; }),
            shown.end())
      << Joined(shown);
  // The first project is complete in spite of the cancel, on the server and in the project list,
  // and the second has left no trace in either.
  EXPECT_EQ(Count("file upload Tag\\newone.xml"), 1);
  EXPECT_EQ(Count("file upload Tag\\newtwo.xml"), 0);
  EXPECT_TRUE(manager->Installation()->Projects->ItemByTagName("newone"));
  EXPECT_FALSE(manager->Installation()->Projects->ItemByTagName("newtwo"));
  ASSERT_EQ(Numbers(), (std::vector<int32_t>{MsgImportExportWarnings}));
  EXPECT_NE(LastText().find("The import was cancelled before project \"NEWTWO\"."), std::string::npos) << LastText();
  // The progress window must not stay behind after a cancelled run.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(V2Launcher, AnExportFromThePopupWritesTheVersionTwoProject) {
  // The ini file is written anew with a template entry for DETLL, the type of HOME's only unit.
  Install.WriteIni("[KelvoV2]\r\nProjects=" + Install.ProjectsDir() + "\r\n[Unit Templates]\r\nDETLL=\r\n");
  TnmInstallation* manager = Open("127.0.26.154");
  ASSERT_NE(manager, nullptr);
  // The export downloads the project's tag file from the server, so the simulator is given one
  // made from its own state. FileKey makes the key by which the simulator looks files up.
  sim->WithState([](marlosim::Installation& i) {
    marlosim::Project* p = i.FindProject("HOME");
    i.Files[marlosim::Installation::FileKey("tag\\home.xml")] = {"tag\\home.xml", marlosim::ProjectXml(i, *p)};
    return 0;
  });
  std::vector<std::string> offered;
  Choose({"HOME"}, &offered);
  Trigger(manager, "&Export Projects...");
  // The dialog lists every project on the server, even BETA and OLD, which are checked only when
  // OK is pressed.
  EXPECT_EQ(offered, (std::vector<std::string>{"ALPHA", "BETA", "HOME", "OLD"}));
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgExported})) << LastText();
  // Unit address 10 is written in hex, as "0A".
  EXPECT_EQ(TDbfTable::Open((Install.Projects / "HOME" / "HOME.DBF").string()).Value(0, "UNITADD"), "0A");

  // A second export finds the folder: the dialog asks, and No skips it.
  dialogs.AnswerNextErrorDialog(2);
  // The folder HOME from the first export is what raises the question. One project is chosen, so
  // it is MsgProjectExists and not the question for many.
  Choose({"HOME"});
  Trigger(manager, "&Export Projects...");
  const auto numbers = Numbers();
  EXPECT_EQ(std::vector<int32_t>(numbers.begin() + 1, numbers.end()),
            (std::vector<int32_t>{MsgProjectExists, MsgImportExportWarnings}));
}

// An export of several projects is the same long action: Cancel stops it
// before the next project, the one under way being exported whole, and the
// summary says where it stopped.
TEST_F(V2Launcher, CancelStopsAnExportBeforeTheNextProject) {
  Install.WriteIni("[KelvoV2]\r\nProjects=" + Install.ProjectsDir() + "\r\n[Unit Templates]\r\nDETLL=\r\n");
  TnmInstallation* manager = Open("127.0.39.201");
  ASSERT_NE(manager, nullptr);
  sim->WithState([](marlosim::Installation& i) {
    // Both projects get a file, so that HOME is missing afterwards because of the cancel and not
    // for want of something to download.
    for (const char* name : {"ALPHA", "HOME"}) {
      marlosim::Project* p = i.FindProject(name);
      const std::string file = "tag\\" + LowerCase(name) + ".xml";
      i.Files[marlosim::Installation::FileKey(file)] = {file, marlosim::ProjectXml(i, *p)};
    }
    return 0;
  });
  // Holds up the download of ALPHA so that Cancel arrives while that project is still being
  // exported.
  sim->DelayReply("^file download Tag\\\\alpha", std::chrono::milliseconds(300), 1);
  const std::vector<std::string> shown = RunCancellingTheFirst(manager, "&Export Projects...", {"ALPHA", "HOME"});
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [](const std::string& Text) { return Text.rfind("Project ALPHA (1 of 2)", 0) == 0; }))
      << Joined(shown);
  EXPECT_TRUE(fs::exists(Install.Projects / "ALPHA" / "ALPHA.DBF"));
  // Neither the folder nor the download of HOME may have been started, since the cancel takes
  // effect between projects.
  EXPECT_FALSE(fs::exists(Install.Projects / "HOME"));
  EXPECT_EQ(Count("file download Tag\\home"), 0);
  ASSERT_EQ(Numbers(), (std::vector<int32_t>{MsgImportExportWarnings}));
  EXPECT_NE(LastText().find("The export was cancelled before project \"HOME\"."), std::string::npos) << LastText();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(V2Launcher, ALibraryThatWillNotLoadIsReportedWithoutTheDialog) {
  TnmInstallation* manager = Open("127.0.26.156");
  ASSERT_NE(manager, nullptr);
  // The name is set after Install has unloaded the library, so the next command has to load it and
  // fails. The wrapper is shared by all tests; the destructor of Install puts the right name back.
  TagDLLWrapper().LibraryName = "NOSUCH.DLL";
  Trigger(manager, "&Import Projects...");
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgImportExportErrors}));
  EXPECT_NE(LastText().find("Library NOSUCH.DLL was not found or failed to load"), std::string::npos) << LastText();
}

TEST_F(V2Launcher, AnExportChecksUnitTypesAndUpgradesBeforeItStarts) {
  Install.WriteIni("[KelvoV2]\r\nProjects=" + Install.ProjectsDir() + "\r\n[Unit Templates]\r\nDETLL=\r\n");
  TnmInstallation* manager = Open("127.0.26.157");
  ASSERT_NE(manager, nullptr);
  // Each check keeps the dialog open; the user then cancels it.
  for (const char* project : {"BETA", "OLD"}) {
    dialogs.AnswerNextErrorDialog(2);  // No
    WhenModal<TfrmImportConfirmation>([=](TfrmImportConfirmation* form) {
      form->lstAvailableProjects->findItems(project, Qt::MatchExactly)[0]->setSelected(true);
      form->btnAdd->click();
      form->btnOK->click();
      EXPECT_TRUE(form->isVisible()) << project;
      form->btnCancel->click();
    });
    Trigger(manager, "&Export Projects...");
  }
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{MsgUnsupportedTypesOfProject, MsgProjectNeedsUpgrade}));
  EXPECT_NE(dialogs.ErrorDialogs()[0].Text.find("XYZ9"), std::string::npos) << dialogs.ErrorDialogs()[0].Text;
  EXPECT_FALSE(fs::exists(Install.Projects / "BETA"));
  // The refusal comes before the run: no folder is made and no file is fetched.
  EXPECT_EQ(Count("file download"), 0);
}
