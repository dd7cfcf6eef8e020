#include "QVA_OrvinSceneManager.h"

#include <QApplication>
#include <memory>

#include "QVA_Exception.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TScene.h"
#include "QVA_TfrmSceneManager.h"

namespace {

// Each scene with a vector becomes an edit scene on the application its
// vector is for; a scene without one has nothing the dialog could show.
void LoadOrvinScenes(TfrmSceneManager* Form, TOrvinSceneDirector* Director) {
  TSceneCollection* edit = Form->GetEditScenes();
  for (int i = 0; i < Director->Scenes->GetCount(); ++i) {
    TOrvinSceneVector* vector = Director->Scenes->GetItem(i)->GetVector();
    if (!vector) continue;
    TScene* scene = edit->Add();
    scene->SetApplication(vector->ApplicationType != 0 ? Form->GetSecondaryApplication()
                                                       : Form->GetPrimaryApplication());
    for (int c = 0; c < vector->Commands->GetCount(); ++c) {
      TOrvinSceneCommand* source = vector->Commands->GetItem(c);
      TSceneCommand* command = scene->Commands->Add();
      command->SetGroup(source->GetGroup());
      command->SetLevel(source->GetLevel());
    }
    scene->SetLiveGroups(vector->GetLiveGroups());
  }
}

// The vectors are rebuilt from the edit scenes, in order, and scene j takes
// vector j; scenes beyond the vectors go, the last first, so that the
// scenes keys recall keep their places.
void SaveOrvinScenes(TfrmSceneManager* Form, TOrvinSceneDirector* Director) {
  TSceneCollection* edit = Form->GetEditScenes();
  TKELVOApplication* secondary = Form->GetSecondaryApplication();
  Director->Vectors->Clear();
  for (int i = 0; i < edit->GetCount(); ++i) {
    TScene* scene = edit->GetItem(i);
    TOrvinSceneVector* vector = Director->Vectors->Add();
    vector->ApplicationType = secondary && scene->GetApplication() == secondary ? 1 : 0;
    for (int c = 0; c < scene->Commands->GetCount(); ++c) {
      TSceneCommand* source = scene->Commands->GetItem(c);
      TOrvinSceneCommand* command = vector->Commands->Add();
      command->SetGroup(source->GetGroup());
      command->SetLevel(source->GetLevel());
    }
    vector->SetLiveGroups(scene->GetLiveGroups());
  }
  TOrvinSceneCollection* scenes = Director->Scenes;
  for (int j = 0; j < Director->Vectors->GetCount(); ++j) {
    if (j >= scenes->GetCount()) scenes->Add();
    scenes->GetItem(j)->SetVector(Director->Vectors->GetItem(j));
  }
  for (int j = scenes->GetCount() - 1; j >= Director->Vectors->GetCount(); --j) scenes->Delete(j);
}

}  // namespace

bool ExecuteSceneManagerForOrvin(int SceneNumber, int CommandNumber, TKelvoWirelessInputUnit* Unit) {
  RegisterSceneManagerGui();
  auto form = std::make_unique<TfrmSceneManager>(QApplication::activeWindow());
  form->SetUnit(Unit);
  form->SetFamily(smfOrvin);
  form->SceneNumber = SceneNumber;
  form->CommandNumber = CommandNumber;
  TOrvinSceneDirector* director = Unit ? Unit->GetSceneDirector() : nullptr;
  if (director)
    form->SetUnitScenes(director->Scenes,
                        {[director](TfrmSceneManager* Form) { LoadOrvinScenes(Form, director); },
                         [director](TfrmSceneManager* Form) { SaveOrvinScenes(Form, director); }});
  const bool ok = form->Execute();
  form.reset();
  if (ok && Unit->InputKeys->HasSceneKeys()) TellScenesUpdated();
  return ok;
}
