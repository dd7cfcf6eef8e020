/*
 * Keeps a tree of owners and owned components, with their loading, designing and destroying flags.
 * A component joins its owner's list when constructed and leaves it when destroyed. Teardown sends
 * the destroying notice down the tree before it deletes the children, so a child hears it while
 * still whole.
 */
#include "QVA_FlashComponent.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // The child leaves the list itself; take it out first in case it does not.
    FComponents.pop_back();
    // With no owner set, the child's destructor does not call RemoveComponent on a parent that is
    // itself being destroyed.
    c->FOwner = nullptr;
    delete c;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (IsDestroying()) return;
  FComponentState |= csDestroying;
  // Copied: a notice may free a component of this owner.
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) {
    // An earlier notice may have deleted this one, so the pointer is looked up before it is used.
    if (std::find(FComponents.begin(), FComponents.end(), c) == FComponents.end()) continue;
    c->OwnerDestroying();
    c->Destroying();
  }
}

void TComponent::BeginLoading() {
  FComponentState |= csLoading;
  for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) c->EndLoading();
  if (IsLoading()) Loaded();
}

void TComponent::Loaded() { FComponentState &= ~static_cast<uint32_t>(csLoading); }

void TComponent::SetDesigning(bool Value) {
  if (Value)
    FComponentState |= csDesigning;
  else
    FComponentState &= ~static_cast<uint32_t>(csDesigning);
}

void TComponent::InsertComponent(TComponent* Component) { FComponents.push_back(Component); }

void TComponent::RemoveComponent(TComponent* Component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), Component), FComponents.end());
}
