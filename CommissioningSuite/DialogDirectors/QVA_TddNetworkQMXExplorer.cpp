/*
 * Fills a tree with a network's label languages and their applications, and shows one tag panel
 * per label flavour for the pair chosen there. Choosing a node sets FLanguageType and FApplication
 * and rebuilds the panels from FSachets, the shared list of gathered flavours. Reading the QMX
 * units is slow, so the list is gathered when panels are first needed or a regather was requested;
 * a change of language just points its entries at other flavours. Unsaved labels are written
 * before the choice moves on or OK closes the dialog. InitialiseNetwork has to supply the network
 * before SetValues fills the tree.
 */
#include "QVA_TddNetworkQMXExplorer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TLanguageType.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TfrmLanguageTagQMXExplorer.h"
#include "QVA_UnitAddresses.h"

namespace {

// Where the node keeps its language type or application.
constexpr int ObjectRole = Qt::UserRole;
// The name of the image the node shows, for whoever reads the tree.
constexpr int ImageNameRole = Qt::UserRole + 1;

const char* const DescriptionText =
    "Select a Language and then an Application.  You can then modify the Group labels for that Language.";
// Starts with a blank line because it is appended directly to FDescription.
const char* const NoNetworkNote =
    "\n\nNote: In order to save labels to the network, you must open the Network, visit the Units view and finally "
    "perform a network scan if one is needed.";

// The name is stored even when no graphic is found; the node then keeps the icon it had.
void SetNodeImage(QTreeWidgetItem* Node, const char* SetName, const char* ImageName) {
  Node->setData(0, ImageNameRole, QString(ImageName));
  if (QImage* image = ImageFactory().FindGraphic(SetName, ImageName))
    Node->setIcon(0, QIcon(QPixmap::fromImage(*image)));
}

// Callers use the failing cast to tell the two node kinds apart: asking an application node for a
// TLanguageType gives null. A null node or one without data gives null too. The tree holds bare
// addresses, so the objects must outlive their nodes.
template <class T>
T* NodeObject(QTreeWidgetItem* Node) {
  if (!Node) return nullptr;
  return dynamic_cast<T*>(reinterpret_cast<TCustomFlashObject*>(Node->data(0, ObjectRole).value<quintptr>()));
}

// Gives null for an object that is neither a group nor a level, which callers take as nothing to
// show or convert.
TGroupLanguageCollection* LanguagesOf(TCustomFlashObject* GroupOrLevel) {
  if (auto* group = dynamic_cast<TKelvoGroup*>(GroupOrLevel)) return group->Languages;
  if (auto* level = dynamic_cast<TLevel*>(GroupOrLevel)) return level->Languages;
  return nullptr;
}

// The groups of an application that can carry labels: all but the unused one.
std::vector<TKelvoGroup*> LabelGroups(TKELVOApplication* Application) {
  std::vector<TKelvoGroup*> groups;
  for (int i = 0; i < Application->Groups->GetCount(); ++i) {
    TKelvoGroup* group = Application->Groups->GetItem(i);
    if (group && group->GetAddressAsInteger() != UnusedGroupAddress) groups.push_back(group);
  }
  return groups;
}

// Rounds to the nearest whole number and, in the default rounding mode, halves to the even one:
// 47.5 gives 48 and 12.5 gives 12.
int Percentage(double Value) { return static_cast<int>(std::nearbyint(Value)); }

}  // namespace

// The sachet collection starts without an owner, since the network is not known until
// InitialiseNetwork passes it in.
TddNetworkQMXExplorer::TddNetworkQMXExplorer()
    : FSachets(std::make_unique<TGroupLanguageFlavourSachetCollection>(nullptr,
                                                                       "GroupLanguageFlavourSachetCollection")) {
  FShowProgress = true;
}

TddNetworkQMXExplorer::~TddNetworkQMXExplorer() {
  // The panels show flavours the sachets may hold the last reference to.
  ClearLanguageTagPanels();
}

// Clears the chosen pair as well, so SaveNetworkTags does nothing until a node of the tree has
// been chosen.
void TddNetworkQMXExplorer::InitialiseNetwork(TKelvoNetwork* Network) {
  FNetwork = Network;
  FLanguageType = nullptr;
  FApplication = nullptr;
  FSachets->SetOwner(Network);
}

void TddNetworkQMXExplorer::InternalCreate() {
  TddLanguageTagQMXExplorer::InternalCreate();
  FShowProgress = true;
}

TProject* TddNetworkQMXExplorer::GetProjectContext() { return FNetwork ? FNetwork->Project() : nullptr; }

void TddNetworkQMXExplorer::Initialise() {
  TddLanguageTagQMXExplorer::Initialise();
  TfrmLanguageTagQMXExplorer* form = QMXForm();
  form->resize(670, form->height());
  form->lblTitle->setText("QMX Display");
  FDescription = DescriptionText;
  form->lblDescription->setText(DescriptionText);
  form->lblContextHeader->setText("Languages and Applications");
  form->pnlContextFooter->show();
  form->pnlContainerFooter->show();
  form->chkSaveDatabase->setChecked(true);
  form->chkSaveDatabase->setToolTip("Save labels to the database.");
  form->lblShowQMXGroups->setText("Only show Labels used in QMX Units");
  form->lblShowQMXGroups->show();
  form->chkShowQMXGroups->show();
  form->chkShowQMXGroups->setChecked(true);
  // Sets the form from the value already held: the network checkbox, its tooltip and the
  // description. FDescription must be filled before this, because the setter builds the shown text
  // from it.
  SetPhysicalUnitQMXsPresent(GetPhysicalUnitQMXsPresent());
}

void TddNetworkQMXExplorer::SetEvents() {
  TddLanguageTagQMXExplorer::SetEvents();
  TfrmLanguageTagQMXExplorer* form = QMXForm();
  // Wraps a handler so that an exception is reported here; Qt does not support exceptions that
  // leave a slot and pass through its event loop.
  auto guarded = [](const char* Where, std::function<void()> Work) {
    return [Where, Work] {
      try {
        Work();
      } catch (...) {
        ReportCaughtException(Where);
      }
    };
  };
  QObject::connect(form->btnContext1, &QPushButton::clicked, Form,
                   guarded("Editing the network's languages", [this] { HandleEditLanguagesClick(); }));
  QObject::connect(form->btnContext2, &QPushButton::clicked, Form,
                   guarded("Setting the default language", [this] { HandleSetNetworkLanguageClick(); }));
  QObject::connect(form->btnSaveLabels, &QPushButton::clicked, Form,
                   guarded("Saving labels", [this] { HandleSaveTagsClick(); }));
  QObject::connect(form->chkShowQMXGroups, &QCheckBox::clicked, Form,
                   guarded("Filtering labels", [this] { HandleShowQMXGroupsClick(); }));
  // OK asks about the changes first and closes after.
  QObject::disconnect(form->btnOK, &QPushButton::clicked, Form, nullptr);
  QObject::connect(form->btnOK, &QPushButton::clicked, Form, guarded("Saving labels", [this] { HandleOKClick(); }));
  // The signal also carries the previous node, which is not needed. Node is null when the tree has
  // no current item left, and HandleTreeViewChange copes with that.
  QObject::connect(form->trvContext, &QTreeWidget::currentItemChanged, Form, [this, guarded](QTreeWidgetItem* Node) {
    guarded("Choosing a language", [this, Node] { HandleTreeViewChange(Node); })();
  });
}

void TddNetworkQMXExplorer::SetValues() {
  TddLanguageTagQMXExplorer::SetValues();
  // The units are read before the dialog is up, so it opens on their labels.
  HandleFormAfterShow();
}

// The order matters: the default language can be marked and selected once the nodes exist, and
// selecting a node is what triggers the first gathering of labels, through HandleTreeViewChange.
void TddNetworkQMXExplorer::HandleFormAfterShow() {
  PopulateNetworkContext();
  HighlightNetworkContextLanguage();
  SelectDefaultNetworkContextLanguageApplication();
}

void TddNetworkQMXExplorer::PopulateNetworkContext() {
  QTreeWidget* tree = QMXForm()->trvContext;
  // Clearing the tree would otherwise report a change of the current node, and
  // HandleTreeViewChange would save and rebuild the panels in the middle of the refill.
  const QSignalBlocker block(tree);
  tree->clear();
  if (!FNetwork) return;
  for (int i = 0; i < FNetwork->LanguageTypes->GetCount(); ++i) {
    TLanguageType* type = FNetwork->LanguageTypes->GetItem(i);
    if (!type) continue;
    auto* node = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(type->GetDescription())));
    // The pointer is turned into a TCustomFlashObject* before it becomes a number, because
    // NodeObject reads it back as that type; storing the derived pointer could give a different
    // address.
    node->setData(0, ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<TCustomFlashObject*>(type))));
    for (int a = 0; a < FNetwork->Applications->GetCount(); ++a) {
      TKELVOApplication* application = FNetwork->Applications->GetItem(a);
      if (!application || application->GetAddressAsInteger() == UnusedGroupAddress) continue;
      auto* child = new QTreeWidgetItem(node, QStringList(QString::fromStdString(application->GetAsString())));
      child->setData(0, ObjectRole,
                     QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<TCustomFlashObject*>(application))));
      SetNodeImage(child, "TreeNodes", "network_folder16");
    }
  }
}

// Sets the image of every language node again, so the former default loses its tick when another
// one is chosen. Without a default no node gets the tick.
void TddNetworkQMXExplorer::HighlightNetworkContextLanguage() {
  QTreeWidget* tree = QMXForm()->trvContext;
  TCustomFlashObject* defaultType = FNetwork ? FNetwork->GetLanguageTypeDefault() : nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    const bool isDefault = defaultType && NodeObject<TLanguageType>(node) == defaultType;
    SetNodeImage(node, "TreeNodes", isDefault ? "tick16" : "rename16");
  }
}

// Opens the default language and selects its application with address 56, or the language node
// itself when it has no applications. If neither fits, the current node stays as it is.
void TddNetworkQMXExplorer::SelectDefaultNetworkContextLanguageApplication() {
  QTreeWidget* tree = QMXForm()->trvContext;
  TCustomFlashObject* defaultType = FNetwork ? FNetwork->GetLanguageTypeDefault() : nullptr;
  TKELVOApplication* lighting = FNetwork ? FNetwork->Applications->FindApplicationByAddress(56) : nullptr;
  // Selecting a node below runs HandleTreeViewChange at once; the flag keeps that from saving
  // labels, as the user did not make the choice.
  FSelectingDefault = true;
  // The destructor resets the flag on every way out, also when gathering the labels throws inside
  // setCurrentItem.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FSelectingDefault};
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    if (!defaultType || NodeObject<TLanguageType>(node) != defaultType) continue;
    QTreeWidgetItem* chosen = node->childCount() == 0 ? node : nullptr;
    for (int c = 0; c < node->childCount() && !chosen; ++c)
      if (NodeObject<TKELVOApplication>(node->child(c)) == lighting) chosen = node->child(c);
    if (chosen) {
      node->setExpanded(true);
      tree->setCurrentItem(chosen);
    }
    break;
  }
  RefreshSetDefault();
}

void TddNetworkQMXExplorer::HandleTreeViewChange(QTreeWidgetItem* Node) {
  // Must come before the two fields change: SaveNetworkTags checks the pair being left, and its
  // panels are still up at this point.
  if (!FSelectingDefault && IsSaveNeeded() == 1) SaveNetworkTags();
  FApplication = NodeObject<TKELVOApplication>(Node);
  FLanguageType = NodeObject<TLanguageType>(Node);
  // An application node takes its language from its parent. On a language node FApplication stays
  // null, so the panels are just cleared.
  if (!FLanguageType && Node) FLanguageType = NodeObject<TLanguageType>(Node->parent());
  RefreshLanguageTagPanels();
}

void TddNetworkQMXExplorer::RefreshLanguageTagPanels() { PopulateNetworkContextLanguageApplication(); }

void TddNetworkQMXExplorer::PopulateNetworkContextLanguageApplication() {
  TfrmLanguageTagQMXExplorer* form = QMXForm();
  LockPanel();
  // Unlocks the panel also when reading the units or adding a panel throws.
  struct TUnlock {
    TddNetworkQMXExplorer* Explorer;
    ~TUnlock() { Explorer->UnlockPanel(); }
  } unlock{this};
  ClearLanguageTagPanels();
  if (FApplication && FLanguageType) {
    form->lblContainerHeader->setText(FApplication->GetHasActionSelectors() ? "Action Selectors" : "Groups");
    form->lblShowQMXGroups->setText("Only show Labels used in QMX Units");
    // FGathered is set after the gathering, so one that ends in an exception is tried again at the
    // next display.
    if (!FGathered || FRegatherRequested) {
      FGatheredLanguageType = FLanguageType;
      GenerateNetworkContextQMXGroupsBrenn();
      FGathered = true;
      FRegatherRequested = false;
    } else if (FGatheredLanguageType != FLanguageType) {
      RegenerateNetworkContextQMXGroupsBrenn();
    }
    FGatheredLanguageType = FLanguageType;
    const bool unfiltered = !form->chkShowQMXGroups->isChecked();
    // The flavours added here stay in FSachets after the filter is switched on again, which is why
    // HandleShowQMXGroupsClick then requests a new gathering.
    if (unfiltered) GatherGroupsWithoutUnits();
    const int count = FSachets->GetCount();
    for (int i = 0; i < count; ++i) {
      // The first 30 percent belong to GatherGroupsWithoutUnits. With 200 entries, entry 50 shows
      // 30 + 17.5 = 47.5, rounded to 48.
      if (unfiltered) ShowProgress("Gathering all label information ...", Percentage(30.0 + 70.0 * i / count));
      TGroupLanguageFlavour* flavour = FSachets->GetItem(i)->GetFlavour();
      TGroupLanguage* language = flavour ? flavour->GetGroupLanguage() : nullptr;
      // Skips entries that RegenerateNetworkContextQMXGroupsBrenn could not move to the chosen
      // language and that still point at the earlier one.
      if (!language || language->GetLanguageType() != FLanguageType) continue;
      TMarloObject* owner = language->GetGroupOrLevel();
      if (auto* group = dynamic_cast<TKelvoGroup*>(owner)) {
        if (group->GetApplication() == FApplication && group->GetAddressAsInteger() != UnusedGroupAddress)
          AddLanguageTagPanel(group->TagName->GetAsString(), std::string(), flavour->GetQMXTag(), language);
      } else if (auto* level = dynamic_cast<TLevel*>(owner)) {
        TKelvoGroup* levelGroup = level->Group();
        if (levelGroup && levelGroup->GetApplication() == FApplication &&
            levelGroup->GetAddressAsInteger() != UnusedGroupAddress)
          AddLanguageTagPanel(levelGroup->TagName->GetAsString(), level->TagName->GetAsString(), flavour->GetQMXTag(),
                              language);
      }
    }
    if (unfiltered) {
      ShowProgress("Gathering all label information ...", 100);
      CloseProgress();
    }
  }
  RefreshSetDefault();
}

// Adds the labels that no QMX unit uses. The owners of labels are the levels when the application
// has action selectors, and the groups themselves otherwise.
void TddNetworkQMXExplorer::GatherGroupsWithoutUnits() {
  std::vector<TCustomFlashObject*> owners;
  for (TKelvoGroup* group : LabelGroups(FApplication)) {
    if (!FApplication->GetHasActionSelectors()) {
      owners.push_back(group);
      continue;
    }
    for (int l = 0; l < group->Levels->GetCount(); ++l)
      if (TLevel* level = group->Levels->GetItem(l)) owners.push_back(level);
  }
  for (size_t i = 0; i < owners.size(); ++i) {
    ShowProgress("Gathering all label information ...", Percentage(30.0 * double(i) / double(owners.size())));
    if (auto* group = dynamic_cast<TKelvoGroup*>(owners[i]))
      group->InitialiseLanguages(true);
    else
      static_cast<TLevel*>(owners[i])->InitialiseLanguages(true);
    TGroupLanguageCollection* languages = LanguagesOf(owners[i]);
    TGroupLanguage* language = languages ? languages->ItemByLanguageType(FLanguageType) : nullptr;
    if (!language) continue;
    for (int f = 0; f < language->Flavours->GetCount(); ++f) {
      TGroupLanguageFlavour* flavour = language->Flavours->GetItem(f);
      // A flavour already gathered from a unit must not get a second entry, as it would then show
      // two panels.
      if (!flavour || FSachets->ItemByGroupLanguageFlavour(flavour)) continue;
      FSachets->Add()->SetFlavour(flavour);
    }
  }
  ShowProgress("Gathering all label information ...", 30);
}

void TddNetworkQMXExplorer::GenerateNetworkContextQMXGroupsBrenn() {
  // Starts from no network units; the loop over them sets it back to true, so saving to the
  // network is offered when at least one physical QMX unit is listed.
  SetPhysicalUnitQMXsPresent(false);
  ShowProgress("Gathering label information from QMX units in database and network...", 0);
  FDatabaseUnitsDone = FNetworkUnitsDone = 0;
  FDatabaseQMXUnits = FNetworkQMXUnits = 0;
  std::vector<TKELVOUnit*> databaseUnits, networkUnits;
  // Both lists are complete before the first unit is read, because HandleBrennProgress needs the
  // two totals from the start.
  for (int i = 0; i < FNetwork->Units->GetCount(); ++i)
    if (TKELVOUnit* unit = FNetwork->Units->GetItem(i); unit && TMarloUnitCatalog::IsQMX(unit->GetUnitType()))
      databaseUnits.push_back(unit);
  for (int i = 0; i < FNetwork->PhysicalUnits->GetCount(); ++i)
    if (TKELVOUnit* unit = FNetwork->PhysicalUnits->GetItem(i); unit && TMarloUnitCatalog::IsQMX(unit->GetUnitType()))
      networkUnits.push_back(unit);
  FDatabaseQMXUnits = static_cast<int32_t>(databaseUnits.size());
  FNetworkQMXUnits = static_cast<int32_t>(networkUnits.size());
  FSachets->Clear();
  THourGlassScope hourGlass;
  struct TClose {
    TddNetworkQMXExplorer* Explorer;
    ~TClose() { Explorer->CloseProgress(); }
  } close{this};
  for (TKELVOUnit* unit : databaseUnits) {
    ++FDatabaseUnitsDone;
    OpenUnitForProgramming(unit, true);
    unit->ExtractLabelFlavours(FLanguageType, FSachets.get());
  }
  for (TKELVOUnit* unit : networkUnits) {
    SetPhysicalUnitQMXsPresent(true);
    ++FNetworkUnitsDone;
    OpenUnitForProgramming(unit, false);
    unit->ExtractLabelFlavours(FLanguageType, FSachets.get());
  }
}

void TddNetworkQMXExplorer::OpenUnitForProgramming(TKELVOUnit* Unit, bool Database) {
  // The callback reaches into this dialog, so it is attached just for the read and removed below;
  // the catch makes sure that removal is reached.
  Unit->OnProgress = [this](TObject*, int32_t Percent) { HandleBrennProgress(Percent); };
  try {
    Unit->StorageLoad({"PartiallyLoadQMXForLabels", Database ? "Database" : "", "ReadOnly"});
  } catch (...) {
    // A unit that cannot be read adds the labels it got as far as; the others
    // are still gathered.
    LogCaughtException("Reading the labels of unit " + Unit->GetAsString());
  }
  Unit->OnProgress = nullptr;
  // Counts the unit as done even if its read failed part way, so the bar does not stay behind.
  HandleBrennProgress(100);
}

// Turns the progress within one unit into progress over all units, where a network unit weighs
// twice a database unit. With two database units and one network unit the total is 4: the second
// database unit at 50 percent gives 100 * 1.5 / 4 = 37.5, shown as 38, and the network unit at 50
// percent gives 75. FNetworkUnitsDone tells the two phases apart. No units give 0.
void TddNetworkQMXExplorer::HandleBrennProgress(int32_t Percent) {
  const double total = double(FDatabaseQMXUnits) + 2.0 * double(FNetworkQMXUnits);
  double value = 0;
  if (total > 0) {
    const double part = double(Percent) / 100.0;
    if (FNetworkUnitsDone == 0)
      value = 100.0 * ((FDatabaseUnitsDone - 1) + part) / total;
    else
      value = 100.0 * (FDatabaseQMXUnits / total + 2.0 * ((FNetworkUnitsDone - 1) + part) / total);
  }
  ShowProgress("Gathering label information from QMX units in database and network...", Percentage(value));
}

// Moves the gathered entries to the chosen language without reading a unit again: the same group
// or level and the same flavour number are looked up in that language. A flavour it lacks is
// created with the tag type and value of the old one. Entries whose owner has no such language
// keep their old flavour.
void TddNetworkQMXExplorer::RegenerateNetworkContextQMXGroupsBrenn() {
  for (int i = 0; i < FSachets->GetCount(); ++i) {
    TGroupLanguageFlavourSachet* sachet = FSachets->GetItem(i);
    TGroupLanguageFlavour* old = sachet->GetFlavour();
    TGroupLanguage* oldLanguage = old ? old->GetGroupLanguage() : nullptr;
    if (!oldLanguage) continue;
    TGroupLanguageCollection* languages = LanguagesOf(oldLanguage->GetGroupOrLevel());
    TGroupLanguage* language = languages ? languages->ItemByLanguageType(FLanguageType) : nullptr;
    if (!language) continue;
    TGroupLanguageFlavour* flavour = language->Flavours->ItemByFlavour(old->GetFlavour());
    if (!flavour) {
      flavour = language->Flavours->Add();
      flavour->SetFlavour(old->GetFlavour());
      flavour->GetQMXTag()->SetTagType(old->GetQMXTag()->GetTagType());
      flavour->GetQMXTag()->SetTagValue(old->GetQMXTag()->GetTagValue());
    }
    sachet->SetFlavour(flavour);
  }
}

void TddNetworkQMXExplorer::SetPhysicalUnitQMXsPresent(bool Value) {
  TddLanguageTagQMXExplorer::SetPhysicalUnitQMXsPresent(Value);
  // The value can be set before the form exists; Initialise then applies it to the controls.
  if (!Form) return;
  TfrmLanguageTagQMXExplorer* form = QMXForm();
  form->chkSaveNetwork->setChecked(Value);
  form->chkSaveNetwork->setEnabled(Value);
  form->chkSaveNetwork->setToolTip(Value ? "Save labels to the network."
                                         : "Network not available/ready.  Please visit the Units view.");
  form->lblDescription->setText(QString::fromStdString(Value ? FDescription : FDescription + NoNetworkNote));
}

bool TddNetworkQMXExplorer::CanShowAddFlavourOption() { return !QMXForm()->chkShowQMXGroups->isChecked(); }

// Copies the given flavour under the lowest number its language has free: with the first and third
// numbers taken, the copy gets the second. When no number is free nothing is added, and the panels
// are still rebuilt.
void TddNetworkQMXExplorer::HandleAddFlavour(TGroupLanguageFlavour* Flavour) {
  TGroupLanguage* language = Flavour ? Flavour->GetGroupLanguage() : nullptr;
  if (language) {
    for (int32_t number = MinFlavour; number <= MaxFlavour; ++number) {
      if (language->Flavours->ItemByFlavour(number)) continue;
      TGroupLanguageFlavour* added = language->Flavours->Add();
      added->SetFlavour(number);
      added->GetQMXTag()->SetTagTypeAsCode(Flavour->GetQMXTag()->GetTagTypeAsCode());
      added->GetQMXTag()->SetTagValue(Flavour->GetQMXTag()->GetTagValue());
      // The panels are built from FSachets, so without this entry the new flavour would not show.
      FSachets->Add()->SetFlavour(added);
      break;
    }
  }
  RefreshLanguageTagPanels();
}

void TddNetworkQMXExplorer::RefreshSetDefault() {
  QMXForm()->btnContext2->setEnabled(QMXForm()->trvContext->currentItem() != nullptr);
}

void TddNetworkQMXExplorer::HandleEditLanguagesClick() {
  TKelvoNetworkGUIAgent agent;
  if (!agent.EditNetworkLanguageTypes(FNetwork->LanguageTypes)) return;
  FNetwork->FinaliseLanguages();
  // The nodes hold pointers to the language types just edited, so the tree is built again. That
  // leaves no current node, and RefreshSetDefault disables the button accordingly.
  PopulateNetworkContext();
  HighlightNetworkContextLanguage();
  RefreshSetDefault();
}

void TddNetworkQMXExplorer::HandleSetNetworkLanguageClick() {
  QTreeWidgetItem* node = QMXForm()->trvContext->currentItem();
  if (!node) return;
  THourGlassScope hourGlass;
  TLanguageType* type = NodeObject<TLanguageType>(node);
  // With an application node selected, the language above it becomes the default.
  if (!type) type = NodeObject<TLanguageType>(node->parent());
  FNetwork->SetLanguageTypeDefault(type);
  if (FNetwork->GetLanguageTypeDefault()) FNetwork->StorageSave({"SetNetworkLanguage"});
  FNetwork->FinaliseLanguages();
  HighlightNetworkContextLanguage();
}

// Does nothing unless a language and an application are chosen. The two checkboxes select the
// targets independently, and the database is written before the network.
void TddNetworkQMXExplorer::SaveNetworkTags() {
  if (!FApplication || !FLanguageType) return;
  THourGlassScope hourGlass;
  if (QMXForm()->chkSaveDatabase->isChecked()) SaveTagsToDatabase();
  if (QMXForm()->chkSaveNetwork->isChecked()) SaveTagsToNetwork();
}

void TddNetworkQMXExplorer::HandleSaveTagsClick() { SaveNetworkTags(); }

void TddNetworkQMXExplorer::HandleShowQMXGroupsClick() {
  // Going back to the filtered view has to drop the flavours GatherGroupsWithoutUnits added, so
  // the list is gathered from the units again.
  if (QMXForm()->chkShowQMXGroups->isChecked()) FRegatherRequested = true;
  RefreshLanguageTagPanels();
}

// If saving throws, done is not reached: the dialog stays open with the labels still in it, and
// the wrapper from SetEvents reports the error.
void TddNetworkQMXExplorer::HandleOKClick() {
  if (IsSaveNeeded() == 1) SaveNetworkTags();
  Form->done(QDialog::Accepted);
}
