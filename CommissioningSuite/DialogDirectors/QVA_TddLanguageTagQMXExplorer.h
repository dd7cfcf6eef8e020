// The label explorers of the dynamic-label key units: one tag panel per
// label flavour of a group's (or level's) languages, where the user picks a
// text, a predefined icon or a dynamic icon, and saves the labels to the
// project database, to the units on the bus, or both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TDialogDirector.h"
#include "QVA_TStringList.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;
class TGroupLanguage;
class TGroupLanguageCollection;
class TGroupLanguageFlavour;
class TKelvoGroup;
class TKelvoNetwork;
class TLanguageTag;
class TLevel;
class TMarloObject;
class TPaintImage;
class TProject;
class TQMXGraphic;
class TfrmLanguageTagQMXExplorer;

// The controls of one flavour's label, built in code at fixed places.
class TTagPanelDirector : public TObject {
  QVA_CLASS(TTagPanelDirector, TObject)
public:
  TTagPanelDirector();
  ~TTagPanelDirector() override;

  // Raises when Tag is the tag of none of the language's flavours.
  void Generate(QWidget* Parent, const std::string& Caption1, const std::string& Caption2, TLanguageTag* Tag,
                TProject* Project, TGroupLanguage* GroupLanguage);
  void Ungenerate();

  void PopulateTag();
  void PopulateTagFlavour();
  void PopulateTagType();
  void PopulateTagTypeDynamicCombo();
  void PopulateTagTypePredefinedImage();
  void RefreshTagTypeDynamicImage();
  void PopulateTagTypeDynamicImage();
  void PopulateTagTypeClearImage();

  void HandleTagTypeComboChange();
  void HandleTagEditChange();
  void HandleIconComboChange();
  void HandleDynIconComboChange();
  void HandleDynIconComboDropDown();
  void HandleFlavourAdd();
  void HandlePopupSaveToNetworkClick();

  void SetChanged(bool Value);
  bool GetChanged() const { return FChanged; }
  void SetDirtyDynamicIcons(bool Value) { FDirtyDynamicIcons = Value; }
  TKelvoGroup* GetGroup();
  TLevel* GetLevel();
  bool ParentIsGroup();
  TGroupLanguage* GetGroupLanguage() const { return FGroupLanguage; }
  TGroupLanguageFlavour* GetFlavour() const { return FFlavour; }
  TLanguageTag* GetTag() const { return FTag; }
  // A text tag whose text is too wide for the unit's screen.
  bool IsTextTooWide() const;

  // Each leaves its failure text in GetSaveError. A dynamic tag whose icon
  // left the project's gallery goes to the units as an empty text only when
  // SendWithoutIcon is set; otherwise nothing is sent for it.
  void SaveTagToDatabase();
  void SaveTagToNetwork(bool SendWithoutIcon = true);
  // A dynamic tag whose icon is no longer in the project's gallery.
  bool IsIconMissing();
  // The label as the panel names it: its captions and its variant.
  std::string LabelName() const;
  const std::string& GetSaveError() const { return FSaveError; }

  // The explorer may offer a new flavour under the last one of a language.
  bool AddFlavourAllowed = false;
  std::function<void(TTagPanelDirector*)> OnChanged;
  std::function<void(TTagPanelDirector*)> OnAddFlavour;

  QFrame* pnlTag = nullptr;
  QFrame* bevSeparator = nullptr;
  QLabel* lblCaption1 = nullptr;
  QLabel* lblCaption2 = nullptr;
  QLabel* lblFlavourTitle = nullptr;
  QLabel* lblAddFlavour = nullptr;
  QLabel* lblFlavour = nullptr;
  QComboBox* cmbTagType = nullptr;
  QLineEdit* edtTag = nullptr;
  QComboBox* cmbIcon = nullptr;
  QFrame* pnlPreview = nullptr;
  TPaintImage* imgPreview = nullptr;
  QAction* mniSaveToNetwork = nullptr;

private:
  void RefreshTextColor();
  void ShowPreview(bool Visible);
  void SetComboItems(const TStringList& Items);
  void DoOnChanged();
  void DoOnAddFlavour();

  TGroupLanguage* FGroupLanguage = nullptr;
  TGroupLanguageFlavour* FFlavour = nullptr;
  TLanguageTag* FTag = nullptr;
  bool FLastFlavour = false;
  TProject* FProject = nullptr;
  std::string FCaption1, FCaption2;
  // "<number>=<description>" per icon the list offers.
  TStringList FIconList;
  TQMXGraphic* FGraphic = nullptr;
  bool FPopulating = false;
  bool FChanged = false;
  bool FDirtyDynamicIcons = false;
  std::string FSaveError;
  std::vector<QObject*> FFilters;
};

class TddLanguageTagQMXExplorer : public TddFoundationObject {
  QVA_CLASS(TddLanguageTagQMXExplorer, TddFoundationObject)
public:
  TddLanguageTagQMXExplorer();
  ~TddLanguageTagQMXExplorer() override;

  // Before labels go to the units: true when the user agrees that the
  // panels' dynamic labels without an icon go as empty texts; nothing is
  // asked when every icon is there.
  static bool ConfirmMissingIcons(const std::vector<TTagPanelDirector*>& Panels);

  virtual TProject* GetProjectContext() { return nullptr; }
  virtual void RefreshLanguageTagPanels() {}
  virtual void SetPhysicalUnitQMXsPresent(bool Value) { FPhysicalUnitQMXsPresent = Value; }
  virtual void HandleAddFlavour(TGroupLanguageFlavour* /*Flavour*/) {}
  virtual bool CanShowAddFlavourOption() { return false; }

  void InternalCreate() override;
  void Initialise() override;
  void SetEvents() override;

  TfrmLanguageTagQMXExplorer* QMXForm() const;
  TTagPanelDirector* AddLanguageTagPanel(const std::string& Caption1, const std::string& Caption2, TLanguageTag* Tag,
                                         TGroupLanguage* GroupLanguage);
  void ClearLanguageTagPanels();
  void MarkLanguageTagPanelsDirtyDynamicIcons();
  bool IsAnyLanguageTagPanelChanged() const;
  void LockPanel();
  void UnlockPanel();
  void SaveTagsToDatabase();
  void SaveTagsToNetwork();
  // 2 when nothing changed; else asks and gives 1 for Yes, 0 when the
  // question closed without an answer, 2 for No.
  int IsSaveNeeded();
  void HandleEditGraphicsClick();
  void LaunchGraphicManager();
  void SaveErrorsClear() { FSaveErrors.clear(); }
  void SaveErrorsAdd(const std::string& Text) { FSaveErrors.push_back(Text); }
  void SaveErrorsDisplay();
  void HandleTagPanelChanged(TTagPanelDirector* Panel);
  void HandleTagPanelAddFlavour(TTagPanelDirector* Panel);
  void RefreshWidthWarning();

  const std::vector<std::unique_ptr<TTagPanelDirector>>& Panels() const { return FPanels; }
  bool GetPhysicalUnitQMXsPresent() const { return FPhysicalUnitQMXsPresent; }
  // Saves and gatherings report their progress here as well as on screen.
  std::function<void(const std::string& Text, int Percent)> OnProgressShown;

protected:
  void ShowProgress(const std::string& Text, int Percent);
  void CloseProgress();

  // Saves show their progress while this is set.
  bool FShowProgress = false;

private:
  void SaveTags(bool ToNetwork);

  std::vector<std::unique_ptr<TTagPanelDirector>> FPanels;
  std::vector<std::string> FSaveErrors;
  bool FPhysicalUnitQMXsPresent = false;
};

// The explorer of one group's or one level's labels.
class TddGroupQMXExplorer : public TddLanguageTagQMXExplorer {
  QVA_CLASS(TddGroupQMXExplorer, TddLanguageTagQMXExplorer)
public:
  void InitialiseWithGroup(TKelvoGroup* Group);
  void InitialiseWithActionSelector(TLevel* Level);
  void Initialise() override;
  void SetEvents() override;
  TKelvoNetwork* GetNetwork();
  TProject* GetProjectContext() override;
  void SetPhysicalUnitQMXsPresent(bool Value) override;
  void PopulateGroupContext();
  void PopulateLevelContext();
  void HandleOKClick();
  void SaveLanguageTagPanels();

private:
  void PopulateContext(TGroupLanguageCollection* Languages, const char* FilterCaption);

  TKelvoGroup* FGroup = nullptr;
  TLevel* FLevel = nullptr;
};

// Puts the label explorers into the seams the group, level and network
// agents open them through.
void RegisterLabelExplorers();
