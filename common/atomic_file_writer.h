// AtomicFileWriter: the one way the toolkit writes a file (stores, figures),
// so that a failed or stopped write leaves an older file at the path as it
// was and no partial one, and no file name ever reaches a shell.
//
// The bytes go into a temporary file beside the target (the same file
// system, so the rename is atomic), which is renamed over the target only
// when every byte is out and the file is flushed and closed. The temporary
// has a short name of its own (".eegscan-" and six random characters,
// whatever the target's length), is created exclusively, and is removed on
// every way out but a kill. A symbolic link is followed: the file replaces
// the one the link points to, and the link stays. Only a regular file is
// replaced, and only one with a write permission bit that the process may
// write; its mode (and, where the process may give it, its owner) carries
// over. Every write and the close are checked.
//
// `what` names the file in messages ("store", "figure"): "cannot write the
// store '<path>': <reason>".
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace eegscan {

class AtomicFileWriter {
 public:
  // Creates the temporary file; throws EegscanError(file) naming the path
  // when the target cannot be written (an empty path, a NUL character in
  // it, a missing folder, no permission, a folder, a device, a FIFO or a
  // socket there, a write-protected file).
  AtomicFileWriter(const std::string& path, const std::string& what);
  ~AtomicFileWriter();  // removes the temporary file unless commit() succeeded
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Appends bytes; throws EegscanError(file) on a failed write (a full disk).
  void write(const unsigned char* bytes, std::size_t count);
  // Flushes, closes and renames over the target; throws EegscanError(file)
  // on failure, and the temporary goes with the writer.
  void commit();

 private:
  [[noreturn]] void fail(const std::string& verb, const std::string& reason) const;

  std::string path_;    // as the caller named it, for messages
  std::string what_;
  std::string target_;  // the file replaced: path_ with links followed
  std::string temporaryPath_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Writes `count` bytes to `path` through an AtomicFileWriter, in one go.
void write_file_atomically(const std::string& path, const unsigned char* bytes,
                           std::size_t count, const std::string& what);

}  // namespace eegscan
