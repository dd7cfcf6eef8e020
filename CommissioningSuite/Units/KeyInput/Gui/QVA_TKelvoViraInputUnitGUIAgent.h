// Writes the storage label of a Vira-family unit's scenes: how much of the
// unit's scene store its scenes take and in how many scenes.
#pragma once

#include "QVA_Class.h"

class QLabel;
class TKelvoViraInputUnit;

class TKelvoViraInputUnitGUIAgent : public TObject {
  QVA_CLASS(TKelvoViraInputUnitGUIAgent, TObject)
public:
  // Must be set before use.
  TKelvoViraInputUnit* KelvoUnit = nullptr;  // not owned

  // "Unit storage used: <p>% in <n> scene(s)", red once the scenes hold
  // more than the store.
  void SetAllScenesPercentageLabel(QLabel* Label);
  // Opens the Scene Manager of the unit's family (QMX, Vira Pro or Vira)
  // on that scene and command, numbered from 1 (0 selects nothing); true
  // when it was closed with OK.
  bool EditScenes(int SceneNumber, int CommandNumber);
};
