/*
 * Returns the single process-wide agent factory, constructed on the first call.
 */
#include "QVA_TMarloAgentFactory.h"

TMarloAgentFactory& MarloAgentFactory() {
  static TMarloAgentFactory factory;
  return factory;
}
