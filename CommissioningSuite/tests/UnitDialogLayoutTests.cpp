// Every unit family's dialog as an installer opens it from the units list:
// each of its pages at the dialog's default size and again in a larger
// user font shows every control whole, no control covers another, each
// control takes a click at its centre and no grid runs past its page; on a
// laptop's screen the dialog opens within the screen with its OK, Cancel and
// Apply in reach of the mouse and of their Alt letters; Escape leaves an
// unedited dialog unasked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FormLayoutSupport.h"
#include "InputModuleFixture.h"
#include "MainProgramTestSupport.h"
#include "QVA_ScreenArea.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "RowClickSupport.h"
#include "SensorFixtureParameters.h"
#include "UnitDialogPageWalk.h"

namespace {

// One unit of a family as the server holds it: its line and the values
// its dialog shows; every other parameter its agent writes is there, empty.
struct TFamilyUnit {
  // Also the source of the test's name: the suite instantiation keeps its letters and digits, so
  // two rows must differ in those and not just in spaces or hyphens.
  const char* Family;
  // Must repeat the number in the row's own "unit" line and differ from each other row's, because
  // FamilyFixture puts the units of the whole table into one installation and the tests find the
  // list row and the dialog by this number.
  int Address;
  // Starts with the "unit" line, from which the table test cuts the text between "type=" and the
  // next space, so both must be there. Each line ends in a newline, since FamilyFixture joins the
  // rows with nothing between them.
  std::string Unit;
  // Why its pages are not checked yet; empty once they are laid out.
  const char* NotLaidOutYet = "";
  // The loopback network its simulators listen on, one address a row.
  const char* Loopback = "127.0.42.";
};

// Declares the applications and groups that the units below refer to, such as groups 10, 11 and 12
// of application 56 and group 20 of application 57. It has to end in a newline, because the first
// unit's line is appended straight after it.
const char* const Installation = R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Hall
group 11 tag=Kitchen
group 12 tag=Porch
group 255 tag="<Unused>"
application 57 tag=Second
group 20 tag=Landing
group 255 tag="<Unused>"
application 202 tag=Trigger
group 5 tag=Guard
level 1 tag=Evening
group 255 tag="<Unused>"
application 203 tag=Enable
group 7 tag=Modes
level 1 tag=Day
group 255 tag="<Unused>"
)";

// A mapping table of a DALI gateway: 256 entries, the given ones set and
// every other unused.
std::string DaliTable(std::initializer_list<std::pair<int, int>> Entries) {
  // For {{10, 10}, {11, 65}, {12, 200}} the text is ten times 255, then 10 65 200, then 243 times
  // 255: 256 numbers, each followed by a space.
  std::string out;
  for (int i = 0; i < 256; ++i) {
    int value = 255;
    // The scan does not stop at the first match, so of two entries with the same index the later
    // one wins. An index outside 0 to 255 matches no turn of the outer loop and leaves the table
    // unchanged.
    for (const auto& [index, v] : Entries)
      if (index == i) value = v;
    out += std::to_string(value) + " ";
  }
  return out;
}

// Parameters shared by the sensor and key unit rows. The rows wrap it in a std::string, because a
// literal and a pointer cannot be joined with +. It ends in a newline so that "live" lines or the
// next unit can follow it.
const char* const LearningInput = "param LearnAnyApp=1\nparam LearnMode=1\nparam LearnedFlag=1\n"
                                  "param AreaGroupAddress=255\nparam StatusReportInterval=0\nparam Project=HOME\n";

// The position of a row is the parameter of its tests and is added to the last number of the
// loopback addresses they use. Inserting a row therefore shifts the addresses of the rows after
// it. The fields are filled by position, so a row that names its own Loopback must give
// NotLaidOutYet first, if only as an empty text.
std::vector<TFamilyUnit> FamilyUnits() {
  return {
      {"wireless key input unit", 20,
       "unit 20 type=AQM4D1 fw=1.5.0 serial=100.20 name=HALL tag=Hall\n"
       "param Application=56 57\nparam Project=HOME\nparam UnitAddress=20\nparam HouseCode=0x01 0x02 0x03 0x04\n"
       "param FeatureSet=0\nparam InstalledKeys=4\nparam InstalledChannels=1\nparam MaxTransmitAttempts=5\n"
       "param MaxAvoidanceCollisions=5\nparam MaxPacketCollisions=10\nparam LearnAllowed=1\n"
       "param KeyOffsetAllowed=1\nparam KeyOffsetSave=1\nparam OutputGroup=10\n"
       "param BlockGroup=10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10\n"
       "param IndicatorBrightnessActivityGroup=10\nparam IndicatorBrightnessBackgroundGroup=10\n"
       "param IndicatorBrightnessNightlightGroup=10\nparam KeyOffsetNetworkVariable=255\nparam KeyCurrentOffset=0\n"
       "param Remote1Identity=255 255 255 255\nparam Remote2Identity=255 255 255 255\n",
       ""},
      {"wireless gateway", 3,
       "unit 3 type=AIRGW5N fw=1.4.100 serial=100.3 name=GATE tag=Gate\n"
       "param Application=56 202\nparam Project=HOME\nparam UnitAddress=3\nparam HouseCode=0x01 0x02 0x03 0x04\n"
       "param PropagateCollisions=0\nparam UseSecurity=0\nparam RepeatSALTransmission=0\nparam RepeaterKind=0\n"
       "param MaxTransmitAttempts=5\nparam MaxAvoidanceCollisions=5\nparam MaxPacketCollisions=10\n"
       "param LockFlag=0\nparam ApplicationConnectEnabled=1\nparam SynchroniseToWired=1\nparam ForwardingMode=0\n"
       "param ForwardingRoute=255 255 255 255 255 255\nparam StatusMonitorApplication=56\n",
       ""},
      {"remote control", 110,
       "unit 110 type=AQTXU fw=1.0 serial=200.110 name=REMOTE tag=Remote\nparam Application=255\n"
       "param Project=HOME\n"},
      {"multisensor", 21,
       "unit 21 type=DETPILL fw=1.9.03 serial=100.21 name=MULTI tag=Multi\nparam Application=56\n"
       "param GroupAddress=10 11 12 255 255 255 255 255\nparam BlockAllocation=1 2 4 8 0 0 0 0\n"
       "param PotentiometerAFunction=0\nparam PECTargetLux=40\nparam PECMarginLux=4\n" +
           std::string(LearningInput) + "live PotA=12\nlive PotB=34\nlive LightLevel=87\n",
       ""},
      {"occupancy sensor", 30,
       "unit 30 type=DETPIRSS fw=1.3.0 serial=100.30 name=OCCUPY tag=Occupy catalog=7813K\nparam Application=56\n"
       "param BlockAllocation=2 2 4 8\nparam GroupAddress=10 11 12 255\nparam DebounceTime=6\n"
       "param LongPressTime=20\nparam RampRate=0 0\nparam JPCommand=0x00 0x00 0x00 0x00\nparam SRCommand=0 0 0 0\n"
       "param LPCommand=0 0 0 0\nparam LRCommand=0 0 0 0\nparam IndicatorBlockAssignment=0 0 0 0\n"
       "param IndicatorFunction=0 0 0 0\nparam LightLevelStore1=0 0 0 0\nparam LightLevelStore2=0 0 0 0\n"
       "param TimerHighByte=0 0 0 0\nparam TimerLowByte=0 0 0 0\nparam TimerExpiryCommand=0 0 0 0\n"
       "param EnableGroupAddress=255\nparam EnableGroupLogic=255\n" +
           std::string(LearningInput)},
      {"light-level sensor", 41,
       "unit 41 type=DETLL fw=1.3.0 serial=100.41 name=LIGHT tag=Light\nparam Application=56\nparam TargetLUX=120\n"
       "param Hystersis=9\nparam LevelGroupAddress=10\nparam OnOffGroupAddress=11\nparam EnableGroupAddress=255\n"
       "param LED=2\nparam IndicatorFunction=2\nlive $99=100\n" +
           std::string(LearningInput)},
      {"temperature sensor", 40,
       "unit 40 type=DETTEMP fw=1.3.0 serial=100.40 name=TEMP tag=Temp\nparam Application=56\n"
       "param ControlGroupAddress=10\nparam EnableGroupAddress=255\nparam IndicatorIndex=2\n"
       "param IndicatorFunction=2\nparam TemperatureHigh=30\nparam TemperatureLow=0\nparam OffsetMode=0\n"
       "param OffsetGroupAddress=12\nparam TemperatureOffset=5\nlive $0E=22\nlive $0F=128\n" +
           std::string(LearningInput)},
      {"general input module", 50,
       GimUnit(50, {{"Port0_Broadcasting", "1"}, {"Port0_EventMessaging", "1"}, {"Port0_Element0_Application", "56"},
                    {"Port0_Element0_GroupAddress", "10"}, {"Port0_Element0_Action", "2"},
                    {"Port0_Element1_Application", "202"}, {"Port0_Element1_GroupAddress", "5"}}),
       ""},
      {"four key unit", 60,
       "unit 60 type=PAD4 fw=1.3.0 serial=100.60 name=PAD tag=Pad\nparam Application=56\n"
       "param GroupAddress=10 11 12 255 10\nparam BlockAllocation=1 2 4 8\nparam JPCommand=0x0D 0x00 0x0D 0x00\n"
       "param SRCommand=0x00 0x00 0x00 0x00\nparam LPCommand=0x00 0x00 0x00 0x00\n"
       "param LRCommand=0x00 0x00 0x00 0x00\nparam IndicatorBlockAssignment=0 1 2 3\n"
       "param IndicatorFunction=1 1 1 1\nparam IndicatorBrightness=200\nparam RampRate=1 3\n"
       "param DebounceTime=5\nparam LongPressTime=20\nparam EEPROMLevelStore=0\n" +
           std::string(LearningInput)},
      {"scene key unit", 61,
       "unit 61 type=PADCUE4 fw=1.0 serial=100.61 name=SCENES tag=Scenes\nparam Application=56\n"
       "param SceneSize=18 0 0 0\nparam Scene1Table=10 10 128 10 11 64 10 12 255 10 10 0 10 11 30 10 12 40\n"
       "param Scene2Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nparam Scene3Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
       "param Scene4Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nparam DebounceTime=3\nparam LongPressTime=20\n" +
           std::string(LearningInput)},
      {"scene controller", 62,
       "unit 62 type=CUECT5 fw=1.0 serial=100.62 name=CONTROL tag=Control\nparam Application=56 202\n"
       "param DebounceTime=3\nparam LongPressTime=20\nparam ControlAppGroupAddress=5\n"
       "param SceneTriggerLevel=1 2 3 4 5\nparam MasterOffTriggerLevel=0\nparam MasterOffRampRate=5\n"
       "param MasterOffCustomRampRate=2\nparam SceneRampRate=1 1 2 3 4\nparam SceneCustomRampRate=0\n"
       "param PrimaryGroupAddress=10 11 12\nparam PrimaryGroupAddressLevel=255 255 255 0 0 0 128 128 128 1 2 3 4 5 6\n"
       "param SecondaryMasterOffEnabled=1 1 1 1 1 1 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
       "param Scene1SecondaryGroupTable=26 12 100 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0\n" +
           std::string(LearningInput)},
      {"vira pro key unit", 63,
       "unit 63 type=PADC4 fw=1.5.03 serial=100.63 name=PRO tag=Pro\nparam Application=56 57\n"
       "param GroupAddress=10 11 12 20 10 11 12 20 10\nparam BlockAllocation=1 2 4 8 16 32 64 128\n"
       "param JPCommand=0x0D 0x0D 0x0D 0x0D 0x0D 0x0D 0x0D 0x0D\nparam SRCommand=0 0 0 0 0 0 0 0\n"
       "param LPCommand=0 0 0 0 0 0 0 0\nparam LRCommand=0 0 0 0 0 0 0 0\nparam SceneKeySelector=0 0 0 0 0 0 0 0\n"
       "param IndicatorBlockAssignment=0 1 2 3 4 5 6 7\nparam IndicatorFunction=2 2 2 2 2 2 2 2\n"
       "param PrimaryColour=0 0 0 0 0 0 0 0\nparam ControlAppGroupAddress=5\nparam SceneTable=255\n"
       "param SceneTablePointer=255 255 255 255 255 255 255 255\nparam SecondApplicationBlocks=0\nparam IRBank=1\n"
       "param TimerDuration=0\nparam IndicatorPressedLevel=5\nparam CorridorLinkEnable=0\n"
       "param CorridorGroupBlock=-1\nparam CorridorOfficeGroupBlock=-1\nparam CorridorMasterGroup=20\n"
       "param KeyDisableGroup=255\nparam DebounceTime=5\nparam IndicatorBrightness=0\nparam LongPressTime=20\n"
       "param EEPROMLevelStore=1\nparam RampRate=255 3\nlive Application=56\nlive Application2=57\n" +
           std::string(LearningInput),
       ""},
      {"dynamic label key unit", 64,
       "unit 64 type=PADL5 fw=2.0.00 serial=100.64 name=LABELS tag=Labels\nparam Application=56\n"
       "param GroupAddress=10 11 12 20 255 255 255 255 20\nparam BlockAllocation=1 2 12 0 0 0 0 0\n"
       "param JPCommand=0x0D 0x0D 0x0D 0x00 14 0x00 0x00 0x00\nparam SRCommand=0 0 0 0 4 0 0 0\n"
       "param LPCommand=0 0 0 0 3 0 0 0\nparam LRCommand=0 0 0 0 7 0 0 0\nparam SceneKeySelector=0 0 0 0 1 0 0 0\n"
       "param IndicatorBlockAssignment=0 1 2 0 0 0 0 0\nparam IndicatorFunction=0 1 2 1 0 0 0 0\n"
       "param PrimaryColour=0 1 0 0 0 0 0 0\nparam ControlAppGroupAddress=5\nparam SecondApplicationBlocks=0\n"
       "param LabelFlavourLSB=0 1 0 0 0 0 0 0\nparam LabelFlavourMSB=0 0 0 0 0 0 0 0\nparam TimerDuration=5\n"
       "param IndicatorMode=1\nparam IndicatorBrightness=0\nparam SceneTable=255 255\n"
       "param SceneTablePointer=255 255 255 255 255 255 255 255\nparam IRBank=1\nparam IndicatorPressedLevel=5\n"
       "param CorridorGroupBlock=-1\nparam CorridorOfficeGroupBlock=-1\nparam KeyDisableGroup=255\n"
       "param DebounceTime=5\nparam LongPressTime=20\nparam EEPROMLevelStore=1\nparam RampRate=255 3\n" +
           std::string(LearningInput),
       ""},
      {"PC interface", 71,
       "unit 71 type=PU_INT fw=3 serial=100.71 name=PCINT tag=PcInt\nparam Application=255\nparam Project=HOME\n"
       "param Burden=0\nparam ClockGenEnable=1\nlive NetVoltage=35.9\n",
       "", "127.0.57."},
      {"network bridge", 72,
       "unit 72 type=LNKR2N fw=1.0 serial=100.72 name=BRIDGE tag=Bridge\nparam Application=56\nparam Project=HOME\n"
       "param ApplicationConnectEnabled=0\nparam BridgeCount=1\nparam BridgeAddress=253 255 255 255 255 255 255\n"
       "param Burden=0\nparam ClockGenEnable=0\n",
       "", "127.0.57."},
      {"DIN-rail dimmer", 73,
       "unit 73 type=FDRDN4 fw=2.0 serial=100.73 name=DIMMER tag=Dimmer\nparam Application=56\nparam Project=HOME\n"
       "param GroupAddress=10 11 12 10 255 255 255 255 255 255 255 255 10 11 255 255\n"
       "param LogicGA14Associations=1 0 0 0\nparam MaxDimmingLevel=255 255 255 255\nparam PowerUpDelay=5 5 5 5\n"
       "live NetVoltage=35.9\nlive 1/Current=85\nlive 2/Current=42.5\n",
       "", "127.0.57."},
      {"universal dimmer", 74,
       "unit 74 type=FDRDU4 fw=2.0 serial=100.74 name=UNIVDIM tag=Univ\nparam Application=56\nparam Project=HOME\n"
       "param GroupAddress=10 11 12 255 255 255 255 255 255 255 255 255 11 255 255 255\n"
       "param InterLockingChannel=2\nparam RestrikeDelay=100\nlive 1/NoLoad=yes\nlive 2/NoLoad=no\n"
       "live 2/OverTemp=no\nlive 2/OverCurrent=no\nlive 2/DimmerMode=TE\nlive 3/NoLoad=no\n",
       "", "127.0.57."},
      {"relay unit", 75,
       "unit 75 type=FADER4 fw=1.0 serial=100.75 name=FADER tag=Fader\nparam Application=56\nparam Project=HOME\n"
       "param RestoreToPreviousLevel=0\nparam EEPROMCheckSumActive=1\nparam InputUnitsReissueLevel=0\n"
       "param AreaGroupAddress=255\nparam LightLevel=128 128 128 128 128 128 128\n"
       "param LogicGA0Associations=1 0 0 0\nparam LogicFunctionAndPowerUpDelay=0 0 0 0\n"
       "param GroupAddress=10 11 12 255 255 255 255 255 255 255 255 255 255 255 255 255\n"
       "param MinLevelTurnOn=255 255 255 255\n",
       "",
       "127.0.57."},
      {"DALI gateway", 76,
       "unit 76 type=PU_DAL2B fw=1.0 serial=100.76 name=DALI tag=Gateway\nparam Application=56 255\n"
       "param Project=HOME\nparam Burden=0\nparam ClockGenEnable=1\nparam DaliAErrorRefreshTime=255\n"
       "param DaliBErrorRefreshTime=255\nparam DaliAEnableErrorGroup=5\nparam DaliAEnableErrorLevel=1\n"
       "param KelvoToDali=" + DaliTable({{10, 10}, {11, 65}, {12, 200}}) + "\nparam DaliToKelvo=" +
           DaliTable({{10, 11}, {130, 12}}) +
           "\nlive UnitPresent=248,255,255,255,255,255,255,255,254,255,255,255,255,255,255,255\n"
           "live UnitStatus=3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\nlive LampStatus=4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
           "live LampPower=1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0\nlive PowerFailure=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
           "live ErrorAcknowledged=1\n",
       "", "127.0.57."},
      {"audio amplifier", 77,
       "unit 77 type=PU_WHAD fw=1.0 serial=100.77 name=AMP tag=Amp\nparam Application=56\nparam Project=HOME\n"
       "param UsePnP=1\nparam ZoneNumber=0\nparam MasterSlave=255\nparam LEDControl=255\nparam Volume=80\n"
       "param Balance=128\nparam Bass=128\nparam Treble=128\nparam MuteLevel=80\nparam PUPMute=255\n"
       "param AlternateApplication=57\nparam AlternateVolumeControlGroup=20\nparam AlternateBassControlGroup=255\n"
       "param AlternateTrebleControlGroup=255\nparam AlternateNextSourceGroup=255\nparam AlternatePrevSourceGroup=255\n"
       "param AlternateButtonAGroup=255\nparam AlternateButtonBGroup=255\nparam AlternateLanguageGroup=255\n"
       "param AlternateAbsoluteSourceGroup=255\nlive Zone=13\n",
       "",
       "127.0.57."},
      {"DMX dimmer", 78,
       "unit 78 type=FDRPR12 fw=1.9.03 serial=100.78 name=DMX tag=Dmx\nparam Application=56\nparam Project=HOME\n"
       "param GroupAddress=255 10 255 11 255 11 255 255 255 255 255 255\n"
       "param ChannelMaxLevel=255 255 255 255 255 255 255 255 255 255 255 255\n"
       "param PresetRec01=1 0 0 0 0 42 0 200 0 10 0 10 0 0 0 0 0 0 0 42 0 100 0 0 0 0 0 0 0 0 0 0\n"
       "param LogicGroupAddress=12 0 0 0\nparam KelvoDisable=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \n"
       "param DMXKelvoSwitchOverActionAndRestoreMode=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \n",
       "", "127.0.57."},
      // A relay marshalling box: its Emergency Lighting and Restrike Delay pages.
      {"marshalling box", 79,
       "unit 79 type=SWTQB8 fw=2.0 serial=100.79 name=QB8 tag=Qb8\nparam Application=56\nparam Project=HOME\n"
       "param GroupAddress=10 11 12 255 255 255 255 255 20 255 255 255\n",
       "", "127.0.64."},
  };
}

// Each test loads the units of the whole table, not just its own row's. The units list is
// therefore long enough that OpenUnit may have to scroll, and a change to one row changes the
// installation the other rows' tests see.
std::string FamilyFixture() {
  std::string fixture = Installation;
  for (const TFamilyUnit& u : FamilyUnits()) fixture += u.Unit;
  // Runs once over the finished text, so that it sees the installation and the units together.
  return WithEveryParameter(fixture);
}

// Size first, then position: QRect(0, 0, 1366, 768) becomes "1366x768+0+0". A negative position
// keeps its sign after the plus, as in "+-8".
std::string AsText(const QRect& R) {
  return std::to_string(R.width()) + "x" + std::to_string(R.height()) + "+" + std::to_string(R.x()) + "+" +
         std::to_string(R.y());
}

// The Alt letters of Window as they stand: each visible, enabled control's
// mnemonic (a tab bar's, one a tab; a label's where it names a buddy).
std::vector<std::pair<QKeySequence, QWidget*>> AltLetters(QWidget* Window) {
  // A list of pairs and not a map, because two controls may claim the same letter and ScreenFaults
  // has to see both.
  std::vector<std::pair<QKeySequence, QWidget*>> letters;
  // A text with no marked letter gives an empty key sequence and is left out; "&Cancel" gives
  // Alt+C.
  auto add = [&](const QString& Text, QWidget* W) {
    if (const QKeySequence key = QKeySequence::mnemonic(Text); !key.isEmpty()) letters.emplace_back(key, W);
  };
  for (QWidget* w : Window->findChildren<QWidget*>()) {
    // Hidden and disabled controls do not answer to their letter, so they cannot clash with one in
    // use. The comparison of windows drops children that are windows of their own, such as a
    // popup, whose letters do not work from this window.
    if (!w->isVisible() || !w->isEnabled() || w->window() != Window) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text(), w);
    // Without a buddy Qt gives the label's letter no effect, and an ampersand in its text is then
    // plain text.
    if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) add(label->text(), w);
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title(), w);
    // The pair holds the tab bar itself, once for each tab that can be chosen, so a clash is
    // reported under the bar's name and not the tab's.
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i)) add(tabs->tabText(i), w);
  }
  return letters;
}

// How Form as it stands fails a user on a screen whose free area is Area:
// the window reaching past the screen, and OK, Cancel or Apply out of
// sight, covered, or without an Alt letter of its own.
std::vector<std::string> ScreenFaults(TfSkerryBaseGUI* Form, const QRect& Area) {
  std::vector<std::string> faults;
  // frameGeometry takes in the title bar and borders, so a dialog whose contents fit can still
  // fail here by the height of its title.
  if (!Area.contains(Form->frameGeometry()))
    faults.push_back("the window " + AsText(Form->frameGeometry()) + " reaches past the screen " + AsText(Area));
  // Gathered for the page now showing. Another page brings other controls and letters, so the
  // check has to be repeated after each change of page.
  const auto letters = AltLetters(Form);
  for (QPushButton* button : {Form->btnOk, Form->btnCancel, Form->btnApply}) {
    // isHidden is true for a button that was itself hidden, which a dialog may do on purpose. A
    // button that is out of sight because its parent is hidden passes this line and is reported by
    // the isVisible check below.
    if (button->isHidden()) continue;
    const std::string name = NameOf(button);
    // In screen coordinates, as Area is; the button's own geometry is relative to its parent and
    // could not be compared with it.
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    // contains asks for the whole rectangle, so a button cut off by a single pixel at the edge
    // counts as off the screen.
    if (!button->isVisible() || !Area.contains(onScreen)) faults.push_back(name + " is off the screen at " + AsText(onScreen));
    // childAt returns the topmost visible child at the point. Anything lying over the middle of
    // the button, or a parent that clips it there, makes the answer something other than the
    // button.
    if (Form->childAt(button->mapTo(Form, button->rect().center())) != button)
      faults.push_back(name + " does not take a click at its centre");
    // Qt does not press a button whose letter another control shares; it treats the shortcut as
    // ambiguous. With "&Cancel" on the button and a "&Channel" label with a buddy on the page,
    // both give Alt+C and the label is reported. The button's own entry in the list is passed
    // over.
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (key.isEmpty()) faults.push_back(name + " has no Alt letter");
    for (const auto& [other, w] : letters)
      if (!key.isEmpty() && other == key && w != button)
        faults.push_back(name + ": " + key.toString().toStdString() + " also reaches " + NameOf(w));
  }
  return faults;
}

// A unit's dialog opened from the units list as a user opens it.
class TUnitsListDialogTest : public TMainWindowSiteTest {
protected:
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  TKELVOUnit* Unit(TnmUnits* Units, int Address) { return Units->GetNetwork()->Units->UnitByAddress(Address); }
  // Gives null when no director of this kind is open for the unit. The tests poll for that null to
  // learn that a dialog has closed, and look the director up afresh each time instead of holding
  // on to a pointer that closing would leave dangling.
  TddKelvoUnit* DialogOf(TnmUnits* Units, int Address) {
    return dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(Unit(Units, Address)));
  }
  // The unit's dialog opened by a double-click on its row, in advanced mode.
  // What the messages shown so far said, a line each.
  std::string Told() {
    // Added to failed assertions when a dialog did not open, so that the report carries the
    // message the program showed instead.
    std::string texts;
    for (const auto& shown : dialogs.ErrorDialogs()) texts += std::to_string(shown.Number) + ": " + shown.MessageText + "\n";
    return texts;
  }
  // Goes the user's way through the list: scroll to the row, click, double-click, wait for the
  // form, then switch to advanced mode. Gives null when the list has no row for the address or no
  // form turned up, so callers must test the result before use.
  TfSkerryBaseGUI* OpenUnit(TnmUnits* Units, int Address) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return nullptr;
    // Scrolled into sight first, as a user does, where the list is longer than its window.
    // The list lays its rows out again after a change of font: till then
    // it keeps scrolling to the row.
    WaitUntil([&] {
      // Asked again on each poll, since a new layout of the rows can move the row after an earlier
      // scroll. The loop ends when the row's whole rectangle lies in the viewport, not just a part
      // of it.
      List()->scrollToItem(row);
      return List()->viewport()->rect().contains(List()->visualItemRect(row));
    });
    // Taken after the scrolling, because the row's place in the viewport has changed with it.
    const QPoint at = RowClickPoint(List(), row);
    // The single click chooses the row before the double-click opens it, the order in which a
    // mouse delivers them.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    // Handed over as a function and not as a value, since the director may not exist yet when the
    // wait begins.
    TfSkerryBaseGUI* form = ShownDialogForm([&] { return DialogOf(Units, Address); });
    // Not pressed when the form is already in advanced mode or does not show the button; such a
    // dialog is checked as it opened.
    if (form && !form->GetAdvanced() && form->btnAdvanced->isVisible()) QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
    // Lets the events posted by the switch, among them new layouts, be handled before a caller
    // measures the form.
    QApplication::processEvents();
    return form;
  }
};

// The parameter is an index into Rows, not a unit address: index 3 is the multisensor, whose
// address is 21.
class UnitDialogLayout : public TUnitsListDialogTest, public ::testing::WithParamInterface<int> {
protected:
  // Opens the dialog, checks it page by page and closes it with Cancel, so that it can be called
  // again on the same units list. The result is empty when nothing is wrong.
  std::vector<std::string> FaultsOfDialog(TnmUnits* Units, int Address) {
    TfSkerryBaseGUI* form = OpenUnit(Units, Address);
    if (!form) return {"no dialog"};
    // A set, so that a fault which two of the checks word alike on the same page is counted once;
    // it also sorts the report by page.
    std::set<std::string> faults;
    // Each page chosen in turn, those a hidden tab bar leaves to another
    // control of the dialog too; the whole form checked on each.
    auto checkPage = [&](QTabWidget*, QWidget*, const std::string& Page) {
      // The three checks put the page's name before each fault, because the same control can be
      // whole on one page and cut off on another.
      for (const std::string& f : LayoutFaults(form)) faults.insert(Page + ": " + f);
      for (const std::string& f : DeeperLayoutFaults(form)) faults.insert(Page + ": " + f);
      for (const std::string& f : UnreachableControls(form)) faults.insert(Page + ": " + f);
    };
    // The walk returns faults of its own besides those that checkPage collects, and both go into
    // the one set.
    for (const std::string& f : WalkDialogPages(form, TShowPage::BySelecting, checkPage)) faults.insert(f);
    // The form may be deleted as it closes. QPointer then turns null, where a plain pointer would
    // have the wait below read a deleted widget.
    QPointer<QWidget> open = form;
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    // Without this wait the next call, in the larger font, could meet the old dialog while it is
    // still closing.
    WaitUntil([&] { return !open || !open->isVisible(); });
    return {faults.begin(), faults.end()};
  }

  static const TFamilyUnit& Row() { return Rows()[GetParam()]; }
  // Kept in a static so that Row can return a reference. FamilyUnits builds a new vector on each
  // call, and a reference into that would dangle.
  static const std::vector<TFamilyUnit>& Rows() {
    static const std::vector<TFamilyUnit> rows = FamilyUnits();
    return rows;
  }
  static std::string Address(int Offset) { return Row().Loopback + std::to_string(Offset + GetParam()); }
};

// Each page of the family's dialog at its default size and in a user font
// a quarter larger than the program's.
TEST_P(UnitDialogLayout, EveryPageShowsEachControlWholeAtTheDefaultSizeAndInALargerFont) {
  if (*Row().NotLaidOutYet) GTEST_SKIP() << Row().Family << ": " << Row().NotLaidOutYet;
  TnmUnits* units = OpenUnitsNode(Address(1), FamilyFixture());
  ASSERT_NE(units, nullptr);
  // The font belongs to the whole application, so it is kept here to be put back after the loop.
  const QFont programFont = QApplication::font();
  std::vector<std::string> faults;
  for (bool larger : {false, true}) {
    // Each turn starts from the program's font and not from the one last set, so the factor is
    // applied once: 10 points become 12.5.
    QFont font = programFont;
    if (larger) font.setPointSizeF(programFont.pointSizeF() * 1.25);
    // Set before the dialog is opened, so that the dialog is built and sized in this font. The
    // units list behind it changes as well, which is why OpenUnit waits for its rows to settle.
    QApplication::setFont(font);
    for (const std::string& f : FaultsOfDialog(units, Row().Address))
      faults.push_back((larger ? "larger font, " : "") + f);
  }
  // Put back before the result is judged, so that later tests in the same process start from the
  // usual font whether or not this one fails.
  QApplication::setFont(programFont);
  EXPECT_TRUE(faults.empty()) << Row().Family << ": " << faults.size() << " faults:\n" << Joined(faults);
}

// On a laptop's screen each page of the family's dialog shows within the
// screen, scrolled where it needs more room, with OK, Cancel and Apply in
// reach of a click and of their Alt letters; Alt+C leaves it unasked.
TEST_P(UnitDialogLayout, OnSmallScreensEveryPageFitsAndItsButtonsAnswerClicksAndAltLetters) {
  TnmUnits* units = OpenUnitsNode("127.0.121." + std::to_string(10 + GetParam()), FamilyFixture());
  ASSERT_NE(units, nullptr);
  std::vector<std::string> faults;
  // Both areas are 768 high, so height is equally scarce in the two turns, while the narrower one
  // also tests the width.
  for (const QRect& area : {QRect(0, 0, 1024, 768), QRect(0, 0, 1366, 768)}) {
    // Must exist before the dialog opens, since the opening is where the dialog has to fit itself
    // to the screen. It lasts for one turn of the loop.
    TScreenAreaScope screen(area);
    const std::string size = std::to_string(area.width()) + "x" + std::to_string(area.height()) + ", ";
    TfSkerryBaseGUI* form = OpenUnit(units, Row().Address);
    // Noted as a fault and not asserted, so that the other screen size is still tried.
    if (!form) {
      faults.push_back(size + "no dialog");
      continue;
    }
    // ScreenFaults runs on each page and not once for the dialog, as a page can bring a control
    // that takes the letter of OK, Cancel or Apply.
    auto checkPage = [&](QTabWidget*, QWidget*, const std::string& Page) {
      for (const std::string& f : ScreenFaults(form, area)) faults.push_back(size + Page + ": " + f);
      for (const std::string& f : LayoutFaults(form)) faults.push_back(size + Page + ": " + f);
    };
    for (const std::string& f : WalkDialogPages(form, TShowPage::BySelecting, checkPage)) faults.push_back(size + f);
    // Counted after the walk, so that a message shown while pages were being chosen is not taken
    // for a question asked by Alt+C.
    const size_t asked = dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size();
    // Qt gives a window's Alt letters to the active window alone; without this wait the key could
    // be lost and the dialog blamed for it.
    if (!QTest::qWaitForWindowActive(form)) faults.push_back(size + "the dialog is not the active window");
    // Sent to the window and not to a widget, so that Qt passes it on as it would a key from the
    // keyboard, by way of its shortcuts and the control that has the focus.
    QTest::keyClick(form->windowHandle(), Qt::Key_C, Qt::AltModifier);
    if (!WaitUntil([&] { return DialogOf(units, Row().Address) == nullptr; }))
      faults.push_back(size + "Alt+C left the dialog open");
    if (dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size() != asked)
      faults.push_back(size + "Alt+C asked a question");
  }
  // The vector may hold the same text more than once, so the report lists and counts distinct
  // faults. The test itself still fails on any entry of the vector.
  std::set<std::string> distinct(faults.begin(), faults.end());
  EXPECT_TRUE(faults.empty()) << Row().Family << ": " << distinct.size() << " faults:\n"
                              << Joined(std::vector<std::string>(distinct.begin(), distinct.end()));
}

// Escape on a dialog nothing was changed in closes it with no question.
TEST_P(UnitDialogLayout, EscapeClosesAnUneditedDialogUnasked) {
  // Offset 128 keeps this test's simulator off the address that the page test uses for the same
  // row.
  TnmUnits* units = OpenUnitsNode(Address(128), FamilyFixture());
  ASSERT_NE(units, nullptr);
  TfSkerryBaseGUI* form = OpenUnit(units, Row().Address);
  ASSERT_NE(form, nullptr) << Told();
  // Compared as a count and not with zero, because messages shown while the dialog was opening are
  // in these lists too.
  const size_t asked = dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size();
  QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return DialogOf(units, Row().Address) == nullptr; })) << Row().Family;
  EXPECT_EQ(dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size(), asked) << Row().Family;
}

// Escape with the focus in an editable chooser, put there by a click, still
// closes the unedited dialog unasked: the chooser keeps Escape only while
// its list is open. A chooser of the unit's own panel where it has one.
TEST_P(UnitDialogLayout, EscapeInAnEditableComboClosesAnUneditedDialogUnasked) {
  // Rows on their own network keep to it.
  const bool ownNetwork = std::string(Row().Loopback) == "127.0.64.";
  TnmUnits* units =
      OpenUnitsNode(ownNetwork ? Address(200) : "127.0.55." + std::to_string(10 + GetParam()), FamilyFixture());
  ASSERT_NE(units, nullptr);
  TfSkerryBaseGUI* form = OpenUnit(units, Row().Address);
  ASSERT_NE(form, nullptr) << Told();
  QComboBox* combo = nullptr;
  // The unit's own panel is searched first and then the whole form. The first match is kept, so
  // the second pass matters just where the panel had none. Choosers on pages not showing are
  // invisible and do not count.
  for (QWidget* panel : {form->pnlNormal, static_cast<QWidget*>(form)})
    for (QComboBox* c : panel->findChildren<QComboBox*>())
      if (!combo && c->isEditable() && c->isVisible() && c->isEnabled() && c->lineEdit()) combo = c;
  // A family without such a chooser has nothing to test here, so it is skipped and not failed.
  if (!combo) GTEST_SKIP() << Row().Family << " shows no editable chooser";
  // Near the left edge and halfway down, which is in the text and away from the arrow that would
  // open the list.
  QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(4, combo->lineEdit()->height() / 2));
  // An editable combo box is the focus proxy of its line edit, so Qt may name either of the two as
  // the one with the focus; both are accepted below.
  QWidget* focus = form->focusWidget();
  ASSERT_TRUE(focus == combo || focus == combo->lineEdit()) << Row().Family << ": " << combo->objectName().toStdString();
  // With the list open Escape would rightly close the list and leave the dialog, and the test
  // would then prove nothing about the dialog.
  ASSERT_FALSE(combo->view()->isVisible()) << Row().Family;
  const size_t asked = dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size();
  QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return DialogOf(units, Row().Address) == nullptr; }))
      << Row().Family << ": " << combo->objectName().toStdString();
  EXPECT_EQ(dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size(), asked) << Row().Family;
}

// The end of Range is not included, so 22 rows give the indices 0 to 21, and a new row gets its
// tests with no change here.
INSTANTIATE_TEST_SUITE_P(EveryFamily, UnitDialogLayout, ::testing::Range(0, static_cast<int>(FamilyUnits().size())),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           std::string name;
                           // googletest allows letters and digits in such a name but no spaces or
                           // hyphens, so "DIN-rail dimmer" becomes "DINraildimmer". The cast in
                           // the test below matters, as std::isalnum is undefined for a negative
                           // char.
                           for (char c : std::string(FamilyUnits()[Info.param].Family))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// The dialogs of the key input, output and interface families that the
// table does not walk yet; each leaves this list when it gets its row.
const std::set<std::string> NotYetInTheTable = {
};

// The table holds a unit of every dialog a registered unit type opens, but
// for those listed as not walked yet.
TEST(UnitDialogLayoutTable, HoldsAUnitOfEveryRegisteredDialog) {
  // This test has no fixture, so it registers the modules itself before it asks for director
  // classes and unit types.
  RegisterMainProgramModules();
  // Starts with the dialogs excused from having a row, so that the second loop does not report
  // them as missing.
  std::set<std::string> covered = NotYetInTheTable;
  for (const TFamilyUnit& u : FamilyUnits()) {
    // The search is kept to the first line, so that nothing in the parameters can be taken for the
    // type.
    const std::string line = u.Unit.substr(0, u.Unit.find('\n'));
    // In "unit 20 type=AQM4D1 fw=1.5.0" the word "type=" starts at 8, so the type starts at 13;
    // the next space is at 19, which leaves six characters, AQM4D1.
    const size_t at = line.find("type=") + 5;
    if (TClass director = TUnitNodeManagers::GetDirectorClass(line.substr(at, line.find(' ', at) - at))) {
      // An entry of the excused list fails here once its row exists, which keeps the list from
      // hiding a row that is later lost.
      EXPECT_FALSE(NotYetInTheTable.count(director->ClassName())) << director->ClassName() << " has its row now";
      covered.insert(director->ClassName());
    }
  }
  std::vector<std::string> missing;
  TUnitTypeFactory& types = UnitTypeFactory();
  // insert reports true just for a class not yet in the set. Several unit types that open the same
  // dialog therefore give one line, under the first such type, and a type with no director class
  // is passed over.
  for (int i = 0; i < types.GetCount(); ++i)
    if (TClass director = TUnitNodeManagers::GetDirectorClass(types.GetItem(i)->UnitType);
        director && covered.insert(director->ClassName()).second)
      missing.push_back(director->ClassName() + " (" + types.GetItem(i)->UnitType + ")");
  EXPECT_TRUE(missing.empty()) << Joined(missing);
}

// The sample's units as a newcomer opens them from the units list.
class SampleUnitDialog : public TUnitsListDialogTest {};

// The sample's multisensor, taller than the pages of most units, opens on a
// 1600x1000 screen within it, and Alt+O saves it.
TEST_F(SampleUnitDialog, TheMultisensorOpensWithinTheScreenAndAltOSavesIt) {
  const QRect area(0, 0, 1600, 1000);
  // Set up before the units list opens the dialog, so that the dialog finds this area when it
  // places itself.
  TScreenAreaScope screen(area);
  TnmUnits* units = OpenUnitsNode("127.0.122.10", "", "Network (250)");
  ASSERT_NE(units, nullptr);
  TfSkerryBaseGUI* form = OpenUnit(units, 20);
  ASSERT_NE(form, nullptr) << Told();
  // Compared with an empty list and not tested for emptiness, so that a failure prints the faults
  // themselves.
  EXPECT_EQ(ScreenFaults(form, area), std::vector<std::string>());
  // Drops what was sent while the unit was being opened and read, so that the save looked for
  // below can have come from Alt+O alone.
  sim->ClearReceivedLines();
  // Arranged before the key is pressed: a modal form runs its own event loop, so the lines after
  // the key press might not be reached until something has answered it.
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  QTest::keyClick(form->windowHandle(), Qt::Key_O, Qt::AltModifier);
  // Given a minute of its own, because the dialog closes only after the save form has been
  // answered and the unit's values have been dealt with.
  EXPECT_TRUE(WaitUntil([&] { return DialogOf(units, 20) == nullptr; }, std::chrono::seconds(60)));
  const std::vector<std::string> commands = sim->ReceivedCommands();
  // rfind with position 0 can match at the start alone, so this asks whether a command begins with
  // "pp save" and not whether the words occur somewhere in it. One such command is enough.
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const std::string& c) { return c.rfind("pp save", 0) == 0; }))
      << Joined(commands);
}

}  // namespace
