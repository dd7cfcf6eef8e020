// What the sensor dialog tests share: the project, network and groups their
// units live in, the parameters every learn-capable input unit holds, and
// a look at what a combo offers.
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

// Some item of the combo holds Text.
inline bool Offers(QComboBox* Combo, const std::string& Text) {
  for (int i = 0; i < Combo->count(); ++i)
    if (Combo->itemText(i).toStdString().find(Text) != std::string::npos) return true;
  return false;
}
