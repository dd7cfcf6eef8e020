// The Vira pages on units read from the simulator: the programming a Vira
// or Vira-pro key unit holds on the server, every block on a group of its
// own (10 to 17) and every key on its own block.
#pragma once

#include <string>

inline std::string ViraParameters(const std::string& Overrides = std::string()) {
  std::string text = R"(param Project=HOME
param GroupAddress=10 11 12 13 14 15 16 17 20
param BlockAllocation=1 2 4 8 16 32 64 128
param JPCommand=0x0D 0x0D 0x0D 0x0D 0x0D 0x0D 0x0D 0x0D
param SRCommand=0 0 0 0 0 0 0 0
param LPCommand=0 0 0 0 0 0 0 0
param LRCommand=0 0 0 0 0 0 0 0
param SceneKeySelector=0 0 0 0 0 0 0 0
param IndicatorBlockAssignment=0 1 2 3 4 5 6 7
param IndicatorFunction=2 2 2 2 2 2 2 2
param PrimaryColour=0 0 0 0 0 0 0 0
param ControlAppGroupAddress=4
param SceneTable=255
param SceneTablePointer=255 255 255 255 255 255 255 255
param SecondApplicationBlocks=0
param IRBank=1
param TimerDuration=0
param IndicatorPressedLevel=5
param CorridorLinkEnable=0
param CorridorGroupBlock=-1
param CorridorOfficeGroupBlock=-1
param CorridorMasterGroup=30
param KeyDisableGroup=255
param LearnMode=0
param LearnAnyApp=1
param LearnedFlag=0
param AreaGroupAddress=255
param StatusReportInterval=0
param DebounceTime=5
param IndicatorBrightness=0
param LongPressTime=20
param EEPROMLevelStore=1
param RampRate=255 3
param LightIndex=0
param LightLevel=0 0 0 0 0 0 0 0
param LightLevelStore1=0 0 0 0 0 0 0 0
param LightLevelStore2=0 0 0 0 0 0 0 0
param TimerHighByte=0 0 0 0 0 0 0 0
param TimerLowByte=0 0 0 0 0 0 0 0
param TimerExpiryCommand=0 0 0 0 0 0 0 0
param DisableTimerFlash=0
param FirstKeyThrowAway=0
param IDBacklightIllumination=1
param EnableNightlight=0
param EnableNightlightControl=0
param NightlightColour=0
param PatchEnable=157 65
param EnableNightlightOnPA6=0
param EnableNightlightOnPCx=0
param DisableIR=0
param DisableIRNEC=0
param KeyDisableGroupInvert=0
param JoinPrimaryApplication=255
param JoinSecondaryApplication=255
param DualJoinPrimaryApplication=255
param DualJoinSecondaryApplication=255
)";
  // A later line of the same name wins: the server keeps the last one.
  return text + Overrides;
}

// The network's applications and the groups the blocks are on.
inline const char* ViraInstallation() {
  return R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 12 tag=Porch
group 13 tag=Stairs
group 14 tag=Study
group 15 tag=Garage
group 16 tag=Lounge
group 17 tag=Bath
group 30 tag=Corridor
group 255 tag="<Unused>"
application 57 tag=Blinds
group 40 tag=North
)";
}
