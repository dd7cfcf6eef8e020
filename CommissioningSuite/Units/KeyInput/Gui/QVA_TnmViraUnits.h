// The explorer's node managers of the Vira and Vira Pro key units. The PADC
// range opens the Vira Pro dialog. PADA1 to PADM8 share one type code between
// the older model class (the Vira dialog) and the Vira Pro model class (the
// Vira Pro dialog), so their managers choose by the unit's class, and name
// the Vira Pro dialog when asked by the exact type code alone.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmViraPro : public TnmKeyViraInputUnit {
  QVA_CLASS(TnmViraPro, TnmKeyViraInputUnit)
public:
  TnmViraPro();
  void UpdateItem() override { TnmKeyViraInputUnit::UpdateItem(); }
};

class TnmViraByModel : public TnmKeyViraInputUnit {
  QVA_CLASS(TnmViraByModel, TnmKeyViraInputUnit)
public:
  TnmViraByModel();
  void UpdateItem() override { TnmKeyViraInputUnit::UpdateItem(); }
  TClass GetDirectorClass() override;
  TClass GetDirectorClassByDescriptor(const std::string& Descriptor) override;
  TClass GetDirectorClassByObject(TCustomFlashObject* Object) override;

  // The type code the manager is registered for.
  virtual const char* TypeCode() const { return ""; }
};

#define KELVO_VIRA_NODE_MANAGER(Name, Code)                \
  class Name : public TnmViraByModel {                     \
    QVA_CLASS(Name, TnmViraByModel)                        \
  public:                                                  \
    const char* TypeCode() const override { return Code; } \
  };

KELVO_VIRA_NODE_MANAGER(TnmPADA1, "PADA1")
KELVO_VIRA_NODE_MANAGER(TnmPADAV2, "PADAV2")
KELVO_VIRA_NODE_MANAGER(TnmPADA3, "PADA3")
KELVO_VIRA_NODE_MANAGER(TnmPADAV4, "PADAV4")
KELVO_VIRA_NODE_MANAGER(TnmPADA6, "PADA6")
KELVO_VIRA_NODE_MANAGER(TnmPADA8, "PADA8")
KELVO_VIRA_NODE_MANAGER(TnmPADB2, "PADB2")
KELVO_VIRA_NODE_MANAGER(TnmPADB4, "PADB4")
KELVO_VIRA_NODE_MANAGER(TnmPADB6, "PADB6")
KELVO_VIRA_NODE_MANAGER(TnmPADM2, "PADM2")
KELVO_VIRA_NODE_MANAGER(TnmPadM4, "PADM4")
KELVO_VIRA_NODE_MANAGER(TnmPadM6, "PADM6")
KELVO_VIRA_NODE_MANAGER(TnmPadM8, "PADM8")

#undef KELVO_VIRA_NODE_MANAGER

// The PADC type codes, then the shared ones, each with its manager.
const std::vector<std::string>& ViraProTypeCodes();
const std::vector<std::string>& ViraByModelTypeCodes();
void RegisterViraNodeManagers();
