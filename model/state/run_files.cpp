#include "model/state/run_files.h"

#include <cerrno>
#include <cstring>

#include "model/state/stop.h"

OutputBuffer::~OutputBuffer() { close(); }

bool OutputBuffer::open(const char* name) {
  close();
  error_ = 0;
  failed_close_ = false;
  file_ = std::fopen(name, "w");
  if (file_ == nullptr) return false;
  // the buffer here is the only one: each piece goes to the system at once,
  // so that a failure is seen with its own error number
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (!buffer_) buffer_ = std::make_unique<char[]>(BUFFER_BYTES);
  setp(buffer_.get(), buffer_.get() + BUFFER_BYTES);
  return true;
}

void OutputBuffer::fail(int e, bool at_close) {
  if (error_ == 0) {
    error_ = e != 0 ? e : EIO;
    failed_close_ = at_close;
  }
  setp(nullptr, nullptr);  // what is still buffered is lost with the file
}

bool OutputBuffer::put(const char* s, std::size_t n) {
  if (error_ != 0 || file_ == nullptr) return false;
  if (n == 0) return true;
  errno = 0;
  if (std::fwrite(s, 1, n, file_) != n) {
    fail(errno, false);
    return false;
  }
  return true;
}

bool OutputBuffer::drain() {
  if (error_ != 0 || file_ == nullptr) return false;
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.get(), buffer_.get() + BUFFER_BYTES);
  return put(buffer_.get(), n);
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize OutputBuffer::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0 || file_ == nullptr || n <= 0) return 0;
  const auto count = static_cast<std::size_t>(n);
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  if (count <= room) {
    std::memcpy(pptr(), s, count);
    pbump(static_cast<int>(count));
    return n;
  }
  // a piece larger than the room left: the buffered text first, then the
  // piece itself when it would fill the buffer anyway
  if (!drain()) return 0;
  if (count >= BUFFER_BYTES) return put(s, count) ? n : 0;
  std::memcpy(pptr(), s, count);
  pbump(static_cast<int>(count));
  return n;
}

int OutputBuffer::sync() { return file_ == nullptr || drain() ? 0 : -1; }

bool OutputBuffer::close() {
  if (file_ == nullptr) return error_ == 0;
  drain();
  errno = 0;
  const int rc = std::fclose(file_);
  file_ = nullptr;
  if (rc != 0) fail(errno, true);
  setp(nullptr, nullptr);
  return error_ == 0;
}

bool OutputFile::open(const char* name) {
  name_ = name;
  clear();
  return buf_.open(name);
}

bool OutputFile::close() {
  const bool ok = buf_.close();
  if (!ok) setstate(std::ios::badbit);
  return ok;
}

std::string OutputFile::failure() const {
  if (!failed()) return "";
  return name_ + ": cannot be " + (buf_.failed_at_close() ? "closed" : "written") +
         ": " + std::strerror(buf_.error());
}

void RunFiles::check_outputs() const {
  for (const OutputFile* f : {&ODOC, &OBPROF, &OSETUP})
    if (f->failed()) throw WriteError{f->failure()};
}

void RunFiles::close_outputs() {
  for (OutputFile* f : {&ODOC, &OBPROF, &OSETUP}) f->close();
  check_outputs();
}
