// What the server finds behind its ports, asked as the interface screens
// ask: the serial ports, the probe of each, the sub-net scan and the
// project behind an interface, with the server's lines in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commands/MarloPortCommands.h"
#include "CoreAgentSimSupport.h"
#include "QVA_Exception.h"
#include "QVA_TInterfaceDiscovery.h"

namespace {

using coreagents::TCoreAgentSimTest;

// The iaddr of network 253 and the kni line name the same address, so the interface the scan finds
// leads back to project HOME, as COM1 does through network 254. The serial ports cover the three
// probe results, and their order here is the order the port list must keep.
const char* const HomeBehindTwoInterfaces = R"(
project HOME status=closed
network 254 tag="Local Network" itype=Serial iaddr=COM1
network 253 tag="Garage" itype=KNI iaddr=10.0.0.5:10001
serialport COM1 probe=hif
serialport COM3 probe=inuse
serialport COM4 probe=none
kni 10.0.0.5 10001
)";

std::vector<std::string> Items(const TStringList& List) {
  std::vector<std::string> items;
  for (int i = 0; i < List.Count(); ++i) items.push_back(List[i]);
  return items;
}

class InterfaceDiscovery : public TCoreAgentSimTest {
protected:
  // The discovery works on a raw pointer to the communicator that WorkSpace keeps, so it must not
  // outlive it.
  TInterfaceDiscovery Discovery() { return TInterfaceDiscovery(WorkSpace->Communicator.get()); }
};

TEST_F(InterfaceDiscovery, ListsProbesScansAndIdentifiesInTheServersOrder) {
  StartSim("127.0.5.1", HomeBehindTwoInterfaces);
  TInterfaceDiscovery discovery = Discovery();

  TStringList ports;
  EXPECT_TRUE(discovery.ListPorts(ports));
  EXPECT_EQ(Items(ports), (std::vector<std::string>{"COM1", "COM3", "COM4"}));

  const TInterfaceDiscovery::TPortProbe hif = discovery.ProbeSerialPort("COM1");
  EXPECT_TRUE(hif.Found);
  // A port in use is an ordinary result, not an exception: Found is false, and ErrorText tells it
  // apart from a port with no HIF behind it.
  const TInterfaceDiscovery::TPortProbe inUse = discovery.ProbeSerialPort("COM3");
  EXPECT_FALSE(inUse.Found);
  EXPECT_EQ(inUse.ErrorText, "Port in use");
  const TInterfaceDiscovery::TPortProbe none = discovery.ProbeSerialPort("COM4");
  EXPECT_FALSE(none.Found);
  EXPECT_EQ(none.ErrorText, "HIF not found");

  EXPECT_EQ(discovery.IdentifyProject("serial@COM1").Project, "HOME");
  const TInterfaceDiscovery::TNetworkInterfaces found = discovery.ScanNetworkInterfaces();
  EXPECT_EQ(Items(found.Addresses), (std::vector<std::string>{"10.0.0.5"}));
  EXPECT_EQ(Items(found.Ports), (std::vector<std::string>{"10001"}));
  EXPECT_EQ(discovery.IdentifyProject("kni@10.0.0.5:10001").Project, "HOME");

  // The whole list is compared, so an extra query by one of the calls fails here too. The blank
  // that ends "port kniscan " is part of the line.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"port list", "port probe serial COM1", "port probe serial COM3",
                                                  "port probe serial COM4", "net project_identify serial@COM1",
                                                  "port kniscan ", "net project_identify kni@10.0.0.5:10001"}));
}

TEST_F(InterfaceDiscovery, AProbeThatFailsFindsNothingAndThrowsNothing) {
  StartSim("127.0.5.2", HomeBehindTwoInterfaces);
  WorkSpace->Communicator->Disconnect();
  TInterfaceDiscovery::TPortProbe probe;
  EXPECT_NO_THROW(probe = Discovery().ProbeSerialPort("COM1"));
  EXPECT_FALSE(probe.Found);
}

TEST_F(InterfaceDiscovery, AnInterfaceWithoutAProjectAndAFailedScanAreThrown) {
  StartSim("127.0.5.3", HomeBehindTwoInterfaces);
  // The server refuses an interface without a project; the refusal is no
  // answer to the identification, which waits out its 20 seconds.
  EXPECT_THROW(Discovery().IdentifyProject("serial@COM3"), std::exception);

  // Both replies carry code 408, so the exception class must come from the text behind it. The
  // count of 1 makes each override answer a single scan, which leaves the last scan to the
  // simulator's own reply.
  Sim->OverrideReply("^port kniscan", {"[{id}] 408 Operation failed: No route to host: Datagram send failed"}, 1);
  EXPECT_THROW(Discovery().ScanNetworkInterfaces(), EPORTKNIScanUPDPacketFailed);
  Sim->OverrideReply("^port kniscan", {"[{id}] 408 Operation failed: Can not send to network"}, 1);
  EXPECT_THROW(Discovery().ScanNetworkInterfaces(), EPORTKNIScanNetSendFailed);
  EXPECT_TRUE(Discovery().ScanNetworkInterfaces().Addresses.Count() == 1);
}

TEST_F(InterfaceDiscovery, AServerWithoutSerialPortsCompletesAnEmptyList) {
  StartSim("127.0.5.4", "project HOME status=closed\n");
  TStringList ports;
  // The stale entry shows that ListPorts empties the list it is given; an empty result is still a
  // completed one and returns true.
  ports.Add("stale");
  EXPECT_TRUE(Discovery().ListPorts(ports));
  EXPECT_EQ(ports.Count(), 0);
}

}  // namespace
