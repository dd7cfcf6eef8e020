// Binds the "Scenes" page of a Vira-family key dialog to the unit: the grid
// shows each scene of the unit's scene table as a column of group names
// with their levels, the label the unit's scene storage, the combo the
// trigger group every scene key shares; a double click on the grid or
// "Edit Scenes" opens the Scene Manager on the cell's scene and command.
// A unit whose scene table is not in use shows only a notice.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class QStyledItemDelegate;
class TFlashObjectLink;
class TKelvoViraInputUnit;
class TKelvoViraInputUnitGUIAgent;
class TcdGroupComboMicroButtons;
class TfrmViraSceneGroups;

class TcdViraSceneGroups : public TcdBase {
  QVA_CLASS(TcdViraSceneGroups, TcdBase)
public:
  static constexpr const char* NoScenesText = "Scenes are not available in this unit";

  TcdViraSceneGroups();
  ~TcdViraSceneGroups() override;
  TcdViraSceneGroups(const TcdViraSceneGroups&) = delete;
  TcdViraSceneGroups& operator=(const TcdViraSceneGroups&) = delete;

  // Makes the page inside Host, binds and fills it; Form receives the page.
  static TcdViraSceneGroups* CreateInitialised(TfrmViraSceneGroups*& Form, TKelvoViraInputUnit* Unit, QWidget* Host);

  void Initialise(TfrmViraSceneGroups* AForm, TKelvoViraInputUnit* AUnit);
  // Fills the page again from the unit.
  void Populate();
  // Opens the Scene Manager on the grid's current cell, then fills the page again.
  void EditScenes();

  TfrmViraSceneGroups* Form() const;
  // What the grid shows in a body cell: the group's tag name at the lower
  // left, the level as "(n%)" at the upper right; empty beyond a scene's
  // commands.
  std::string CellGroupText(int Col, int Row) const;
  std::string CellLevelText(int Col, int Row) const;
  // The notice covering the page, once a unit without scenes needed it.
  QLabel* NoScenesPanel() const { return FNoScenesPanel; }

private:
  void PopulateGrid();
  void ShowNoScenes(bool Show);

  QPointer<TfrmViraSceneGroups> FForm;
  TKelvoViraInputUnit* FUnit = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FTriggerApplicationLink;
  QPointer<TcdGroupComboMicroButtons> FControlGroupButtons;
  std::unique_ptr<TKelvoViraInputUnitGUIAgent> FStorageAgent;
  QPointer<QLabel> FNoScenesPanel;
  QPointer<QStyledItemDelegate> FCellPainter;
  // Per body cell, column by column: the group's tag name and the level text.
  std::vector<std::vector<std::pair<std::string, std::string>>> FCellTexts;
  // The context of the page's signals: they stop with the controller.
  QObject FSignals;
};
