// What the sensor dialog tests share: the project, network and groups their
// units live in, the parameters every learn-capable input unit holds, the
// units of each dialog, and a look at what a combo offers.
#pragma once

#include <QComboBox>
#include <string>

inline constexpr const char* LearnAndInputParameters = R"(param LearnAnyApp=1
param LearnMode=1
param LearnedFlag=1
param AreaGroupAddress=255
param StatusReportInterval=0
param Project=HOME
)";

// The project HOME with network 254 on the bus and lighting groups 10
// (Kitchen), 11 (Hall), 12 (Porch) and 255.
inline std::string SensorProjectFixture() {
  return R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 12 tag=Porch
group 255 tag="<Unused>"
)";
}

// Unit 20 on firmware 1.9.03 (lux formula 3: ten lux a step), 21 on 1.9.02
// and 22 on 1.10.0; 23 does not answer its potentiometer readings.
inline std::string MultisensorFixture() {
  std::string fixture = SensorProjectFixture();
  for (const char* unit : {"20 type=DETPILL fw=1.9.03 serial=100.20 name=MULTI",
                           "21 type=DETPILL fw=1.9.02 serial=100.21 name=OLDER",
                           "22 type=DETPILL fw=1.10.0 serial=100.22 name=NEWER",
                           "23 type=DETPILL fw=1.9.03 serial=100.23 name=QUIET"}) {
    fixture += std::string("unit ") + unit + R"(
param Application=56
param GroupAddress=10 11 12 255 255 255 255 255
param BlockAllocation=1 2 4 8 0 0 0 0
param PotentiometerAFunction=0
param PECTargetLux=40
param PECMarginLux=4
)" + LearnAndInputParameters;
    if (std::string(unit).rfind("23", 0) != 0) fixture += "live PotA=12\nlive PotB=34\nlive LightLevel=87\n";
  }
  return fixture;
}

// Occupancy sensors 30 (catalogue 7813K), 31 and 32.
inline constexpr const char* OccupancyParameters = R"(param GroupAddress=10 11 12 255
param DebounceTime=6
param LongPressTime=20
param RampRate=0 0
param JPCommand=0x00 0x00 0x00 0x00
param SRCommand=0 0 0 0
param LPCommand=0 0 0 0
param LRCommand=0 0 0 0
param IndicatorBlockAssignment=0 0 0 0
param IndicatorFunction=0 0 0 0
param LightLevelStore1=0 0 0 0
param LightLevelStore2=0 0 0 0
param TimerHighByte=0 0 0 0
param TimerLowByte=0 0 0 0
param TimerExpiryCommand=0 0 0 0
param EnableGroupAddress=255
param EnableGroupLogic=255
)";

inline std::string OccupancyFixture() {
  return SensorProjectFixture() + R"(unit 30 type=DETPIRSS fw=1.3.0 serial=100.30 name=HALL tag=Hall catalog=7813K
param Application=56
param BlockAllocation=2 2 4 8
)" + LearnAndInputParameters + OccupancyParameters +
         "unit 31 type=SENSOR fw=1.3.0 serial=100.31 name=STORE tag=Store\nparam Application=56\n"
         "param BlockAllocation=1 2 4 8\n" + LearnAndInputParameters +
         OccupancyParameters +
         "unit 32 type=DETPIROA fw=1.3.0 serial=100.32 name=YARD tag=Yard catalog=7811\nparam Application=56\n"
         "param BlockAllocation=0 2 4 8\n" + LearnAndInputParameters +
         OccupancyParameters;
}

// Light-level sensors 41 (on the bus) and 42 (off it) and temperature
// sensor 40.
inline std::string SensorDialogFixture() {
  return SensorProjectFixture() + R"(unit 41 type=DETLL fw=1.3.0 serial=100.41 name=LIGHT tag=Light
param Application=56
param TargetLUX=120
param Hystersis=9
param LevelGroupAddress=10
param OnOffGroupAddress=11
param EnableGroupAddress=255
param LED=2
param IndicatorFunction=2
live $99=100
)" + LearnAndInputParameters +
         R"(unit 42 type=PE_CELL fw=1.3.0 serial=100.42 name=SHED tag=Shed live=no
param Application=56
param TargetLUX=120
param Hystersis=9
param LevelGroupAddress=255
param OnOffGroupAddress=255
param EnableGroupAddress=255
param LED=1
param IndicatorFunction=2
)" + LearnAndInputParameters +
         R"(unit 40 type=DETTEMP fw=1.3.0 serial=100.40 name=TEMP tag=Temp
param Application=56
param ControlGroupAddress=10
param EnableGroupAddress=255
param IndicatorIndex=2
param IndicatorFunction=2
param TemperatureHigh=30
param TemperatureLow=0
param OffsetMode=0
param OffsetGroupAddress=12
param TemperatureOffset=5
live $0E=22
live $0F=128
)" + LearnAndInputParameters;
}

// Some item of the combo holds Text.
inline bool Offers(QComboBox* Combo, const std::string& Text) {
  for (int i = 0; i < Combo->count(); ++i)
    if (Combo->itemText(i).toStdString().find(Text) != std::string::npos) return true;
  return false;
}
