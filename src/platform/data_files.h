#pragma once
// The game's two data files, reached by their fixed names. Backends place them (a folder on
// disk, IndexedDB in a browser); tests inject faults through the same interface.
#include <string_view>

namespace kestora {

class DataFiles {
 public:
  virtual ~DataFiles() = default;

  // Opens `name` for reading. Returns 0, or the errno value that says why it cannot be opened.
  // At most one file is open at a time.
  virtual int OpenForReading(std::string_view name) = 0;
  // The next byte of the open file (0..255), or -1 at its end or once a read has failed.
  virtual int ReadByte() = 0;
  // The errno value of the read that failed since the file was opened, or 0: tells a read error
  // from the end of the file.
  virtual int ReadError() const = 0;
  virtual void CloseReading() = 0;

  // Replaces `name` with `content` as one step: readers see the old file or the new one, never a
  // torn mixture. Returns 0, or the errno value of the step that failed.
  virtual int ReplaceFile(std::string_view name, std::string_view content) = 0;

  // Where the files are kept, as words that follow "in" in a message ("the folder /home/ann").
  virtual std::string_view Where() const = 0;

  // Takes the exclusive right to update `name`, waiting while another run holds it, so that
  // reading the file as it is now and replacing it is one step no other run comes between.
  // Returns 0, or the errno value that says why it cannot be taken. EndUpdate gives it back.
  virtual int BeginUpdate(std::string_view name) = 0;
  virtual void EndUpdate() = 0;
};

}  // namespace kestora
