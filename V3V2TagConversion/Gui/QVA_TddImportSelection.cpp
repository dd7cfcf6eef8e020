/*
 * Lets the user move project names between an available and a selected list, then hands the chosen
 * names back to whoever asked. Run points a director on its own stack at the lists of the request
 * and calls Direct. Initialise has to come first, since the other methods reach the widgets
 * through Form. The four move buttons and the double clicks all end in Move, which refreshes the
 * buttons afterwards. OnOK sets SelectionState, fills ChosenNames and closes the form.
 */
#include "QVA_TddImportSelection.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "QVA_CaughtExceptions.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TfrmImportConfirmation.h"

namespace {

// Without an application manager the form is built directly, so the dialog does not depend on one.
TfrmImportConfirmation* MakeSelectionForm() {
  return amgSkerry() ? amgSkerry()->CreateForm<TfrmImportConfirmation>(nullptr) : new TfrmImportConfirmation(nullptr);
}

}  // namespace

// The cast is unchecked: a form put into Form before Initialise is kept there, and must be a
// TfrmImportConfirmation too.
TfrmImportConfirmation* TddImportSelection::SelectionForm() const {
  return static_cast<TfrmImportConfirmation*>(Form);
}

void TddImportSelection::Initialise() {
  if (!Form) Form = MakeSelectionForm();
  TfrmImportConfirmation* form = SelectionForm();
  if (Mode == iemExport) {
    form->setWindowTitle("Project Export Selection");
    form->lblHeading->setText("Select the Projects to be exported to the Kelvo Commissioning Suite Version 2");
  } else {
    form->setWindowTitle("Project Import Selection");
    form->lblHeading->setText("Select the Projects to be imported from the Kelvo Commissioning Suite Version 2");
  }
  TddFoundationObject::Initialise();
}

void TddImportSelection::SetEvents() {
  TfrmImportConfirmation* form = SelectionForm();
  // Form is the context object of these connections, so they end with the form, and
  // OnDirectorFinished can cut them by naming it. The lambdas hold a bare pointer to the director.
  QObject::connect(form->btnOK, &QPushButton::clicked, Form, [this] { OnOK(); });
  QObject::connect(form->btnAdd, &QPushButton::clicked, Form, [this] { OnAdd(); });
  QObject::connect(form->btnRemove, &QPushButton::clicked, Form, [this] { OnRemove(); });
  QObject::connect(form->btnAddAll, &QPushButton::clicked, Form, [this] { OnAddAll(); });
  QObject::connect(form->btnRemoveAll, &QPushButton::clicked, Form, [this] { OnRemoveAll(); });
  QObject::connect(form->lstAvailableProjects, &QListWidget::itemDoubleClicked, Form, [this] { OnAdd(); });
  QObject::connect(form->lstSelectedProjects, &QListWidget::itemDoubleClicked, Form, [this] { OnRemove(); });
  QObject::connect(form->lstAvailableProjects, &QListWidget::itemSelectionChanged, Form, [this] { EnableButtons(); });
  QObject::connect(form->lstSelectedProjects, &QListWidget::itemSelectionChanged, Form, [this] { EnableButtons(); });
  TddFoundationObject::SetEvents();
}

void TddImportSelection::SetValues() {
  TfrmImportConfirmation* form = SelectionForm();
  form->lstAvailableProjects->clear();
  if (AvailableNames)
    for (int i = 0; i < AvailableNames->Count(); ++i)
      form->lstAvailableProjects->addItem(QString::fromStdString((*AvailableNames)[i]));
  form->lstAvailableProjects->sortItems();
  lstAvailableProjectsChange();
  EnableButtons();
}

void TddImportSelection::OnFormShown() { EnableButtons(); }

void TddImportSelection::OnDirectorFinished() {
  if (Form) {
    // The lists can still signal a selection change while they are emptied or destroyed, which
    // would call EnableButtons on a director that is finishing. Only the connections of the two
    // lists are cut here.
    SelectionForm()->lstAvailableProjects->disconnect(Form);
    SelectionForm()->lstSelectedProjects->disconnect(Form);
  }
  TddFoundationObject::OnDirectorFinished();
}

// The column narrows when the list gets its scroll bar.
void TddImportSelection::lstAvailableProjectsChange() {
  QListWidget* list = SelectionForm()->lstAvailableProjects;
  // With 13 projects the minimum width is 173, from 14 on it is 158.
  list->setMinimumWidth(list->count() < 14 ? 173 : 158);
}

void TddImportSelection::Move(QListWidget* From, QListWidget* To, bool All) {
  // The items are collected before the first one is moved, because taking an item out shifts the
  // rows behind it.
  QList<QListWidgetItem*> items;
  for (int i = From->count() - 1; i >= 0; --i)
    if (All || From->item(i)->isSelected()) items.append(From->item(i));
  for (QListWidgetItem* item : items) {
    To->addItem(item->text());
    // The row is looked up afresh for each item, as earlier removals may have changed it. takeItem
    // gives up ownership, hence the delete; the other list already holds a new item with the same
    // text.
    delete From->takeItem(From->row(item));
  }
  To->sortItems();
  // If nothing is left selected, the first remaining row is, so the move button stays usable for
  // the next click.
  if (From->selectedItems().isEmpty() && From->count() > 0) From->item(0)->setSelected(true);
  lstAvailableProjectsChange();
  EnableButtons();
}

void TddImportSelection::OnAdd() {
  Move(SelectionForm()->lstAvailableProjects, SelectionForm()->lstSelectedProjects, false);
}
void TddImportSelection::OnRemove() {
  Move(SelectionForm()->lstSelectedProjects, SelectionForm()->lstAvailableProjects, false);
}
void TddImportSelection::OnAddAll() {
  Move(SelectionForm()->lstAvailableProjects, SelectionForm()->lstSelectedProjects, true);
}
void TddImportSelection::OnRemoveAll() {
  Move(SelectionForm()->lstSelectedProjects, SelectionForm()->lstAvailableProjects, true);
}

void TddImportSelection::EnableButtons() {
  TfrmImportConfirmation* form = SelectionForm();
  form->btnAdd->setEnabled(!form->lstAvailableProjects->selectedItems().isEmpty());
  form->btnAddAll->setEnabled(form->lstAvailableProjects->count() > 0);
  form->btnRemove->setEnabled(!form->lstSelectedProjects->selectedItems().isEmpty());
  form->btnRemoveAll->setEnabled(form->lstSelectedProjects->count() > 0);
  // An empty choice cannot be confirmed with the button.
  form->btnOK->setEnabled(form->lstSelectedProjects->count() > 0);
}

void TddImportSelection::OnOK() {
  TfrmImportConfirmation* form = SelectionForm();
  TStringList chosen;
  for (int i = 0; i < form->lstSelectedProjects->count(); ++i)
    chosen.Add(form->lstSelectedProjects->item(i)->text().toStdString());
  if (Mode == iemImport) {
    SelectionState = ssGoOn;
  } else {
    // The second check runs only when the first one passes. A failed check leaves the dialog open
    // and ChosenNames untouched, so the user can change the selection and press OK again.
    if (!CheckSupportedV2UnitTypes(Projects, chosen) || !CheckAllProjectsUpgraded(Projects, chosen)) {
      SelectionState = ssStop;
      return;
    }
    // Any answer but ssStop closes the dialog and is passed on to the caller through
    // SelectionState.
    SelectionState = CheckProjectsExist(chosen);
    if (SelectionState == ssStop) return;
  }
  if (ChosenNames) *ChosenNames = chosen;
  Form->done(QDialog::Accepted);
}

bool TddImportSelection::Run(TImportSelectionRequest& Request) {
  TddImportSelection director;
  director.Mode = Request.Mode;
  // The director works on the request's own lists, so OnOK writes the chosen names straight into
  // the request.
  director.AvailableNames = &Request.AvailableNames;
  director.ChosenNames = &Request.ChosenNames;
  director.Projects = Request.Projects;
  const bool ok = director.Direct();
  // A dialog that was not accepted reports ssNotDecided, even if an earlier OK had left ssStop
  // behind.
  Request.SelectionState = ok ? director.SelectionState : ssNotDecided;
  return ok;
}
