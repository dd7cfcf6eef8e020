/*
 * Connects the input module's model and node manager with the Qt user interface. One registration
 * function installs handlers for opening and saving text files and for graph warnings, so the code
 * that calls them needs no Qt dialog of its own. The file handlers answer with a path, or with an
 * empty string when the user cancels.
 */
#include "InputModuleGuiModule.h"

#include <QApplication>
#include <QFileDialog>

#include "InputModuleModule.h"
#include "QVA_DialogService.h"
#include "QVA_TTextFileAgent.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TnmPU_GIM.h"
#include "ShGraph.h"

namespace {

// "Library files (*.GLB)|*.GLB" as the Qt dialog writes a filter.
QString QtFilter(const std::string& Filter) {
  // Only the part before the first bar is kept, so of several filters the first alone is offered.
  const size_t bar = Filter.find('|');
  return QString::fromStdString(bar == std::string::npos ? Filter : Filter.substr(0, bar));
}

std::string Chosen(const QString& Path) { return Path.toStdString(); }

}  // namespace

void RegisterInputModuleGui() {
  // The initialiser of the static runs on the first call only; if it throws, the static stays
  // uninitialised and the next call tries again.
  static const bool registered = [] {
    RegisterInputModuleModel();
    UnitNodeManagerFactory().RegisterNodeManager("PU_GIM", TnmPU_GIM::StaticClass());
    TTextFileChooser::Open() = [](const TTextFileChooser::TRequest& R) {
      return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                 QString::fromStdString(R.InitialFolder), QtFilter(R.Filter)));
    };
    TTextFileChooser::Save() = [](const TTextFileChooser::TRequest& R) {
      QFileDialog dialog(QApplication::activeWindow(), QString(), QString::fromStdString(R.InitialFolder),
                         QtFilter(R.Filter));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QString::fromStdString(R.DefaultExt));
      // The files were always replaced without a question.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                 ? Chosen(dialog.selectedFiles().first())
                 : std::string();
    };
    TSteinhartLineGraph::Warning() = [](const QString& Text) {
      TMessageBoxRequest request;
      request.Text = Text.toStdString();
      request.Buttons = {mbOK};
      request.Icon = mtWarning;
      DialogService().MessageBox(request);
    };
    return true;
  }();
  (void)registered;
}
