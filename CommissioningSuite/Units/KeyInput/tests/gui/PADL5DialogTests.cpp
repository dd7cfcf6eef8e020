// The dynamic-label key dialog as an installer meets it: a unit of the
// project opened from the explorer's units list with a double click, the
// model's key panel and faceplate, the label screen's versions, the Key
// Labels and Indicators pages, the Clear Labels button, and the node
// managers that open the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "KeyInputGridTestSupport.h"
#include "KeyInputGuiTestSupport.h"
#include "QMXUnitTestSupport.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TcdKeyLabels.h"
#include "QVA_TcdQMXInputIndicators8.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TddPADL5.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyLabels.h"
#include "QVA_TfrmPADL5.h"
#include "QVA_TfrmQMXInputIndicators8.h"
#include "QVA_TfrmQMXStatusAdvanced.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_TnmPADL5.h"
#include "TFlashCheckBox.h"
#include "UnitDialogTestSupport.h"

namespace {

// The label screens answer their identify requests with firmware 1.2 and
// vocabulary 3.0.
std::string DialogFixture() {
  const char* const Screen = "live cal30=0000000000001200\nlive cal31=0000000000003000\n";
  return QMXInstallation() + QMXUnit(12, "PADL5 fw=2.0.00 serial=100.12 name=LABELS", Screen) +
         QMXUnit(13, "PADL5 fw=2.0.00 serial=100.13 name=OFFLINE live=no") +
         QMXUnit(14, "PADDL4 fw=2.0.00 serial=100.14 name=PAGED", Screen) +
         QMXUnit(15, "PADBL5 fw=2.0.00 serial=100.15 name=SILENT", Screen) +
         QMXUnit(16, "PADML5 fw=1.4.00 serial=100.16 name=EARLY", Screen);
}

class PADL5Dialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, DialogFixture()); }
  TddPADL5* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddPADL5>(Address); }
  TKelvoDynamicLabelInputUnit* Unit(TddPADL5* Dialog) {
    return dynamic_cast<TKelvoDynamicLabelInputUnit*>(Dialog->GetKelvoUnit());
  }
  void Cancel(TddPADL5* Dialog) { QTest::mouseClick(Dialog->PADL5Form()->btnCancel, Qt::LeftButton); }
  std::vector<std::string> Sends() {
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (c.rfind("send ", 0) == 0) out.push_back(c);
    return out;
  }
  static QImage Registered(const char* Name) {
    QImage* image = ImageFactory().FindGraphic("UnitFaces", Name);
    return image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
  }
};

}  // namespace

TEST_F(PADL5Dialog, EachModelOpensWithItsKeyPanelFaceplateAndKeyPairs) {
  Open("127.0.21.160");
  struct TCase {
    int Address;
    int ModelIndex;
    bool ThreePages;
    const char* Faceplate;
    std::vector<std::pair<int, int>> Pairs;
  };
  const TCase cases[] = {
      {12, 3, false, "PADML5", {{1, 2}, {2, -1}, {3, 4}, {7, 8}, {8, -1}}},
      {15, 2, false, "PADBL5", {{5, 6}, {6, -1}}},
      // Three keys a page: key 2 pairs with key 3, keys 3 and 8 with none.
      {14, 1, true, "PADBL4", {{1, 2}, {2, 3}, {3, -1}, {4, 5}, {5, 6}, {6, -1}, {7, 8}, {8, -1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    TddPADL5* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    EXPECT_EQ(dialog->GetQMXModelIndex(), c.ModelIndex);
    EXPECT_EQ(dialog->KeysQMX3Form != nullptr, c.ThreePages);
    EXPECT_EQ(dialog->KeysQMX2Form != nullptr, !c.ThreePages);
    // Every key shows, on whichever page of the panel it stands.
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(dialog->KeyPanel->GetGroupComboByKeyNumber(n)->isHidden()) << n;
    EXPECT_EQ(dialog->Faceplate->imgGraphic->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              Registered(c.Faceplate));
    for (const auto& [key, pair] : c.Pairs) EXPECT_EQ(dialog->GetKeyPair(key), pair) << key;

    TfrmPADL5* form = dialog->PADL5Form();
    EXPECT_TRUE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsKeyLabels)));
    EXPECT_FALSE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsLanguages)));
    EXPECT_NE(form->tsIndicators->findChild<TfrmQMXInputIndicators8*>(), nullptr);
    TfrmQMXStatusAdvanced* clear = dialog->GetClearLabelsForm();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->grpClearLabels->title(), "Clear Labels");
    EXPECT_EQ(clear->btnClearLabels->text(), "Clear Labels");
    Cancel(dialog);
  }
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

TEST_F(PADL5Dialog, AUnitOnTheBusShowsItsScreenVersionsAndClearsItsLabels) {
  Open("127.0.21.161");
  TddPADL5* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Unit(dialog)->GetLCDMFirmwareVersion(), "1.2");
  EXPECT_EQ(Unit(dialog)->GetLCDMVocabularyVersion(), "3.0");
  // Opening did not change what the page shows about the first keypress,
  // although the page was not on screen.
  EXPECT_TRUE(Unit(dialog)->FirstKeyThrowAway->AsBoolean());

  ShowPage(dialog->PADL5Form(), dialog->PADL5Form()->tsStatus);
  // The unit's labels go only once the user agrees; No, the default, keeps them.
  const size_t asked = dialogs.MessageBoxes().size();
  dialogs.AnswerNext(mbNo);
  QTest::mouseClick(dialog->GetClearLabelsForm()->btnClearLabels, Qt::LeftButton);
  ASSERT_EQ(dialogs.MessageBoxes().size(), asked + 1);
  EXPECT_EQ(dialogs.MessageBoxes().back().DefaultButton, mbNo);
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("label"), std::string::npos);
  EXPECT_TRUE(Sends().empty()) << ::testing::PrintToString(Sends());
  dialogs.AnswerNext(mbYes);
  QTest::mouseClick(dialog->GetClearLabelsForm()->btnClearLabels, Qt::LeftButton);
  EXPECT_EQ(Sends(), (std::vector<std::string>{"send 254 \\060C00A3FF0027"}));
  Cancel(dialog);
}

TEST_F(PADL5Dialog, AUnitOnlyInTheDatabaseReadsNoVersionsAndKeepsItsLabels) {
  Open("127.0.21.162");
  TddPADL5* dialog = OpenUnit(13);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Unit(dialog)->GetLCDMFirmwareVersion(), "");
  const size_t told = dialogs.MessageBoxes().size();
  QTest::mouseClick(dialog->GetClearLabelsForm()->btnClearLabels, Qt::LeftButton);
  EXPECT_TRUE(Sends().empty()) << ::testing::PrintToString(Sends());
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  // The user hears why nothing happened.
  ASSERT_EQ(dialogs.MessageBoxes().size(), told + 1);
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("only in the database"), std::string::npos);
  Cancel(dialog);
}

TEST_F(PADL5Dialog, AFailedVersionReadLeavesTheVersionsUnsetAndTheDialogOpens) {
  Open("127.0.21.163");
  // The first identify request to unit 15 fails on the server.
  sim->OverrideReply("^send 254 .060F002130", {"[{id}] 408 Operation failed: no answer from unit"}, 1);
  TddPADL5* dialog = OpenUnit(15);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Unit(dialog)->GetLCDMFirmwareVersion(), "");
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  Cancel(dialog);
}

TEST_F(PADL5Dialog, AVariantChosenOnTheKeyLabelsPageIsSavedWithTheDialog) {
  Open("127.0.21.164");
  TddPADL5* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPADL5* form = dialog->PADL5Form();
  TcdKeyLabels* labels = dialog->GetKeyLabelsController();
  ShowPage(form, form->tsKeyLabels);
  EXPECT_TRUE(labels->GetNowShowing());
  EXPECT_FALSE(dialog->GetQMXIndicatorsController()->GetNowShowing());
  TAdvStringGrid* grid = labels->GetForm()->grdKeys;
  EXPECT_EQ(grid->Cells(TcdKeyLabels::colPreview, 1), "[TEXT] Hello");

  ChooseInGrid(grid, TcdKeyLabels::colVariant, 1, "Variant 3");
  ShowPage(form, form->tsIndicators);
  EXPECT_FALSE(labels->GetNowShowing());
  EXPECT_TRUE(dialog->GetQMXIndicatorsController()->GetNowShowing());
  PressOK(form);
  // Variant 3 is stored as 2: low bit clear, high bit set.
  EXPECT_EQ(Set("LabelFlavourLSB").substr(0, 4), "0 1 ");
  EXPECT_EQ(Set("LabelFlavourMSB").substr(0, 2), "1 ");
}

TEST_F(PADL5Dialog, OnlyEarlyFirmwareTakesTheTriggerControlApplicationAsPrimary) {
  Open("127.0.21.165");
  TKELVOApplication* trigger = Network->Applications->FindApplicationByAddress(202);
  ASSERT_NE(trigger, nullptr);
  for (const auto& [address, allowedThere] : {std::pair{16, true}, std::pair{12, false}}) {
    TddPADL5* dialog = OpenUnit(address);
    ASSERT_NE(dialog, nullptr) << address;
    bool allowed = true;
    dialog->AllowApplication1(trigger, allowed);
    EXPECT_EQ(allowed, allowedThere) << address;
    Cancel(dialog);
  }
}

namespace {
class PADL5OnAnotherUnit : public TKeyGuiTest<TPADM8> {};
}  // namespace

TEST_F(PADL5OnAnotherUnit, TheDialogRefusesTheUnitWithMessage2078BeforeOpeningIt) {
  {
    TddPADL5 director;
    director.FoundationObject = Unit;
    EXPECT_THROW(director.Initialise(), EDirectorFailed);
    EXPECT_EQ(director.PADL5Form(), nullptr);
  }
  EXPECT_EQ(Messages(), (std::vector<int>{2078}));
}

TEST_F(PADL5OnAnotherUnit, EachDynamicLabelTypeCodeOpensTheDialogInAnyLetterCase) {
  struct TCase {
    const char* Code;
    TClass Manager;
  };
  const TCase cases[] = {{"PADL5", TnmPADL5::StaticClass()},   {"padml5", TnmPADML5::StaticClass()},
                         {"PADBL5", TnmPADBL5::StaticClass()}, {"PadDL4", TnmPADDL4::StaticClass()}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    std::unique_ptr<TNodeManager> manager(TUnitNodeManagers::GetNodeManager(c.Code));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->ClassType(), c.Manager);
    EXPECT_TRUE(manager->InheritsFrom(TnmKeyViraInputUnit::StaticClass()));
    EXPECT_EQ(manager->GetDirectorClass(), TddPADL5::StaticClass());
    EXPECT_EQ(TUnitNodeManagers::GetDirectorClass(c.Code), TddPADL5::StaticClass());
    EXPECT_TRUE(manager->AllowEdit);
    EXPECT_FALSE(manager->AllowInsert);
    EXPECT_FALSE(manager->UseDirector);
  }
}

// The sample installation's dynamic-label unit: key 2 turned into a scene
// key on the key panel and the dialog left with OK. The key labels page
// follows the scene key's trigger level, and what it asks of that level must
// not set off its own watch.
TEST_F(PADL5Dialog, AKeyTurnedIntoASceneKeyIsSavedWithTheDialog) {
  TnmUnits* units = OpenUnitsNode("127.0.115.1", std::string(), "Network (250)");
  ASSERT_NE(units, nullptr);
  Network = units->GetNetwork();
  TddPADL5* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPADL5* form = dialog->PADL5Form();
  ShowPage(form, form->tsKeyLabels);
  PickInCombo(dialog->KeyPanel->GetFunctionComboByKeyNumber(2), "<Scene>");
  ASSERT_TRUE(dialog->KeyObject()->InputKeys->GetItem(1)->GetIsSceneInvokeKey());
  // The scene key's row cannot take a label variant.
  EXPECT_FALSE(dialog->GetKeyLabelsController()->IsKeyRowEnabled(2));
  PressOK(form);
  EXPECT_TRUE(WaitUntil([&] { return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(12)) == nullptr; }))
      << ::testing::PrintToString(Messages());
  // Key 2's commands reach both sides, the same on each.
  bool changed = false;
  for (const char* name : {"JPCommand", "SRCommand", "LPCommand", "LRCommand"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> unit = sim->UnitParameter("HOME", 250, 12, name);
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(sim->DbUnitParameter("HOME", 250, 12, name), unit);
    changed = changed || SameParameterValue(*unit, "0 0 0 0 0 0 0 0") == false;
  }
  EXPECT_TRUE(changed);
}
