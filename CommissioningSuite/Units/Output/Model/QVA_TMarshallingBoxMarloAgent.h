// The agent of the marshalling boxes and the eight- and nine-channel DIN
// relays. The relay models keep their channels in the group slots with gaps
// (slot 0, 5 and 6 empty), in every per-channel list; the relay marshalling
// box keeps its area group in slot 0 of "GroupAddress", the other marshalling
// boxes in slot 9 and their emergency lighting group in slot 8.
#pragma once

#include "QVA_TDinRailOutputMarloAgent.h"

class TMarshallingBoxMarloAgent : public TDinRailOutputMarloAgent {
  QVA_CLASS(TMarshallingBoxMarloAgent, TDinRailOutputMarloAgent)
public:
  void AfterLoadProgrammingInformation() override;

protected:
  size_t ChannelPosition(int Channel) override;
  void WriteOutputParameters() override;
  void InitialiseMarloVariables();
  void AddEmptyGroup();
};
