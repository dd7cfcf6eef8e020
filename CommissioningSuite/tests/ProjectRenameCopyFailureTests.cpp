// A rename or copy of a project that the server refuses for any reason but a
// name already taken: the user is told why, and the project stays as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ProjectWorkTestSupport.h"
#include "QVA_TProjectGUIAgent.h"
#include "QVA_TfrmProject.h"
#include "QVA_UnhandledExceptionManager.h"

namespace {

// Answers the project name dialog with a new name, as the user types it.
std::function<void(TfrmProject*)> Named(const char* Name) {
  return [Name](TfrmProject* Form) {
    Form->edtProjectAddress->selectAll();
    QTest::keyClicks(Form->edtProjectAddress, Name);
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  };
}

class ProjectRenameCopyFailure : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    // The program's error path, as the program has it from its start.
    UnhandledExceptionManager();
  }
  std::vector<std::string> Reported() const {
    std::vector<std::string> messages;
    for (const TReportDialogRequest& r : dialogs.ReportDialogs()) messages.push_back(r.ErrorMessage);
    return messages;
  }
};

}  // namespace

TEST_F(ProjectRenameCopyFailure, TheUserIsToldWhyTheServerRefused) {
  StartSim("127.0.3.196", "project HOME status=closed\n");
  TProject* home = AddProject("HOME");
  TProjectGUIAgent agent;

  Sim->OverrideReply("^project copy", {"[{id}] 408 Operation failed: disk full"});
  WhenModal<TfrmProject>(Named("HOME2"));
  EXPECT_FALSE(agent.CopyProject(home));
  EXPECT_EQ(agent.CopyName, "");
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_NE(Reported()[0].find("disk full"), std::string::npos) << Reported()[0];

  Sim->OverrideReply("^project rename", {"[{id}] 408 Operation failed: project is locked"});
  WhenModal<TfrmProject>(Named("HOUSE"));
  EXPECT_FALSE(agent.RenameProject(home));
  EXPECT_EQ(home->TagName->GetAsString(), "HOME");
  ASSERT_EQ(Reported().size(), 2u);
  EXPECT_NE(Reported()[1].find("project is locked"), std::string::npos) << Reported()[1];
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
}
