/*
 * Keeps page renderer classes by name and makes a fresh renderer on request, searching the
 * registrations from index 0 up.
 */
#include "QVA_TRendererFactory.h"

#include "QVA_SysUtils.h"
#include "QVA_TRenderer.h"

TRendererRegistration* TRendererFactory::Add() {
  auto* r = new TRendererRegistration();
  AddObject(r);
  return r;
}

void TRendererFactory::RegisterRenderer(const std::string& Name, TClass RendererClass) {
  TRendererRegistration* r = Add();
  r->Name = Name;
  r->RendererClass = RendererClass;
}

TRenderer* TRendererFactory::GetRenderer(const std::string& Name) const {
  const std::string wanted = UpperCase(Name);
  for (int i = 0; i < GetCount(); ++i) {
    TRendererRegistration* r = GetItem(i);
    if (UpperCase(r->Name) != wanted || !r->RendererClass) continue;
    TObject* made = r->RendererClass->Create();
    auto* renderer = dynamic_cast<TRenderer*>(made);
    // An object of another class is deleted here, as nothing else holds it, and the caller gets
    // null; later registrations of the name are not tried.
    if (!renderer) delete made;
    return renderer;
  }
  return nullptr;
}

TRendererFactory& RendererFactory() {
  static TRendererFactory factory;
  return factory;
}
