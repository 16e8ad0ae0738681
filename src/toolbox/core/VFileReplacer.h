// Replacing a file safely: the new content is written to a file beside the target and
// renamed over it only when all of it reached the disk, so a failure at any point leaves
// the existing file as it was.
#pragma once

#include <string>

#include "toolbox/core/VFile.h"

namespace nubo {

class VFileReplacer {
 public:
  explicit VFileReplacer(const VFilePath& target) : fTarget(target) {}
  VFileReplacer(const VFileReplacer&) = delete;
  VFileReplacer& operator=(const VFileReplacer&) = delete;
  // Discards the new content unless it was committed.
  ~VFileReplacer() { Discard(); }

  // Creates the file beside the target. A target that is a symbolic link is replaced at
  // the link's destination; an existing target's permissions carry over.
  VError Open();
  bool IsOpen() const { return fDescriptor >= 0; }
  VError WriteAt(VSize pos, const void* data, VSize count);
  // Flushes the new content to the disk and renames it over the target.
  VError Commit();
  // Removes the new content; the target stays as it was.
  void Discard();

  // For tests: the nth file-system call from now on (open, write, sync, close, rename)
  // fails, counting from 1; 0 stops failing calls.
  static void FailNthCallForTesting(int n);

 private:
  std::string fTargetNative;
  std::string fTempNative;
  VFilePath fTarget;
  int fDescriptor = -1;
};

}  // namespace nubo
