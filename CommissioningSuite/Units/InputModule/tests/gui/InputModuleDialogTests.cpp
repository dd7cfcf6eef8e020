// The general input module's dialog as an installer meets it: the module of
// the project opened from the explorer's units list with a double click,
// its Global, channel and event pages and its library dialog worked, and OK
// pressed; what the server then received is what was chosen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

#include "CaughtExceptionTestSupport.h"
#include "GEdit16.h"
#include "InputModuleFixture.h"
#include "Laxis.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TScalingLibrary.h"
#include "QVA_TTextFileAgent.h"
#include "QVA_TcdPUGIMGlobal.h"
#include "QVA_TddPU_GIM.h"
#include "QVA_TfrmPU_GIM.h"
#include "QVA_TfrmPU_GIMChannel.h"
#include "QVA_TfrmPU_GIMEvent.h"
#include "QVA_TfrmPU_GIMLibrary.h"
#include "ShGraph.h"
#include "TComboBoxEx.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBarEdit.h"
#include "UnitDialogTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string Installation = R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 255 tag="<Unused>"
group 5 tag=Five
application 202 tag=Trigger
group 255 tag="<Unused>"
group 30 tag=Scenes
level 7 tag=Seven
)";

// Port numbers count from 0, so Port1 is the page "Channel 2" and Port2 is "Channel 3". The two
// scale factors are floats written byte by byte, highest byte first: 0.5 for A and 10 for B. The
// library holds x and y in turn, two points here, and the $FF entries after them fill the rest of
// the table.
const TParams Programmed = {{"Port1_Element0_Application", "56"},  {"Port1_Element0_GroupAddress", "5"},
                            {"Port1_Element0_Action", "2"},        {"Port1_Element0_Level", "128"},
                            {"Port1_Element1_Application", "202"}, {"Port1_Element1_GroupAddress", "30"},
                            {"Port1_Element1_Level", "7"},         {"Port1_Element2_Application", "56"},
                            {"Port1_InputType", "6"},              {"Port1_EventMessaging", "1"},
                            {"Port2_ScaleFactorA", "$3F $00 $00 $00 "},
                            {"Port2_ScaleFactorB", "$41 $20 $00 $00 "},
                            {"Port2_EventMessaging", "1"},         {"Port2_InputType", "3"},
                            {"Port2_LibraryArray1", "10 200 100 50 " + Repeated("$FF", 124)},
                            {"Port0_EventMessaging", "1"},         {"Port0_InputType", "6"}};

// Each test serves the same installation on a loopback address of its own and opens unit 30 from
// it. The helpers then work on Form, the dialog OpenModule opened last.
class InputModuleDialog : public TUnitDialogTest {
protected:
  // Extra is appended straight after the unit's own lines in the server's script. Form is set only
  // when the dialog opened, so a test has to assert the result before it uses any other helper.
  TddPU_GIM* OpenModule(const std::string& Address, const std::string& Extra = "") {
    Open(Address, Installation + GimUnit(30, Programmed) + Extra);
    auto* opened = OpenUnit<TddPU_GIM>(30);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is noted here
    // and the caller stops the test.
    EXPECT_NE(opened, nullptr);
    if (opened) Form = opened->PU_GIMForm();
    return opened;
  }
  // Channel counts from 1 as the tabs' captions do, while tsChannel counts from 0. The result is
  // the page now on show, so a pointer from an earlier call should be fetched again after changing
  // tabs.
  TfrmPU_GIMChannel* ShowChannel(int Channel) {
    ShowPage(Form, Form->tsChannel[static_cast<size_t>(Channel - 1)]);
    return Form->ChannelPage();
  }
  TfrmPUGIMGlobal* Global() { return Form->tsGlobal->findChild<TfrmPUGIMGlobal*>(); }
  // The unit as the dialog is editing it, looked up through Form at each call. It therefore shows
  // choices before OK is pressed, and follows Form when the module is opened a second time.
  TPU_GIM* Unit() { return dynamic_cast<TPU_GIM*>(Form->GetData()); }
  // A text the list lacks ends only this helper, not the test that called it; the test goes on
  // with the old choice and is marked as failed.
  static void Choose(QComboBox* Combo, const QString& Text) {
    const int index = Combo->findText(Text);
    ASSERT_GE(index, 0) << Text.toStdString();
    // As a user's choice in the list: the index changes, then the choice is told.
    Combo->setCurrentIndex(index);
    // Qt emits activated only for a choice the user makes, so setCurrentIndex alone would not
    // reach a handler connected to that signal.
    emit Combo->activated(index);
    QApplication::processEvents();
  }
  // Works only on an editable combo box, since lineEdit() is null on the others. The keys go
  // through the edit one at a time, so whatever filters input as it is typed takes part.
  static void Type(QComboBox* Combo, const QString& Text) {
    // With the old text selected the first key replaces it; otherwise the new text would be added
    // to it.
    Combo->lineEdit()->selectAll();
    QTest::keyClicks(Combo->lineEdit(), Text);
    QApplication::processEvents();
  }
  // A click on a column of the channel's graph, as a user selects an event.
  static void ClickColumn(TGraphicEdit* Graph, int Column) {
    // Column counts from 0. The edges depend on the graph's present width and on the legend beside
    // the bars, so they are worked out again for each click and hold after a resize.
    const int legend = Graph->LegendWidth();
    const int x = (Graph->Values().ColumnLeft(Column, Graph->width(), legend) +
                   Graph->Values().ColumnRight(Column, Graph->width(), legend)) / 2;
    QTest::mouseClick(Graph, Qt::LeftButton, {}, QPoint(x, Graph->height() - 2));
    QApplication::processEvents();
  }

  // Null until OpenModule succeeds. A test that opens the module again has to point it at the new
  // dialog itself.
  TfrmPU_GIM* Form = nullptr;
};

}  // namespace

TEST_F(InputModuleDialog, OpensInTheAdvancedViewWithoutAreaOrApplication) {
  ASSERT_NE(OpenModule("127.0.24.128"), nullptr);
  EXPECT_TRUE(Form->GetAdvanced());
  EXPECT_FALSE(Form->btnAdvanced->isVisible());
  EXPECT_TRUE(Form->pnlAdvanced->isVisible());
  // isVisibleTo asks whether the box would show if the identification form did, so the answer does
  // not depend on that form being on screen.
  EXPECT_FALSE(Form->IdentificationForm->cmbArea->isVisibleTo(Form->IdentificationForm));
  EXPECT_FALSE(Form->IdentificationForm->cmbApplication->isVisibleTo(Form->IdentificationForm));
  QStringList tabs;
  // A hidden tab still counts in count(), so the visible ones have to be picked out before the
  // captions are compared.
  for (int i = 0; i < Form->pcMain->count(); ++i)
    if (Form->pcMain->isTabVisible(i)) tabs << Form->pcMain->tabText(i);
  for (const char* tab : {"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Global"})
    EXPECT_TRUE(tabs.contains(tab)) << tab;
  EXPECT_FALSE(tabs.contains("Device Monitoring"));
}

TEST_F(InputModuleDialog, ThePreferenceForTheSimpleViewStillHolds) {
  TBooleanPreference* override = SkerryPreferences().UnitDialogOverride;
  TBooleanPreference* advanced = SkerryPreferences().UnitDialogModeAdvanced;
  // The preferences are shared by the whole program, so both values are kept here to be put back
  // for the tests that follow.
  const bool wasOverride = override->Value, wasAdvanced = advanced->Value;
  override->Value = true;
  advanced->Value = false;
  TddPU_GIM* opened = OpenModule("127.0.24.137");
  // Put back before the assertion, which would leave the test at once on failure. The dialog has
  // taken its view from them while opening, so the checks below still see the simple view.
  override->Value = wasOverride;
  advanced->Value = wasAdvanced;
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(Form->GetAdvanced());
  // The button is hidden in this view as well as in the advanced one, so it offers no way from one
  // to the other.
  EXPECT_FALSE(Form->btnAdvanced->isVisible());
}

TEST_F(InputModuleDialog, TheGlobalPageStoresWhatIsChosenOrTypedAndOKSavesIt) {
  ASSERT_NE(OpenModule("127.0.24.129"), nullptr);
  ShowPage(Form, Form->tsGlobal);
  TfrmPUGIMGlobal* page = Global();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cmbStatusReportInterval->count(), 254);
  EXPECT_EQ(page->cmbBroadcastInterval->currentText(), "10 secs");
  EXPECT_EQ(page->cmbBroadcastRate->currentText(), "100");

  Choose(page->cmbStatusReportInterval, "5 secs");
  // The unit takes each choice at once, without waiting for OK.
  EXPECT_EQ(Unit()->GetStatusReportInterval(), 5);
  Choose(page->cmbStatusReportInterval, "<Never>");
  // "<Never>" is held as 0 seconds.
  EXPECT_EQ(Unit()->GetStatusReportInterval(), 0);
  Type(page->cmbBroadcastInterval, "17 secs");
  EXPECT_EQ(Unit()->GetBroadcastMinimumInterval(), 17);
  Choose(page->cmbBroadcastRate, "300");
  // The list shows the rate as 300 while the unit holds 3, which is also the number saved as
  // DirectTimerReload below.
  EXPECT_EQ(Unit()->GetDirectLevelSampleRate(), 3);
  // Texts that are no integers store 0.
  struct TCase {
    QComboBox* Combo;
    const char* Text;
    std::function<int32_t()> Value;
  };
  // Each row pairs a box with the getter that reads its value back. The getter is a function so
  // that it runs after the typing, not when the table is built.
  for (const TCase& c : std::vector<TCase>{
           {page->cmbMeasurementID, "x7", [this] { return Unit()->GetMeasurementApplicationID(); }},
           {page->cmbBroadcastInterval, "soon secs", [this] { return Unit()->GetBroadcastMinimumInterval(); }}}) {
    Type(c.Combo, c.Text);
    EXPECT_EQ(c.Value(), 0) << c.Text;
  }
  // Readable values replace the zeros left by the rows above, so what OK saves can be told from a
  // failed conversion.
  Type(page->cmbMeasurementID, "42");
  Type(page->cmbBroadcastInterval, "17 secs");

  PressOK(Form);
  EXPECT_EQ(Set("MeasurementApplicationID"), "42");
  EXPECT_EQ(Set("BroadcastReloadHighByte"), "0");
  // The interval is saved in tenths of a second over two bytes: 17 secs becomes 170, which fits in
  // the low byte and leaves the high byte 0.
  EXPECT_EQ(Set("BroadcastReloadLowByte"), "170");
  EXPECT_EQ(Set("DirectTimerReload"), "3");

  // Opened again, the saved rate shows as chosen.
  auto* again = OpenUnit<TddPU_GIM>(30);
  ASSERT_NE(again, nullptr);
  // Unit() and Global() both go through Form, so without this they would still look at the dialog
  // that OK closed.
  Form = again->PU_GIMForm();
  ShowPage(Form, Form->tsGlobal);
  EXPECT_EQ(Global()->cmbBroadcastRate->currentText(), "300");
  EXPECT_EQ(Unit()->GetDirectLevelSampleRate(), 3);
  // Cancel closes the second dialog, so the test does not end with it open.
  QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
}

TEST_F(InputModuleDialog, EachChannelTabKeepsItsSelectedEvent) {
  ASSERT_NE(OpenModule("127.0.24.130"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(2);
  ASSERT_NE(channel, nullptr);
  // Columns and event tabs count from 0 and the caption from 1, so column 4 is tab 4 and reads
  // "Event : 5".
  ClickColumn(channel->GraphicEdit, 4);
  EXPECT_EQ(channel->getColumn(), 4);
  EXPECT_EQ(channel->pcEvent->currentIndex(), 4);
  ASSERT_NE(channel->EventPage(), nullptr);
  EXPECT_EQ(channel->EventPage()->lblEvent->text(), "Event : 5");

  ShowPage(Form, Form->tsGlobal);
  // No channel page is on show while the Global tab is, so ChannelPage() gives null and the
  // pointer has to be fetched again.
  EXPECT_EQ(Form->ChannelPage(), nullptr);
  channel = ShowChannel(2);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->getColumn(), 4);
  EXPECT_EQ(channel->EventPage()->lblEvent->text(), "Event : 5");
  channel = ShowChannel(3);
  // The selection belongs to each channel: choosing column 4 on channel 2 leaves channel 3 at its
  // first event.
  EXPECT_EQ(channel->getColumn(), 0);
}

TEST_F(InputModuleDialog, TheInputTypeShapesTheChannelPage) {
  ASSERT_NE(OpenModule("127.0.24.131"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(1);
  ASSERT_NE(channel, nullptr);
  Choose(channel->cbxInputType, "Digital Input");
  // A digital input has a single column, fixed at 127 and closed to editing, in place of the eight
  // an analogue type shows.
  EXPECT_EQ(channel->GraphicEdit->Count(), 1);
  EXPECT_EQ(channel->GraphicEdit->GetData(0), 127);
  EXPECT_TRUE(channel->GraphicEdit->ReadOnly());
  // Greying a group box greys the controls inside it too, so the two groups stand for all they
  // hold.
  const std::vector<QWidget*> greyed = {channel->cmbUnits, channel->cmbPrefix, channel->grpScaling,
                                        channel->grpBroadcast, channel->btnStagger};
  for (QWidget* w : greyed)
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // The label carries the name of its picture as a property, which lets the test tell which
  // diagram was chosen without comparing pixels.
  EXPECT_EQ(channel->imgConnection->property("picture").toString(), "ConnVoEx");
  EXPECT_EQ(channel->lblConnectionUnit->text(), "Digital Input");
  // Channel 1 is port 0 of the unit.
  EXPECT_EQ(Unit()->GetPort(0)->GetInputType(), itrDigitalInput);

  Choose(channel->cbxInputType, "4 to 20mA");
  EXPECT_EQ(channel->GraphicEdit->Count(), 8);
  EXPECT_FALSE(channel->GraphicEdit->ReadOnly());
  EXPECT_TRUE(channel->cmbUnits->isEnabled());
  EXPECT_EQ(channel->imgConnection->property("picture").toString(), "ConnLoop");
  EXPECT_EQ(channel->lblConnectionUnit->text(), "Current (mA)");
  // Each type's diagram is a picture drawn for it, not the stand-in of a missing file.
  QImage loop = channel->imgConnection->pixmap().toImage();
  EXPECT_EQ(loop.size(), QSize(48, 32));
  Choose(channel->cbxInputType, "0 to 1000 ohms");
  EXPECT_EQ(channel->imgConnection->property("picture").toString(), "ConnRes");
  EXPECT_EQ(channel->imgConnection->pixmap().size(), QSize(48, 32));
  // The images themselves are compared here, since two names could still lead to the same drawing.
  EXPECT_NE(channel->imgConnection->pixmap().toImage(), loop);
  // Back to an analogue type with its eight events, whose thresholds are staggered next.
  Choose(channel->cbxInputType, "4 to 20mA");

  // Stagger, decreasing: from first to last 248 down to 10.
  channel->chkIncreasing->setChecked(false);
  QTest::mouseClick(channel->btnStagger, Qt::LeftButton);
  std::vector<int> thresholds;
  for (int i = 0; i < 8; ++i) thresholds.push_back(Unit()->GetPort(0)->GetElement(i)->GetThreshold());
  // Seven equal steps lie between the eight thresholds: (248 - 10) / 7 = 34, so 248, 214, 180 and
  // so on down to 10.
  EXPECT_EQ(thresholds, (std::vector<int>{248, 214, 180, 146, 112, 78, 44, 10}));
}

TEST_F(InputModuleDialog, TheMultiplierIsChosenFromItsListOrTypedAsANumber) {
  ASSERT_NE(OpenModule("127.0.24.138"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(3);
  ASSERT_NE(channel, nullptr);
  QComboBox* multiplier = channel->cbmMultiplier;
  ASSERT_TRUE(multiplier->isEditable());
  // The list is written with the decimal point of the machine's locale, so the expected texts are
  // built with the same one.
  const QString dot = QLocale().decimalPoint();
  QStringList offered;
  for (int i = 0; i < multiplier->count(); ++i) offered << multiplier->itemText(i);
  // Apart from 1, every whole factor comes right after one slightly below it, as 2 after 1.960785.
  EXPECT_EQ(offered, QStringList({"1", "1" + dot + "960785", "2", "3" + dot + "921569", "4", "7" + dot + "895", "8",
                                  "11" + dot + "76471", "12", "19" + dot + "60785", "20", "39" + dot + "21569", "40",
                                  "78" + dot + "43137", "80"}));
  Choose(multiplier, "20");
  EXPECT_DOUBLE_EQ(Unit()->GetPort(2)->GetScaleFactorA(), 20.0);
  // Keys that make no number are refused as they are typed.
  const struct {
    const char* Keys;
    const char* Shown;
  } rows[] = {{"2x5", "25"}, {"1..5", "1.5"}, {"-3", "3"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Keys);
    // The rows are written with a dot and turned to the locale's own point. Left as they are, a
    // locale with a comma would refuse the dots and "1..5" would not end as 1.5.
    Type(multiplier, QString(r.Keys).replace('.', dot));
    // Only the offending key is dropped and the rest stay: "2x5" loses its x, "1..5" its second
    // point and "-3" its sign.
    EXPECT_EQ(multiplier->currentText(), QString(r.Shown).replace('.', dot));
  }
  // The last row typed is what the port holds, so text entered by hand reaches the unit just as a
  // choice from the list does.
  EXPECT_DOUBLE_EQ(Unit()->GetPort(2)->GetScaleFactorA(), 3.0);
  QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
}

TEST_F(InputModuleDialog, UseLibraryGivesThePortItsOwnTable) {
  ASSERT_NE(OpenModule("127.0.24.132"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(3);
  ASSERT_NE(channel, nullptr);
  channel->cbxLibrary->setChecked(true);
  // The port takes the table that bears its own index, 2 for channel 3. The value 255 below means
  // that it uses none.
  EXPECT_EQ(Unit()->GetPort(2)->GetLibraryIndex(), 2);
  EXPECT_TRUE(channel->btnLibrary->isEnabled());
  EXPECT_TRUE(channel->lblLibraryWarning->isVisible());
  channel->cbxLibrary->setChecked(false);
  EXPECT_EQ(Unit()->GetPort(2)->GetLibraryIndex(), 255);
  EXPECT_FALSE(channel->btnLibrary->isEnabled());
}

TEST_F(InputModuleDialog, TheMonitorShowsTheCurrentReadingAndStopsAtAFailure) {
  // The added line follows the unit's own in the script and gives a raw reading of 200 on channel
  // 3.
  ASSERT_NE(OpenModule("127.0.24.133", "live 3/RawValue=200\n"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(3);
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(channel->MonitorTimer()->isActive());
  channel->chkMonitor->setChecked(true);
  EXPECT_TRUE(channel->MonitorTimer()->isActive());
  EXPECT_TRUE(channel->GraphicEdit->ShowLevel());
  // Ticking the box takes a first reading at once; the test neither waits for the timer nor runs
  // the event loop in between.
  EXPECT_EQ(channel->GraphicEdit->Level(), 200);
  // The graph shows the raw 200, the label the scaled value: 200 * 0.5 + 10 = 110.
  EXPECT_EQ(channel->lblCurrentLevel->text(), "(110)");
  EXPECT_TRUE(channel->lblCurrentLevel->isVisible());

  // A read the server refuses is shown once; the monitor then waits to be asked again.
  sim->OverrideReply("readrawvalues", {"[{id}] 401 Bad object: Unit not found"}, 0);
  TErrorPathRecorder errors;
  // The handler is called directly instead of waiting for the timer. The first call meets the
  // refusal, unticks the box and stops the timer; the second must then add no second report.
  channel->HandleMonitorTimer();
  channel->HandleMonitorTimer();
  EXPECT_FALSE(channel->chkMonitor->isChecked());
  EXPECT_FALSE(channel->MonitorTimer()->isActive());
  EXPECT_FALSE(channel->GraphicEdit->ShowLevel());
  EXPECT_FALSE(channel->lblCurrentLevel->isVisible());
  // The report names the exception's class and keeps the server's text without its reply number.
  EXPECT_EQ(errors.Reported, (std::vector<std::string>{"EMarloCommand: Unit not found"}));
}

TEST_F(InputModuleDialog, TheEventPageFollowsTheElementsGroupAndCommand) {
  ASSERT_NE(OpenModule("127.0.24.134"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(2);
  ASSERT_NE(channel, nullptr);
  // Element 0: lighting group 5, a ramp to 128.
  TfrmPU_GIMEvent* event = channel->EventPage();
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(event->pnlLevel->isVisible());
  EXPECT_FALSE(event->cmbActionSelector->isVisible());
  // The level is held as 0 to 255 and shown in percent: 128 is a little over 50.
  EXPECT_EQ(event->trkLevel->GetEditText(), "50");
  EXPECT_TRUE(event->edtRate->isEnabled());
  event->trkLevel->Edit()->selectAll();
  QTest::keyClicks(event->trkLevel->Edit(), "50");
  QApplication::processEvents();
  // 50 percent of 255 is 127.5, which is cut to 127. Typing the number already shown therefore
  // still changes the stored 128.
  EXPECT_EQ(Unit()->GetPort(1)->GetElement(0)->GetLevel(), 127);

  event->edtCommand->setCurrentIndex(0);  // On
  QApplication::processEvents();
  EXPECT_EQ(event->trkLevel->GetPosition(), 255);
  EXPECT_EQ(event->edtRate->currentText(), "Instant");
  EXPECT_FALSE(event->edtRate->isEnabled());
  EXPECT_FALSE(event->trkLevel->GetEnabled());
  // On shows full level and an instant rate, but only on the page; the element keeps the 127 typed
  // before.
  EXPECT_EQ(Unit()->GetPort(1)->GetElement(0)->GetLevel(), 127);

  // Element 1: trigger control shows its action selector.
  ClickColumn(channel->GraphicEdit, 1);
  // Another column may bring up another event page, so the pointer is fetched again after the
  // click.
  event = channel->EventPage();
  EXPECT_TRUE(event->cmbActionSelector->isVisible());
  EXPECT_FALSE(event->pnlLevel->isVisible());

  // Element 2: group 255 leaves rate and level disabled.
  ClickColumn(channel->GraphicEdit, 2);
  event = channel->EventPage();
  // Choosing a command here must not enable rate and level, as the group they would act on is
  // unused.
  event->edtCommand->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_FALSE(event->edtRate->isEnabled());
  EXPECT_FALSE(event->trkLevel->GetEnabled());
}

TEST_F(InputModuleDialog, TheLibraryDialogEditsThePortsTable) {
  ASSERT_NE(OpenModule("127.0.24.135"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(3);
  ASSERT_NE(channel, nullptr);
  // The button that opens the library dialog is enabled only while the port uses a library.
  channel->cbxLibrary->setChecked(true);
  const std::string table = Unit()->GetPort(2)->GetLibraryArray();

  // Cancel keeps the table and the input type.
  WhenModal<TfrmPU_GIMLibrary>([](TfrmPU_GIMLibrary* dialog) {
    // This runs while the click further down is still waiting for the modal dialog, so it has to
    // be set up before that click and has to close the dialog itself.
    EXPECT_EQ(dialog->windowTitle(), "'Channel 3' library");
    // Only the two real points are shown; the $FF entries that fill the table are left out.
    EXPECT_EQ(dialog->SteinhartLineGraph->AsString(), "10 200 100 50 ");
    EXPECT_EQ(dialog->cbmRange->currentText(), "0 to 10V");
    EXPECT_EQ(dialog->laXAxis->MinX(), 0);
    EXPECT_EQ(dialog->laXAxis->MaxX(), 10);
    // The 255 steps of the x axis span the range's 10 volts, so a step is 10 / 255 of a volt.
    EXPECT_DOUBLE_EQ(dialog->SteinhartLineGraph->XScaleFactor(), 10.0 / 255);
    dialog->cbmRange->setCurrentIndex(dialog->cbmRange->findText("4 to 20mA"));
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(channel->btnLibrary, Qt::LeftButton);
  EXPECT_EQ(Unit()->GetPort(2)->GetLibraryArray(), table);
  // The range changed in the dialog goes with the Cancel, and the port keeps its own input type.
  EXPECT_EQ(Unit()->GetPort(2)->GetInputType(), itr0to10V);

  // Zero and unreadable coefficients change nothing; OK takes the curve.
  WhenModal<TfrmPU_GIMLibrary>([this](TfrmPU_GIMLibrary* dialog) {
    struct TCase {
      const char* A;
      const char* C;
      const char* Points;
    };
    // Each row spoils one entry: a coefficient of zero, one that is no number, and a count of
    // points that is no number.
    for (const TCase& c : std::vector<TCase>{{"0.001446059", "0", "25"}, {"x", "1.643561E-7", "25"},
                                             {"0.001446059", "1.643561E-7", "many"}}) {
      dialog->edtA->setText(c.A);
      dialog->edtB->setText("0.0002683626");
      dialog->edtC->setText(c.C);
      dialog->edtYScaling->setText("1");
      dialog->edtPoints->setText(c.Points);
      QTest::mouseClick(dialog->btnSetPoints, Qt::LeftButton);
      // The curve from the unit must survive each refused calculation.
      EXPECT_EQ(dialog->SteinhartLineGraph->AsString(), "10 200 100 50 ") << c.A << c.C << c.Points;
      EXPECT_EQ(dialog->SteinhartLineGraph->YScaleFactor(), 1) << c.A << c.C << c.Points;
    }
    ASSERT_GE(dialogs.MessageBoxes().size(), 3u);
    // Three refusals give three messages, so the one for the zero coefficient is third from the
    // end. Counting from the end leaves earlier messages out of it.
    EXPECT_EQ(dialogs.MessageBoxes()[dialogs.MessageBoxes().size() - 3].Text, ZeroCoefficientText);
    dialog->SteinhartLineGraph->Clear();
    // Points are given as raw x and y.
    dialog->SteinhartLineGraph->SetData(1, 250);
    dialog->SteinhartLineGraph->SetData(128, 100);
    dialog->SteinhartLineGraph->SetData(255, 3);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  });
  QTest::mouseClick(channel->btnLibrary, Qt::LeftButton);
  // The curve is stored as x and y in turn, each followed by a space, so (1, 250) opens the table
  // as "1 250 ".
  EXPECT_EQ(Unit()->GetPort(2)->GetLibraryArray(), "1 250 128 100 255 3 ");
}

TEST_F(InputModuleDialog, ACurveSavedToALibraryFileOpensWithTheSamePoints) {
  ASSERT_NE(OpenModule("127.0.24.136"), nullptr);
  // The process number in the name keeps test programs that run side by side off each other's
  // file.
  const fs::path file = fs::temp_directory_path() / ("kelvo-gim-" + std::to_string(getpid()) + ".GLB");
  fs::remove(file);
  // The choosers are functions shared by the whole program. They are kept here and put back at the
  // end, because the replacements refer to this test's own variables.
  const auto open = TTextFileChooser::Open();
  const auto save = TTextFileChooser::Save();
  TTextFileChooser::Open() = [&](const TTextFileChooser::TRequest&) { return file.string(); };
  TTextFileChooser::Save() = [&](const TTextFileChooser::TRequest&) { return file.string(); };
  // The dialog is driven without being shown, so nothing waits on a modal loop.
  TfrmPU_GIMLibrary dialog;
  dialog.SetData(Unit());
  dialog.SteinhartLineGraph->Clear();
  for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 250}, {128, 100}, {255, 3}})
    dialog.SteinhartLineGraph->SetData(x, y);
  dialog.SaveLibrary();
  // The curve is reset before loading; otherwise the points could simply have stayed from before
  // the save.
  dialog.NewLibrary();
  EXPECT_EQ(dialog.SteinhartLineGraph->AsString(), "1 255 127 127 255 1 ");
  dialog.LoadLibrary();
  EXPECT_EQ(dialog.SteinhartLineGraph->AsString(), "1 250 128 100 255 3 ");
  // A cancelled open, or one of a file that cannot be read, leaves the curve.
  dialog.NewLibrary();
  for (const std::string& chosen : {std::string(), (file.parent_path() / "no-such-library.GLB").string()}) {
    TTextFileChooser::Open() = [chosen](const TTextFileChooser::TRequest&) { return chosen; };
    const size_t before = dialogs.MessageBoxes().size();
    // The open action is used here instead of LoadLibrary, so the handling of failures is tested
    // as the user meets it.
    dialog.btnOpen->trigger();
    EXPECT_EQ(dialog.SteinhartLineGraph->AsString(), "1 255 127 127 255 1 ") << chosen;
    // A cancel passes without a word, while the unreadable file brings up exactly one message.
    EXPECT_EQ(dialogs.MessageBoxes().size(), before + (chosen.empty() ? 0 : 1)) << chosen;
  }
  TTextFileChooser::Open() = open;
  TTextFileChooser::Save() = save;
  fs::remove(file);
}

TEST_F(InputModuleDialog, ResizingTheDialogKeepsEveryControlOffTheGraph) {
  ASSERT_NE(OpenModule("127.0.33.20"), nullptr);
  TfrmPU_GIMChannel* channel = ShowChannel(1);
  ASSERT_NE(channel, nullptr);
  // The level label shows too, as it does while the monitor runs.
  channel->lblCurrentLevel->show();
  // The size the dialog opened with is both the first and the last in the list, which shows
  // whether the layout comes back after growing and shrinking.
  const QSize opened = Form->size();
  int openedWidth = 0;
  for (const QSize size : {opened, QSize(1280, 960), QSize(560, 400), opened}) {
    SCOPED_TRACE(::testing::PrintToString(std::make_pair(size.width(), size.height())));
    Form->resize(size);
    QApplication::processEvents();
    TGraphicEdit* graph = channel->GraphicEdit;
    // The graph lies on a panel of its own, so its place is turned into the page's coordinates to
    // be compared with controls outside that panel.
    const QRect bars(graph->mapTo(channel, QPoint(0, 0)), graph->size());
    // geometry() is relative to the parent, here the panel, so it is compared with the panel's own
    // rectangle.
    ASSERT_TRUE(channel->pnlGraphicEditRaft->rect().contains(graph->geometry()));
    // Whatever else the page shows, on the page or beside the graph.
    for (QWidget* other : channel->findChildren<QWidget*>()) {
      if (other == graph || other == channel->pnlGraphicEditRaft || !other->isVisible()) continue;
      QWidget* parent = other->parentWidget();
      // Only what lies directly on the page or the panel is compared; a control deeper down is
      // covered by the rectangle of its container.
      if (parent != channel && parent != channel->pnlGraphicEditRaft) continue;
      const QRect place(other->mapTo(channel, QPoint(0, 0)), other->size());
      EXPECT_FALSE(place.intersects(bars)) << other->objectName().toStdString();
    }
    if (size == opened) {
      // The first pass records the width and the last compares with it. A size narrower than the
      // opening one gets only the checks for overlap and containment.
      if (!openedWidth) openedWidth = graph->width();
      EXPECT_EQ(graph->width(), openedWidth) << "back to the size it opened with";
    } else if (size.width() > opened.width()) {
      EXPECT_GT(graph->width(), openedWidth) << "the graph takes the room the dialog gains";
    }
  }
  // At the size it grew to last, the graph still takes the user's clicks.
  Form->resize(1280, 960);
  QApplication::processEvents();
  // The click is aimed with the new width, so the graph has to find its columns by that width too.
  ClickColumn(channel->GraphicEdit, 6);
  EXPECT_EQ(channel->getColumn(), 6);
  EXPECT_EQ(channel->pcEvent->currentIndex(), 6);
}
