// Binds the "Scenes" page to a wireless input unit's scene director: one
// column per scene vector, one row per command, and the storage line.
// Editing goes through the Scene Manager.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class QWidget;
class TFlashObjectLink;
class TKelvoSceneStorageUseGUIAgent;
class TKelvoWirelessInputUnit;
class TOrvinSceneDirector;
#include "QVA_TfrmOrvinSceneGroups.h"

class TcdOrvinSceneGroups : public TcdBase {
  QVA_CLASS(TcdOrvinSceneGroups, TcdBase)
public:
  TcdOrvinSceneGroups();
  ~TcdOrvinSceneGroups() override;
  TcdOrvinSceneGroups(const TcdOrvinSceneGroups&) = delete;
  TcdOrvinSceneGroups& operator=(const TcdOrvinSceneGroups&) = delete;

  void Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit);
  TfrmOrvinSceneGroups* Form() const { return FForm; }

  // Keys or scenes changed elsewhere.
  void RefreshScenesGrid() { PopulateGrid(); }
  // Opens the Scene Manager on the scene and command of that cell; on OK
  // the scenes are marked for saving and shown again.
  void PerformScenesEdit(int Col, int Row);
  void HandleDoubleClick();
  void HandleButtonEditScenes();

  // What a command cell shows: the group's name and "(n%)"; empty for none.
  std::string GroupText(int Col, int Row) const;
  std::string LevelText(int Col, int Row) const;

  // Vectors with at least one command.
  static int GetNumberOfScenesInUse(TOrvinSceneDirector* Director);
  // Each vector takes one unit of a capacity of 100, and two per command.
  static int GetPercentMemoryInUse(TOrvinSceneDirector* Director);
  static int GetMaxCommandsCount(TOrvinSceneDirector* Director);

private:
  void PopulateGrid();
  struct TCellTexts {
    std::string Group, Level;
  };
  const TCellTexts* TextsAt(int Col, int Row) const;

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  std::unique_ptr<TKelvoSceneStorageUseGUIAgent> FStorageAgent;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  QPointer<TfrmOrvinSceneGroups> FForm;
  // [column][row], as large as the grid.
  std::vector<std::vector<TCellTexts>> FTexts;
};
