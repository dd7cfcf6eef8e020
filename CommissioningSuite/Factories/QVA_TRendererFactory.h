// The page renderers by name. Modules register their renderer classes at
// start-up; the explorer makes one by the name a node manager gives.
#pragma once

#include <string>

#include "QVA_TBaseObject.h"

class TRenderer;

class TRendererRegistration : public TBASEObject {
  QVA_CLASS(TRendererRegistration, TBASEObject)
public:
  std::string Name;
  TClass RendererClass = nullptr;
};

class TRendererFactory : public TObjectManager {
  QVA_CLASS(TRendererFactory, TObjectManager)
public:
  // A name registered twice is kept twice; the first wins.
  void RegisterRenderer(const std::string& Name, TClass RendererClass);
  TRendererRegistration* Add();
  TRendererRegistration* GetItem(int Index) const { return GetItemAs<TRendererRegistration>(Index); }
  // A new renderer of the first registration of Name (ASCII letter case
  // ignored), owned by the caller; nil when none.
  TRenderer* GetRenderer(const std::string& Name) const;
};

// The program's one renderer registry, made on first use.
TRendererFactory& RendererFactory();
