// Expression controllers and links: the model side of every bound control.
// A link is a non-visual component exposing a handle onto part of the model
// (one object, a private list of objects, or the result of an expression on
// another link). A controller evaluates its expression on the element its
// root link points at, keeps a handle on the result, reports value, list and
// selection changes to its control, and writes the control's edits back as
// its update mode says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_FlashCollection.h"
#include "QVA_FlashComponent.h"
#include "QVA_FlashExpression.h"
#include "QVA_FlashHandle.h"
#include "QVA_ObjectAttribute.h"

class TFlashLink;
class TFlashExpressionController;

enum TFlashControllerUpdateMode : uint8_t {
  umExit = 0,    // a pending edit is applied when the control is left
  umChange = 1,  // each edit is applied at once
  umManual = 2   // only Apply applies
};

using TFlashExpressionChanged = std::function<void(TFlashExpressionController* Sender)>;
using TFlashObjectChangeEvent = std::function<void(TObject* Sender, TCustomFlashObject* FlashObject)>;
using TFlashLinkChangeEvent = std::function<void(TObject* Sender, TFlashLink* FlashLink)>;

// Follows a link on behalf of an owner component.
class TFlashLinkFollower : public TObject {
  QVA_CLASS(TFlashLinkFollower, TObject)
public:
  explicit TFlashLinkFollower(TComponent* AOwner);
  ~TFlashLinkFollower() override;
  TFlashLinkFollower(const TFlashLinkFollower&) = delete;
  TFlashLinkFollower& operator=(const TFlashLinkFollower&) = delete;

  TFlashLink* GetFlashLink() const { return FFlashLink; }
  void SetFlashLink(TFlashLink* Link);
  TComponent* GetOwner() const { return FOwner; }

  void LinkChanged();
  void LinkListChanged();
  void LinkListItemIndexChanged();
  void FollowedLinkIsBeingDestroyed();

  TFlashLinkChangeEvent OnLinkChange;
  TFlashLinkChangeEvent OnLinkListChange;
  TFlashLinkChangeEvent OnLinkListItemIndexChange;

private:
  TFlashLink* FFlashLink = nullptr;
  TComponent* FOwner;
};

class TFlashExpressionController : public TObject {
  QVA_CLASS(TFlashExpressionController, TObject)
public:
  // The owner (the control) is required; the controller counts as inactive
  // while it is being destroyed.
  explicit TFlashExpressionController(TComponent* AOwner);
  ~TFlashExpressionController() override;
  TFlashExpressionController(const TFlashExpressionController&) = delete;
  TFlashExpressionController& operator=(const TFlashExpressionController&) = delete;

  void SetActive(bool Value);
  bool GetActive() const;
  const std::string& GetExpression() const { return FExpressionText; }
  // Applies a pending edit first.
  void SetExpression(const std::string& Text);
  TFlashLink* GetRootLink() const { return FRootLinkFollower->GetFlashLink(); }
  void SetRootLink(TFlashLink* Link);
  bool GetRootLinkAsList() const { return FRootLinkAsList; }
  void SetRootLinkAsList(bool Value);
  const std::string& GetNilRepresentation() const { return FNilRepresentation; }
  void SetNilRepresentation(const std::string& Text);
  // Calls the handler at once with the handle.
  void SetOnElementChange(TFlashHandleChangeEvent Handler);
  TFlashHandleSortStyle GetSort() const { return FHandle->GetSort(); }
  void SetSort(TFlashHandleSortStyle Style);

  virtual void Apply();
  // Re-binds: the expression's root from the root link, evaluated again.
  virtual void Changed();
  virtual void UpdateCachedValue(TFlashElement*, const std::string&) {}
  // The control was left (and the controller is going): umExit applies.
  void ExitingControl();
  bool CanAcceptValue();
  void SetFromElement(TFlashElement* Element);
  bool HandleIsReference();
  bool RootIsReference();
  void LockUpdate() { ++FUpdateLock; }
  void UnlockUpdate() {
    if (FUpdateLock > 0) --FUpdateLock;
  }
  bool GetUpdateLocked() const { return FUpdateLock > 0; }
  void DoFlashHandleChanged();

  TFlashTrackedHandle* GetHandle() const { return FHandle; }
  TFlashExpression* GetFlashExpression() const { return FExpression; }
  TComponent* GetOwner() const { return FOwner; }
  bool GetModified() const { return FModified; }

  // Set by controls that blank themselves while inactive.
  std::function<void(TFlashExpressionController* Sender)> OnActiveStateChanged;
  TFlashExpressionChanged OnExpressionChanged;
  TFlashHandleChangeEvent OnListChange;
  TFlashHandleChangeEvent OnListItemIndexChange;
  TExpressionValueChangeEvent OnValueChange;
  // Edits are ignored and never applied.
  bool ReadOnly = false;
  TFlashControllerUpdateMode UpdateMode = umExit;

protected:
  // Each kind's destructor calls this first, while its own Apply is still there.
  void BeforeDestroy();
  // Marks an edit from the control; umChange applies it at once.
  void EditArrived();
  // The result the expression names (nil when none).
  TFlashElement* ExpressionResult() const { return FExpression->GetCurrentElement(); }
  void ExpressionElementChanged(TFlashElement* Element);
  void FlashHandleValueChanged() { DoFlashHandleChanged(); }
  void FlashHandleListChanged(TFlashHandle* Handle);
  void FlashHandleListItemIndexChanged(TFlashHandle* Handle);
  void FlashHandleRootChanged() { DoFlashHandleChanged(); }
  void RootLinkChanged() { Changed(); }
  void RootLinkListChanged() { Changed(); }
  void RootLinkListItemIndexChanged() {}

  bool FModified = false;

private:
  bool FActive = false;
  std::string FExpressionText;
  TFlashExpression* FExpression;
  TFlashTrackedHandle* FHandle;
  std::string FNilRepresentation;
  TFlashHandleChangeEvent FOnElementChange;
  TComponent* FOwner;
  bool FRootLinkAsList = false;
  TFlashLinkFollower* FRootLinkFollower;
  int FUpdateLock = 0;
  bool FDestroyed = false;
};

class TFlashBooleanController : public TFlashExpressionController {
  QVA_CLASS(TFlashBooleanController, TFlashExpressionController)
public:
  explicit TFlashBooleanController(TComponent* AOwner) : TFlashExpressionController(AOwner) {}
  ~TFlashBooleanController() override { BeforeDestroy(); }
  bool GetAsBoolean();
  void SetAsBoolean(bool Value);
  void Apply() override;
  void UpdateCachedValue(TFlashElement* Element, const std::string& Text) override;

private:
  bool FCached = false;
};

class TFlashStringController : public TFlashExpressionController {
  QVA_CLASS(TFlashStringController, TFlashExpressionController)
public:
  explicit TFlashStringController(TComponent* AOwner) : TFlashExpressionController(AOwner) {}
  ~TFlashStringController() override { BeforeDestroy(); }
  std::string GetAsString();
  void SetAsString(const std::string& Value);
  void Apply() override;
  void UpdateCachedValue(TFlashElement* Element, const std::string& Text) override;

private:
  std::string FCached;
};

class TFlashElementController : public TFlashExpressionController {
  QVA_CLASS(TFlashElementController, TFlashExpressionController)
public:
  explicit TFlashElementController(TComponent* AOwner) : TFlashExpressionController(AOwner) {}
  ~TFlashElementController() override { BeforeDestroy(); }
  TFlashElement* GetAsElement();
  void SetAsElement(TFlashElement* Element);
  void Apply() override;

private:
  TFlashElement* FCached = nullptr;
};

// ---------------------------------------------------------------------------
// Links

class TFlashLink : public TFlashComponent {
  QVA_CLASS(TFlashLink, TFlashComponent)
public:
  // Followers forget the link (and hear a change to nil) first.
  ~TFlashLink() override;

  TFlashHandle* GetHandle() const { return FHandle; }
  void RegisterFollower(TFlashLinkFollower* Follower);
  void UnRegisterFollower(TFlashLinkFollower* Follower);

  // Silences the handle and lets go of its root.
  virtual void ComponentDestroying();
  // Tells every follower the link changed.
  void Changed() override;

protected:
  explicit TFlashLink(TComponent* AOwner) : TFlashComponent(AOwner) {}
  // Each concrete link calls this from its constructor.
  void InitialiseHandle();
  virtual TFlashHandle* CreateRequiredFlashHandle();
  virtual void FlashHandleElementDestroyed(TFlashElement*) {}
  virtual void FlashHandleListChanged();
  virtual void FlashHandleListItemIndexChanged();
  virtual void FlashHandleRootElementDestroyed() { Changed(); }
  virtual void FlashHandleValueChanged(TFlashElement*, const std::string&) { Changed(); }
  void OwnerDestroying() override { ComponentDestroying(); }
  // What a concrete link's destructor does before freeing what the handle
  // points at.
  void ReleaseHandle();

  TFlashHandle* FHandle = nullptr;

private:
  std::vector<TFlashLinkFollower*> FFollowers;
};

// The attribute through which an object link names its object.
class TObjectLinkReferenceAttribute : public TObjectReferenceAttribute {
  QVA_CLASS(TObjectLinkReferenceAttribute, TObjectReferenceAttribute)
public:
  TObjectLinkReferenceAttribute() : TObjectReferenceAttribute(nullptr, "ObjectLinkReference") {}
  ~TObjectLinkReferenceAttribute() override { BeforeDestruction(); }
};

class TFlashObjectLink : public TFlashLink {
  QVA_CLASS(TFlashObjectLink, TFlashLink)
public:
  explicit TFlashObjectLink(TComponent* AOwner = nullptr);
  ~TFlashObjectLink() override;

  TCustomFlashObject* GetFlashObject();
  void SetFlashObject(TCustomFlashObject* Object);
  TObjectLinkReferenceAttribute* GetReferenceAttribute() const { return FReference; }

  TFlashObjectChangeEvent OnFlashObjectChange;
  TFlashObjectChangeEvent OnFlashObjectDestroyed;

protected:
  void FlashHandleValueChanged(TFlashElement* Element, const std::string& Text) override;
  void FlashReferenceObjectDestroyed();

private:
  TObjectLinkReferenceAttribute* FReference;
  // The object last named: the reference has already let go of it when it
  // reports its destruction.
  TCustomFlashObject* FLastObject = nullptr;
};

// A private, non-owning list of objects.
class TFlashCollectionVariable : public TFlashLink {
  QVA_CLASS(TFlashCollectionVariable, TFlashLink)
public:
  explicit TFlashCollectionVariable(TComponent* AOwner = nullptr);
  ~TFlashCollectionVariable() override;

  void Add(TCustomFlashObject* Object) { FCollection->Append(Object); }
  virtual void ChangePosition(int From, int To) { FCollection->ChangePosition(From, To); }
  void Clear() { FCollection->Clear(); }
  int Count() { return FCollection->GetCount(); }
  void Extract(TCustomFlashObject* Object) { FCollection->Extract(Object); }
  TCustomFlashObject* GetItems(int Index) { return FCollection->GetItem(Index); }
  void LoadFromCollection(TCustomFlashObjectCollection* Collection);
  void SaveToCollection(TCustomFlashObjectCollection* Collection);
  bool GetIsSet() const { return FCollection->GetIsSet(); }
  void SetIsSet(bool Value) { FCollection->SetIsSet(Value); }
  TFlashCollectionSortStyle GetSortStyle() const { return FCollection->GetSortStyle(); }
  void SetSortStyle(TFlashCollectionSortStyle Value) { FCollection->SetSortStyle(Value); }
  TFlashObjectReferenceCollection* GetCollection() const { return FCollection; }

  TCompareFlashObjectsEvent OnCustomSort;

protected:
  void InternalCustomSort(TCustomFlashObject* A, TCustomFlashObject* B, int& Position);

private:
  TFlashObjectReferenceCollection* FCollection;
};

// Points where its controller points: the result of an expression on
// another link.
class TFlashExpressionLink : public TFlashLink {
  QVA_CLASS(TFlashExpressionLink, TFlashLink)
public:
  explicit TFlashExpressionLink(TComponent* AOwner = nullptr);
  ~TFlashExpressionLink() override;

  TFlashElementController* GetFlashController() const { return FFlashController; }
  // Copies the given controller's settings into the owned one.
  void SetFlashController(TFlashElementController* Controller);
  // Activates the controller.
  void Loaded() override;
  void ComponentDestroying() override;

  TExpressionValueChangeEvent OnValueChange;

protected:
  TFlashHandle* CreateRequiredFlashHandle() override;
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ControllerListChanged();

private:
  TFlashElementController* FFlashController = nullptr;
};

// Watches one expression on one object.
class TFlashObjectExpressionLink : public TObject {
  QVA_CLASS(TFlashObjectExpressionLink, TObject)
public:
  TFlashObjectExpressionLink();
  ~TFlashObjectExpressionLink() override;
  TFlashObjectExpressionLink(const TFlashObjectExpressionLink&) = delete;
  TFlashObjectExpressionLink& operator=(const TFlashObjectExpressionLink&) = delete;

  TCustomFlashObject* GetFlashObject() { return FObjectLink->GetFlashObject(); }
  void SetFlashObject(TCustomFlashObject* Object) { FObjectLink->SetFlashObject(Object); }
  void SetExpression(const std::string& Text) { FExpressionLink->GetFlashController()->SetExpression(Text); }
  void SetActive(bool Value) { FExpressionLink->GetFlashController()->SetActive(Value); }
  void SetOnExpressionChange(TExpressionValueChangeEvent Handler) { FExpressionLink->OnValueChange = std::move(Handler); }
  void SetOnFlashObjectChange(TFlashObjectChangeEvent Handler) { FObjectLink->OnFlashObjectChange = std::move(Handler); }
  TFlashObjectLink* GetObjectLink() const { return FObjectLink; }
  TFlashExpressionLink* GetExpressionLink() const { return FExpressionLink; }

private:
  TFlashObjectLink* FObjectLink;
  TFlashExpressionLink* FExpressionLink;
};

// Owns the links made for dialog code that watches expressions on objects.
class TFlashLinkManager : public TCustomObjectManager {
  QVA_CLASS(TFlashLinkManager, TCustomObjectManager)
public:
  ~TFlashLinkManager() override;
  // An object link on the object and an active expression link over it; the
  // handler hears every value of the expression.
  TFlashExpressionLink* AddObjectExpression(TCustomFlashObject* Object, const std::string& Expression,
                                            TExpressionValueChangeEvent Handler);
};

class TFlashExpressionLinkList : public TCustomObjectManager {
  QVA_CLASS(TFlashExpressionLinkList, TCustomObjectManager)
public:
  TFlashExpressionLink* AddLink();
  TFlashExpressionLink* GetLink(int Index) const;
};
