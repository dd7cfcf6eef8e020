// The main window's bar-code scans: a scanner types into the keyboard buffer
// while the units node of a network is selected.
#include <QApplication>
#include <QDialog>
#include <QTreeWidget>
#include <memory>

#include "QVA_Dialogs.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmGetTagName.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmUnits.h"

namespace {

// Longer than this, a scan is a software configuration code.
constexpr size_t LongestSerialScan = 27;
// The two fields of a configuration code are cut by position: characters 0 to 11 hold the
// catalogue number, the serial number begins at 16, and what stands at 12 to 15 is skipped.
constexpr size_t CatalogNumberLength = 12;
constexpr size_t SerialNumberStart = 16;  // counted from 0
constexpr size_t SerialNumberLength = 255;

constexpr int UnitNotFoundMessage = 2096;
constexpr int NetworkNotSelectedMessage = 2098;
constexpr int UnknownUnitTypeMessage = 2099;
constexpr int UnitOnAnotherNetworkMessage = 2101;
constexpr int AllAddressesInUseMessage = 2271;

// Scanners that type a comma through its key code leave the character of
// that code (0xBC, "¼") in the text.
std::string CommasRestored(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    // UTF-8 writes that character as two bytes, C2 BC, which must give one comma: the extra step
    // of i keeps the BC from giving a second. A BC that stands alone becomes a comma too.
    if (c == 0xC2 && i + 1 < Text.size() && static_cast<unsigned char>(Text[i + 1]) == 0xBC) {
      out += ',';
      ++i;
    } else {
      out += c == 0xBC ? ',' : Text[i];
    }
  }
  return out;
}

// Text without the stop character comes back whole, because find then gives npos and substr takes
// everything.
std::string Before(const std::string& Text, char Stop) { return Text.substr(0, Text.find(Stop)); }

TMarloUnitCatalog* BarCodeCatalogOf(TKelvoInstallation* Installation) {
  return Installation ? Installation->GetUnitCatalog() : nullptr;
}

}  // namespace

std::string TddSkerry::ComparableSerialNumber(const std::string& Serial) {
  std::string digits;
  for (char c : Serial)
    if (c != '.') digits += c;
  // Filled up to twelve characters so that the substr at 8 below cannot start past the end; an
  // empty serial gives "0000 0000 0000".
  if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');
  return digits.substr(0, 4) + " " + digits.substr(4, 4) + " " + digits.substr(8, 4);
}

void TddSkerry::SplitConfigurationCode(const std::string& Code, std::string& CatalogNumber,
                                       std::string& SerialNumber) {
  // Commas are restored before anything is cut: a two-byte comma would push the serial number one
  // place past 16.
  const std::string code = CommasRestored(Code);
  // Both "AB12-C,1.0" and "AB12,1.0" give "AB12".
  CatalogNumber = Before(Before(Trim(code.substr(0, CatalogNumberLength)), '-'), ',');
  // substr throws when its start lies beyond the end, so the length is tested first; a code of 16
  // characters or fewer gives an empty serial number.
  SerialNumber = code.size() > SerialNumberStart ? Trim(code.substr(SerialNumberStart, SerialNumberLength)) : "";
}

void TddSkerry::AcquireBarcodeFromScanner() {
  std::string text;
  if (TamgSkerry* amg = amgSkerry()) amg->AcquireBarCode(text);
  if (!text.empty()) ProcessBarCode(text);
}

void TddSkerry::ProcessBarCode(const std::string& Text) {
  // Both readings apply: a long code that starts with "0" is also tried as
  // a serial number.
  if (Text.size() > LongestSerialScan) AddUnitByCatalogCode(Text);
  // A scan of 27 characters or fewer that does not start with "0" does nothing.
  if (!Text.empty() && Text[0] == '0') HandleScannedSerialNumber(Text, true);
}

void TddSkerry::AddUnitByCatalogCode(const std::string& Code) {
  QTreeWidget* tree = MainForm()->TreeView1;
  if (!tree->currentItem()) return;
  TKelvoInstallation* installation = GetInstallationFromCurrentTreeViewSelection();
  if (!installation) return;
  std::string catalogNumber, serialNumber;
  SplitConfigurationCode(Code, catalogNumber, serialNumber);
  // A unit that already has this serial number is shown instead of being added again. Not finding
  // one is the normal case here, so the search is told not to report it. With no project selected
  // the answer is true as well, and the scan ends here.
  if (HandleScannedSerialNumber(serialNumber, false)) return;
  TMarloUnitCatalog* catalog = BarCodeCatalogOf(installation);
  TUnitType* type = catalog ? catalog->Units->FindUnitByCatalogCode(catalogNumber) : nullptr;
  if (!type) {
    QVAError(UnknownUnitTypeMessage);
    return;
  }
  AddUnit(serialNumber, type->UnitCode->GetAsString(), catalogNumber);
}

bool TddSkerry::HandleScannedSerialNumber(const std::string& Serial, bool Report) {
  const std::string serial = ComparableSerialNumber(Serial);
  TProject* project = GetProjectFromCurrentTreeViewSelection();
  if (!project) return true;
  TKELVOUnit* unit = project->UnitBySerialNumber(serial);
  if (!unit) {
    if (Report) QVAError(UnitNotFoundMessage);
    return false;
  }
  DisplayUnit(unit);
  return true;
}

void TddSkerry::DisplayUnit(TKELVOUnit* Unit) {
  // The search covered the whole project, so it can find a unit that the explorer cannot select in
  // its list; the message then takes the place of the form.
  if (TNodeManager* item = Explorer->SelectListItemByFlashObject(Unit))
    Explorer->ListItemShowForm(item);
  else
    QVAError(UnitOnAnotherNetworkMessage);
}

// A selected units node is taken as it is, a unit moves the selection up to its parent, and
// anything else climbs to the nearest network and then goes down to its units child. The selection
// may have moved even when the answer is false: with no network above, the climb ends on the
// topmost node.
bool TddSkerry::ValidateUnderNetwork() {
  TfrmSkerryMain* form = MainForm();
  form->setEnabled(true);
  for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setEnabled(true);
  QTreeWidget* tree = form->TreeView1;
  QTreeWidgetItem* node = tree->currentItem();
  if (!node) return false;
  TNodeManager* manager = Explorer->NodeManagerOf(node);
  if (dynamic_cast<TnmUnits*>(manager)) return true;
  if (dynamic_cast<TnmKelvoUnit*>(manager) && node->parent()) {
    Explorer->SelectNode(node->parent());
    return dynamic_cast<TnmUnits*>(Explorer->NodeManagerOf(tree->currentItem())) != nullptr;
  }
  while (!dynamic_cast<TnmNetwork*>(Explorer->NodeManagerOf(node))) {
    node = node->parent();
    if (!node) return false;
    Explorer->SelectNode(node);
  }
  // Expanded before the children are counted, so that nodes added by expanding are found too.
  Explorer->ExpandNode(node);
  // The units node is the network's child whose manager shows its units.
  for (int i = 0; i < node->childCount(); ++i)
    if (dynamic_cast<TnmUnits*>(Explorer->NodeManagerOf(node->child(i)))) {
      Explorer->SelectNode(node->child(i));
      return true;
    }
  return false;
}

void TddSkerry::SetupUnitData(TKELVOUnit* Unit, TKELVOUnitManager* Units) {
  std::unique_ptr<TfrmGetTagName> form(amgSkerry() ? amgSkerry()->CreateForm<TfrmGetTagName>()
                                                   : new TfrmGetTagName());
  form->SetKelvoUnit(Unit);
  form->SetUnits(Units);
  if (form->exec() != QDialog::Accepted) throw EGetTagNameCancelled("The tag name was not given");
}

// The steps that can refuse the unit come before it is appended: the selection, a free address and
// the tag name dialog. Only then is it put into the network, saved and given its list item.
void TddSkerry::AddUnit(const std::string& SerialNumber, const std::string& TypeCode,
                        const std::string& CatalogNumber) {
  if (!ValidateUnderNetwork()) {
    QVAError(NetworkNotSelectedMessage);
    return;
  }
  // Read only now, since ValidateUnderNetwork may have moved the selection.
  QTreeWidgetItem* unitsNode = MainForm()->TreeView1->currentItem();
  auto* units = dynamic_cast<TnmUnits*>(Explorer->NodeManagerOf(unitsNode));
  TKelvoNetwork* network = units ? units->GetNetwork() : nullptr;
  if (!network) return;
  TProject* project = network->Project();
  TMarloUnitCatalog* catalog = BarCodeCatalogOf(project ? project->Installation() : nullptr);
  const std::string firmware = catalog ? catalog->Units->GetDefaultFirmwareForType(TypeCode) : std::string("1.00");
  // -1 means that no address is free. This is asked before the unit is made, so leaving here has
  // nothing to free.
  const int32_t address = network->Units->GetNextAvailableAddress();
  if (address == -1) {
    QVAError(AllAddressesInUseMessage, {"Unit"});
    return;
  }
  TKELVOUnit* unit = UnitTypeFactory().GetUnit(TypeCode, firmware);
  unit->SetSerialNumber(SerialNumber);
  unit->CatalogNumber->SetAsString(CatalogNumber);
  unit->SetUnitType(TypeCode);
  unit->SetAddressAsInteger(address);
  unit->SetUnitAddress(address);
  unit->SetState("New");
  unit->SetFirmwareVersion(firmware);
  try {
    SetupUnitData(unit, network->Units);
  } catch (const EGetTagNameCancelled&) {
    // The unit has not been appended to the network yet, so it is given up here.
    unit->Free();
    return;
  }
  // An accepted dialog may still leave either name empty; each is filled on its own.
  if (unit->TagName->GetAsString().empty()) unit->TagName->SetAsString("NEWUNIT");
  if (unit->GetUnitName().empty()) unit->SetUnitName("NEWUNIT");
  network->Units->Append(unit);
  unit->SetWorkSpace(network->GetWorkSpace());
  unit->StorageSave({"Database"});
  if (project) project->StorageSave({"ProjectSave"});

  TNodeManager* manager = TUnitNodeManagers::GetNodeManager(TypeCode);
  QTreeWidgetItem* item = Explorer->AddItem(unit, manager);
  manager->UpdateItem();
  if (QTreeWidget* list = Explorer->ListView; list && item) {
    list->setCurrentItem(item);
    list->setFocus();
  }
  if (auto* selected = dynamic_cast<TnmUnits*>(Explorer->NodeManagerOf(MainForm()->TreeView1->currentItem())))
    selected->UpdatePhysicalUnits();
  // The editor comes last, when the unit is already in the network and saved.
  if (SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value) manager->Edit();
}
