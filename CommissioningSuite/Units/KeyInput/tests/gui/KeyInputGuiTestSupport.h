// Key unit screens on a unit built in the model: the program's own
// registrations, a scripted dialog service, the registry in a scratch
// folder, and a block-dialog runner a test scripts to work each small
// dialog as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KeyUnitTestSupport.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_BlockDialogSeam.h"
#include "QVA_DialogService.h"
#include "GuiTestApplication.h"
#include "QVA_SkerryModules.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TfrmWhiteBoxForm.h"
#include "QVA_UnitFamilies.h"
#include "RegistryTestFolders.h"
#include "TFlashComboBox.h"

inline QApplication& KeyInputGuiApp() { return GuiTestApplication(); }

// Picks the item of that text as a user does, from the open list.
inline void PickInCombo(QComboBox* Combo, const QString& Text) {
  // What opening the list does.
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  const int item = Combo->findText(Text);
  ASSERT_GE(item, 0) << Text.toStdString();
  Combo->setCurrentIndex(item);
  emit Combo->activated(item);
}

template <class TUnit>
class TKeyGuiTest : public TKeyUnitTest<TUnit> {
protected:
  void SetUp() override {
    FFolders.emplace();
    KeyInputGuiApp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    TKeyUnitTest<TUnit>::SetUp();
    BlockDialogRunner() = [this](TfrmWhiteBoxForm* Form) {
      ++DialogsRun;
      if (!FDialogActions.empty()) {
        auto action = FDialogActions.front();
        FDialogActions.erase(FDialogActions.begin());
        Form->show();
        action(Form);
      }
      const bool ok = Form->isHidden() && Form->result() == QDialog::Accepted;
      Form->hide();
      return ok;
    };
  }
  void TearDown() override {
    BlockDialogRunner() = nullptr;
    TKeyUnitTest<TUnit>::TearDown();
    FFolders.reset();
  }

  // The next block dialog is shown and worked by Action; OK closes it with
  // OK when the dialog lets it go.
  template <class TForm>
  void WhenBlockDialog(std::function<void(TForm*)> Action) {
    FDialogActions.push_back([Action](TfrmWhiteBoxForm* Form) {
      auto* form = dynamic_cast<TForm*>(Form);
      ASSERT_NE(form, nullptr) << "another dialog was shown";
      Action(form);
    });
  }

  std::vector<int> Messages() const {
    std::vector<int> numbers;
    for (const auto& r : Dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }

  static TKeyMacroFunctionTemplate* Template(TKeyMacroFunctionType Type) {
    return KeyMacroFunctionFactory().GetTemplate(Type);
  }

  std::optional<TScopedRegistryFolders> FFolders;
  TScriptedDialogService Dialogs;
  TDialogServiceScope Scope{Dialogs};
  int DialogsRun = 0;

private:
  std::vector<std::function<void(TfrmWhiteBoxForm*)>> FDialogActions;
};
