// What a newcomer meets on the sample installation beyond the unit dialogs:
// the addresses offered for new and moved units, the report of a problem,
// backups against a server whose folder this machine does not know, the
// label galleries, a scan of the bus and the headings of the explorer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "RowClickSupport.h"
#include "QVA_Mail.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfrmApplication.h"
#include "QVA_TfrmGetNewAddress.h"
#include "QVA_TfrmGetSerial.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmSelectUnitNew.h"
#include "TCommonEdit.h"
#include "QVA_UnitAddresses.h"

namespace fs = std::filesystem;

namespace {

class NewcomerWalk : public TMainWindowSiteTest {
protected:
  QTreeWidget* List() { return director->MainForm()->lsvMain; }

  // The popup entry of the units list with this caption, once the row of
  // the unit at Address was clicked.
  QAction* RowPopupEntry(int Address, const QString& Caption) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return nullptr;
    List()->setFocus();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowClickPoint(List(), row));
    for (QAction* a : Explorer()->ListPopup->actions())
      if (a->text() == Caption) return a;
    return nullptr;
  }
  static std::vector<int> Items(QComboBox* Combo) {
    std::vector<int> items;
    for (int i = 0; i < Combo->count(); ++i) items.push_back(Combo->itemText(i).toInt());
    return items;
  }
  // The addresses the database was told to give units.
  std::vector<int> DatabaseAddressesSet() {
    std::vector<int> set;
    const std::regex address("^dbset \\S+/Address (\\S+)$", std::regex::icase);
    std::smatch m;
    for (const std::string& c : sim->ReceivedCommands())
      if (std::regex_search(c, m, address)) set.push_back(std::atoi(m[1].str().c_str()));
    return set;
  }
};

// A unit added with the identity dialog's defaults, or moved with
// Readdress, is only ever offered an address a unit can take and that no
// unit holds; the firmware offered is the catalogue's.
TEST_F(NewcomerWalk, NewAndMovedUnitsAreOfferedOnlyFreeAddressesAUnitCanTake) {
  SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value = false;
  TnmUnits* units = OpenUnitsNode("127.0.30.130", "");
  ASSERT_NE(units, nullptr);
  TKelvoNetwork* network = units->GetNetwork();
  auto isFree = [network](int A) { return IsValidUnitAddress(A) && !network->Units->UnitByAddress(A); };

  std::vector<int> offered;
  std::string firmware;
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* Form) {
    WhenModal<TfrmGetSerial>([&](TfrmGetSerial* Identity) {
      offered = Items(Identity->cmbAddress);
      firmware = Identity->GetFirmwareVersion();
      QTest::mouseClick(Identity->btnOK, Qt::LeftButton);
    });
    for (int r = 0; r < Form->grdUnits->rowCount(); ++r)
      if (Form->grdUnits->item(r, 1)->text() == "PADM4") Form->grdUnits->selectRow(r);
    Form->edtNumberToAdd->setText("1");
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
    if (Form->isVisible()) Form->reject();
  });
  List()->setCurrentItem(List()->topLevelItem(0));
  ASSERT_TRUE(Explorer()->AddButton->isEnabled());
  QTest::mouseClick(Explorer()->AddButton, Qt::LeftButton);

  ASSERT_FALSE(offered.empty());
  EXPECT_TRUE(std::all_of(offered.begin(), offered.end(), [](int A) { return IsValidUnitAddress(A); }))
      << ::testing::PrintToString(offered);
  EXPECT_EQ(offered.front(), 3);  // 2 holds the power supply
  EXPECT_EQ(firmware, "1.4.92");
  EXPECT_EQ(DatabaseAddressesSet(), std::vector<int>{3}) << Joined(sim->ReceivedCommands());
  ASSERT_NE(network->Units->UnitByAddress(3), nullptr);
  EXPECT_EQ(network->Units->UnitByAddress(3)->GetFirmwareVersion(), "1.4.92");

  std::vector<int> moves;
  WhenModal<TfrmGetNewAddress>([&](TfrmGetNewAddress* Form) {
    moves = Items(Form->cmbAddress);
    Form->reject();
  });
  QAction* readdress = RowPopupEntry(30, "Readdress");
  ASSERT_NE(readdress, nullptr);
  readdress->trigger();
  ASSERT_FALSE(moves.empty());
  EXPECT_TRUE(std::all_of(moves.begin(), moves.end(), isFree)) << ::testing::PrintToString(moves);
  EXPECT_EQ(moves.front(), 4);
}

// A mail layer with no mail program: every report is kept as a file.
class TSavingMailLayer : public TMailLayer {
public:
  explicit TSavingMailLayer(std::string File) : FFile(std::move(File)) { SetMailLayer(this); }
  ~TSavingMailLayer() override { SetMailLayer(nullptr); }
  int SendMail(const TMapiMessage& Message, uint32_t) override {
    Messages.push_back(Message);
    return SUCCESS_SUCCESS;
  }
  std::string LastSavedFile() const override { return FFile; }
  std::vector<TMapiMessage> Messages;

private:
  std::string FFile;
};

// Help > Report a problem without an address set and without files to
// attach: the form speaks of no files, the note shows the whole path of the
// saved report and names the setting that holds the address, and the
// report names the system it ran on as it is.
TEST_F(NewcomerWalk, AReportKeptAsAFileSaysWhereItIsAndWhereTheAddressIsSet) {
  const std::string saved =
      "/tmp/kelvo-reports-of-a-rather-long-folder-name/another-long-folder-for-the-path/report-20261215.eml";
  TSavingMailLayer mail(saved);
  RunWindow("127.0.30.253", [&](TfrmSkerryMain* Form) {
    dialogs.AnswerNextReportDialog(true, "The dimmer did not save");
    Form->mnuReportProblem->trigger();
  });
  ASSERT_EQ(dialogs.ReportDialogs().size(), 1u);
  const std::string header = dialogs.ReportDialogs()[0].CommentHeader;
  EXPECT_TRUE(dialogs.ReportDialogs()[0].Attachments.empty());
  EXPECT_EQ(header.find("listed"), std::string::npos) << header;
  ASSERT_EQ(mail.Messages.size(), 1u);
  const std::string body = mail.Messages[0].NoteText;
  EXPECT_EQ(body.find("Windows"), std::string::npos) << body;
  EXPECT_NE(body.find("Operating System Version"), std::string::npos) << body;
  EXPECT_NE(body.find("The dimmer did not save"), std::string::npos);

  ASSERT_FALSE(dialogs.MessageBoxes().empty());
  const std::string note = dialogs.MessageBoxes().back().Text;
  EXPECT_NE(note.find(saved), std::string::npos) << note;
  EXPECT_NE(note.find("\"UnhandledExceptionEmail\""), std::string::npos) << note;
  EXPECT_EQ(note.find("send this file to ."), std::string::npos) << note;
}

// The explorer as a newcomer first meets it: at the first start the window
// opens at a working size rather than its smallest, the welcome page takes the
// list's whole place, a network's heading names its interface, and a
// group renamed while shown takes its new name into the heading.
TEST_F(NewcomerWalk, TheExplorersPagesAndHeadingsShowWhatTheNodeIs) {
  StartSampleServer("127.0.30.133");
  RunWindow("127.0.30.133", [&](TfrmSkerryMain* Form) {
    const QRect area = Form->screen()->availableGeometry();
    EXPECT_EQ(Form->width(), std::max(Form->minimumWidth(), std::min(TfrmSkerryMain::FirstStartWidth, area.width())));
    EXPECT_GT(Form->height(), Form->minimumHeight());

    QTreeWidget* tree = Form->TreeView1;
    QTreeWidgetItem* site = tree->topLevelItem(0);
    ASSERT_NE(site, nullptr);
    ClickNode(tree, site);
    QApplication::processEvents();
    EXPECT_EQ(Form->lblHeading->text(), "Welcome to Kelvo");
    // The page covers the list's whole place.
    EXPECT_TRUE(Form->pnlHTML->isVisible());
    EXPECT_TRUE(Form->pnlHTML->geometry().contains(Form->Splitter2->geometry()));
    EXPECT_GE(Form->pnlHTML->height(), Form->Panel6->height() - 2);

    Explorer()->ExpandNode(site);
    QTreeWidgetItem* project = Child(site, "Project - HOME");
    ASSERT_NE(project, nullptr);
    Explorer()->ExpandNode(project);
    QTreeWidgetItem* network = Child(project, "Network (254)");
    ASSERT_NE(network, nullptr);
    ClickNode(tree, network);
    QApplication::processEvents();
    EXPECT_EQ(Form->lblHeading->text().toStdString(), "Network Local Network : Serial - COM1");

    QTreeWidgetItem* group = network;
    for (const char* caption : {"Applications (", "Lighting", "Groups", "Kitchen"}) {
      Explorer()->ExpandNode(group);
      group = Child(group, caption);
      ASSERT_NE(group, nullptr) << caption;
    }
    ClickNode(tree, group);
    QApplication::processEvents();
    EXPECT_FALSE(Form->pnlHTML->isVisible());
    EXPECT_EQ(Form->lblHeading->text().toStdString(), "Details - Kitchen");
    QAction* edit = PopupEntry(group, "Edit Group");
    ASSERT_NE(edit, nullptr);
    WhenModal<TfrmGroupAssign>([](TfrmGroupAssign* Dialog) {
      Dialog->edtGroupName->setText("Scullery");
      QTest::mouseClick(Dialog->btnOK, Qt::LeftButton);
      if (Dialog->isVisible()) Dialog->reject();
    });
    edit->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Form->lblHeading->text().toStdString(), "Details - Scullery");
  });
}

// Scan Network on the sample lists each unit with the applications and
// groups it holds and ends with a word of what it found; a scan in which a
// unit no longer answers for them keeps what the last scan showed.
TEST_F(NewcomerWalk, AScanShowsTheUnitsGroupsAndKeepsWhatItCannotReadAgain) {
  TnmUnits* units = OpenUnitsNode("127.0.30.134", "");
  ASSERT_NE(units, nullptr);
  auto* view = dynamic_cast<TddPhysicalUnitsDisplay*>(units->GetPhysicalView());
  ASSERT_NE(view, nullptr);
  TfrmPhysicalUnitsDisplay* form = view->GetForm();
  ASSERT_NE(form, nullptr);
  auto cell = [form](int Address, const char* Caption) {
    const int column = form->ColumnByCaption(Caption);
    for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i)
      if (TKELVOUnit* unit = TfrmPhysicalUnitsDisplay::UnitOfRow(form->lsvUnits->topLevelItem(i));
          unit && unit->GetAddressAsInteger() == Address)
        return form->lsvUnits->topLevelItem(i)->text(column).toStdString();
    return std::string("(no row)");
  };
  struct TCase {
    const char* Name;
    bool Answered;
  } cases[] = {{"answered", true}, {"no longer answered", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int hook =
        c.Answered ? -1
                   : sim->OverrideReply("^get \\S+/p/12 (Application2?|SlotGroups)$",
                                        {"[{id}] 401 Parameter not found"});
    const size_t boxes = dialogs.MessageBoxes().size();
    QWidget* scan = form->tbMain->widgetForAction(form->btnRescanNetwork);
    ASSERT_TRUE(scan && scan->isEnabled());
    QTest::mouseClick(scan, Qt::LeftButton);
    if (hook >= 0) sim->RemoveHook(hook);

    EXPECT_NE(cell(12, "Prim Application").find("Lighting"), std::string::npos) << cell(12, "Prim Application");
    EXPECT_EQ(cell(12, "Group 1"), "Kitchen");
    EXPECT_EQ(cell(12, "Group 2"), "Lounge");
    EXPECT_EQ(cell(20, "Group 1"), "Lounge");
    ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1);
    EXPECT_NE(dialogs.MessageBoxes().back().Text.find("Scan complete"), std::string::npos)
        << dialogs.MessageBoxes().back().Text;
  }
}

}  // namespace
