// The edit box's text model: the buffer, the caret and selection, the lines
// the text wraps into at the box's width, and the edits a user makes, refused
// where the box has no room for them. No window and no drawing: the Edit
// window procedure is a thin layer over it, and tests drive it directly.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace standin::user32 {

// The width in pixels of a run of ANSI text.
using MeasureText = std::function<int(std::string_view)>;

// One visual line: text[start, end) is drawn; the next line starts at `next`
// (after the CR LF of a hard break, or at `end` where the line wraps).
struct TextLine {
  size_t start = 0;
  size_t end = 0;
  size_t next = 0;
  bool hardBreak = false;
};

struct WrapOptions {
  int width = 0;                // pixels; 0 or less: no wrapping
  bool lineFeedBreaks = false;  // a lone LF (or CR) breaks too, as static text does
  bool breakLongWords = true;   // a word wider than the line is cut at the edge
};

// Breaks `text` into visual lines: at each CR LF and, when wrapping, after
// the last blank that still fits (blanks hang at the line's end), or inside a
// word that does not fit a line of its own. At least one line, even when empty.
std::vector<TextLine> WrapText(std::string_view text, const WrapOptions& options,
                               const MeasureText& measure);

// WM_GETTEXT's copy: at most capacity - 1 characters and a terminating zero
// into `buffer`; the number of characters copied. Nothing for a capacity of 0.
size_t CopyTextOut(std::string_view text, char* buffer, size_t capacity);

// Upper-casing in the ANSI code page (Windows-1252), as ES_UPPERCASE does:
// the platform's CharUpperA.
char ToUpperAnsi(char c);

class EditModel {
 public:
  struct Style {
    bool multiline = false;
    bool uppercase = false;
    bool autoHScroll = false;
    bool autoVScroll = false;
  };
  enum class Result {
    kUnchanged,
    kChanged,
    kRefused,  // no room: a line beyond the visible ones, or the text limit
  };

  // The platform's default limit on what the user may type into a box.
  static constexpr size_t kDefaultLimit = 30000;

  EditModel(Style style, MeasureText measure);

  // The formatting area: its width in pixels and how many lines it shows.
  void SetFormat(int width, int visibleLines);
  // Wraps the text anew, after the measure changed (another font).
  void Rewrap();
  int width() const { return width_; }
  int visibleLines() const { return visibleLines_; }

  const std::string& text() const { return text_; }
  // WM_SETTEXT: stored as given (letters upper-cased for ES_UPPERCASE), with
  // no regard to the box's room; the caret goes to the start.
  void SetText(std::string_view text);

  size_t limit() const { return limit_; }
  void SetLimit(size_t limit) { limit_ = limit; }

  // The selection, ordered, and the caret, which is its moving end.
  size_t selectionStart() const;
  size_t selectionEnd() const;
  size_t caret() const { return caret_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::string SelectedText() const;
  // EM_SETSEL: `start` is the fixed end and `end` the caret, each clamped to
  // the text; a start of -1 drops the selection and keeps the caret.
  void SetSelection(long start, long end);

  // What the user does. Typed and pasted letters are upper-cased for
  // ES_UPPERCASE; '\r' types a line break (CR LF) and '\t' a tab in a
  // multi-line box; other control characters are no text.
  Result TypeChar(char c);
  Result Paste(std::string_view text);             // line breaks of any kind become CR LF
  Result ReplaceSelection(std::string_view text);  // EM_REPLACESEL: no line check
  Result Backspace();
  Result Delete();

  // Caret movement: by character (a CR LF pair is one step), by visual line
  // keeping the caret's x, and to the ends of the visual line. `extend` keeps
  // the selection's fixed end where it is.
  void MoveLeft(bool extend);
  void MoveRight(bool extend);
  void MoveUp(bool extend);
  void MoveDown(bool extend);
  void MoveHome(bool extend);
  void MoveEnd(bool extend);
  // The caret to the position nearest to x (pixels from the line's start) on
  // visual line `line` (clamped to the lines there are).
  void MoveToPoint(long line, int x, bool extend);

  const std::vector<TextLine>& lines() const { return lines_; }
  size_t CaretLine() const;
  // x of position `pos` on visual line `line`, in pixels from the line's start.
  int XOf(size_t line, size_t pos) const;
  size_t firstVisibleLine() const { return firstVisible_; }
  int scrollX() const { return scrollX_; }

 private:
  Result Replace(std::string_view insert, bool checkRoom);
  std::string Converted(std::string_view text) const;
  std::vector<TextLine> Layout(const std::string& text) const;
  bool Fits(const std::string& candidate, const std::vector<TextLine>& lines) const;
  size_t LineOf(size_t pos, bool atLineEnd) const;
  size_t PositionNear(size_t line, int x, bool* atLineEnd) const;
  void Relayout();
  void Place(size_t pos, bool extend, bool atLineEnd = false);
  void KeepCaretVisible();

  Style style_;
  MeasureText measure_;
  int width_ = 0;
  int visibleLines_ = 1;
  std::string text_;
  std::vector<TextLine> lines_;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  // A caret where a wrapped line meets the next shows at the end of the
  // first line (after End), not at the start of the second.
  bool caretAtLineEnd_ = false;
  size_t limit_ = kDefaultLimit;
  size_t firstVisible_ = 0;
  int scrollX_ = 0;
};

}  // namespace standin::user32
