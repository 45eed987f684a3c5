// The four files of one run and the console, opened by OPENER and handed to
// the routines that read or write text. Physics code never sees this.
#pragma once

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

// The buffer of an output file: text is gathered in memory and handed to the
// system in large pieces. The first write or close that fails is kept with
// the system's error number; everything after it is refused, so the stream
// goes bad and stays bad.
class OutputBuffer final : public std::streambuf {
 public:
  static constexpr std::size_t BUFFER_BYTES = 1 << 16;

  OutputBuffer() = default;
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Creates the file, or rewrites it from the start; false (errno set) when
  // it cannot be opened.
  bool open(const char* name);
  bool is_open() const { return file_ != nullptr; }
  // Writes what is buffered and closes; false when this or an earlier write
  // failed. Closing a file that is not open does nothing.
  bool close();
  // 0 while every write and close succeeded, else the first error number.
  int error() const { return error_; }
  // The first failure was that of the close, not of a write.
  bool failed_at_close() const { return failed_close_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();
  bool put(const char* s, std::size_t n);
  void fail(int e, bool at_close);

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  int error_ = 0;
  bool failed_close_ = false;
};

// A model output file: an output stream whose every write reaches the file
// or is remembered as a failure naming the file and the system's reason.
class OutputFile final : public std::ostream {
 public:
  OutputFile() : std::ostream(nullptr) { rdbuf(&buf_); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool open(const char* name);
  bool is_open() const { return buf_.is_open(); }
  // Writes the rest and closes; false when a write or the close failed.
  bool close();
  bool failed() const { return buf_.error() != 0; }
  // One line for standard error, e.g. "ODOC: cannot be written: No space
  // left on device"; "" while nothing failed.
  std::string failure() const;

 private:
  OutputBuffer buf_;
  std::string name_;
};

struct RunFiles {
  std::ifstream infile;   // closed by READIN
  OutputFile ODOC;        // run report
  OutputFile OBPROF;      // bottom profiles
  OutputFile OSETUP;      // mean water level, depth and sigma
  std::ostream* console = &std::cout;  // messages of the model
  std::ostream* warnings = &std::cerr;  // the reader's warnings about the layout of infile and the run's
                                        // warnings where the relations leave their range

  // Throws WriteError naming the first of the three outputs a write to which
  // has failed.
  void check_outputs() const;
  // Closes the three outputs (all of them, whatever fails); throws
  // WriteError for the first that failed, in the order ODOC, OBPROF, OSETUP.
  void close_outputs();
};
