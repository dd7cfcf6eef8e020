/*
 * Builds the base form, then adds one page to it.
 */
#include "QVA_TfrmViraPro.h"

TfrmViraPro::TfrmViraPro(QWidget* Parent) : TfrmPadM8(Parent) {
  setObjectName("frmViraPro");
  tsEnvironment = AddViraPage("tsEnvironment", "&Environment");
}
