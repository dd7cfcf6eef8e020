/*
 * Builds the server paths of label graphics and converts a project's graphics index between text
 * and records. Reading is lenient: an unusable line is skipped and the rest is kept. Writing is
 * strict: one record that cannot be stored throws, and no text is returned. Both directions use
 * ParseRecord and IsPlainGraphicFileName, so the writer refuses what the reader would change or
 * leave out.
 */
#include "MarloLabelGraphicFiles.h"

#include "QVA_Log.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace {
// A comma ends a field and CR or LF ends a line, so one of them inside a value would split the
// record.
bool FitsInField(std::string_view Text) { return Text.find_first_of(",\r\n") == std::string_view::npos; }

}  // namespace

std::string QMXGraphicFilePath(const std::optional<std::string>& ProjectTagName, const std::string& FileName) {
  if (!ProjectTagName) return FileName;
  // Project "home" and file "a.bmp" give "tag\HOME-QMXD-a.bmp".
  return std::string(MarloTagFolder) + UpperCase(*ProjectTagName) + "-QMXD-" + FileName;
}

std::string ProjectGraphicsIndexFilePath(const std::string& ProjectTagName) {
  return std::string(MarloTagFolder) + UpperCase(ProjectTagName) + "-QMXD-index.txt";
}

bool IsPlainGraphicFileName(std::string_view FileName) {
  // The dot is an allowed character below, so the two folder names made of dots have to be refused
  // here.
  if (FileName.empty() || FileName == "." || FileName == "..") return false;
  for (char c : FileName) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

void ParseRecord(const std::string& Line, bool& Valid, int32_t& Identifier, std::string& Description,
                 std::string& FileName) {
  const TSysCharSet comma{','};
  std::string rest = Line, token;
  // Each call cuts the next field off the front of rest: "12,Door,d.bmp" gives 12 and leaves
  // "Door,d.bmp". With "12,,d.bmp" the description becomes "d.bmp" and the file name stays empty.
  StringToken(rest, comma, token);
  // Text that is no number becomes 0 and so fails the test for an identifier above 0.
  Identifier = StrToIntDef(token, 0);
  Valid = !rest.empty() && !rest.starts_with("//") && Identifier > 0;
  Description.clear();
  FileName.clear();
  if (!Valid) return;
  StringToken(rest, comma, Description);
  StringToken(rest, comma, FileName);
}

std::vector<TGraphicsIndexRecord> ReadGraphicsIndex(const std::string& FileData, TStringList* Messages) {
  std::vector<TGraphicsIndexRecord> records;
  for (const auto& line : SplitLines(FileData)) {
    bool valid = false;
    TGraphicsIndexRecord r;
    ParseRecord(line, valid, r.Identifier, r.Description, r.FileName);
    // Comments, blank lines and lines without a number above 0 are dropped without a message; a
    // bad file name is reported below.
    if (!valid) continue;
    if (!IsPlainGraphicFileName(r.FileName)) {
      const std::string message =
          "Label graphic " + IntToStr(r.Identifier) + " skipped: " +
          (r.FileName.empty() ? std::string("it has no file name in the graphics index")
                              : "its file name \"" + r.FileName + "\" in the graphics index is not a plain file name");
      if (Messages) Messages->Add(message);
      TZippedLog& log = LogManager().GetLog();
      if (log.GetActive()) log.Add(message);
      continue;
    }
    records.push_back(std::move(r));
  }
  return records;
}

std::string WriteGraphicsIndex(const std::vector<TGraphicsIndexRecord>& Records) {
  std::string text;
  for (const auto& r : Records) {
    const std::string graphic = "label graphic " + IntToStr(r.Identifier);
    // Throws, so the checks after a call run just for records that passed it. Repeated identifiers
    // are not looked for.
    auto refuse = [&](const std::string& Why) {
      throw EMarloGraphicsIndexError("The graphics index cannot hold " + graphic + ": " + Why);
    };
    if (r.Identifier <= 0) refuse("its number is not above 0");
    if (!FitsInField(r.Description)) refuse("its description holds a comma or line break");
    if (!FitsInField(r.FileName)) refuse("its file name holds a comma or line break");
    // Reading skips empty fields and takes a line whose fields start with
    // "//" for a comment.
    if (r.Description.empty()) refuse("its description is empty");
    if (r.Description.starts_with("//")) refuse("its description starts with \"//\"");
    if (!IsPlainGraphicFileName(r.FileName)) refuse("its file name \"" + r.FileName + "\" is not a plain file name");
    const std::string line = IntToStr(r.Identifier) + "," + r.Description + "," + r.FileName;
    TGraphicsIndexRecord back;
    bool valid = false;
    // Parses the finished line with the reader's own code, to catch a difference that the checks
    // above do not name.
    ParseRecord(line, valid, back.Identifier, back.Description, back.FileName);
    if (!valid || back.Identifier != r.Identifier || back.Description != r.Description || back.FileName != r.FileName)
      refuse("the line \"" + line + "\" would not read back as written");
    text += line + "\r\n";
  }
  return text;
}
