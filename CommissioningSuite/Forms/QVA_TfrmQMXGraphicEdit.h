// The editor of one label pictogram: its number (fixed), its description and
// its 62 x 16 picture drawn cell by cell or loaded from a bitmap file.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "QVA_TfrmWhiteBoxForm.h"

class QFrame;
class QLineEdit;
class QToolButton;
class TPaintImage;

// The bitmap chooser of the editor: the chosen file, empty when cancelled.
// The program shows the Qt open dialog; tests install answers.
struct TPictogramFileChooser {
  using TOpen = std::function<std::string(const std::string& Filter)>;
  static TOpen& Open();
};

inline constexpr const char* PictogramBitmapFilter = "Bitmap files (*.bmp)|*.BMP";

// The label pictogram tools report in a plain message box with a fixed text.
void ShowPictogramMessage(const std::string& Text);

// Why the index of a gallery could not hold the description as it stands;
// empty when it can.
std::string PictogramDescriptionFault(const std::string& Description);

class TfrmQMXGraphicEdit : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmQMXGraphicEdit(QWidget* Parent = nullptr);

  std::string GetNumber() const;
  void SetNumber(const std::string& Value);
  std::string GetDescription() const;
  void SetDescription(const std::string& Value);
  QImage* GetGraphic();
  void SetGraphic(const QImage* Bitmap);

  void HandleImageClearClick();
  // A file that is no bitmap is reported and leaves the picture as it was.
  void HandleImageLoadClick();

  QLabel* lblNumber;
  QLineEdit* edtNumber;
  QLabel* lblDescription2;
  QLineEdit* edtDescription;
  QToolButton* btnClear;
  QToolButton* btnLoad;
  QFrame* pnlImage;
  TPaintImage* imgEditor;

  // Asked, after the editor's own check, before an OK close; CanClose false
  // keeps the editor open.
  std::function<void(TfrmQMXGraphicEdit* Sender, bool& CanClose)> OnOKQuery;
};
