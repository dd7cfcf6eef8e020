// Byte streams: the abstract stream, one held in memory and one on a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_Class.h"
#include "QVA_Exception.h"

QVA_DECLARE_EXCEPTION(EStreamError, Exception);
QVA_DECLARE_EXCEPTION(EReadError, EStreamError);
QVA_DECLARE_EXCEPTION(EWriteError, EStreamError);
QVA_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
QVA_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
QVA_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  QVA_CLASS(TStream, TObject)
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Bytes actually moved; fewer than Count at the end of the stream.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual void SetSize(int64_t NewSize) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  int64_t GetSize();

  // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  void WriteString(const std::string& S) { WriteBuffer(S.data(), static_cast<int64_t>(S.size())); }
  // Copies Count bytes from Source's position (all of Source from its start when Count is 0).
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
  QVA_CLASS(TMemoryStream, TStream)
public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

  void Clear();
  void LoadFromStream(TStream& Source);
  void SaveToStream(TStream& Dest) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  const uint8_t* Memory() const { return FData.data(); }
  std::string DataString() const { return std::string(FData.begin(), FData.end()); }

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// File modes: fmCreate makes (or empties) the file for writing; the others open it.
enum : uint16_t { fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002, fmCreate = 0xFF00 };

class TFileStream : public TStream {
  QVA_CLASS(TFileStream, TStream)
public:
  // Raises EFCreateError / EFOpenError with the file name and the system's reason.
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const std::string& GetFileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};
