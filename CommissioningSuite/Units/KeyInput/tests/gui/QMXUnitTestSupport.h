// A dynamic-label key unit on the simulator's network, as its dialog and
// pages are tested: four keys on groups with and without stored labels, a
// key over two blocks, a scene key and four free keys.
#pragma once

#include <string>

// The project, its network and the applications, groups and levels the
// units below use.
inline std::string QMXInstallation() {
  return R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen text=Hello
group 11 tag=Hall
group 12 tag=Porch
group 13 tag=Stairs
group 20 tag=Garden
group 255 tag=Unused
application 202 tag=Trigger
group 4 tag=Moods
level 55 tag=Evening text=Dusk
)";
}

// A unit line (Unit holds what follows "type=") and the unit's parameters:
// key 1 on "Kitchen" (group 10, stored label "Hello"), key 2 on "Hall"
// (group 11, no stored label) showing variant 2, key 3 over blocks 3 and 4
// (groups 12 and 13), key 5 recalls a scene; the other keys do nothing.
// Overrides are added as further lines of the unit's parameters.
inline std::string QMXUnit(int Address, const std::string& Unit, const std::string& Overrides = std::string()) {
  return "unit " + std::to_string(Address) + " type=" + Unit + "\n" + R"(param Application=56
param Project=HOME
param GroupAddress=10 11 12 13 255 255 255 255 20
param BlockAllocation=1 2 12 0 0 0 0 0
param JPCommand=0x0D 0x0D 0x0D 0x00 14 0x00 0x00 0x00
param SRCommand=0 0 0 0 4 0 0 0
param LPCommand=0 0 0 0 3 0 0 0
param LRCommand=0 0 0 0 7 0 0 0
param SceneKeySelector=0 0 0 0 1 0 0 0
param IndicatorBlockAssignment=0 1 2 0 0 0 0 0
param IndicatorFunction=0 1 2 1 0 0 0 0
param PrimaryColour=0 1 0 0 0 0 0 0
param ControlAppGroupAddress=4
param SecondApplicationBlocks=0
param LabelFlavourLSB=0 1 0 0 0 0 0 0
param LabelFlavourMSB=0 0 0 0 0 0 0 0
param TimerDuration=5
param EnableIndicatorPressedLevel=1
param EnablePageFallback=1
param EnableNightlightOnUserKeys=1
param EnableNightlightOnToggleKey=0
param FirstKeyThrowAway=1
param IndicatorMode=1
param IndicatorBrightness=0
param SceneTable=255 255
param SceneTablePointer=255 255 255 255 255 255 255 255
param PatchEnable=157 65
param IRBank=1
param IndicatorPressedLevel=5
param EnableNightlightOnPA6=0
param CorridorLinkEnable=0
param CorridorGroupBlock=-1
param CorridorOfficeGroupBlock=-1
param KeyDisableGroup=255
param LearnMode=0
param LearnAnyApp=1
param LearnedFlag=0
param AreaGroupAddress=255
param StatusReportInterval=0
param DebounceTime=5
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
param DisableIR=0
param DisableIRNEC=0
param KeyDisableGroupInvert=0
param CorridorMasterGroup=255
param JoinPrimaryApplication=255
param JoinSecondaryApplication=255
param DualJoinPrimaryApplication=255
param DualJoinSecondaryApplication=255
param DisableTimerFlash=0
param IDBacklightIllumination=1
param EnableNightlight=0
param EnableNightlightControl=0
param EnableNightlightOnPCx=0
param NightlightColour=0
param DisableKeySlider=0
param InvertDisplay=0
param HideClock=0
param EnableScheduling=0
param EnableDynamicLabels=1
param LCDMFirmwareVersion=0
param LCDMVocabularyVersion=0
)" + Overrides;
}

// The installation with one unit at address 12 on the bus.
inline std::string QMXFixture(const std::string& Type = "PADL5", const std::string& Overrides = std::string()) {
  return QMXInstallation() + QMXUnit(12, Type + " fw=2.0.00 serial=100.12 name=LABELS", Overrides);
}
