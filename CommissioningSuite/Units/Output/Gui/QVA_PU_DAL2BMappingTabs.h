// The two pages of the DALI gateway dialog that edit its translation
// tables: the Kelvo side lists the DALI application's groups and lets each
// choose the DALI action it drives; the DALI side lists the actions of line
// A and of line B and lets each choose the Kelvo group it reports to. Every
// row says whether the two tables agree. A choice goes straight into the
// gateway's setters, which keep each table free of duplicates; nothing is
// saved until the dialog saves the unit.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class TAdvStringGrid;
class TDaliActionManager;
class TFlashCheckBox;
class TFlashObjectLink;
class TKELVOApplication;
class TKelvoGroup;
class TPU_DAL2B;

// Message 11320, asked when a ramp-matching box is checked.
inline constexpr int32_t DaliRampMatchingMessage = 11320;
// Registers the messages of the mapping pages; later calls do nothing.
void RegisterDaliMappingMessages();

namespace DaliMappingText {
inline constexpr const char* OK = "OK";
inline constexpr const char* NotMapped = "Not mapped";
inline constexpr const char* OneWay = "One way mapping";
inline constexpr const char* Indirect = "Indirect mapping";
inline constexpr const char* Unused = "<Unused>";
inline constexpr const char* Default = "<Default>";
inline constexpr const char* Mirror = "<Mirror Kelvo to DALI>";
}  // namespace DaliMappingText

// The status of the row of Kelvo group Group, and of DALI action Action.
std::string KelvoToDaliStatus(TPU_DAL2B* Unit, int32_t Group);
std::string DaliToKelvoStatus(TPU_DAL2B* Unit, int32_t Action);

class TfrmPU_DAL2BKelvoMapping : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmPU_DAL2BKelvoMapping(QWidget* Parent = nullptr);

  TFlashCheckBox* chkDaliARampMatching;
  TFlashCheckBox* chkDaliBRampMatching;
  QGroupBox* gbKelvoToDali;
  TAdvStringGrid* grdKelvoToDali;
  QPushButton* btnNewGroup;
  QPushButton* btnEditGroup;
  QMenu* mnuGroupsKelvoToDali;
  QAction* actNewGroup;
  QAction* actEditGroupKelvoToDali;
  QAction* actGroupOnKelvoToDali;
  QAction* actGroupOffKelvoToDali;
};

class TfrmPU_DAL2BDaliMapping : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmPU_DAL2BDaliMapping(QWidget* Parent = nullptr);

  // What one line's half of the page holds; 0 line A, 1 line B.
  struct TLineControls {
    QGroupBox* Box;
    TAdvStringGrid* Grid;
    QPushButton* MirrorButton;
    QPushButton* DisableButton;
    QMenu* Menu;
    QAction* NewGroup;
    QAction* EditGroup;
    QAction* GroupOn;
    QAction* GroupOff;
    QAction* Mirror;
    QAction* Disable;
  };
  TLineControls Lines[2];

  QGroupBox*& gbDaliAToKelvo = Lines[0].Box;
  TAdvStringGrid*& grdDaliAToKelvo = Lines[0].Grid;
  QPushButton*& btnMirrorMapA = Lines[0].MirrorButton;
  QPushButton*& btnDisableMapA = Lines[0].DisableButton;
  QGroupBox*& gbDaliBToKelvo = Lines[1].Box;
  TAdvStringGrid*& grdDaliBToKelvo = Lines[1].Grid;
  QPushButton*& btnMirrorMapB = Lines[1].MirrorButton;
  QPushButton*& btnDisableMapB = Lines[1].DisableButton;
};

// What both pages share: the gateway, its actions and DALI application.
class TcdPU_DAL2BMapping : public TcdBase {
  QVA_CLASS(TcdPU_DAL2BMapping, TcdBase)
public:
  TcdPU_DAL2BMapping();
  ~TcdPU_DAL2BMapping() override;

  TPU_DAL2B* GetUnit() const { return FUnit; }
  TDaliActionManager* GetDaliActions() const;
  TKELVOApplication* GetDaliApplication() const;
  // Refills the page from the gateway; the dialog calls it when the page is shown.
  virtual void RefreshTab() = 0;

protected:
  // Binds the form to the panel: borderless, filling it, both visible.
  void Embed(QWidget* Panel, QWidget* Form);
  // The common look, headers and widths of a mapping grid.
  static void PrepareGrid(TAdvStringGrid* Grid, const std::vector<std::string>& Headers,
                          const std::vector<int>& Widths);
  // The group of the DALI application with Address, other than group 255.
  TKelvoGroup* GroupByAddress(int32_t Address) const;
  bool CanAddGroup() const;
  TKelvoGroup* AddGroup();
  static bool RenameGroup(TKelvoGroup* Group);
  static void SetGroupLevel(TKelvoGroup* Group, int32_t Level);

  TPU_DAL2B* FUnit = nullptr;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
};

class TcdPU_DAL2BKelvoMapping : public TcdPU_DAL2BMapping {
  QVA_CLASS(TcdPU_DAL2BKelvoMapping, TcdPU_DAL2BMapping)
public:
  ~TcdPU_DAL2BKelvoMapping() override;

  void Initialise(QWidget* Panel, TPU_DAL2B* Unit);
  void RefreshTab() override;
  TfrmPU_DAL2BKelvoMapping* GetForm() const { return FForm; }
  TAdvStringGrid* GetGrid() const;
  int32_t GetKelvoToDaliMap(int32_t Group) const;
  void SetKelvoToDaliMap(int32_t Group, int32_t Action);
  // The group listed in Row, or none.
  TKelvoGroup* GroupInRow(int Row) const;

  void PopulateKelvoToDaliMappingGrid();

private:
  void Choose(int Row, const std::string& Choice);
  void UpdateActions();
  QPointer<TfrmPU_DAL2BKelvoMapping> FForm;
  std::vector<TKelvoGroup*> FRowGroups;
};

class TcdPU_DAL2BDaliMapping : public TcdPU_DAL2BMapping {
  QVA_CLASS(TcdPU_DAL2BDaliMapping, TcdPU_DAL2BMapping)
public:
  ~TcdPU_DAL2BDaliMapping() override;

  void Initialise(QWidget* Panel, TPU_DAL2B* Unit);
  void RefreshTab() override;
  TfrmPU_DAL2BDaliMapping* GetForm() const { return FForm; }
  // 0 line A, 1 line B.
  TAdvStringGrid* GetGrid(int Line) const;
  int32_t GetDaliToKelvoMap(int32_t Action) const;
  void SetDaliToKelvoMap(int32_t Action, int32_t Group);
  // The address of the action listed in Row of a line's grid, or -1.
  int32_t ActionInRow(int Line, int Row) const;

  void PopulateDaliToKelvoMappingGrid();
  // "Mirror Kelvo to DALI" and "Disable Map" of a line.
  void MirrorLine(int Line);
  void DisableLine(int Line);

private:
  // Chosen: the group the entry carries, when it carries one.
  void Choose(int Line, int Row, const std::string& Choice, TKelvoGroup* Chosen = nullptr);
  void UpdateActions(int Line);
  TKelvoGroup* GroupInRow(int Line, int Row) const;
  QPointer<TfrmPU_DAL2BDaliMapping> FForm;
  std::vector<int32_t> FRowActions[2];
};
