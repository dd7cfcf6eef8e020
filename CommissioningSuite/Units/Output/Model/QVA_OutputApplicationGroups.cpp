/*
 * Moves a unit's group slots to another application by group address and has the user decide about
 * addresses that application lacks. RefreshGroupSlotsFromApplication finds out whether an address
 * is missing and calls the decision it was given. DecideCreateMissingGroups supplies the answer by
 * showing the message, so RegisterOutputMessages has to run before it.
 */
#include "QVA_OutputApplicationGroups.h"

#include <algorithm>

#include "QVA_Dialogs.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKELVOApplication.h"

void RegisterOutputMessages() {
  TErrorManager& errors = ErrorManager();
  if (!errors.GetErrorByNumber(CreateMissingGroupsMessage, false))
    errors.RegisterError(CreateMissingGroupsMessage, CreateMissingGroupsMessage, CreateMissingGroupsText, true, -1, -1,
                         {"Yes", "No"}, mtConfirmation);
}

namespace {

// An empty slot counts as address 255, like a slot on group 255.
int32_t AddressOf(TObjectReferenceAttribute* Slot) {
  auto* group = dynamic_cast<TKelvoGroup*>(Slot->GetFlashObject());
  return group ? group->GetAddressAsInteger() : 255;
}

}  // namespace

void RefreshGroupSlotsFromApplication(TKELVOUnit* Unit, const std::vector<TObjectReferenceAttribute*>& Slots,
                                      const TCreateGroupsDecision& Decide) {
  TKELVOApplication* application = Unit->GetApplicationObject();
  if (!application) return;
  // A unit whose programming was never read names no group: it has none to
  // move, and the application the site's reading gives it asks nothing.
  if (std::none_of(Slots.begin(), Slots.end(), [](TObjectReferenceAttribute* Slot) { return Slot->GetFlashObject(); }))
    return;
  TKelvoGroupManager* groups = application->Groups;
  if (application->GetAddressAsInteger() == 255 || !application->GetCanAddGroups()) {
    TUpdateScope update(Unit);
    for (TObjectReferenceAttribute* slot : Slots) slot->SetFlashObject(groups->FindOrCreateGroupByAddress(255));
    return;
  }
  // Creation is the default, so without a callback missing groups are made. With slots on 5 and 12
  // and a new application that has only 5, missing becomes true and Decide is asked once for all
  // slots, before the update bracket opens.
  bool create = true;
  bool missing = false;
  for (TObjectReferenceAttribute* slot : Slots) missing = missing || !groups->GroupAddressExists(AddressOf(slot));
  if (missing && Decide) Decide(create);
  TUpdateScope update(Unit);
  for (TObjectReferenceAttribute* slot : Slots) slot->SetFlashObject(groups->GroupByAddress(AddressOf(slot), create));
}

// Once Decided is true, Create stays as the caller set it, which is true in
// RefreshGroupSlotsFromApplication. Answer 1 is "Yes", the first button.
void DecideCreateMissingGroups(bool& Decided, bool& Create) {
  if (Decided) return;
  Create = QVAError(CreateMissingGroupsMessage) == 1;
  Decided = Create;
}
