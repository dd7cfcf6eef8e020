// Choosing the remote server site to open, with adding, renaming and
// deleting sites on the way.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TMarloSiteManager;

class TfrmMarloSiteSelect : public TfrmHint {
  Q_OBJECT
public:
  // Inside the constructor the parameter Sites hides the member function of the same name, so the
  // accessor can only be reached there as this->Sites().
  explicit TfrmMarloSiteSelect(QWidget* Parent = nullptr, TMarloSiteManager* Sites = nullptr);

  // These pointers have no initialisers, so none may be read before the constructor has assigned
  // it.
  QComboBox* cmbSiteName;
  QAction* actAddSite;
  QAction* actRenameSite;
  QAction* actDeleteSite;
  QToolButton* btnAddSite;
  QToolButton* btnRenameSite;
  QToolButton* btnDeleteSite;
  QMenu* PopupMenu;
  QLineEdit* edtHostName;
  QLineEdit* edtIP1;
  QLineEdit* edtIP2;
  QLineEdit* edtIP3;
  QLineEdit* edtIP4;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // The selected entry; empty when none.
  std::string GetSiteName() const;
  void FillSiteList();
  void ShowSelectedSite();
  void AddSite();
  void RenameSite();
  void DeleteSite();
  void OK();

protected:
  void showEvent(QShowEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  // Const, yet it returns a manager that can be modified, so const members such as GetSiteName can
  // call it too.
  TMarloSiteManager* Sites() const;
  void SelectByName(const std::string& Name);
  void UpdateActions();
  TMarloSiteManager* FSites;
};
