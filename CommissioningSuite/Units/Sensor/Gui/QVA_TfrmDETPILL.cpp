/*
 * Extends the Vira key form with four empty sensor pages and puts the tabs in order.
 */
#include "QVA_TfrmDETPILL.h"

#include <QTabBar>
#include <QTabWidget>

TfrmDETPILL::TfrmDETPILL(QWidget* Parent) : TfrmPadM8(Parent) {
  setObjectName("frmDETPILL");
  setWindowTitle("KELVO Multisensor Unit");
  tsLightLevel = AddViraPage("tsLightLevel", "&Light Level");
  tsBankSwitch = AddViraPage("tsBankSwitch", "Bank S&witch");
  tsOccupancy = AddViraPage("tsOccupancy", "Occupa&ncy");
  tsEnvironment = AddViraPage("tsEnvironment", "&Environment");
  // The sensor pages follow the key functions; power fail and blocks follow them.
  QTabBar* tabs = pcMain->tabBar();
  // Counts up from the key functions tab: if that is 0, light level goes to 1 and blocks to 6.
  // Each page's index is looked up afresh because every move shifts others.
  int at = pcMain->indexOf(tsKeyFunctions);
  for (QWidget* page : {tsLightLevel, tsBankSwitch, tsOccupancy, tsEnvironment, tsPowerFail, tsBlocks})
    tabs->moveTab(pcMain->indexOf(page), ++at);
  pcMain->setTabText(pcMain->indexOf(tsIndicators), "Indicators");
  pcMain->setTabVisible(pcMain->indexOf(tsIndicators), false);
}
