// A wireless unit on network 254 with the family's registrations as the
// program makes them, lists of keys, blocks and scenes held on the unit,
// and applications, groups and levels by number.
#pragma once

#include "BusModelTestSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TWirelessInputKey.h"
#include "WirelessModule.h"

// Builds, for each test, a workspace holding network 254 with one wireless unit at address 2,
// sixteen keys and sixteen blocks. SetUp registers the model before the base fixture runs, then
// ties both lists to the unit's collection manager. The lookup helpers go through Network, Keys
// and Blocks, so they work after SetUp and not before.
class WirelessModel : public busmodel::BusModel {
protected:
  void SetUp() override {
    RegisterWirelessModel();
    busmodel::BusModel::SetUp();
    Network = AddNetwork(254);
    Unit = NewFlash<TKelvoWirelessUnit>(WorkSpace.get());
    Network->Units->Append(Unit);
    Unit->SetUnitAddress(2);
    TCollectionManager* lists = Unit->GetCollectionManager();
    Keys = new TWirelessInputKeyCollection(lists, "InputKeys");
    Blocks = new TWirelessInputBlockCollection(lists, "InputBlocks");
    Scenes = NewFlash<TOrvinSceneDirector>(WorkSpace.get());
    Keys->SetCount(16);
    Blocks->SetCount(16);
  }
  void TearDown() override {
    // The director was made in WorkSpace, so it is freed before the base fixture's teardown runs.
    Scenes->Free();
    busmodel::BusModel::TearDown();
  }

  TKELVOApplication* App(int32_t Number) { return Network->Applications->CheckAndCreate(Number); }
  TKelvoGroup* Group(int32_t Application, int32_t Address) {
    return App(Application)->Groups->FindOrCreateGroupByAddress(Address);
  }
  TLevel* Level(TKelvoGroup* Group, int32_t Address) { return Group->Levels->FindLevelByAddress(Address, true); }
  TWirelessInputKey* Key(int Number) { return Keys->ItemByKeyNumber(Number); }
  // Block numbers start at 1 and list positions at 0: Block(3) is item 2.
  TWirelessInputBlock* Block(int Number) { return Blocks->GetItem(Number - 1); }

  TKelvoNetwork* Network = nullptr;
  TKelvoWirelessUnit* Unit = nullptr;
  TWirelessInputKeyCollection* Keys = nullptr;
  TWirelessInputBlockCollection* Blocks = nullptr;
  TOrvinSceneDirector* Scenes = nullptr;
};
