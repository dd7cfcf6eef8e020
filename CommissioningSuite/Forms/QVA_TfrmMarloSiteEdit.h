// Adding or editing one server site: its name and either a host name or an
// IPv4 address in four boxes. Save checks the entry, changes the sites list
// and writes "marlosites.xml".
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TMarloSiteManager;

class TfrmMarloSiteEdit : public TfrmHint {
  Q_OBJECT
public:
  enum TSiteFormMode { sfmAdd, sfmEdit };

  // Sites: the list Save changes (the application manager's when nil).
  explicit TfrmMarloSiteEdit(QWidget* Parent = nullptr, TMarloSiteManager* Sites = nullptr);

  QLabel* lblHeader;
  QLineEdit* edtSiteName;
  QLineEdit* edtHostName;
  QLineEdit* edtIP1;
  QLineEdit* edtIP2;
  QLineEdit* edtIP3;
  QLineEdit* edtIP4;
  QPushButton* btnSave;
  QPushButton* btnCancel;

  void SetFormMode(TSiteFormMode Mode);
  TSiteFormMode GetFormMode() const { return FMode; }
  void SetSiteName(const std::string& Name);
  void SetHostName(const std::string& Name);
  // Dotted; anything from a ":" on in the last part is not shown.
  void SetIPAddress(const std::string& Address);
  std::string GetSiteName() const;
  std::string GetHostName() const;
  // The four boxes joined with "."; empty when all four are empty.
  std::string GetIPAddress() const;

  // Checks, changes the list and saves; false (with the reason shown) when
  // the entry is refused.
  bool Save();

  // The characters a site or host name may hold.
  static const char* const NameCharacters;
  // Name with every character outside NameCharacters removed.
  static std::string OnlyNameCharacters(const std::string& Name);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  TMarloSiteManager* Sites() const;
  TMarloSiteManager* FSites;
  TSiteFormMode FMode = sfmAdd;
  std::string FNameBeforeEdit;
};
