// The operating-system services the batch runner needs: renaming a file over
// an existing one, and running the model program as a child process in the
// same working folder and console.
#pragma once

#include <string>
#include <string_view>

class Platform {
 public:
  virtual ~Platform() = default;
  // Renames `from` to `to`. If the plain rename fails because `to` exists,
  // `to` is deleted and the rename is tried once more. Returns 0 or the error
  // number of the failed rename.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Starts `command` as a child that inherits the standard streams and the
  // working folder, and waits without time limit until it has ended. Returns
  // its exit status (127 when it could not be started).
  virtual int Run(const std::string& command) = 0;
};

// POSIX: rename(2) already replaces an existing file. Run starts the program
// directly (no shell): "VORLAX_Runup.exe", the name a command interpreter
// would be given, is run as the program VORLAX_Runup, looked for first beside
// the running VORLAX_Batch and then on PATH.
class PosixPlatform final : public Platform {
 public:
  PosixPlatform();
  int Rename(const std::string& from, const std::string& to) override;
  int Run(const std::string& command) override;

 private:
  std::string own_dir_;  // folder of the running executable, empty if unknown
};

// The POSIX program name for a command: trailing blanks and an ".exe" suffix
// removed ("VORLAX_Runup.exe  " -> "VORLAX_Runup").
std::string program_name(std::string_view command);
