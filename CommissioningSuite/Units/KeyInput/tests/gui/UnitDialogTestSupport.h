// Unit dialogs of the key input family as an installer meets them: a unit of
// the project opened from the explorer's units list with a double click, in
// advanced mode where its pages show, its pages worked and OK pressed; what
// the server then received is read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "RowClickSupport.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"

class TUnitDialogTest : public TMainWindowSiteTest {
protected:
  void Open(const std::string& Address, const std::string& Fixture) {
    TnmUnits* units = OpenUnitsNode(Address, Fixture);
    ASSERT_NE(units, nullptr);
    Network = units->GetNetwork();
    ASSERT_NE(Network, nullptr);
  }
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  // The unit's row double-clicked; the dialog it opened, shown in advanced
  // mode where the form offers the choice.
  template <class TDirector>
  TDirector* OpenUnit(int Address) {
    if (!DoubleClickRow(Address)) return nullptr;
    auto* opened =
        dynamic_cast<TDirector*>(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Address)));
    TfSkerryBaseGUI* form = opened ? opened->BaseForm() : nullptr;
    if (form && !form->GetAdvanced() && form->btnAdvanced->isVisible())
      QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
    sim->ClearReceivedLines();
    return opened;
  }
  // The unit's row clicked, then double-clicked; false when it is not listed.
  bool DoubleClickRow(int Address) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return false;
    List()->setCurrentItem(row);
    const QPoint at = RowClickPoint(List(), row);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    return true;
  }
  void ShowPage(TfSkerryBaseGUI* Form, QWidget* Page) {
    Form->pcMain->setCurrentWidget(Page);
    QApplication::processEvents();
  }
  // OK, and the save to the database the save form offers.
  void PressOK(TfSkerryBaseGUI* Form) {
    WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
    QTest::mouseClick(Form->btnOk, Qt::LeftButton);
    QApplication::processEvents();
  }
  // The values "pp set" sent for Name, in order.
  std::vector<std::string> Sets(const std::string& Name) {
    std::vector<std::string> values;
    for (const std::string& c : sim->ReceivedCommands()) {
      if (c.rfind("pp set ", 0) != 0) continue;
      const size_t name = c.find(' ', 7);
      if (name != std::string::npos && c.compare(name + 1, Name.size() + 1, Name + " ") == 0)
        values.push_back(c.substr(name + Name.size() + 2));
    }
    return values;
  }
  // The value of the last "pp set" of Name, or "(not written)".
  std::string Set(const std::string& Name) {
    const std::vector<std::string> values = Sets(Name);
    return values.empty() ? "(not written)" : values.back();
  }
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }

  TKelvoNetwork* Network = nullptr;
};
