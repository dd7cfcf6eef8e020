// The agent of the bridges: the two applications passed across, whether
// messages go to the adjacent network, and the forwarding route to a remote
// network, stored as up to seven network numbers ("BridgeAddress") and how
// many of them are used ("BridgeCount").
#pragma once

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class TBridge;

class TKelvoBridgeMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvoBridgeMarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvoBridgeMarloAgent();

  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;
  // Exactly two numbers, 255 for a missing one.
  void FormatMarloApplication() override;
  TBridge* GetKelvoUnit();

  // The choices for the two numbers of "Application"; one missing is
  // offered under its standard name.
  TKELVOApplication* GetApplication1();
  TKELVOApplication* GetApplication2();

  TBooleanMarloAttribute* ApplicationConnectEnabled;
  TIntegerMarloAttribute* BridgeCount;
  TMarloAttribute* BridgeAddress;
  TBooleanMarloAttribute* Burden;
  TBooleanMarloAttribute* ClockGenEnable;

private:
  TKELVOApplication* ApplicationChoice(int Index);
};

// Registers the bridge types and their agent; later calls do nothing.
void RegisterBridgeModel();
