#include "QVA_TnmPADL5.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddPADL5.h"

namespace {

// The dialog opens in a window of its own, not inside the explorer.
void OpenDynamicLabelDialog(TNodeManager* Manager) {
  Manager->AllowInsert = false;
  Manager->AllowEdit = true;
  Manager->UseDirector = false;
  Manager->DirectorClass = TddPADL5::StaticClass();
}

}  // namespace

#define KELVO_DYNAMIC_LABEL_NODE_MANAGER(Name) \
  QVA_REGISTER_CLASS(Name);                    \
  Name::Name() { OpenDynamicLabelDialog(this); }

KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADL5)
KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADML5)
KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADBL5)
KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADDL4)

#undef KELVO_DYNAMIC_LABEL_NODE_MANAGER

void RegisterPADL5NodeManagers() {
  TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
  factory.RegisterNodeManager("PADL5", TnmPADL5::StaticClass());
  factory.RegisterNodeManager("PADML5", TnmPADML5::StaticClass());
  factory.RegisterNodeManager("PADBL5", TnmPADBL5::StaticClass());
  factory.RegisterNodeManager("PADDL4", TnmPADDL4::StaticClass());
}
