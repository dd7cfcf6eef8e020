// The manager of the dynamic icons of display units: the master gallery kept
// beside the program on the left, the open project's gallery on the server on
// the right, and the moves between them. Every change takes effect at once.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QVA_TStringList.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TPaintImage;
class TProject;
class TfrmQMXGraphicEdit;

class TfrmQMXGraphicManager : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  // Reads the master gallery; a missing master index raises.
  explicit TfrmQMXGraphicManager(QWidget* Parent = nullptr);
  ~TfrmQMXGraphicManager() override;

  // Shows the project's side; the opener calls it before showing the dialog.
  void InitialiseProject(TProject* Project);
  void HideProjectList();
  void ShowProjectList();

  std::string GetMasterListDescription(int32_t Number) const;
  std::string GetProjectListDescription(int32_t Number) const;
  // The item's number; -1 when its caption is no number.
  static int32_t GetMasterItemIndex(const QTreeWidgetItem* Item);
  static int32_t GetProjectItemIndex(const QTreeWidgetItem* Item) { return GetMasterItemIndex(Item); }
  // The lowest number from 2000 up that the master gallery does not use.
  int32_t GenerateMasterIndex() const;

  void PopulateMasterList();
  void PopulateProjectList();
  void PopulateMasterPreview();
  void PopulateProjectPreview();
  void SelectMasterItem(int32_t Number);

  void HandleMasterAddClick();
  void HandleMasterCopyClick();
  void HandleMasterEditClick();
  void HandleMasterDeleteClick();
  void HandleProjectDeleteClick();
  void ExecuteProjectImport();
  void ExecuteProjectExport();

  // The number stored, -1 when the editor was cancelled.
  int32_t PerformMasterAdd();
  int32_t PerformMasterCopy();
  void PerformMasterEdit();
  void PerformMasterDelete(int32_t Number);
  void PerformProjectImport(int32_t Number);
  void PerformProjectExport(int32_t Identifier);
  void PerformProjectDelete(int32_t Identifier);

  QLabel* lblMaster;
  QToolButton* btnMasterAdd;
  QToolButton* btnMasterCopy;
  QToolButton* btnMasterEdit;
  QToolButton* btnMasterDelete;
  QTreeWidget* lvMaster;
  // Says why the master gallery is empty when it has no index yet.
  QLabel* lblMasterNote;
  QLabel* lblMasterPreview;
  TPaintImage* imgMasterPreview;
  QToolButton* btnImport;
  QToolButton* btnExport;
  QWidget* pnlProject;
  QLabel* lblProject;
  QLabel* lblProjectName;
  QToolButton* btnProjectImport;
  QToolButton* btnProjectExport;
  QToolButton* btnProjectEdit;
  QToolButton* btnProjectDelete;
  QTreeWidget* lvProject;
  QLabel* lblProjectPreview;
  TPaintImage* imgProjectPreview;

private:
  // The editor for one pictogram; true when closed with OK.
  bool RunEditor(const std::string& Number, const std::string& Description, const QImage* Bitmap,
                 int32_t ExcludedNumber, QImage& Result, std::string& ResultDescription);
  int32_t StoreNew(int32_t Number, const std::string& Description, const QImage& Bitmap);
  TStringList MasterDescriptions() const;
  void HandleMasterListSelect();
  void HandleProjectListSelect();
  // Runs a button's work; what it raises goes to the program's error path.
  void Guarded(const std::string& Where, const std::function<void()>& Work);

  TProject* FProject = nullptr;
  TStringList FMasterList;
  TStringList FProjectList;
  QImage FEditBitmap;
  bool FMasterSelecting = false;
  bool FProjectSelecting = false;
};
