/*
 * Reads and writes zip archives through libzip. The writing functions stage their changes on a
 * TOpenZip, and nothing reaches the disk until Commit; leaving earlier by an exception discards
 * the changes. ZipListEntries opens the archive itself, because it treats a missing file as an
 * empty list rather than an error. TZipReader keeps its archive open for its whole life and checks
 * each entry's data against the size in the directory it read on opening.
 */
#include "QVA_ZipArchive.h"

#include <zip.h>

namespace {

std::string ErrorText(int Code) {
  zip_error_t e;
  zip_error_init_with_code(&e, Code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// An open archive that is discarded unless committed.
class TOpenZip {
public:
  TOpenZip(const std::string& Archive, int Flags) : FName(Archive) {
    int err = 0;
    FZip = zip_open(Archive.c_str(), Flags, &err);
    if (!FZip) throw EZipError("Cannot open archive " + Archive + ": " + ErrorText(err));
  }
  ~TOpenZip() {
    if (FZip) zip_discard(FZip);
  }
  TOpenZip(const TOpenZip&) = delete;
  TOpenZip& operator=(const TOpenZip&) = delete;

  zip_t* Get() const { return FZip; }
  // The text is built before the stack unwinds, while the archive that holds the error is still
  // open.
  [[noreturn]] void Fail(const std::string& What) const {
    throw EZipError(What + " in archive " + FName + ": " + zip_strerror(FZip));
  }
  void Commit() {
    // A failed zip_close leaves the archive open, so FZip stays set: Fail can read its error and
    // the destructor discards it. After success libzip has freed it, and clearing FZip prevents a
    // second release.
    if (zip_close(FZip) != 0) Fail("Cannot write");
    FZip = nullptr;
  }

private:
  std::string FName;
  zip_t* FZip = nullptr;
};

}  // namespace

void ZipAddEntry(const std::string& Archive, const std::string& Password, const std::string& Name,
                 const std::string& Data) {
  TOpenZip zip(Archive, ZIP_CREATE);
  // The final 0 means libzip neither copies nor frees the bytes, so Data must stay alive until
  // Commit has written them.
  zip_source_t* src = zip_source_buffer(zip.Get(), Data.data(), Data.size(), 0);
  if (!src) zip.Fail("Cannot buffer " + Name);
  // With the overwrite flag, an existing entry of this name is replaced and its index returned, so
  // the settings below apply to the new data.
  const zip_int64_t index = zip_file_add(zip.Get(), Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip owns the source once zip_file_add succeeds; after a failure it is still ours to free.
    zip_source_free(src);
    zip.Fail("Cannot add " + Name);
  }
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(zip.Get(), i, ZIP_CM_DEFLATE, 0) != 0) zip.Fail("Cannot compress " + Name);
  // No entry time is set here on purpose: with encryption, libzip 1.7.3
  // then writes an archive that cannot be read back.
  if (!Password.empty() && zip_file_set_encryption(zip.Get(), i, ZIP_EM_TRAD_PKWARE, Password.c_str()) != 0)
    zip.Fail("Cannot encrypt " + Name);
  zip.Commit();
}

void ZipWriteArchive(const std::string& Archive, const std::vector<TZipNewEntry>& Entries, uint32_t Level) {
  TOpenZip zip(Archive, ZIP_CREATE | ZIP_TRUNCATE);
  for (const TZipNewEntry& e : Entries) {
    // The buffers stay with the caller until the archive is written below.
    zip_source_t* src = zip_source_buffer(zip.Get(), e.Data.data(), e.Data.size(), 0);
    if (!src) zip.Fail("Cannot buffer " + e.Name);
    // A name that occurs twice in Entries yields one entry: for a, b, a the archive holds a and b,
    // with a in first place carrying the later data.
    const zip_int64_t index = zip_file_add(zip.Get(), e.Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      zip.Fail("Cannot add " + e.Name);
    }
    if (zip_set_file_compression(zip.Get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, Level) != 0)
      zip.Fail("Cannot compress " + e.Name);
  }
  zip.Commit();
}

std::vector<TZipEntryInfo> ZipListEntries(const std::string& Archive) {
  std::vector<TZipEntryInfo> entries;
  int err = 0;
  zip_t* z = zip_open(Archive.c_str(), ZIP_RDONLY, &err);
  if (!z) {
    // A missing file gives an empty list; other open errors raise.
    if (err == ZIP_ER_NOENT) return entries;
    throw EZipError("Cannot open archive " + Archive + ": " + ErrorText(err));
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The name belongs to the open archive, so it is copied into the list before zip_discard
    // below.
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0)
      entries.push_back({st.name ? st.name : "", st.comp_size});
  }
  zip_discard(z);
  return entries;
}

void ZipDeleteEntries(const std::string& Archive, const std::vector<int>& Indexes) {
  TOpenZip zip(Archive, 0);
  // zip_delete just marks an entry, and the others keep their numbers until Commit. Indexes 0 and
  // 2 therefore mean the first and third entries as listed, in whatever order they are given.
  for (int i : Indexes)
    if (zip_delete(zip.Get(), static_cast<zip_uint64_t>(i)) != 0) zip.Fail("Cannot delete entry");
  zip.Commit();
}

std::string ZipReadEntry(const std::string& Archive, const std::string& Password, const std::string& Name) {
  TOpenZip zip(Archive, ZIP_RDONLY);
  // An empty password is passed as null, meaning no password; an encrypted entry then fails to
  // open.
  zip_file_t* f = zip_fopen_encrypted(zip.Get(), Name.c_str(), 0, Password.empty() ? nullptr : Password.c_str());
  if (!f) zip.Fail("Cannot open " + Name);
  std::string data;
  char buf[16384];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      // The text belongs to the open entry, so it is copied before zip_fclose frees it.
      const std::string why = zip_file_strerror(f);
      zip_fclose(f);
      throw EZipError("Cannot read " + Name + " in archive " + Archive + ": " + why);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  zip_fclose(f);
  return data;
}

TZipReader::TZipReader(const std::string& Archive) : FName(Archive) {
  int err = 0;
  FZip = zip_open(Archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!FZip) throw EZipError("Cannot open archive " + Archive + ": " + ErrorText(err));
  const zip_int64_t n = zip_get_num_entries(FZip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    const bool known = zip_stat_index(FZip, static_cast<zip_uint64_t>(i), 0, &st) == 0;
    // Name and size are required, since ReadEntry relies on both. A missing compressed size is
    // tolerated and recorded as 0.
    if (!known || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
      // The destructor will not run when the constructor throws, so the archive is closed here.
      zip_discard(FZip);
      FZip = nullptr;
      throw EZipError("Damaged directory entry " + std::to_string(i) + " in archive " + Archive);
    }
    FEntries.push_back({st.name, st.size, (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0});
  }
}

TZipReader::~TZipReader() {
  if (FZip) zip_discard(FZip);
}

void TZipReader::ReadEntry(size_t Index, const TSink& Sink) const {
  // An index out of range throws std::out_of_range here, before anything is opened.
  const TEntry& entry = FEntries.at(Index);
  zip_file_t* f = zip_fopen_index(FZip, Index, 0);
  if (!f) throw EZipError("Cannot open " + entry.Name + " in archive " + FName + ": " + zip_strerror(FZip));
  // Closes the entry on every way out, including an exception thrown by Sink.
  struct TClose {
    zip_file_t* F;
    ~TClose() { zip_fclose(F); }
  } close{f};
  uint64_t total = 0;
  char buf[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) throw EZipError("Cannot read " + entry.Name + " in archive " + FName + ": " + zip_file_strerror(f));
    if (n == 0) break;
    // Counted before the piece is handed on, so Sink never gets more than the declared size. With
    // 100000 declared, a first piece of 65536 passes; a second of 40000 makes 105536 and raises
    // without reaching Sink.
    total += static_cast<uint64_t>(n);
    // The declared size is what space was checked against.
    if (total > entry.Size) throw EZipError(entry.Name + " is longer than declared in archive " + FName);
    Sink(buf, static_cast<size_t>(n));
  }
  // Short data shows only at the end, when Sink has already had every piece, so a caller must not
  // treat what it received as complete until this returns.
  if (total != entry.Size) throw EZipError(entry.Name + " is shorter than declared in archive " + FName);
}

std::string TZipReader::ReadEntry(size_t Index) const {
  std::string data;
  ReadEntry(Index, [&data](const char* Data, size_t Count) { data.append(Data, Count); });
  return data;
}
