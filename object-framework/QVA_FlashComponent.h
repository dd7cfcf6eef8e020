// The component as the links, controllers and grid controller of the
// framework see it: an owner, and the owner's state (loading, designing,
// being destroyed). An owner frees the components it owns, and tells them
// first that it is being destroyed, so they let go of the model before any
// of it goes away. Bound controls own their controllers through one of
// these; a form owns its links through one.
#pragma once

#include <cstdint>
#include <vector>

#include "QVA_TBaseObject.h"

enum TComponentStateFlag : uint32_t { csLoading = 1, csDesigning = 2, csDestroying = 4 };

class TComponent : public TBASEObject {
  QVA_CLASS(TComponent, TBASEObject)
public:
  explicit TComponent(TComponent* AOwner = nullptr);
  // Destroying() first, then the owned components, last made first.
  ~TComponent() override;

  TComponent* GetOwner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }

  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  uint32_t GetComponentState() const { return FComponentState; }

  // Marks this component and everything it owns as being destroyed; each
  // owned component hears OwnerDestroying once. An owner whose own teardown
  // touches the model calls this first thing.
  void Destroying();
  // A form being read: every owned component is loading until EndLoading,
  // which runs each one's Loaded (the owned ones first).
  void BeginLoading();
  void EndLoading();
  virtual void Loaded();
  void SetDesigning(bool Value);

protected:
  // The window-destroy notice of a component whose owner is being destroyed.
  virtual void OwnerDestroying() {}

private:
  void InsertComponent(TComponent* Component);
  void RemoveComponent(TComponent* Component);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  uint32_t FComponentState = 0;
};

// The common base of links.
class TFlashComponent : public TComponent {
  QVA_CLASS(TFlashComponent, TComponent)
public:
  using TComponent::TComponent;
};
