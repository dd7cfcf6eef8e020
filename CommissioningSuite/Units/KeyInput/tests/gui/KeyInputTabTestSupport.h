// Pages of the key input dialogs on units read from the simulator: the
// page embedded in a window as a dialog embeds it and the family's units
// loaded with their programming.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "KeyInputGuiModule.h"
#include "KeyInputGuiTestSupport.h"
#include "KeyInputSimSupport.h"

// The programming parameters of a four-key unit as the server holds them,
// after the lines "unit ..." and "param Application=...": every block on a
// group of its own (10 to 13), the indicators on group 20.
inline std::string FourKeyParameters(const std::string& Overrides = std::string()) {
  std::string text = R"(param Project=HOME
param GroupAddress=10 11 12 13 20
param BlockAllocation=1 2 4 8
param JPCommand=0x0D 0x00 0x0D 0x00
param SRCommand=0x00 0x00 0x00 0x00
param LPCommand=0x00 0x00 0x00 0x00
param LRCommand=0x00 0x00 0x00 0x00
param IndicatorBlockAssignment=0 1 2 3
param IndicatorFunction=1 1 1 1
param IndicatorBrightness=200
param LightIndex=2
param LightLevel=0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF
param LightLevelStore1=0 0 0 0
param LightLevelStore2=0 0 0 0
param TimerHighByte=0x00 0x00 0x00 0x00
param TimerLowByte=0x00 0x00 0x00 0x00
param TimerExpiryCommand=0x00 0x00 0x00 0x00
param RampRate=1 3
param DebounceTime=5
param LongPressTime=20
param EEPROMLevelStore=0
param LearnMode=1
param LearnAnyApp=1
param LearnedFlag=1
param AreaGroupAddress=255
param StatusReportInterval=30
param GAVBroadcastFlag=0
param InfraRedBank=1
)";
  // A later line of the same name wins: the server keeps the last one.
  return text + Overrides;
}

// A click on a radio button's mark, which a click on a wide button's
// middle may miss.
inline void ClickRadio(QWidget* Button) {
  QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
  QApplication::processEvents();
}

// One page and its controller on a unit of the simulator's network.
template <class TForm, class TController>
class TKeyInputPageTest : public agentsim::KeyInputSim {
protected:
  void StartPageSim(const std::string& Address, const std::string& Fixture) {
    KeyInputGuiApp();
    RegisterKeyInputGui();
    StartKeySim(Address, Fixture);
  }
  // The unit at Address with its programming read, as a dialog opens it.
  template <class TUnit>
  TUnit* LoadedUnit(int32_t Address) {
    auto* unit = dynamic_cast<TUnit*>(ReportedUnit(Address));
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    Sim->ClearReceivedLines();
    return unit;
  }
  template <class TUnit>
  TForm* OpenPage(TUnit* Unit) {
    ClosePage();
    Host = std::make_unique<QWidget>();
    Host->resize(640, 480);
    Form = new TForm(Host.get());
    Controller = std::make_unique<TController>();
    Controller->Initialise(Form, Unit);
    Host->show();
    QApplication::processEvents();
    return Form;
  }
  // The controller goes before its form, as the dialogs free them.
  void ClosePage() {
    Controller.reset();
    Host.reset();
    Form = nullptr;
  }
  void TearDown() override {
    ClosePage();
    agentsim::KeyInputSim::TearDown();
  }

  std::unique_ptr<QWidget> Host;
  TForm* Form = nullptr;
  std::unique_ptr<TController> Controller;
};
