// The base director of every unit programming dialog. It opens the unit
// for programming through the unit's agent (or read-only), shows load and
// save progress, wires OK, Apply and the F10 bar-code scan, checks the
// common fields, asks where to save, saves through the agent, re-reads what
// a save changed and ends the programming sessions when the dialog closes.
// It never sends a server command itself: it passes verbs to the unit.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "QVA_TDialogDirector.h"
#include "QVA_TStringList.h"

// The message a unit dialog shows when it is given a unit of another type.
inline constexpr int IncompatibleObjectMessage = 2078;
// What a slot that names no group, key or block shows.
inline constexpr const char* UnassignedText = "<Unassigned>";

class QAbstractButton;
class TExplorerManager;
class TKELVOApplication;
class TKELVOUnit;
class TfSkerryBaseGUI;
class TcdApplicationComboMicroButtons;
class TcdGroupComboMicroButtons;

class TddKelvoUnit : public TddFoundationObject {
  QVA_CLASS(TddKelvoUnit, TddFoundationObject)
public:
  TddKelvoUnit();
  ~TddKelvoUnit() override;

  std::unique_ptr<TStringList> ValidationMessages;
  std::unique_ptr<TStringList> InformationMessages;
  QPointer<TcdApplicationComboMicroButtons> ApplicationButtons;
  QPointer<TcdApplicationComboMicroButtons> Application2Buttons;
  QPointer<TcdGroupComboMicroButtons> AreaButtons;
  TExplorerManager* ExplorerManager = nullptr;  // not owned

  TKELVOUnit* GetKelvoUnit() const;
  // The form when it is a unit dialog form.
  TfSkerryBaseGUI* BaseForm() const;

  // Reads the unit and builds its form as one long action.
  void Prepare() override;
  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  void OnFormShown() override;
  void OnDirectorFinished() override;
  void OnOK() override;
  // Asks whether to close the dialog and lose what was not saved; closes
  // it as Cancel does on Yes.
  bool CloseForExit() override;

  virtual void SetProgress();
  virtual void SetTaskMessage(const std::string& /*Text*/) {}
  virtual void OnApply();
  virtual bool ValidateProgramming();
  virtual void UnitInformationGather() {}
  virtual bool SaveProgramming_Database();
  virtual bool SaveProgramming_Network(bool ChangesOnly);
  virtual void AllowApplication1(TKELVOApplication* /*Application*/, bool& /*Include*/) {}
  virtual void AllowApplication2(TKELVOApplication* /*Application*/, bool& /*Include*/) {}

  bool ValidateProgrammingCondition(bool Condition, const std::string& Message);
  void ValidateProgrammingDisplay();
  bool UnitInformationDisplay();
  void UnitInformationAdd(const std::string& Text);
  void SaveProgramming(bool CloseAfterSave);
  void SetSpeedButtonGlyph(QAbstractButton* Button, const std::string& SetName, const std::string& ImageName);

  void StartBarCodeScan();
  void ProcessScannedBarCode(const std::string& Text);

  // Every progress text this director shows, as it shows it.
  std::function<void(const std::string& Text, int Percent)> OnProgressShown;

protected:
  // The unit of the other side at the same address, when it matches.
  TKELVOUnit* Counterpart() const;
  void CancelLock();
  [[noreturn]] void CancelDisplay();
  void SetupForm();
  void EnsureUpdateOfControls();
  void AddUnit();
  void ShowProgress(const std::string& Format, int Percent);

private:
  // The opening's title on the progress display: "Opening PADM4 at 12".
  static std::string OpeningTitle(TKELVOUnit* Unit);
  // Opens with the two loads; the lock question when the server holds a
  // session on the unit.
  void OpenUnit(bool ReadOnly);
  void LoadForProgramming(bool ReadOnly);
  void SaveFromForm(bool Close);
  // Shows why one side's save failed and keeps the reason for the summary.
  void HandleSaveFailure(bool UnitSide);
  // After a save with a failed side: what was saved, what was not and why.
  void ShowSaveSummary(bool ToDatabase, bool ToUnit);
  void InitialiseEmptyStringParameters();
  void ApplyBurdenChange();
  QObject* FKeyFilter = nullptr;
  // Why the last save of each side failed; empty when it did not.
  std::string FDatabaseSaveFailure, FUnitSaveFailure;
};

// Registers the texts of the unit dialogs; later calls do nothing.
void RegisterUnitDirectorErrors();
