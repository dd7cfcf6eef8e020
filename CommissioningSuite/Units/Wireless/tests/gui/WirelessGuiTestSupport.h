// Wireless screens on units read from the simulator: the program's own
// registrations, a scripted dialog service, the registry in a scratch
// folder, and runners a test scripts to work the small detail dialogs and
// the Scene Manager as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QVA_BlockDialogSeam.h"
#include "QVA_DialogService.h"
#include "GuiTestApplication.h"
#include "QVA_SkerryModules.h"
#include "QVA_TfrmSceneManager.h"
#include "QVA_TfrmWhiteBoxForm.h"
#include "QVA_UnitFamilies.h"
#include "RegistryTestFolders.h"
#include "TFlashComboBox.h"
#include "WirelessSimSupport.h"

inline QApplication& WirelessGuiApp() { return GuiTestApplication(); }

// Picks the item of that text as a user does, from the open list.
inline void PickItem(QComboBox* Combo, const QString& Text) {
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  const int item = Combo->findText(Text);
  ASSERT_GE(item, 0) << Text.toStdString();
  Combo->setCurrentIndex(item);
  emit Combo->activated(item);
}

// Runs the event loop until Done or five seconds passed; Done's last answer.
inline bool WaitFor(const std::function<bool()>& Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Done() && std::chrono::steady_clock::now() < deadline)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}

// Types into an editable list as a user does, then leaves it with Enter.
inline void TypeAndLeave(QComboBox* Combo, const QString& Keys) {
  Combo->lineEdit()->selectAll();
  QTest::keyClicks(Combo->lineEdit(), Keys);
  QTest::keyClick(Combo->lineEdit(), Qt::Key_Return);
}

inline QStringList Items(QComboBox* Combo) {
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  QStringList items;
  for (int i = 0; i < Combo->count(); ++i) items << Combo->itemText(i);
  return items;
}

class TWirelessGuiTest : public wirelesssim::WirelessSim {
protected:
  void SetUp() override {
    FFolders.emplace();
    WirelessGuiApp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    BlockDialogRunner() = [this](TfrmWhiteBoxForm* Form) { return Run<TfrmWhiteBoxForm>(FDialogActions, Form); };
    SceneManagerRunner() = [this](TfrmSceneManager* Form) { return Run<TfrmSceneManager>(FSceneManagerActions, Form); };
  }
  void TearDown() override {
    BlockDialogRunner() = nullptr;
    SceneManagerRunner() = nullptr;
    WirelessSim::TearDown();
    FFolders.reset();
  }

  // The unit at Address of Fixture, with the network's applications,
  // groups and levels as the explorer reads them.
  TKelvoWirelessInputUnit* LoadedUnit(const std::string& Address, const std::string& Fixture, int32_t Unit) {
    StartWirelessSim(Address, Fixture);
    Network->StorageLoad({"XMLReload"});
    TKelvoWirelessInputUnit* unit = Loaded(Unit);
    Sim->ClearReceivedLines();
    return unit;
  }

  // The next detail dialog is shown and worked by Action; it counts as OK
  // when the dialog closed itself with OK.
  template <class TForm>
  void WhenDialog(std::function<void(TForm*)> Action) {
    FDialogActions.push_back([Action](QDialog* Form) {
      auto* form = dynamic_cast<TForm*>(Form);
      ASSERT_NE(form, nullptr) << "another dialog was shown";
      Action(form);
    });
  }
  void WhenSceneManager(std::function<void(TfrmSceneManager*)> Action) {
    FSceneManagerActions.push_back([Action](QDialog* Form) { Action(dynamic_cast<TfrmSceneManager*>(Form)); });
  }

  // The numbered messages shown, from the From-th on.
  std::vector<int> Messages(size_t From = 0) const {
    std::vector<int> numbers;
    const auto shown = Dialogs.ErrorDialogs();
    for (size_t i = From; i < shown.size(); ++i) numbers.push_back(shown[i].Number);
    return numbers;
  }
  static std::string Shown(TCustomFlashObject* Object) {
    std::string text;
    Object->GetDefaultRepresentation(text);
    return text;
  }

  std::optional<TScopedRegistryFolders> FFolders;
  TScriptedDialogService Dialogs;
  TDialogServiceScope Scope{Dialogs};

private:
  using TAction = std::function<void(QDialog*)>;
  template <class TForm>
  static bool Run(std::vector<TAction>& Actions, TForm* Form) {
    if (!Actions.empty()) {
      TAction action = Actions.front();
      Actions.erase(Actions.begin());
      Form->show();
      QApplication::processEvents();
      action(Form);
    }
    const bool ok = Form->isHidden() && Form->result() == QDialog::Accepted;
    Form->hide();
    return ok;
  }
  std::vector<TAction> FDialogActions;
  std::vector<TAction> FSceneManagerActions;
};
