/*
 * Builds the Scene Manager's actions and widgets and arranges them. BuildActions has to run before
 * BuildLayout, because the toolbar, the text buttons and the group list's menu take the QAction
 * pointers it sets, and those members have no initial value. One action can serve several places,
 * so caption, hint and enabled state belong to the action and the buttons follow it. No signal is
 * connected here. The form is the parent of the widgets, so Qt deletes them with it.
 */
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_TImageFactory.h"
#include "QVA_TfrmSceneManager.h"

namespace {

// Adding the action to the form makes its shortcut work while the form's window is active, whether
// or not a button shows the action. An empty Shortcut leaves the action without a key.
QAction* NewAction(QWidget* Form, const char* Name, const QString& Caption, const QString& Hint,
                   const QKeySequence& Shortcut = QKeySequence()) {
  auto* action = new QAction(Caption, Form);
  action->setObjectName(Name);
  action->setToolTip(Hint);
  action->setStatusTip(Hint);
  if (!Shortcut.isEmpty()) {
    action->setShortcut(Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  Form->addAction(action);
  return action;
}

// When FindGraphic finds no picture, the action keeps its text alone. The icon gets its own pixmap
// made from the image, so it does not refer to the image later.
void SetActionPicture(QAction* Action, const std::string& SetName, const std::string& ImageName) {
  if (QImage* graphic = ImageFactory().FindGraphic(SetName, ImageName)) Action->setIcon(QPixmap::fromImage(*graphic));
}

// The default action supplies the button's text, tool tip and enabled state, and a click triggers
// it. Change the action and not the button, or the next change of the action overwrites the edit.
QToolButton* ActionButton(QWidget* Parent, const char* Name, QAction* Action) {
  auto* button = new QToolButton(Parent);
  button->setObjectName(Name);
  button->setDefaultAction(Action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

void TfrmSceneManager::BuildActions() {
  actAddScene = NewAction(this, "actAddScene", "Add Scene", "Add new scene");
  actDeleteScene = NewAction(this, "actDeleteScene", "Delete Scene", "Delete selected scene");
  actCopyScene = NewAction(this, "actCopyScene", "Copy Scene", "Copy selected scene to the clipboard",
                           QKeySequence(Qt::ALT | Qt::Key_C));
  actPasteScene = NewAction(this, "actPasteScene", "Paste Scene", "Paste a scene from clipboard",
                            QKeySequence(Qt::ALT | Qt::Key_V));
  actClearScene = NewAction(this, "actClearScene", "Clear Scene", "Clear selected scene");
  actCapture = NewAction(this, "actCapture", "Capture", "Capture Scene");
  actLive = NewAction(this, "actLive", "Live", "Go live!");
  // Checkable, so a trigger flips it and its toolbar button stays down while it is on.
  actLive->setCheckable(true);
  // The arrow captions follow the layout: the two buttons stand between the commands on the left
  // and the available groups on the right, so the left arrow points from the groups to the
  // commands.
  actNewCommand = NewAction(this, "actNewCommand", "<", "Add a new command", QKeySequence(Qt::ALT | Qt::Key_Insert));
  actDeleteCommand =
      NewAction(this, "actDeleteCommand", ">", "Delete selected command", QKeySequence(Qt::ALT | Qt::Key_Delete));
  actNewGroup = NewAction(this, "actNewGroup", "&New Group", "Create new Group");
  actEditGroup = NewAction(this, "actEditGroup", "&Edit Group", "Edit selected Group");
  SetActionPicture(actCopyScene, "ButtonIcons", "Copy");
  SetActionPicture(actPasteScene, "ButtonIcons", "Paste");
  SetActionPicture(actClearScene, "ButtonIcons", "Clear");
  SetActionPicture(actAddScene, "ButtonIcons", "New");
  SetActionPicture(actDeleteScene, "ButtonIcons", "Delete");
  SetActionPicture(actCapture, "SceneIcons", "Capture");
  SetActionPicture(actLive, "SceneIcons", "Live");
}

void TfrmSceneManager::BuildLayout() {
  setWindowTitle("Scene Manager");
  setMinimumSize(760, 480);
  resize(760, 480);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  tbScenes = new QToolBar(this);
  tbScenes->setObjectName("tbScenes");
  tbScenes->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (QAction* a : {actAddScene, actDeleteScene, actCopyScene, actPasteScene, actClearScene}) tbScenes->addAction(a);
  tbScenes->addSeparator();
  tbScenes->addAction(actCapture);
  tbScenes->addAction(actLive);
  layout->addWidget(tbScenes);

  auto* main = new QGridLayout();
  auto* lblScenes = new QLabel("Scenes", this);
  lblScenes->setObjectName("lblScenes");
  auto* lblCommands = new QLabel("Commands", this);
  lblCommands->setObjectName("lblCommands");
  chkSynchroniseSliders = new QCheckBox("Synchronise Sliders", this);
  chkSynchroniseSliders->setObjectName("chkSynchroniseSliders");
  chkPercentages = new QCheckBox("Percentages", this);
  chkPercentages->setObjectName("chkPercentages");
  auto* lblAvailableGroups = new QLabel("Available Groups", this);
  lblAvailableGroups->setObjectName("lblAvailableGroups");
  auto* commandsCaption = new QHBoxLayout();
  commandsCaption->addWidget(lblCommands);
  commandsCaption->addStretch();
  commandsCaption->addWidget(chkSynchroniseSliders);
  commandsCaption->addWidget(chkPercentages);
  main->addWidget(lblScenes, 0, 0);
  main->addLayout(commandsCaption, 0, 1);
  main->addWidget(lblAvailableGroups, 0, 3);

  grdScenes = new TAdvStringGrid(this);
  grdScenes->setObjectName("grdScenes");
  grdScenes->FixedRows = 1;
  grdScenes->FixedCols = 0;
  grdScenes->SetColCount(3);
  grdScenes->SetRowCount(2);
  grdScenes->SetColWidths(0, 50);
  grdScenes->SetColWidths(1, 66);
  grdScenes->SetColWidths(2, 79);
  // Read after the column widths are set (50 + 66 + 79 = 195) so that it covers them, and fixed
  // from then on. A column widened later does not widen the control by itself.
  grdScenes->setFixedWidth(grdScenes->GridWidth() + 24);
  main->addWidget(grdScenes, 1, 0);

  pnlGrid = new QScrollArea(this);
  pnlGrid->setObjectName("pnlGrid");
  pnlGrid->setWidgetResizable(true);
  // The scroll area fits its content to the width of the viewport. If the content's minimum width
  // is larger, there is no bar to reach the part beyond the right edge.
  pnlGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  main->addWidget(pnlGrid, 1, 1);
  main->setColumnStretch(1, 1);

  auto* moves = new QVBoxLayout();
  btnAddCommand = ActionButton(this, "btnAddCommand", actNewCommand);
  btnDeleteCommand = ActionButton(this, "btnDeleteCommand", actDeleteCommand);
  moves->addStretch();
  moves->addWidget(btnAddCommand);
  moves->addWidget(btnDeleteCommand);
  moves->addStretch();
  main->addLayout(moves, 1, 2);

  auto* groups = new QVBoxLayout();
  lstboxGroups = new QListWidget(this);
  lstboxGroups->setObjectName("lstboxGroups");
  lstboxGroups->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstboxGroups->setFixedWidth(170);
  // The right-click menu is made from the actions added to the list itself. They are the same two
  // that the buttons below use, so menu and buttons agree on what is enabled.
  lstboxGroups->setContextMenuPolicy(Qt::ActionsContextMenu);
  lstboxGroups->addAction(actNewGroup);
  lstboxGroups->addAction(actEditGroup);
  groups->addWidget(lstboxGroups);
  auto* groupButtons = new QHBoxLayout();
  btnNewGroup = ActionButton(this, "btnNewGroup", actNewGroup);
  btnEditGroup = ActionButton(this, "btnEditGroup", actEditGroup);
  groupButtons->addWidget(btnNewGroup);
  groupButtons->addWidget(btnEditGroup);
  groups->addLayout(groupButtons);
  main->addLayout(groups, 1, 3);
  layout->addLayout(main, 1);

  auto* bottom = new QHBoxLayout();
  auto* labels = new QVBoxLayout();
  lblTotalSceneMemoryUsage = new QLabel(this);
  lblTotalSceneMemoryUsage->setObjectName("lblTotalSceneMemoryUsage");
  lblSceneCommandsCount = new QLabel(this);
  lblSceneCommandsCount->setObjectName("lblSceneCommandsCount");
  labels->addWidget(lblTotalSceneMemoryUsage);
  labels->addWidget(lblSceneCommandsCount);
  bottom->addLayout(labels);
  imgLearnModeWarning = new QLabel(this);
  imgLearnModeWarning->setObjectName("imgLearnModeWarning");
  if (QImage* graphic = ImageFactory().FindGraphic("ButtonIcons", "Details"))
    imgLearnModeWarning->setPixmap(QPixmap::fromImage(*graphic));
  lblLearnModeWarning = new QLabel("Potential Learn Mode conflicts", this);
  lblLearnModeWarning->setObjectName("lblLearnModeWarning");
  lblLearnModeWarning->setToolTip("Potential Learn Mode conflicts.  Click this link to read more about this issue.");
  QFont link = lblLearnModeWarning->font();
  link.setUnderline(true);
  lblLearnModeWarning->setFont(link);
  lblLearnModeWarning->setStyleSheet("color: blue");
  lblLearnModeWarning->setCursor(Qt::PointingHandCursor);
  // Both are hidden explicitly, so showing the dialog does not bring them up. A QLabel has no
  // clicked signal; the event filter is what lets the form notice a click on the picture or the
  // text.
  for (QLabel* l : {imgLearnModeWarning, lblLearnModeWarning}) {
    l->hide();
    l->installEventFilter(this);
    bottom->addWidget(l);
  }
  bottom->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  // Enter presses OK unless the focus is on Cancel or on a control that takes the key itself.
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  // Room for the size grip in the corner.
  bottom->addSpacing(15);
  layout->addLayout(bottom);
}
