// The labels of a whole network: its label languages with their
// applications in the tree, and for the chosen language and application one
// tag panel per label that the network's QMX units show (or, unfiltered, per
// label of every group of the application).
#pragma once

#include <cstdint>
#include <memory>

#include "QVA_TddLanguageTagQMXExplorer.h"

class QTreeWidgetItem;
class TKELVOApplication;
class TKELVOUnit;
class TGroupLanguageFlavourSachetCollection;
class TLanguageType;

class TddNetworkQMXExplorer : public TddLanguageTagQMXExplorer {
  QVA_CLASS(TddNetworkQMXExplorer, TddLanguageTagQMXExplorer)
public:
  TddNetworkQMXExplorer();
  ~TddNetworkQMXExplorer() override;

  void InitialiseNetwork(TKelvoNetwork* Network);
  void InternalCreate() override;
  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;

  TProject* GetProjectContext() override;
  void RefreshLanguageTagPanels() override;
  void SetPhysicalUnitQMXsPresent(bool Value) override;
  void HandleAddFlavour(TGroupLanguageFlavour* Flavour) override;
  bool CanShowAddFlavourOption() override;

  void HandleFormAfterShow();
  void PopulateNetworkContext();
  void HighlightNetworkContextLanguage();
  void SelectDefaultNetworkContextLanguageApplication();
  void HandleTreeViewChange(QTreeWidgetItem* Node);
  void PopulateNetworkContextLanguageApplication();
  void GenerateNetworkContextQMXGroupsBrenn();
  void RegenerateNetworkContextQMXGroupsBrenn();
  void HandleBrennProgress(int32_t Percent);
  void HandleEditLanguagesClick();
  void HandleSetNetworkLanguageClick();
  void HandleSaveTagsClick();
  void HandleShowQMXGroupsClick();
  void HandleOKClick();

  TLanguageType* GetCurrentLanguageType() const { return FLanguageType; }
  TKELVOApplication* GetCurrentApplication() const { return FApplication; }
  TGroupLanguageFlavourSachetCollection* Sachets() const { return FSachets.get(); }

private:
  void OpenUnitForProgramming(TKELVOUnit* Unit, bool Database);
  void GatherGroupsWithoutUnits();
  void RefreshSetDefault();
  void SaveNetworkTags();

  // Set by InitialiseNetwork and not freed here; the tree methods accept null.
  TKelvoNetwork* FNetwork = nullptr;
  // Null while no node is chosen.
  TLanguageType* FLanguageType = nullptr;
  // Null as well when a language node is chosen, which leaves the panel area empty.
  TKELVOApplication* FApplication = nullptr;
  // What the panels are built from; entries refer to flavours held by the groups and levels.
  std::unique_ptr<TGroupLanguageFlavourSachetCollection> FSachets;
  // True once the units have been read without an exception.
  bool FGathered = false;
  // The language the entries were last gathered for or moved to; a difference from FLanguageType
  // makes the next display move them.
  TLanguageType* FGatheredLanguageType = nullptr;
  // Makes the next display read the units again, even for the same language.
  bool FRegatherRequested = false;
  // Set while the code itself selects a node, to suppress saving.
  bool FSelectingDefault = false;
  int32_t FDatabaseQMXUnits = 0;
  int32_t FNetworkQMXUnits = 0;
  // Counts the unit being read too, so the progress formula subtracts one.
  int32_t FDatabaseUnitsDone = 0;
  int32_t FNetworkUnitsDone = 0;
  // The description without the note on the missing network, so the note can be added and taken
  // away again.
  std::string FDescription;
};
