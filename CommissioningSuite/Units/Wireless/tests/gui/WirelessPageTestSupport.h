// The wireless input unit's pages on units the simulator reports: the
// network they start from, the unit's lines, and a shown widget to make a
// page in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "KeyInputGridTestSupport.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "WirelessGuiTestSupport.h"
#include "WirelessSimSupport.h"

// The network every page test starts from: a primary and a secondary
// application with groups, the trigger and enable applications, and one
// unit line per test appended by the test.
inline const char* WirelessGuiNetwork() {
  return R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
group 10 tag=Hall
group 11 tag=Kitchen
group 12 tag=Porch
application 57 tag=Second
group 255 tag="<Unused>"
group 20 tag=Garden
application 202 tag=Trigger
group 255 tag="<Unused>"
application 203 tag=Enable
group 255 tag="<Unused>"
)";
}

// Unit 30 of the given model with its key and channel counts, its
// applications and any further parameter lines.
inline std::string WirelessUnitLines(const std::string& Type, int Keys, int Channels,
                                     const std::string& Applications, const std::string& Extra = "") {
  return "unit 30 type=" + Type + " fw=1.5.0 serial=100.30 name=PAGE\nparam Application=" + Applications +
         "\nparam Project=HOME\nparam UnitAddress=30\nparam InstalledKeys=" + std::to_string(Keys) +
         "\nparam InstalledChannels=" + std::to_string(Channels) + "\n" + Extra;
}

class WirelessPageTest : public wirelesssim::WirelessSim {
protected:
  void SetUp() override {
    WirelessGuiApp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    wirelesssim::WirelessSim::SetUp();
  }
  void TearDown() override {
    delete Host;
    wirelesssim::WirelessSim::TearDown();
  }
  // Reads unit 30 and makes the shown widget a page is made in; the page
  // must go before TearDown.
  TKelvoWirelessInputUnit* OpenInHost(const std::string& Address, const std::string& Units, int Width, int Height) {
    TKelvoWirelessInputUnit* unit = Open(Address, Units, 30);
    Host = new QWidget();
    Host->resize(Width, Height);
    Host->show();
    return unit;
  }
  // Starts the simulator with Units after the common network and reads
  // the unit at Address as the dialog would.
  TKelvoWirelessInputUnit* Open(const std::string& Address, const std::string& Units, int32_t Unit) {
    StartWirelessSim(Address, std::string(WirelessGuiNetwork()) + Units);
    for (int32_t number : {56, 57, 202, 203}) App(number)->Groups->FindOrCreateGroupByAddress(255);
    // The program knows the groups by the names the server has: they are
    // the installation's, not looked up for a unit that names them.
    struct TNamed {
      int32_t Application, Address;
      const char* Name;
    };
    for (const TNamed& g : {TNamed{56, 10, "Hall"}, TNamed{56, 11, "Kitchen"}, TNamed{56, 12, "Porch"},
                            TNamed{57, 20, "Garden"}}) {
      TKelvoGroup* group = App(g.Application)->Groups->FindOrCreateGroupByAddress(g.Address);
      group->TagName->SetAsString(g.Name);
      group->MadeByLookUp = false;
    }
    return Loaded(Unit);
  }
  TKelvoGroup* Group(int32_t Application, int32_t Address) { return FindGroup(Application, Address); }

  QWidget* Host = nullptr;
};
