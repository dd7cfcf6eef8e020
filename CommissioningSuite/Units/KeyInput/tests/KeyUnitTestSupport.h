// A network 254 with key input units of a test's own model, and the
// accessors the key-unit tests share: applications and groups by number,
// blocks and keys by their number on the unit.
#pragma once

#include "BusModelTestSupport.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKELVOApplication.h"

template <class TUnit>
class TKeyUnitTest : public busmodel::BusModel {
protected:
  void SetUp() override {
    busmodel::BusModel::SetUp();
    Network = AddNetwork(254);
    Unit = AddKeyUnit();
  }
  // The next unit on the network, at the next free address from 2.
  TUnit* AddKeyUnit() {
    auto* unit = NewFlash<TUnit>(WorkSpace.get());
    Network->Units->Append(unit);
    unit->SetUnitAddress(Network->Units->GetCount() + 1);
    return unit;
  }
  TKELVOApplication* App(int32_t Number) { return Network->Applications->CheckAndCreate(Number); }
  // A group of the installation: one the test did not have is made as if
  // loaded, not as a look-up of a missing group.
  TKelvoGroup* Group(int32_t Application, int32_t Address) {
    TKelvoGroupManager* groups = App(Application)->Groups;
    const bool held = groups->GroupAddressExists(Address);
    TKelvoGroup* group = groups->FindOrCreateGroupByAddress(Address);
    if (!held) group->MadeByLookUp = false;
    return group;
  }
  TKelvoGroup* FindGroup(int32_t Application, int32_t Address) {
    return App(Application)->Groups->FindGroupByAddress(Address, false);
  }
  TInputBlock* Block(int Number) { return Unit->Blocks->GetItem(Number - 1); }
  TInputKey* Key(int Number) { return Unit->InputKeys->GetItem(Number - 1); }

  TKelvoNetwork* Network = nullptr;
  TUnit* Unit = nullptr;
};
