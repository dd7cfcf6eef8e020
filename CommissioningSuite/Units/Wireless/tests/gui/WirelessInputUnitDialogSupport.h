// The wireless input unit dialog opened from the explorer's units list on
// an installation the simulator holds: a unit with key sets, one with no
// output channel assigned, two remote controls, and units the dialog must
// refuse.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>

#include "QVA_SkerryPreferences.h"
#include "QVA_TddKelvoWirelessInputUnit.h"
#include "TFlashComboBox.h"
#include "QVA_TfrmWirelessInputUnit.h"
#include "UnitDialogTestSupport.h"
#include "WirelessSimSupport.h"

// The parameters a four-key unit at Address reports, its output channel on
// Group, the key set it is using at Offset, and Extra lines.
inline std::string WirelessInputUnitParameters(int Address, int Group, int Offset, const std::string& Extra = "") {
  const std::string a = std::to_string(Address);
  return "param Application=56 57\n"
         "param Project=HOME\n"
         "param UnitAddress=" + a + "\n"
         "param HouseCode=0x01 0x02 0x03 0x04\n"
         "param FeatureSet=0\n"
         "param InstalledKeys=4\n"
         "param InstalledChannels=1\n"
         "param MaxTransmitAttempts=5\n"
         "param MaxAvoidanceCollisions=5\n"
         "param MaxPacketCollisions=10\n"
         "param LearnAllowed=1\n"
         "param KeyOffsetAllowed=1\n"
         "param KeyOffsetSave=1\n"
         "param OutputGroup=" + std::to_string(Group) + "\n"
         "param BlockGroup=10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10\n"
         "param IndicatorBrightnessActivityGroup=10\n"
         "param IndicatorBrightnessBackgroundGroup=10\n"
         "param IndicatorBrightnessNightlightGroup=10\n"
         "param KeyOffsetNetworkVariable=255\n"
         "param KeyCurrentOffset=" + std::to_string(Offset) + "\n"
         "param Remote1Identity=255 255 255 255\n"
         "param Remote2Identity=255 255 255 255\n" + Extra;
}

// Unit 20 uses its second key set and has its channel on Hall; unit 21 has
// no channel assigned; 22 has learning off; 23 selects its key sets through
// the group Modes; 26 is in the database only; 27 restores its key set
// on power up; 30 is a code without a model class, 31 a firmware no model
// covers, 32 reports eight keys; 110 and 111 are remote controls.
inline std::string WirelessInputUnitFixture() {
  return wirelesssim::EveryUnitHoldsTheWirelessParameters(R"(catalogue AQM4D1 min=0 max=9 family=Wireless category="Input Units" catalog=AQ4
catalogue AQRTM2 min=0 max=9 family=Wireless category="Input Units" catalog=AQ2
catalogue AQTXU min=0 max=9 family=Wireless category="Input Units" catalog=AQTX
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Hall
group 11 tag=Kitchen
group 255 tag="<Unused>"
application 57 tag=Second
group 10 tag=Landing
group 20 tag=Porch
group 255 tag="<Unused>"
application 202 tag=Trigger
group 5 tag=Guard
level 1 tag=Evening
group 255 tag="<Unused>"
application 203 tag=Enable
group 7 tag=Modes
level 1 tag=Day
group 255 tag="<Unused>"
unit 20 type=AQM4D1 fw=1.5.0 serial=100.20 name=HALL tag=Hall
)" + WirelessInputUnitParameters(20, 10, 4) +
         "unit 21 type=AQM4D1 fw=1.5.0 serial=100.21 name=NOOUT tag=NoOutput\n" +
         WirelessInputUnitParameters(21, 255, 0) +
         "unit 26 type=AQM4D1 fw=1.5.0 serial=100.26 name=DBONLY tag=DbOnly live=no\n" +
         WirelessInputUnitParameters(26, 10, 4) +
         "unit 27 type=AQM4D1 fw=1.5.0 serial=100.27 name=RESTORE tag=Restore\n" +
         WirelessInputUnitParameters(27, 10, 4, "param KeyOffsetSave=0\n") +
         "unit 22 type=AQM4D1 fw=1.5.0 serial=100.22 name=NOLEARN tag=NoLearn\n" +
         WirelessInputUnitParameters(22, 10, 0, "param LearnAllowed=0\nparam LearnNetworkAllowed=0\n") +
         "unit 23 type=AQM4D1 fw=1.5.0 serial=100.23 name=SETS tag=Sets\n" +
         WirelessInputUnitParameters(23, 10, 0,
                                     "param KeyOffsetNetworkVariable=7\nparam KeyOffsetNetworkVariableLevels=1 0 0 0\n") +
         "unit 30 type=AQRTM2 fw=1.5.0 serial=100.30 name=GENERIC tag=Generic\n" +
         WirelessInputUnitParameters(30, 10, 0) +
         "unit 31 type=AQM4D1 fw=0.5.0 serial=100.31 name=ANCIENT tag=Ancient\n" +
         WirelessInputUnitParameters(31, 10, 0) +
         "unit 32 type=AQM4D1 fw=1.5.0 serial=100.32 name=EIGHT tag=EightKeys\n" +
         WirelessInputUnitParameters(32, 10, 4, "param InstalledKeys=8\n") +
         R"(unit 110 type=AQTXU fw=1.0 serial=200.110 name=REMOTE tag=RemoteA
param Application=255
param Project=HOME
unit 111 type=AQTXU fw=1.0 serial=200.111 name=REMOTE tag=RemoteB
param Application=255
param Project=HOME
)");
}

class TWirelessInputUnitDialogTest : public TUnitDialogTest {
protected:
  TddKelvoWirelessInputUnit* OpenInputUnit(const std::string& Address, int Unit) {
    Open(Address, WirelessInputUnitFixture());
    return OpenUnit<TddKelvoWirelessInputUnit>(Unit);
  }
  // The unit's row double-clicked as OpenUnit does, keeping what the
  // server received while the dialog opened.
  TddKelvoWirelessInputUnit* DoubleClickUnit(int Address) {
    if (!DoubleClickRow(Address)) return nullptr;
    auto* dialog = dynamic_cast<TddKelvoWirelessInputUnit*>(
        amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Address)));
    // The form reads the key set in use once it is on screen.
    for (int i = 0; i < 250 && dialog && !dialog->GetAfterShowDone(); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog;
  }
  // The commands that read the unit's current key set.
  size_t KeySetReads() {
    size_t reads = 0;
    for (const std::string& c : sim->ReceivedCommands())
      if (c.rfind("pp get", 0) == 0 && c.find("KeyCurrentOffset") != std::string::npos) ++reads;
    return reads;
  }
  // The item of that text picked from the open list as a user does.
  void Choose(QComboBox* Combo, const std::string& Text) {
    if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
    const int index = Combo->findText(QString::fromStdString(Text));
    ASSERT_GE(index, 0) << Text;
    Combo->setCurrentIndex(index);
    emit Combo->activated(index);
    QApplication::processEvents();
  }
  // The last problem list OK showed; empty when none.
  std::string LastProblems(size_t From) {
    std::string text;
    const auto shown = dialogs.ErrorDialogs();
    for (size_t i = From; i < shown.size(); ++i)
      if (shown[i].Number == 2066) text = shown[i].Text;
    return text;
  }
  void Click(QWidget* Control) {
    QTest::mouseClick(Control, Qt::LeftButton);
    QApplication::processEvents();
  }
  // OK as the user presses it, with nothing asked of the save form.
  void PressOKOnly(TfSkerryBaseGUI* Form) { Click(Form->btnOk); }
  void Cancel(TfSkerryBaseGUI* Form) { Click(Form->btnCancel); }
  bool StillOpen(int Unit, TddKelvoWirelessInputUnit* Dialog) {
    return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Unit)) == Dialog;
  }
};
