// The DIN-rail dimmer, relay and analogue output models: each answers its
// channel count and sets its capability flags; the unit-type registry makes
// the right class for a unit by its type code.
#pragma once

#include "QVA_TKelvoDimmerUnit.h"

#define KELVO_DIMMER_MODEL(Name, ChannelCount)                    \
  class Name : public TKelvoDimmerUnit {                          \
    QVA_CLASS(Name, TKelvoDimmerUnit)                             \
  public:                                                         \
    explicit Name(TFlashWorkSpace* AWorkSpace = nullptr);         \
    ~Name() override;                                             \
    int GetMaxChannels() override { return ChannelCount; }        \
    int GetMaxLogicGroups() override { return 4; }                \
    void init() override;                                         \
    bool IsConvertableTo(TKELVOUnit* Unit) override;              \
    bool GetBurdenPresent() override;                             \
  };

KELVO_DIMMER_MODEL(TFDRDN4, 4)
KELVO_DIMMER_MODEL(TFDRDN8, 8)
KELVO_DIMMER_MODEL(TVOQDN4, 4)
KELVO_DIMMER_MODEL(TFDRDS8, 8)
KELVO_DIMMER_MODEL(TFDRPR1, 1)
KELVO_DIMMER_MODEL(TFDRPR2, 2)
KELVO_DIMMER_MODEL(TFDRPR4, 4)
KELVO_DIMMER_MODEL(TSWTDN4, 4)
KELVO_DIMMER_MODEL(TSWTDN12, 12)
KELVO_DIMMER_MODEL(TSWTDC4, 4)

#undef KELVO_DIMMER_MODEL
