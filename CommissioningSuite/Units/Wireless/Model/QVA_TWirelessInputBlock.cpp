/*
 * Sets up a block's attributes, gives it a timer expiry event once creation is complete, and lets
 * a key's block list note its own changes.
 */
#include "QVA_TWirelessInputBlock.h"

#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TWirelessInputBlock);

TWirelessInputBlock::TWirelessInputBlock(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("WirelessInputBlock");
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceAttribute(am, "Group");
  ApplicationType = new TEnumeratedTypeAttribute(am, "ApplicationType", WirelessUnitApplicationTypeTypeInfo());
  Memory2 = new TIntegerAttribute(am, "Memory2");
  Memory1 = new TIntegerAttribute(am, "Memory1");
  ExpiryEvent = new TObjectAttribute(am, "ExpiryEvent");
}

void TWirelessInputBlock::CreateComplete() {
  TKELVONonPersistantObject::CreateComplete();
  auto* event = NewFlash<TKeyEvent>(GetWorkSpace());
  event->SetEventType(ketTimerExpiry);
  ExpiryEvent->SetFlashObject(event);
}

TWirelessInputBlock::~TWirelessInputBlock() {
  BeforeDestruction();
  // Lets go of the event while the block's own members are still whole.
  ExpiryEvent->SetFlashObject(nullptr);
}

void TWirelessInputBlock::GetDefaultRepresentation(std::string& Text) {
  // A block outside a list has no position, so it falls back to the framework's text.
  if (!GetCollection()) {
    TKELVONonPersistantObject::GetDefaultRepresentation(Text);
    return;
  }
  Text = IntToStr(ListNumber(this));
}

TKelvoGroup* TWirelessInputBlock::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TWirelessInputBlock::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }

int TWirelessInputBlockReferenceCollection::Append(TCustomFlashObject* Object) {
  // Set before the base call and whatever that call does, so even an extract of a block the list
  // does not hold marks it.
  Modified = true;
  return TWirelessList::Append(Object);
}

void TWirelessInputBlockReferenceCollection::Extract(TCustomFlashObject* Object) {
  Modified = true;
  TWirelessList::Extract(Object);
}
