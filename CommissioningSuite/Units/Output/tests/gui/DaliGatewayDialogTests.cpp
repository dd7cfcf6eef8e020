// The DALI gateway's dialog as an installer meets it: the gateway of the
// project opened from the explorer's units list with a double click, its
// mapping pages worked in their grids, and OK pressed; what the server then
// holds is what was chosen. The status page reads the ballasts of the unit
// on the bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "DaliGatewayTestSupport.h"
#include "KeyInputGridTestSupport.h"
#include "MainProgramTestSupport.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_PU_DAL2BMappingTabs.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TPU_DAL2B.h"
#include "QVA_TddPU_DAL2B.h"
#include "QVA_TfrmApplication.h"
#include "QVA_TfrmDALIStatus.h"
#include "QVA_TfrmPU_DAL2B.h"
#include "QVA_TfrmSaveUnit.h"
#include "UnitDialogTestSupport.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

std::string GatewayParameters(const std::string& Extra = std::string()) {
  return "param Application=255 95\nparam Project=HOME\nparam Burden=0\nparam ClockGenEnable=1\n"
         "param DaliAErrorRefreshTime=255\nparam DaliBErrorRefreshTime=255\n" +
         Extra;
}

// Group 3 drives action 10, which reports to group 4; group 9 drives line
// A's DALI group 1 and group 90 line B's DALI group 8, and nothing reports
// back to either.
std::string DialogFixture() {
  return DaliGatewayFixture(std::string(R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 95 tag=Dali
group 3 tag=Hall
group 4 tag=Stairs
group 5 tag=Foyer
group 9 tag=Office
group 70 tag=Seventy
group 90 tag=Ninety
group 255 tag="<Unused>"
application 202 tag="Trigger Control"
application 203 tag="Enable Control"
group 7 tag=Errors
unit 30 type=PU_DAL2B fw=1.0 serial=100.30 name=DALI tag=Gateway
)") + GatewayParameters("param KelvoToDali=" + DaliTable({{3, 10}, {9, 65}, {90, 200}}) + "\nparam DaliToKelvo=" +
                                                DaliTable({{10, 4}, {130, 70}, {255, 5}}) + "\n") +
         "unit 31 type=PU_DAL2B fw=1.0 serial=100.31 name=SAME tag=Same\n" +
         GatewayParameters("param DaliAEnableErrorGroup=7\nparam DaliAEnableErrorLevel=12\n"
                           "param DaliADisableErrorGroup=7\nparam DaliADisableErrorLevel=12\n"
                           "param DaliBEnableErrorGroup=7\nparam DaliBEnableErrorLevel=12\n"
                           "param DaliBDisableErrorLevel=12\n"
                           "param KelvoToDali=" + DaliTable({}) + "\nparam DaliToKelvo=" + DaliTable({}) + "\n") +
         // Ballasts 0 to 2 of line A and ballast 0 of line B are there; 0
         // and 1 are in error, 2 has a blown lamp, 0 is on.
         "live UnitPresent=248,255,255,255,255,255,255,255,254,255,255,255,255,255,255,255\n"
         "live UnitStatus=3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
         "live LampStatus=4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
         "live LampPower=1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0\n"
         "live PowerFailure=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
         "live ErrorAcknowledged=1\n" +
         // Only line B uses one level for both.
         "unit 32 type=PU_DAL2B fw=1.0 serial=100.32 name=SAMEB tag=SameB\n" +
         GatewayParameters("param DaliBEnableErrorGroup=7\nparam DaliBEnableErrorLevel=12\n"
                           "param DaliBDisableErrorLevel=12\n"
                           "param KelvoToDali=" + DaliTable({}) + "\nparam DaliToKelvo=" + DaliTable({}) + "\n"));
}

class DaliGatewayDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, DialogFixture()); }
  TddPU_DAL2B* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddPU_DAL2B>(Address); }
  // A click on the box itself: a wide check box takes no click beyond its text.
  static void ClickBox(QCheckBox* Box) {
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2));
  }
  // The row of a grid whose first column reads Text; -1 when none.
  static int RowOf(TAdvStringGrid* Grid, const std::string& Text) {
    for (int r = 1; r < Grid->GetRowCount(); ++r)
      if (Grid->Cells(0, r) == Text) return r;
    return -1;
  }
};

}  // namespace

TEST_F(DaliGatewayDialog, AnActionChosenForAGroupIsSentWithOK) {
  Open("127.0.16.140");
  TddPU_DAL2B* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsKelvoMapping)), "&Kelvo to DALI Map");
  EXPECT_FALSE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsErrorReportingControl)));
  // The identification page edits the DALI application.
  EXPECT_EQ(form->IdentificationForm->cmbApplication->currentText(), "Dali");
  ShowPage(form, form->tsKelvoMapping);
  TAdvStringGrid* grid = dialog->KelvoMappingController->GetGrid();
  const int foyer = RowOf(grid, "Foyer");
  ASSERT_GT(foyer, 0);
  EXPECT_EQ(grid->Cells(1, foyer), "<Unused>");
  EXPECT_EQ(grid->Cells(2, foyer), "Not mapped");

  ChooseInGrid(grid, 1, foyer, "DALI A Group 0");
  EXPECT_EQ(grid->Cells(1, RowOf(grid, "Foyer")), "DALI A Group 0");
  EXPECT_EQ(grid->Cells(2, RowOf(grid, "Foyer")), "One way mapping");
  dialogs.AnswerNextErrorDialog(1);  // the indirect mapping of group 3 is noted; go on
  PressOK(form);
  EXPECT_EQ(Set("KelvoToDali"), DaliTable({{3, 10}, {5, 64}, {9, 65}, {90, 200}}));
  EXPECT_EQ(Set("Application"), "255 95");
  EXPECT_EQ(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(30)), nullptr);
}

TEST_F(DaliGatewayDialog, TheKelvoSideShowsDefaultsAndTheStatusOfBothDirections) {
  Open("127.0.16.141");
  TddPU_DAL2B* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  ShowPage(form, form->tsKelvoMapping);
  TAdvStringGrid* grid = dialog->KelvoMappingController->GetGrid();
  struct TRow {
    const char* Group;
    const char* Action;
    const char* Status;
  };
  for (const TRow& row : {TRow{"Hall", "DALI A Unit 10", "Indirect mapping"},
                          TRow{"Office", "DALI A Group 1", "One way mapping"},
                          TRow{"Stairs", "<Unused>", "Not mapped"}}) {
    const int r = RowOf(grid, row.Group);
    ASSERT_GT(r, 0) << row.Group;
    EXPECT_EQ(grid->Cells(1, r), row.Action) << row.Group;
    EXPECT_EQ(grid->Cells(2, r), row.Status) << row.Group;
    // Only the indirect mapping is drawn in red.
    const QColor colour = grid->Model()->index(r, 2).data(Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(colour == QColor(Qt::red), std::string(row.Status) == "Indirect mapping") << row.Group;
  }
  // Groups in address order, group 255 left out.
  EXPECT_EQ(grid->Cells(0, 1), "Hall");
  EXPECT_EQ(RowOf(grid, "<Unused>"), -1);
  // Both Off actions can be chosen here.
  const QStringList items = grid->Model()->index(RowOf(grid, "Ninety"), 1).data(GridRole::EditorItems).toStringList();
  EXPECT_TRUE(items.contains("DALI A Off"));
  EXPECT_TRUE(items.contains("DALI B Off"));
  EXPECT_EQ(items.last(), "<Default>");
  EXPECT_EQ(items[items.size() - 2], "<Unused>");

  ChooseInGrid(grid, 1, RowOf(grid, "Seventy"), "<Default>");
  ChooseInGrid(grid, 1, RowOf(grid, "Ninety"), "<Default>");
  TPU_DAL2B* unit = dialog->GetPU_DAL2BUnit();
  EXPECT_EQ(unit->GetKelvoToDali(70), 70);
  EXPECT_EQ(grid->Cells(1, RowOf(grid, "Seventy")), "DALI A Group 6");
  EXPECT_EQ(unit->GetKelvoToDali(90), 255);
  EXPECT_EQ(grid->Cells(1, RowOf(grid, "Ninety")), "<Unused>");

  // A second group given Office's action takes it away.
  ChooseInGrid(grid, 1, RowOf(grid, "Foyer"), "DALI A Group 1");
  EXPECT_EQ(grid->Cells(2, RowOf(grid, "Office")), "Not mapped");
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(DaliGatewayDialog, MappingBackOnTheDaliSideMakesBothRowsAgree) {
  Open("127.0.16.142");
  TddPU_DAL2B* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  ShowPage(form, form->tsDaliMapping);
  TAdvStringGrid* lineA = dialog->DaliMappingController->GetGrid(0);
  TAdvStringGrid* lineB = dialog->DaliMappingController->GetGrid(1);
  // Each line lists its 98 actions, "Off" included.
  EXPECT_EQ(lineA->GetRowCount(), 99);
  EXPECT_EQ(lineA->Cells(0, 98), "DALI A Off");
  EXPECT_EQ(lineB->Cells(0, 1), "DALI B Unit 0");
  EXPECT_EQ(lineB->Cells(0, 98), "DALI B Off");
  // Action 130 reports to group 70, whose own entry is 255.
  EXPECT_EQ(lineB->Cells(1, RowOf(lineB, "DALI B Unit 2")), "Seventy");
  EXPECT_EQ(lineB->Cells(2, RowOf(lineB, "DALI B Unit 2")), "One way mapping");

  const int group1 = RowOf(lineA, "DALI A Group 1");
  ChooseInGrid(lineA, 1, group1, "Office");
  EXPECT_EQ(lineA->Cells(2, group1), "OK");
  ShowPage(form, form->tsKelvoMapping);
  TAdvStringGrid* kelvo = dialog->KelvoMappingController->GetGrid();
  EXPECT_EQ(kelvo->Cells(2, RowOf(kelvo, "Office")), "OK");

  // Mirroring line B copies nothing from line A and leaves line A alone;
  // disabling it clears every entry from 128 on, 255 included.
  ShowPage(form, form->tsDaliMapping);
  QTest::mouseClick(dialog->DaliMappingController->GetForm()->btnMirrorMapB, Qt::LeftButton);
  TPU_DAL2B* unit = dialog->GetPU_DAL2BUnit();
  EXPECT_EQ(unit->GetDaliToKelvo(65), 9);
  EXPECT_EQ(unit->GetDaliToKelvo(10), 4);
  EXPECT_EQ(unit->GetDaliToKelvo(130), 70);
  EXPECT_EQ(unit->GetDaliToKelvo(200), 90);

  QTest::mouseClick(dialog->DaliMappingController->GetForm()->btnDisableMapB, Qt::LeftButton);
  EXPECT_EQ(lineB->Cells(1, RowOf(lineB, "DALI B Unit 2")), "<Unused>");
  dialogs.AnswerNextErrorDialog(1);  // the indirect mapping of group 3 is noted; go on
  PressOK(form);
  EXPECT_EQ(Set("DaliToKelvo"), DaliTable({{10, 4}, {65, 9}}));
}

TEST_F(DaliGatewayDialog, ANewGroupMadeFromADaliRowTakesThatActionsReports) {
  Open("127.0.16.147");
  TddPU_DAL2B* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  ShowPage(form, form->tsDaliMapping);
  TfrmPU_DAL2BDaliMapping* page = dialog->DaliMappingController->GetForm();
  TAdvStringGrid* lineA = page->grdDaliAToKelvo;
  const int unit0 = RowOf(lineA, "DALI A Unit 0");
  QTest::mouseClick(lineA->viewport(), Qt::LeftButton, {}, lineA->visualRect(GridCell(lineA, 0, unit0)).center());
  // Edit, On and Off need a row that names a group; this one names none.
  EXPECT_TRUE(page->Lines[0].NewGroup->isEnabled());
  EXPECT_FALSE(page->Lines[0].EditGroup->isEnabled());

  WhenModal<TfrmGroupAssign>([](TfrmGroupAssign* add) {
    add->edtGroupName->setText("Lobby");
    add->btnOK->click();
  });
  page->Lines[0].NewGroup->trigger();
  QApplication::processEvents();
  EXPECT_EQ(lineA->Cells(1, unit0), "Lobby");
  EXPECT_EQ(lineA->Cells(2, unit0), "One way mapping");
  TKelvoGroup* lobby = dialog->GetPU_DAL2BUnit()->GetApplication2()->Groups->GroupByTagName("Lobby");
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(dialog->GetPU_DAL2BUnit()->GetDaliToKelvo(0), lobby->GetAddressAsInteger());
  EXPECT_TRUE(page->Lines[0].EditGroup->isEnabled());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(DaliGatewayDialog, CheckingRampMatchingAsksFirstAndCancelUnchecks) {
  Open("127.0.16.143");
  TddPU_DAL2B* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  ShowPage(form, form->tsKelvoMapping);
  TfrmPU_DAL2BKelvoMapping* page = dialog->KelvoMappingController->GetForm();
  TPU_DAL2B* unit = dialog->GetPU_DAL2BUnit();

  dialogs.AnswerNextErrorDialog(2);  // Cancel
  ClickBox(page->chkDaliARampMatching);
  ASSERT_EQ(Messages(), std::vector<int>{11320});
  const std::vector<std::string> buttons = dialogs.ErrorDialogs()[0].Buttons;
  ASSERT_GE(buttons.size(), 2u);
  EXPECT_EQ(buttons[0], "OK");
  EXPECT_EQ(buttons[1], "Cancel");
  EXPECT_FALSE(page->chkDaliARampMatching->isChecked());
  EXPECT_FALSE(unit->GetDaliARampMatching());

  dialogs.AnswerNextErrorDialog(1);  // OK
  ClickBox(page->chkDaliBRampMatching);
  EXPECT_TRUE(unit->GetDaliBRampMatching());
  // Unchecking asks nothing.
  ClickBox(page->chkDaliBRampMatching);
  EXPECT_FALSE(unit->GetDaliBRampMatching());
  EXPECT_EQ(Messages(), (std::vector<int>{11320, 11320}));
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(DaliGatewayDialog, OneLevelThatBothEnablesAndDisablesErrorReportingRefusesTheSave) {
  Open("127.0.16.144");
  TddPU_DAL2B* dialog = OpenUnit(31);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  // The burden follows the clock at any address of this unit.
  EXPECT_TRUE(form->chkClockGenEnable->isVisible());
  EXPECT_TRUE(form->chkClockGenEnable->isEnabled());
  EXPECT_TRUE(form->chkBurden->isEnabled());
  ClickBox(form->chkBurden);
  ClickBox(form->chkClockGenEnable);
  EXPECT_FALSE(form->chkBurden->isChecked());
  EXPECT_FALSE(form->chkBurden->isEnabled());
  EXPECT_FALSE(dialog->GetPU_DAL2BUnit()->GetHasBurden());

  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(Messages(), std::vector<int>{2066});
  // Line B, wrong the same way, is not checked once line A failed.
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text,
            "Enable Error Reporting Level must not be the same as \r\nDisable Error Reporting Level on the DALI Network A");
  EXPECT_EQ(Set("KelvoToDali"), "(not written)");
  EXPECT_NE(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(31)), nullptr);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(DaliGatewayDialog, LineBIsCheckedAsLineAIs) {
  Open("127.0.28.70");
  TddPU_DAL2B* dialog = OpenUnit(32);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(Messages(), std::vector<int>{2066});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text,
            "Enable Error Reporting Level must not be the same as \r\nDisable Error Reporting Level on the DALI Network B");
  EXPECT_EQ(Set("KelvoToDali"), "(not written)");
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(DaliGatewayDialog, IndirectMappingsAreNotedBeforeTheSave) {
  Open("127.0.16.145");
  TddPU_DAL2B* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  dialogs.AnswerNextErrorDialog(2);  // No: keep editing
  QTest::mouseClick(dialog->GetPU_DAL2BForm()->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(Messages(), std::vector<int>{2067});
  const std::string text = dialogs.ErrorDialogs()[0].Text;
  EXPECT_NE(text.find("Indirectly mapped Kelvo Groups were found on the Kelvo to DALI Map."), std::string::npos);
  // Action 10 reports to group 4, which drives nothing: no line about DALI actions.
  EXPECT_EQ(text.find("Indirectly mapped DALI Actions"), std::string::npos);
  EXPECT_EQ(Set("KelvoToDali"), "(not written)");
  QTest::mouseClick(dialog->GetPU_DAL2BForm()->btnCancel, Qt::LeftButton);
}

TEST_F(DaliGatewayDialog, TheStatusPageCountsTheFaultsOfTheLineShown) {
  Open("127.0.16.146");
  // The gateway is on the bus as well as in the project.
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  agent->AgentObject = Network;
  agent->BootstrapPhysicalModel();
  agent->Free();
  TddPU_DAL2B* dialog = OpenUnit(31);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPU_DAL2B* form = dialog->GetPU_DAL2BForm();
  ShowPage(form, form->tsStatus);
  TfrmDALIStatus* status = form->DALIStatusForm;
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible());
  TAdvStringGrid* grid = status->grdDaliStatus;
  EXPECT_EQ(grid->GetRowCount(), 65);
  EXPECT_EQ(status->lblWarning->text().toStdString(),
            "     Attention \r\n\r\n2 DALI units are in error and 1 load is blown on the Network A");
  EXPECT_FALSE(status->lblWarning->isHidden());
  struct TCell {
    int Row, Col;
    const char* Text;
    int Image;
  };
  for (const TCell& c : {TCell{1, 1, "", TfrmDALIStatus::TickImage}, TCell{1, 2, "", TfrmDALIStatus::CrossImage},
                         TCell{1, 5, "ON", -1}, TCell{1, 6, "", TfrmDALIStatus::TickImage},
                         TCell{3, 2, "OK", -1}, TCell{3, 4, "", TfrmDALIStatus::CrossImage},
                         TCell{3, 5, "OFF", -1}, TCell{3, 3, "OK", -1},
                         // Absent: the error columns stay empty.
                         TCell{4, 1, "", TfrmDALIStatus::CrossImage}, TCell{4, 2, "", -1}}) {
    SCOPED_TRACE(std::to_string(c.Row) + "/" + std::to_string(c.Col));
    EXPECT_EQ(grid->Cells(c.Col, c.Row), c.Text);
    const QVariant image = grid->Model()->index(c.Row, c.Col).data(GridRole::ImageIndex);
    EXPECT_EQ(image.isValid() ? image.toInt() : -1, c.Image);
  }

  QTest::mouseClick(status->rbNetworkB, Qt::LeftButton);
  EXPECT_EQ(grid->GetRowCount(), 65);
  EXPECT_EQ(grid->Cells(0, 1), "Ballast 0");
  EXPECT_EQ(grid->Cells(0, 64), "Ballast 63");
  EXPECT_EQ(grid->Model()->index(1, 1).data(GridRole::ImageIndex).toInt(), TfrmDALIStatus::TickImage);
  EXPECT_EQ(grid->Cells(5, 1), "ON");
  // A list the unit gives only in part leaves the rest of its cells empty.
  EXPECT_FALSE(grid->Model()->index(1, 6).data(GridRole::ImageIndex).isValid());
  EXPECT_EQ(grid->Model()->index(2, 1).data(GridRole::ImageIndex).toInt(), TfrmDALIStatus::CrossImage);
  EXPECT_TRUE(status->lblWarning->isHidden());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}
