// The model object as the framework core sees it: a named element with a
// session ID, one workspace for its whole life, a manager of attributes, a
// manager of collections, and the list of references that point at it.
// Identifier attributes, workspace registration, persistence and XML are
// added by the classes derived from it (TFoundationObject, TFlashObject).
#pragma once

#include <cstdint>
#include <string>

#include "QVA_FlashElement.h"

class TAttributeManager;
class TCollectionManager;
class TGuiController;
class TFlashObjectReference;
class TFlashObjectReferenceList;
class TFlashWorkSpace;

// What an object needs of a list-view row to show itself; the bound list
// controls adapt their rows to it.
class IFlashListItem {
public:
  virtual void ClearSubItems() = 0;
  virtual void SetData(TObject* Object) = 0;

protected:
  ~IFlashListItem() = default;
};

class TCustomFlashObject : public TFlashElement {
  QVA_CLASS(TCustomFlashObject, TFlashElement)
public:
  // With a workspace: CreateInWorkSpace. Without one, an object made through
  // NewFlash or a virtual constructor joins the first workspace that accepts
  // its class before its own constructor runs; one made otherwise only in
  // CreateComplete.
  explicit TCustomFlashObject(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCustomFlashObject() override;

  TAttributeManager* GetAttributeManager() const { return FAttributeManager; }
  TCollectionManager* GetCollectionManager() const { return FCollectionManager; }
  TFlashObjectReferenceList* GetBackReferences() const { return FBackReferences; }
  int32_t GetSessionID() const { return FSessionID; }
  // The XML loader gives a loaded object the session ID of its record.
  void SetSessionID(int32_t Value) { FSessionID = Value; }
  // The identifier text; objects without an identifier have none.
  virtual std::string GetOID() { return std::string(); }
  TGuiController* GetGuiController() const { return FGuiController; }
  TFlashWorkSpace* GetWorkSpace() const { return FWorkSpace; }
  // Set once: nil and a second, different workspace fail assertions.
  virtual void SetWorkSpace(TFlashWorkSpace* AWorkSpace);
  TCustomFlashObject* GetParent() const { return FParent; }
  // Raises when AParent lives in another workspace; the parent stays.
  virtual void SetParent(TCustomFlashObject* AParent);

  void SubscribeReference(TFlashObjectReference* Reference);
  void UnSubscribeReference(TFlashObjectReference* Reference);
  // Every reference to the object falls back to its text.
  virtual void UnLink();
  // Clears every attribute but the identifier, then every collection.
  void Empty();
  TFlashElement* ElementByName(const std::string& Name);

  void Changed() override;
  void MakeInitialised() override;
  // The object's default text.
  std::string GetAsString() override;
  void SetAsString(const std::string& Value) override;
  std::string InternalGetDefaultRepresentation();
  virtual void GetDefaultRepresentation(std::string& Text);

  TFlashElement* EvaluateExpression(const std::string& Expression) override;
  bool SupportsPropertyCall() override { return true; }
  TFlashElement* CallProperty(const std::string& Name) override;

  // "<name>", the body, "</name>", each on its own line; "<name></name>"
  // when the body is empty.
  std::string AsXML() override;
  virtual void AddObjectToListView(IFlashListItem* Item);
  virtual bool Validate() { return true; }
  // Copies what the framework XML carries: empties this object and loads the
  // source's XML into it. Both must be flash objects.
  virtual void Assign(TCustomFlashObject* Source);
  // The loader calls this once the object is filled.
  void FinishedLoading() { AfterLoad(); }
  virtual void AfterLoad() {}

protected:
  void CreateComplete() override;
  void DoChangeNotification() override;
  void DoDestroyNotification() override;

private:
  int32_t FSessionID;
  TFlashWorkSpace* FWorkSpace = nullptr;
  TCustomFlashObject* FParent = nullptr;
  TAttributeManager* FAttributeManager = nullptr;
  TCollectionManager* FCollectionManager = nullptr;
  TFlashObjectReferenceList* FBackReferences = nullptr;
  // Held while the object frees its parts, so bound controls refresh once.
  TGuiController* FGuiController = nullptr;
};
