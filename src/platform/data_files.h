#pragma once
// The game's two data files, reached by their fixed names. Backends place them (a folder on
// disk, IndexedDB in a browser); tests inject faults through the same interface.
#include <cstddef>
#include <span>
#include <string_view>

namespace kestora {

// One data file's new content, saved at the end of a card.
struct FileContent {
  std::string_view Name;
  std::string_view Content;
};

// How saving the end of a card went.
struct CardSaveResult {
  int Error = 0;            // 0, or the errno value of the step that failed
  std::string_view Failed;  // the file that step was on
  bool Kept = false;        // the card is kept, and saved at the next start
};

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
  // Returns 0, or the errno value that says why it cannot be taken. The updates of both files
  // may be held at once, always taken players.kst first; EndUpdate gives back every one held.
  virtual int BeginUpdate(std::string_view name) = 0;
  virtual void EndUpdate() = 0;

  // Saves the end of a card: replaces every file of `files`, whose updates are held. A journaled
  // card's files change all together or not at all, even when the run is killed part-way (and
  // its updates may be given back on the way); here they are replaced one after another, up to
  // the first that fails.
  virtual CardSaveResult SaveCard(std::span<const FileContent> files) {
    for (const FileContent& file : files) {
      if (const int error = ReplaceFile(file.Name, file.Content)) return {error, file.Name};
    }
    return {};
  }
  // The end of a card cannot be saved: the update of `name` could not be taken (`error`). A
  // journaled card is kept, to be saved at the next start; here it is lost.
  virtual CardSaveResult CardNotSaved(std::string_view name, int error) { return {error, name}; }
};

}  // namespace kestora
