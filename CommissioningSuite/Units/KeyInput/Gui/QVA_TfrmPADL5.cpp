/*
 * Adds the Key Labels page, then the Languages page, to the TfrmViraPro form.
 */
#include "QVA_TfrmPADL5.h"

TfrmPADL5::TfrmPADL5(QWidget* Parent) : TfrmViraPro(Parent) {
  setObjectName("frmPADL5");
  tsKeyLabels = AddViraPage("tsKeyLabels", "Key Labels");
  tsLanguages = AddViraPage("tsLanguages", "Languages");
}
