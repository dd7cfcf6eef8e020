// Which key functions a wireless input unit offers: a named list of
// templates for an application number (0 for any application). A unit model
// names its subset; the keys page offers a key the subset found for that
// name and the number of the application the key works in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TOrvinMacroFunction.h"

class TOrvinMacroFunctionTemplateSubset : public TOrvinMacroFunctionTemplateReferenceCollection {
  QVA_CLASS(TOrvinMacroFunctionTemplateSubset, TOrvinMacroFunctionTemplateReferenceCollection)
public:
  TOrvinMacroFunctionTemplateSubset(const std::string& AName, int32_t AKey);

  const std::string Name;
  // The application number; 0 serves any application without a subset of its own.
  const int32_t Key;
};

class TOrvinMacroFunctionSubsetFactory : public TObject {
  QVA_CLASS(TOrvinMacroFunctionSubsetFactory, TObject)
public:
  TOrvinMacroFunctionSubsetFactory() = default;
  TOrvinMacroFunctionSubsetFactory(const TOrvinMacroFunctionSubsetFactory&) = delete;
  TOrvinMacroFunctionSubsetFactory& operator=(const TOrvinMacroFunctionSubsetFactory&) = delete;

  // The subset of that name (letter case ignored) and key. Unless
  // ExactOnly: else that name's key-0 subset, else the unnamed subset of
  // the key; nullptr when none of these is there.
  TOrvinMacroFunctionTemplateSubset* GetOrvinMacroFunctionSubset(const std::string& Name, int32_t Key,
                                                                 bool ExactOnly);
  // The subset of exactly that name and key, made empty when missing.
  TOrvinMacroFunctionTemplateSubset* AddOrvinMacroFunctionSubset(const std::string& Name, int32_t Key);
  // Raises when the type has no registered template.
  void RegisterOrvinMacroFunctionSubsetItem(const std::string& Name, int32_t Key, TOrvinMacroFunctionType Type);
  // In list order; an empty list only makes the subset.
  void RegisterOrvinMacroFunctionSubset(const std::string& Name, int32_t Key,
                                        const std::vector<TOrvinMacroFunctionType>& Types);
  // Whether the subset found (with the fallbacks) offers the template.
  bool CheckOrvinMacroFunctionSubset(const std::string& Name, int32_t Key, TOrvinMacroFunctionTemplate* Template);

  int GetCount() const { return FSubsets.GetCount(); }
  TOrvinMacroFunctionTemplateSubset* GetItem(int Index) const {
    return FSubsets.GetItemAs<TOrvinMacroFunctionTemplateSubset>(Index);
  }

private:
  TObjectManager FSubsets;
};

// The registry, filled with the three subsets on first use (after the templates).
TOrvinMacroFunctionSubsetFactory& OrvinMacroFunctionSubsetFactory();
