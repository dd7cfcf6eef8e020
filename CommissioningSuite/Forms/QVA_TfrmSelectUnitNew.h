// "Unit Selection": the installer picks one unit type from the installation's
// unit catalogue, narrowed by family, category and search text, and says how
// many units of it to add. The network GUI agent opens it when units are
// added to a network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TfrmHint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TIntegerEdit;
class TMarloUnitCatalog;
class TUnitType;

class TfrmSelectUnitNew : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSelectUnitNew(QWidget* Parent = nullptr);

  void SetMarloCatalog(TMarloUnitCatalog* Catalog) { FMarloCatalog = Catalog; }
  TMarloUnitCatalog* GetMarloCatalog() const { return FMarloCatalog; }

  // Set by the opener: the network is wireless, so the dialog opens on the
  // wireless family.
  bool Wireless = false;
  // The result of OK; nil until then.
  TUnitType* SelectedUnitType = nullptr;
  int32_t GetNumberToAdd() const;

  // The unit type a grid row stands for; nil outside the data rows.
  TUnitType* UnitTypeAtRow(int Row) const;

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblFamily;
  QComboBox* cmbFamily;
  QLabel* lblCategory;
  QComboBox* cmbCategories;
  QCheckBox* chkCombinedSearch;
  QLabel* lblSearch;
  QLineEdit* edtSearch;
  QLabel* lblCatalog;
  QLineEdit* edtCatalog;
  QLabel* lblCode;
  QLineEdit* edtCode;
  QLabel* lblDescription;
  QLineEdit* edtDescription;
  QTableWidget* grdUnits;
  QLabel* lblNumberToAdd;
  TIntegerEdit* edtNumberToAdd;
  QCheckBox* chkUseDefaultFirmware;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  static constexpr const char* AllFamilies = "All Families";
  static constexpr const char* AllCategories = "All Categories";

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void LoadFamilies();
  void SelectFamily();
  void cmbFamilyChange();
  void LoadCategories();
  void UpdateCombinedSearch();
  void ReloadCatalog();
  bool Listed(TUnitType* Type, const std::vector<std::string>& Words) const;
  void AddRow(TUnitType* Type);
  void btnOKClick();

  TMarloUnitCatalog* FMarloCatalog = nullptr;  // not owned
  bool FLoading = false;
};
