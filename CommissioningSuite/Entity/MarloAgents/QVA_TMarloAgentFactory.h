// The one registry of server agents: every agent module registers its pairs
// of model class and agent class, and its verbs, here when the program starts.
#pragma once

#include "QVA_FlashAgent.h"

class TMarloAgentFactory : public TFlashAgentFactory {
  QVA_CLASS(TMarloAgentFactory, TFlashAgentFactory)
};

// Made on first use, so agent modules may register in any start-up order.
TMarloAgentFactory& MarloAgentFactory();
