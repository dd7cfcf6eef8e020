// The installation the wireless screen tests read from the simulator: a
// unit on two applications with a primary and a secondary scene, a scene
// key and key sets, one whose second application is unused, an eight-key
// unit with two key sets and no control group that has not learned, one
// too old for key sets, and the trigger and enable control applications
// with named levels.
#pragma once

#include <string>

inline const std::string WirelessScreensFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 10 tag=Hall
group 255 tag="<Unused>"
application 57 tag=Second
group 20 tag=Porch
group 30 tag=Garden
group 255 tag="<Unused>"
application 202 tag=Trigger
group 5 tag=Guard
level 1 tag=Evening
level 2 tag=Night
group 6 tag=Watch
level 1 tag=Early
group 255 tag="<Unused>"
application 203 tag=Enable
group 7 tag=Modes
level 1 tag=Day
level 2 tag=Away
level 3 tag=Party
group 255 tag="<Unused>"
unit 20 type=AQM4D1 fw=1.5.0 serial=100.20 name=HALL
param Application=56 57
param Project=HOME
param UnitAddress=20
param HouseCode=0x01 0x02 0x03 0x04
param FeatureSet=0
param InstalledKeys=4
param InstalledChannels=1
param SceneVectorOffset=0 131 7 255
param SceneVector=10 255 255 20 128 30 64 255
param SceneTriggerGroup=5 6 255
param SceneTriggerLevel=1 1 255
param Key1CommandLookup=13 0 0 0 0 0
param Key2CommandLookup=192 0 0 0 0 0
param Key2Parameter1=1 0 0 0 0 0
param KeyOffsetNetworkVariable=7
param KeyOffsetNetworkVariableLevels=1 2 0 0
param LearnedFlag=1
param Remote1Identity=255 255 255 255
param Remote2Identity=255 255 255 255
unit 22 type=AQM4D1 fw=1.5.0 serial=100.22 name=ONEAPP
param Application=56 255
param Project=HOME
param UnitAddress=22
param FeatureSet=0
param InstalledKeys=4
param InstalledChannels=1
param SceneVectorOffset=128 255
param SceneVector=10 200 255
param Remote1Identity=255 255 255 255
param Remote2Identity=255 255 255 255
unit 23 type=AQM8D1 fw=1.5.0 serial=100.23 name=EIGHT
param Application=56
param Project=HOME
param UnitAddress=23
param FeatureSet=0
param InstalledKeys=8
param InstalledChannels=1
param KeyOffsetNetworkVariable=255
param LearnedFlag=0
param Remote1Identity=255 255 255 255
param Remote2Identity=255 255 255 255
unit 24 type=AQM4D1 fw=1.4.0 serial=100.24 name=OLD
param Application=56
param Project=HOME
param UnitAddress=24
param FeatureSet=0
param InstalledKeys=4
param InstalledChannels=1
param Remote1Identity=255 255 255 255
param Remote2Identity=255 255 255 255
)";
