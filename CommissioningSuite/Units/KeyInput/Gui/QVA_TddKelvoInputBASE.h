// What every input unit's dialog director shares: the links its change
// handlers hang on, the unit and its primary application, the controllers
// it owns for its sub-forms, the one question per dialog whether groups
// missing after an application change are to be created, and the filters
// of the two application choosers.
#pragma once

#include <memory>

#include "QVA_TddKelvoUnit.h"

class QObject;
class QWidget;
class TFlashExpressionLink;
class TFlashLinkManager;
class TFlashObjectLink;
class TKelvoInputUnit;

class TddKelvoInputBASE : public TddKelvoUnit {
  QVA_CLASS(TddKelvoInputBASE, TddKelvoUnit)
public:
  TddKelvoInputBASE();
  ~TddKelvoInputBASE() override;

  TKelvoInputUnit* KelvoUnit() const;

  // The unit's decision handler: message 1044 the first time in this
  // dialog; every call answers what the user answered then.
  void HandleUnitDecisionCreateApplicationGroups(TKelvoInputUnit* Sender, bool& Create);
  // Makes that handler the unit's, and takes it away again (the destructor
  // of a concrete director does so).
  void InstallUnitDecisionHandler();
  void RemoveUnitDecisionHandler();
  // Never the secondary application nor the one at 255 as primary.
  void AllowApplication1(TKELVOApplication* Application, bool& Allow) override;
  // Never the primary application as secondary, unless it is the one at 255.
  void AllowApplication2(TKELVOApplication* Application, bool& Allow) override;
  // Frees the controller, then the embedded form, either of which may be nil.
  static void FreeDirectorAndForm(TObject* Controller, QWidget* Form);

  virtual void HandleFormNewGroup(QObject* /*Sender*/) {}
  virtual void HandleFormRenameGroup(QObject* /*Sender*/) {}

  bool GetDecisionAsked() const { return FDecisionAsked; }
  bool GetCreateGroups() const { return FCreateGroups; }

  std::unique_ptr<TFlashLinkManager> LinkManager;
  TFlashObjectLink* UnitLink = nullptr;              // owned by the link manager
  TFlashExpressionLink* ApplicationLink = nullptr;  // owned by the link manager
  // Objects owned on behalf of the concrete directors.
  std::unique_ptr<TCustomObjectManager> SubControllers;

private:
  bool FDecisionAsked = false;
  bool FCreateGroups = true;
};
