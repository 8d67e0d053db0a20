// Status and Result: how failures travel below the shell.
//
// A Status is either ok, a file error (the operating system's code, or 100 for a
// short read and 101 for a short write, plus the place where it happened), or a
// refusal (a named outcome with a message the user can act on, such as a block that
// would not fit). Only the shell and the tools turn a failure into a report and an
// exit status; library code returns it.
#pragma once

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace io {

// The file layer's own codes for incomplete transfers, and for an existing file that is
// not a regular file (a FIFO, a device) and so is not opened for the program's reads.
inline constexpr int kShortRead = 100;
inline constexpr int kShortWrite = 101;
inline constexpr int kNotRegularFile = 102;
// Exit status after a memory request that cannot be met.
inline constexpr int kOutOfMemory = 203;
// What the program and the tool say then: "Out of memory (error 203)".
inline std::string outOfMemoryText() {
  return "Out of memory (error " + std::to_string(kOutOfMemory) + ")";
}

// A choice of the request that a refusal points to: one that would have avoided it, or
// one to make otherwise. The refusal's message says the fact alone; whoever offers the
// choice words it as its own controls name it (fontblock-tool as its options), so that
// no library message names one.
enum class Remedy : uint8_t {
  kNone,
  kFit,          // change what does not fit and report it
  kIndexCodes,   // give glyph N of a PSF file code N
  kOneWidth,     // crop or pad every glyph to one width
  kCropTop,      // cut a number of rows from the top that the font has
  kFace,         // choose one face by its number
  kFaceOrSize,   // choose one face by its number or its height
  kSheetExport,  // read a sheet that the export of sheets wrote
};

class [[nodiscard]] Status {
 public:
  enum class Kind { kOk, kFileError, kRefused };

  Status() = default;
  static Status fileError(int code, std::string place) {
    return Status(Kind::kFileError, code, std::move(place));
  }
  static Status refused(std::string message) {
    return Status(Kind::kRefused, 0, std::move(message));
  }

  bool ok() const { return kind_ == Kind::kOk; }
  bool isFileError() const { return kind_ == Kind::kFileError; }
  bool isRefused() const { return kind_ == Kind::kRefused; }
  Kind kind() const { return kind_; }
  // The file error's code; 0 for other kinds.
  int code() const { return code_; }
  // For a file error: where it happened; for a refusal: the message.
  const std::string& text() const { return text_; }

  // Returns this refusal pointing to `remedy`, with `words` for what it would do
  // ("widens it") or the value it concerns, if any.
  Status withRemedy(Remedy remedy, std::string words = "") const {
    assert(isRefused());
    Status s = *this;
    s.remedy_ = remedy;
    s.remedyWords_ = std::move(words);
    return s;
  }
  // The choice a refusal points to (kNone for none), and its words.
  Remedy remedy() const { return remedy_; }
  const std::string& remedyWords() const { return remedyWords_; }

  // Returns this status with its place prefixed by `where` ("loadFonts: read runs").
  Status at(const std::string& where) const {
    if (ok() || where.empty()) return *this;
    Status s = *this;
    s.text_ = text_.empty() ? where : where + ": " + text_;
    return s;
  }

  // One line for the user: "File error 2 at loadDump: open FONTS.ppm", or the refusal.
  std::string report() const {
    switch (kind_) {
      case Kind::kOk:
        return "ok";
      case Kind::kFileError:
        return "File error " + std::to_string(code_) + " at " + text_;
      case Kind::kRefused:
        return text_;
    }
    return text_;
  }

 private:
  Status(Kind kind, int code, std::string text)
      : kind_(kind), code_(code), text_(std::move(text)) {}
  Kind kind_ = Kind::kOk;
  int code_ = 0;
  std::string text_;
  Remedy remedy_ = Remedy::kNone;
  std::string remedyWords_;
};

// A value or the Status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}        // NOLINT(google-explicit-constructor)
  Result(Status status) : v_(std::move(status)) {  // NOLINT(google-explicit-constructor)
    assert(!std::get<Status>(v_).ok());
  }
  bool ok() const { return std::holds_alternative<T>(v_); }
  const Status& status() const {
    static const Status kOk;
    return ok() ? kOk : std::get<Status>(v_);
  }
  T& value() { return std::get<T>(v_); }
  const T& value() const { return std::get<T>(v_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }

 private:
  std::variant<T, Status> v_;
};

// A file error's code in words, for a user: the file layer's own words for its codes,
// the operating system's (strerror) for every other. "No such file or directory".
// The host C library's errno value for Linux's error number `code`: file errors carry
// Linux's numbers on every build, so that a report reads the same in the page as on the
// desktop; Emscripten's C library numbers them differently (its ENOENT is 44).
inline int hostErrno(int code) {
#ifdef __EMSCRIPTEN__
  switch (code) {
    case 1:
      return EPERM;
    case 2:
      return ENOENT;
    case 5:
      return EIO;
    case 9:
      return EBADF;
    case 12:
      return ENOMEM;
    case 13:
      return EACCES;
    case 17:
      return EEXIST;
    case 20:
      return ENOTDIR;
    case 21:
      return EISDIR;
    case 22:
      return EINVAL;
    case 27:
      return EFBIG;
    case 28:
      return ENOSPC;
    case 36:
      return ENAMETOOLONG;
    default:
      return code;
  }
#else
  return code;
#endif
}

inline std::string errorWords(int code) {
  switch (code) {
    case kShortRead:
      return "Short read: the file ends before the bytes asked for";
    case kShortWrite:
      return "Short write: not all bytes were stored (is the disk full?)";
    case kNotRegularFile:
      return "Not a regular file";
    default:
      return std::strerror(hostErrno(code));
  }
}

// report() with a file error's code in words, for the companion tool's lines: "File error
// 21 (Is a directory) at loadDump: open FONTS.ppm". A refusal is its message, as in
// report(). The editor shows the words apart from the report (a notice's second line), so
// it keeps report().
inline std::string reportWithWords(const Status& status) {
  if (!status.isFileError()) return status.report();
  return "File error " + std::to_string(status.code()) + " (" + errorWords(status.code()) +
         ") at " + status.text();
}

// The Status of either: lets code written for both take a Status or a Result<T>.
inline const Status& statusOf(const Status& status) { return status; }
template <class T>
const Status& statusOf(const Result<T>& result) {
  return result.status();
}

}  // namespace io

// Returns early from the enclosing function when `expr` yields a failed Status,
// with `where` prefixed to its place.
#define FB_RETURN_IF_ERROR(expr, where)                \
  do {                                                 \
    io::Status fb_status_ = (expr);                    \
    if (!fb_status_.ok()) return fb_status_.at(where); \
  } while (0)

// Evaluates `expr`, a Result<T>: on failure returns its Status from the enclosing
// function, with `where` prefixed to its place; otherwise moves the value into `lhs`,
// which may declare a variable: FB_ASSIGN_OR_RETURN(const int64_t size, file.size(), "size").
#define FB_ASSIGN_OR_RETURN(lhs, expr, where) \
  FB_ASSIGN_OR_RETURN_IMPL_(FB_STATUS_CONCAT_(fb_result_, __LINE__), lhs, expr, where)
// NOLINTBEGIN(bugprone-macro-parentheses): `result` names a variable and `lhs` may
// declare one; neither can stand in parentheses.
#define FB_ASSIGN_OR_RETURN_IMPL_(result, lhs, expr, where) \
  auto result = (expr);                                     \
  if (!result.ok()) return result.status().at(where);       \
  lhs = std::move(*result)
// NOLINTEND(bugprone-macro-parentheses)
#define FB_STATUS_CONCAT_(a, b) FB_STATUS_CONCAT_INNER_(a, b)
#define FB_STATUS_CONCAT_INNER_(a, b) a##b
