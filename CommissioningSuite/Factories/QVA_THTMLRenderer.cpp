/*
 * Shows a renderer's HTML in its viewer, and supplies the helpers for building such pages. Render
 * asks the virtual GetHTML for the text, which derived renderers can assemble with ReadTemplate
 * and HTMLEscape.
 */
#include "QVA_THTMLRenderer.h"

#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QVA_Exception.h"
#include "QVA_TStream.h"
#include "QVA_TStringList.h"
#include "QVA_TUnitTypeFactory.h"

void THTMLRenderer::Render() {
  TRenderer::Render();
  if (!Viewer) throw Exception("The renderer has no viewer");
  Viewer->setHtml(QString::fromStdString(GetHTML()));
}

bool THTMLRenderer::ReadTemplate(const std::string& Name, std::string& Text) {
  const std::string path = GetProgramDataFolder() + Name;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in || !std::filesystem::is_regular_file(path, ec))
    throw EFOpenError("Cannot open file \"" + path + "\". " + (ec ? ec.message() : "Not a readable file"));
  std::stringstream content;
  content << in.rdbuf();
  TStringList lines;
  // The round trip through the list is what gives the lines uniform endings.
  lines.SetText(content.str());
  Text = lines.Text();
  return true;
}

std::string HTMLEscape(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  // Each source character is handled once, so the "&" of an entity just written is not escaped
  // again.
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}
