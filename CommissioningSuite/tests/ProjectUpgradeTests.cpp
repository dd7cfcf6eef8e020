// A project the server keeps in an older format: selecting or expanding its
// node offers the upgrade, backs the project up first when asked, and leaves
// the project unusable (with an empty popup) unless the server upgraded it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "ProjectWorkTestSupport.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TfrmConfirmTransformProject.h"
#include "QVA_TnmProject.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// The transform=yes mark is what makes the simulator present OLD as a project in need of the
// upgrade.
const char* const OldProjectFixture = R"(
project OLD status=closed transform=yes
network 254 tag="Local Network" itype=Serial iaddr=COM1
)";

// What the user does with the "Upgrade Project" dialog.
enum class TAnswer { Decline, UpgradeWithBackup, UpgradeWithoutBackup };

// Only prepares the answer, so it must be called before the node is selected or expanded.
// UpgradeWithoutBackup also makes OK raise question 13088, and the test has to queue an answer for
// that separately.
void AnswerUpgradeDialog(TAnswer Answer) {
  WhenModal<TfrmConfirmTransformProject>([Answer](TfrmConfirmTransformProject* form) {
    if (Answer == TAnswer::Decline) {
      form->btnCancel->click();
      return;
    }
    form->chkBackupProject->setChecked(Answer == TAnswer::UpgradeWithBackup);
    form->btnOK->click();
  });
}

// Builds the explorer with real tree and list widgets and replaces the backup file chooser, so
// that a test drives the whole upgrade by selecting or expanding one node.
class ProjectUpgrade : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    Tree = std::make_unique<QTreeWidget>();
    List = std::make_unique<QTreeWidget>();
    Explorer = std::make_unique<TExplorerManager>();
    Explorer->SetTreeView(Tree.get());
    Explorer->SetListView(List.get());
    SavedSaveAs = TBackupFileChooser::SaveAs();
    TBackupFileChooser::SaveAs() = [this](const std::string&, const std::string&) { return BackupTarget; };
    BackupTarget = (FRoot / "OLD.kv3").string();
  }
  // The chooser is shared beyond this fixture and its replacement captures this, so it must be put
  // back before the object goes away. The explorer is released before the widgets because it was
  // given plain pointers to them.
  void TearDown() override {
    TBackupFileChooser::SaveAs() = SavedSaveAs;
    Explorer.reset();
    List.reset();
    Tree.reset();
    qva.reset();
    TProjectWorkTest::TearDown();
  }
  // The project's node, as the installation node adds it.
  QTreeWidgetItem* Open(const std::string& Address) {
    // A test may call Open repeatedly. The earlier tree nodes go first, as they were added for a
    // project of the old workspace, then the connection and workspace, and the old simulator is
    // stopped last.
    if (Sim) {
      Explorer->ClearTreeView();
      WorkSpace->Communicator->Disconnect();
      WorkSpace.reset();
      Sim->Stop();
    }
    StartSim(Address, OldProjectFixture);
    // This is the file the backup downloads, and it becomes the OLD.XML entry of the archive.
    Sim->PutFile("tag\\OLD.XML", "<Project>OLD</Project>\r\n");
    Project = AddProject("OLD");
    Manager = new TnmProject();
    QTreeWidgetItem* node = Explorer->AddNode(nullptr, Project, Manager);
    // Drops the commands sent during setup, so that Commands() covers only what the test itself
    // causes.
    Sim->ClearReceivedLines();
    return node;
  }
  bool TransformSent() { return Holds(Commands(), "transform project OLD"); }
  std::vector<std::string> PopupCaptions() {
    std::vector<std::string> captions;
    // Separators are left out, so an empty result means that the popup offers no command at all.
    for (QAction* a : Explorer->TreePopup->actions())
      if (!a->isSeparator()) captions.push_back(a->text().toStdString());
    return captions;
  }

  std::unique_ptr<TQVA> qva;
  std::unique_ptr<QTreeWidget> Tree;
  std::unique_ptr<QTreeWidget> List;
  std::unique_ptr<TExplorerManager> Explorer;
  TProject* Project = nullptr;
  TnmProject* Manager = nullptr;
  std::string BackupTarget;
  TBackupFileChooser::TSaveAs SavedSaveAs;
};

}  // namespace

TEST_F(ProjectUpgrade, AcceptingWithTheBackupBoxBacksUpQuietlyUpgradesAndOpensTheProject) {
  QTreeWidgetItem* node = Open("127.0.0.20");
  AnswerUpgradeDialog(TAnswer::UpgradeWithBackup);

  Explorer->SelectNode(node);

  // One report for backup and upgrade together: 2161 is not shown.
  EXPECT_EQ(Messages(), (std::vector<int>{13147}));
  ASSERT_TRUE(fs::exists(BackupTarget));
  std::vector<std::string> entries;
  for (const auto& e : ZipListEntries(BackupTarget)) entries.push_back(e.Name);
  EXPECT_EQ(entries, (std::vector<std::string>{"OLD.XML"}));
  // The backup was taken before the server changed the project.
  const auto commands = Commands();
  const auto transform = std::find(commands.begin(), commands.end(), "transform project OLD");
  ASSERT_NE(transform, commands.end());
  EXPECT_LT(std::find(commands.begin(), commands.end(), "file download tag\\OLD.XML"), transform);
  EXPECT_FALSE(Manager->Transforming);
  EXPECT_EQ(qva->ApplicationManager->DelayForm, nullptr);

  // The focus ran again on the upgraded project: its network is listed and
  // its popup offers the project's commands.
  EXPECT_EQ(List->topLevelItemCount(), 1);
  const auto captions = PopupCaptions();
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Backup Project"), captions.end());
}

// Every way the upgrade does not happen leaves the project closed with the
// popup empty and says 13047 last.
TEST_F(ProjectUpgrade, WithoutAnUpgradeTheProjectStaysClosedWithAnEmptyPopup) {
  // Shown lists the messages in order and Sent tells whether the transform command went out. Only
  // the third case reaches the server: 13088 is the question about going on without a backup,
  // 13146 follows the refusal, and 13047 closes each case.
  struct {
    const char* Name;
    TAnswer Answer;
    bool CancelBackup;
    bool ServerFails;
    std::vector<int> Shown;
    bool Sent;
  } cases[] = {
      {"declined", TAnswer::Decline, false, false, {13047}, false},
      // The backup asked for was not written: nothing irreversible happens.
      {"backup cancelled", TAnswer::UpgradeWithBackup, true, false, {13047}, false},
      {"server refuses", TAnswer::UpgradeWithoutBackup, false, true, {13088, 13146, 13047}, true},
  };
  const char* addresses[] = {"127.0.0.21", "127.0.0.22", "127.0.0.23"};
  int at = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QTreeWidgetItem* node = Open(addresses[at++]);
    // Messages() keeps growing over the cases, so each one compares only the part added after this
    // point.
    const size_t before = Messages().size();
    // Has to come after Open for the reply below, because Open starts a new simulator that would
    // not have the forced answer.
    if (c.CancelBackup) BackupTarget.clear();
    if (c.ServerFails) Sim->OverrideReply("^transform project", {"[{id}] 405 Transform failed"});
    if (c.Answer == TAnswer::UpgradeWithoutBackup) dialogs.AnswerNextErrorDialog(1);  // 13088: "Yes"
    AnswerUpgradeDialog(c.Answer);

    Explorer->SelectNode(node);

    const auto shown = Messages();
    EXPECT_EQ(std::vector<int>(shown.begin() + static_cast<long>(before), shown.end()), c.Shown);
    EXPECT_EQ(TransformSent(), c.Sent);
    EXPECT_TRUE(PopupCaptions().empty());
    EXPECT_EQ(static_cast<int>(Project->Status), 5);
    EXPECT_EQ(List->topLevelItemCount(), 0);
    EXPECT_EQ(qva->ApplicationManager->DelayForm, nullptr);
    // SetUp runs once for the whole test, so the path emptied by the cancelled case must be
    // restored here for the next one.
    BackupTarget = (FRoot / "OLD.kv3").string();
  }
}

TEST_F(ProjectUpgrade, ExpandingAProjectThatNeedsAnUpgradeUpgradesItAndListsItsNetworks) {
  QTreeWidgetItem* node = Open("127.0.0.24");
  // Queued for question 13088, which the dialog raises when OK is pressed with the backup box
  // cleared.
  dialogs.AnswerNextErrorDialog(1);  // 13088: "Yes"
  AnswerUpgradeDialog(TAnswer::UpgradeWithoutBackup);

  Explorer->ExpandNode(node);

  EXPECT_EQ(Messages(), (std::vector<int>{13088, 13147}));
  EXPECT_TRUE(TransformSent());
  EXPECT_FALSE(fs::exists(BackupTarget));
  // The children are there right after the one expand call: the network and the Topology node. The
  // upgrade and the loading of the node therefore both happen within it.
  ASSERT_EQ(node->childCount(), 2);
  EXPECT_EQ(node->child(0)->text(0).toStdString().rfind("Network (254) - Local Network", 0), 0u);
  EXPECT_EQ(node->child(1)->text(0), "Topology");
}

TEST_F(ProjectUpgrade, ExpandingAfterADeclinedUpgradeShows13047AndStaysClosed) {
  QTreeWidgetItem* node = Open("127.0.0.25");
  AnswerUpgradeDialog(TAnswer::Decline);

  Explorer->ExpandNode(node);

  EXPECT_EQ(Messages(), (std::vector<int>{13047}));
  EXPECT_FALSE(TransformSent());
  EXPECT_EQ(node->childCount(), 0);
}

TEST(ConfirmTransformProject, OKWithoutTheBackupClosesOnlyWhen13088IsAnsweredYes) {
  ProjectWorkApp();
  // There is no fixture here, so the test installs its own scripted dialog service, which must be
  // in place before OK raises a question.
  TScriptedDialogService dialogs;
  TDialogServiceScope scope{dialogs};
  TfrmConfirmTransformProject form;
  EXPECT_TRUE(form.chkBackupProject->isChecked());
  EXPECT_EQ(form.chkBackupProject->text(), "Backup project before upgrade");

  form.chkBackupProject->setChecked(false);
  form.show();
  // Each queued answer serves one question. "No" returns the user to the open dialog, where the
  // next press of OK asks again.
  dialogs.AnswerNextErrorDialog(2);  // "No"
  form.btnOK->click();
  EXPECT_TRUE(form.isVisible());
  dialogs.AnswerNextErrorDialog(1);  // "Yes"
  form.btnOK->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 2u);
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Number, 13088);

  // With the box ticked OK closes without asking.
  form.chkBackupProject->setChecked(true);
  form.show();
  form.btnOK->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Still the two questions from the unticked presses, so the third press of OK asked nothing.
  EXPECT_EQ(dialogs.ErrorDialogs().size(), 2u);
}
