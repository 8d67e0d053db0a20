// The studio's document: a target or dump file opened from its bytes, the store as it
// was opened and as it is now, the edits made on it as undo steps, and what the studio
// page asks of it (the room left, what would stop a rebuild, the changes, the rebuilt
// file and the dump). Every edit is done by the libraries the tool uses (edit/,
// fontstore/'s transforms, convert/'s import), so that a change made here is the one
// `fontblock-tool glyph` or `import` makes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/font_import.h"
#include "fontstore/font_store.h"
#include "inspect/store_diff.h"
#include "io/status.h"
#include "storefile/open_store.h"
#include "studio/byte_files.h"
#include "studio/history.h"

namespace studio {

// The edits of the selected glyphs that take no argument.
enum class Edit : uint8_t {
  kWider,  // one column more, as the glyph editor's width key: at most 15
  kNarrower,
  kFlipH,
  kFlipV,
  kInvert,
  kBold,
  kShiftLeft,  // one pixel
  kShiftRight,
  kShiftUp,
  kShiftDown,
  kClear,
};

// Glyphs of one font, by code, in the order the user chose them.
struct Selection {
  int font = 0;
  std::vector<uint16_t> codes;
};

// Copied glyphs, owned by the page: it outlives a document, so that glyphs copied from
// one file are pasted onto another.
struct Clipboard {
  std::vector<fontstore::Glyph> glyphs;
};

// What an import would do: the lines of what fitting changed and what the code map and
// the choice of codes left out.
struct ImportPreview {
  std::vector<std::string> changes;
  convert::ImportSelection selection;
};

// A rebuild of the current store against the block's room.
struct RebuildCheck {
  std::optional<int64_t> budgetBytes;   // none for a dump: no block around it
  std::optional<int64_t> encodedBytes;  // none when a glyph stops the encode
  // One line for each thing that would stop a rebuild, in the rebuild's words; none
  // when it would succeed.
  std::vector<std::string> blockers;
  // For each font too long for the room, how many of its first glyphs would fit.
  std::array<std::optional<size_t>, fontstore::kFontCount> glyphsThatFit{};
  // Bytes left in the block's room (negative: over it), when both are known.
  std::optional<int64_t> roomLeft() const {
    if (!budgetBytes || !encodedBytes) return std::nullopt;
    return *budgetBytes - *encodedBytes;
  }
};

class Document {
 public:
  // Opens `bytes` as the file `name` (a target, or a dump when no block is found), as
  // storefile::openStore opens a file, with its refusals.
  static io::Result<Document> open(const std::string& name, Bytes bytes, HistoryLimits limits = {});

  const std::string& fileName() const { return name_; }
  const Bytes& fileBytes() const { return *fileBytes_; }
  bool isDump() const { return opened_.isDump; }
  const storefile::LoadedStore& opened() const { return opened_; }
  const storefile::LoadedStore& current() const { return current_; }

  // A stroke of the pointer on glyph `code` of `font`, press to release: its pixels
  // change at once and the stroke is one undo step when it ends ("Stroke on 0x0041"),
  // none when it changed nothing. beginStroke refuses a font out of 0..3 and a code the
  // font lacks; paint ignores a pixel outside the glyph's width and height and returns
  // whether the pixel changed; endStroke ends a stroke (and does nothing without one).
  io::Status beginStroke(int font, uint16_t code);
  bool paint(int x, int y, bool on);
  void endStroke();
  bool inStroke() const { return stroke_.has_value(); }

  // Each of these is one undo step named for what it did ("Flip horizontally 3 glyphs"),
  // or none when it changed nothing; a refusal leaves the store and history as they were.
  // Each refuses a font out of 0..3, an empty selection and a code the font lacks.
  io::Status apply(Edit edit, const Selection& selection);
  // edit::addGlyph's blank glyph, with its refusals.
  io::Status addGlyph(int font, uint16_t code, int width, int height);
  // edit::removeGlyph for each selected glyph; refuses removing every glyph of the font.
  io::Status removeGlyphs(const Selection& selection);
  // The selected glyphs to `clipboard`, in the selection's order.
  io::Status copy(const Selection& selection, Clipboard& clipboard) const;
  // Gives each selected glyph the pixels, width and height code of a copied one, keeping
  // its code (as edit::copyGlyphs, refusing a copied glyph taller than the font): one
  // copied glyph onto every selected one, or the k-th onto the k-th when as many glyphs
  // are selected as copied. Refuses an empty clipboard and other counts.
  io::Status paste(const Clipboard& clipboard, const Selection& selection);
  // Gives each selected glyph back its state in the opened store (edit::restoreGlyph):
  // restored, put back or removed.
  io::Status revert(const Selection& selection);
  // The font file `bytes` (named `fileName` in messages) imported onto `font` with the
  // tool's choices (convert::importFont), one step ("Import fixed.bdf onto font 1").
  io::Result<ImportPreview> import(std::string bytes, const std::string& fileName,
                                   const convert::ImportRequest& request, int font);
  // What import would report, the store left as it is.
  io::Result<ImportPreview> previewImport(std::string bytes, const std::string& fileName,
                                          const convert::ImportRequest& request, int font) const;

  // Moves along the history; false when there is nothing to undo or redo. A stroke in
  // progress is ended first.
  bool undo();
  bool redo();
  const History& history() const { return history_; }

  // The current store against its block's room; fails only on a file error.
  io::Result<RebuildCheck> rebuildCheck() const;
  // The changes from the opened store to the current one.
  inspect::StoreDiff changes() const;
  // The bytes `fontblock-tool rebuild` writes for the current store: the target rebuilt
  // by codec::writeRebuiltFile into `outName` (the caller's name for it, named in its
  // messages), with its refusals. Refuses a dump, which has no target.
  io::Result<Bytes> rebuiltFile(const std::string& outName) const;
  // The dump file of the current store.
  Bytes dumpBytes() const;

  // Whether a saved document holds the opened file's bytes, or only their length and
  // checksum, the bytes being kept apart once (a large target is not saved again with
  // every change).
  enum class FileBytes : uint8_t { kHere, kApart };
  // The document as one byte string for the browser's storage: the file's name and
  // bytes (or, kept apart, their length and checksum), the history and its position,
  // and `clipboard`.
  Bytes serialize(const Clipboard& clipboard, FileBytes file = FileBytes::kHere) const;
  // The document `bytes` serialised, and its clipboard into `clipboard`; the file's
  // bytes are `apartFile` when they were kept apart. Refuses, in one line and with
  // `clipboard` unchanged, bytes that are not a whole, undamaged one, and a file kept
  // apart that is missing or not the one saved.
  static io::Result<Document> restore(std::span<const uint8_t> bytes, Clipboard& clipboard,
                                      HistoryLimits limits = {}, const Bytes* apartFile = nullptr);

 private:
  struct Stroke {
    uint8_t font;
    uint16_t code;
    fontstore::Font before;
  };
  Document() = default;
  // Runs `change` on a copy of font `font`; when it succeeds and changed the font, makes
  // the copy current and records the step `name`.
  template <class Change>
  io::Status change(int font, const std::string& name, Change&& change);
  void recordIfChanged(uint8_t font, const fontstore::Font& before, const std::string& name);
  io::Result<fontstore::Font*> checkedFont(int font);

  std::string name_;
  std::shared_ptr<Bytes> fileBytes_;
  storefile::LoadedStore opened_;
  storefile::LoadedStore current_;
  History history_;
  std::optional<Stroke> stroke_;
};

// The step name's words for `edit`: "Flip horizontally".
std::string editName(Edit edit);

}  // namespace studio
