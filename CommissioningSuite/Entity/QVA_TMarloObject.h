// The bases of the bus model: objects built from server data but never saved
// (TKELVONonPersistantObject), persistable ones (TKELVOObject), and the
// objects the server stores and its commands name (TMarloObject).
#pragma once

#include <cstdint>
#include <string>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_FlashAgent.h"
#include "QVA_FlashCollection.h"
#include "QVA_MarloAttributes.h"
#include "QVA_TFlashObject.h"

class TMarloCommunicator;

class TKELVONonPersistantObject : public TFlashObject {
  QVA_CLASS(TKELVONonPersistantObject, TFlashObject)
public:
  explicit TKELVONonPersistantObject(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {}
};

class TKELVOObject : public TPersistableObject {
  QVA_CLASS(TKELVOObject, TPersistableObject)
public:
  explicit TKELVOObject(TFlashWorkSpace* AWorkSpace = nullptr) : TPersistableObject(AWorkSpace) {}
};

class TMarloObject : public TKELVOObject {
  QVA_CLASS(TMarloObject, TKELVOObject)
public:
  explicit TMarloObject(TFlashWorkSpace* AWorkSpace = nullptr);

  // How commands reach the object while the server has no identifier for
  // it. Here the Address text; each kind of object gives its own path.
  virtual std::string GetAddressAsPath();
  // "012 Kitchen": the three-digit address and the tag name.
  virtual std::string GetExtendedTagName();
  // The communicator of the object's server workspace; nullptr elsewhere.
  virtual TMarloCommunicator* FindMarloCommunicator();
  // "<class name>: <tag name>".
  void GetDefaultRepresentation(std::string& Text) override;

  // "!" and the identifier once the server gave one, else the address path.
  std::string GetOIDAsMarloID();
  std::string GetAddressAsMarloID() { return GetOIDAsMarloID(); }
  // The identifier is still one the workspace made up ("BLANK<n>").
  bool OIDIsBlank();

  int32_t GetAddressAsInteger() { return Address->GetSimpleDecimalAddress(); }
  std::string GetAddressAsString();
  std::string GetAddressAsStringHex() { return Address->GetSimpleHexaDecimalAddress(); }
  void SetAddressAsInteger(int32_t Value);
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Text) { Description->SetAsString(Text); }

  TQVATagAttribute* TagName;
  TMarloAddressAttribute* Address;
  TStringAttribute* Description;
};

// The base of the owning collections of server objects.
class TMarloObjectManager : public TQVACollection {
  QVA_CLASS(TMarloObjectManager, TQVACollection)
public:
  using TQVACollection::TQVACollection;
};
