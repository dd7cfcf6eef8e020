// Our dBase table layer for the version-2 unit tables: character fields
// only, as those tables hold. A table is created with its fields, records
// are appended and written in one go; an existing table is read whole and
// checked against its header before any record is handed out. Texts are
// Windows-1252 in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_Exception.h"

// A table file that does not hold what its header says.
QVA_DECLARE_EXCEPTION(EDbfTableError, Exception);

struct TDbfField {
  std::string Name;  // at most 10 characters
  uint8_t Width = 0;
};

struct TDbfIndexTag {
  std::string Name;
  std::string Expression;  // field names joined by "+"
};

class TDbfTable {
public:
  // A new table of these fields, written by Post.
  static TDbfTable Create(const std::string& FileName, const std::vector<TDbfField>& Fields);
  // Reads the whole table; raises EDbfTableError naming the file when the
  // header and the file disagree or a record is cut short.
  static TDbfTable Open(const std::string& FileName);

  const std::vector<TDbfField>& Fields() const { return FFields; }
  int FieldIndex(const std::string& Name) const;  // -1 when absent
  // Raises EDbfTableError naming the file and the first field it lacks.
  void RequireFields(const std::vector<std::string>& Names) const;

  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  // The field's text, trailing blanks cut; deleted records are skipped
  // when the table is read.
  std::string Value(int Record, const std::string& Field) const;

  // Appends a record; fields not named are blank, texts longer than their
  // field are cut.
  void Append(const std::vector<std::pair<std::string, std::string>>& Values);
  // Index tags, kept beside the table in "<table>.tags" (our own form:
  // each tag's expression and its record order); the import never uses them.
  void AddIndex(const TDbfIndexTag& Tag);
  // Writes the table (and its index tags) through a temporary file.
  void Post() const;

  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  std::vector<TDbfField> FFields;
  std::vector<std::vector<std::string>> FRecords;  // UTF-8, untrimmed
  std::vector<TDbfIndexTag> FIndexes;
};
