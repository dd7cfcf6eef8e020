#include "QVA_TnmViraUnits.h"

#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddPadM8.h"
#include "QVA_TddViraPro.h"

namespace {

void ShowInOwnWindow(TNodeManager* Manager) {
  Manager->AllowInsert = false;
  Manager->AllowEdit = true;
  // The dialog opens in a window of its own, not inside the explorer.
  Manager->UseDirector = false;
}

// The Vira Pro model classes are the Vira Pro units of a shared type code.
TClass DirectorOf(TCustomFlashObject* Object) {
  if (!Object) return nullptr;
  return dynamic_cast<TKelvoViraProInputUnit*>(Object) ? TddViraPro::StaticClass() : TddPadM8::StaticClass();
}

}  // namespace

TnmViraPro::TnmViraPro() {
  ShowInOwnWindow(this);
  DirectorClass = TddViraPro::StaticClass();
}

TnmViraByModel::TnmViraByModel() {
  ShowInOwnWindow(this);
  DirectorClass = TddPadM8::StaticClass();
}

TClass TnmViraByModel::GetDirectorClass() { return DirectorOf(GetExplorerObject()); }

TClass TnmViraByModel::GetDirectorClassByDescriptor(const std::string& Descriptor) {
  return Descriptor == TypeCode() ? TddViraPro::StaticClass() : TddPadM8::StaticClass();
}

TClass TnmViraByModel::GetDirectorClassByObject(TCustomFlashObject* Object) { return DirectorOf(Object); }

const std::vector<std::string>& ViraProTypeCodes() {
  static const std::vector<std::string> codes = {"PADC1", "PADC2", "PADC4", "PADCIR1", "PADCIR4"};
  return codes;
}

const std::vector<std::string>& ViraByModelTypeCodes() {
  static const std::vector<std::string> codes = {"PADA1", "PADAV2", "PADA3", "PADAV4", "PADA6", "PADA8", "PADB2",
                                                 "PADB4", "PADB6",  "PADM2", "PADM4",  "PADM6", "PADM8"};
  return codes;
}

void RegisterViraNodeManagers() {
  TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
  for (const std::string& code : ViraProTypeCodes()) factory.RegisterNodeManager(code, TnmViraPro::StaticClass());
  const TClass byModel[] = {TnmPADA1::StaticClass(), TnmPADAV2::StaticClass(), TnmPADA3::StaticClass(),
                            TnmPADAV4::StaticClass(), TnmPADA6::StaticClass(), TnmPADA8::StaticClass(),
                            TnmPADB2::StaticClass(), TnmPADB4::StaticClass(), TnmPADB6::StaticClass(),
                            TnmPADM2::StaticClass(), TnmPadM4::StaticClass(), TnmPadM6::StaticClass(),
                            TnmPadM8::StaticClass()};
  for (size_t i = 0; i < ViraByModelTypeCodes().size(); ++i)
    factory.RegisterNodeManager(ViraByModelTypeCodes()[i], byModel[i]);
}
