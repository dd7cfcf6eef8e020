/*
 * Gives server objects their tag name, address and description attributes, and works out how
 * commands name them. GetOIDAsMarloID picks the path while the identifier is a made-up one and the
 * identifier afterwards, so the name of an object changes once the server has stored it.
 */
#include "QVA_TMarloObject.h"

#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TMarloAgent.h"

TMarloObject::TMarloObject(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("MarloObject");
  TagName = new TQVATagAttribute(GetAttributeManager(), "TagName", std::string(), true);
  TagName->MaxLength = 32;
  Address = new TMarloAddressAttribute(GetAttributeManager(), "Address");
  Description = new TStringAttribute(GetAttributeManager(), "Description");
}

std::string TMarloObject::GetAddressAsPath() { return Address->GetAsString(); }

std::string TMarloObject::GetExtendedTagName() {
  return FormattedAddress(GetAddressAsInteger(), false) + " " + TagName->GetAsString();
}

TMarloCommunicator* TMarloObject::FindMarloCommunicator() {
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(GetWorkSpace());
  return workspace ? workspace->Communicator.get() : nullptr;
}

void TMarloObject::GetDefaultRepresentation(std::string& Text) { Text = ClassName() + ": " + TagName->GetAsString(); }

std::string TMarloObject::GetOIDAsMarloID() {
  if (OIDIsBlank()) return GetAddressAsPath();
  return "!" + GetOID();
}

// The marker is looked for anywhere in the identifier, not just at its start.
bool TMarloObject::OIDIsBlank() { return GetOID().find("BLANK") != std::string::npos; }

std::string TMarloObject::GetAddressAsString() { return IntToStr(GetAddressAsInteger()); }

// The number goes in as decimal text, so 12 is stored through "12".
void TMarloObject::SetAddressAsInteger(int32_t Value) { Address->SetAsString(IntToStr(Value)); }
