/*
 * Keeps an edit box's text, visual lines, caret, selection and scroll position in step with one
 * another. Typing, pasting and deleting go through Replace, which builds the new text and its
 * lines aside and stores both only once they are accepted; SetText bypasses those checks. Caret
 * movements end in Place, and both paths finish in KeepCaretVisible. Positions are byte offsets
 * into the text, and looking one up relies on lines_ describing the current text_ and holding at
 * least one line, so a layout has to come before any caret or scroll work.
 */
#include "user32/control_edit_model.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "user32/codepage_1252.h"

namespace standin::user32 {
namespace {

// False on the last character or past it, so callers may probe near the end of the text without a
// bounds check of their own.
bool IsCrLf(std::string_view text, size_t pos) {
  return pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n';
}

// Lines of one paragraph, text[start, end) without its break, appended to
// `lines`; each wraps softly, the caller marks the last one's break.
void WrapParagraph(std::string_view text, size_t start, size_t end, const WrapOptions& options,
                   const MeasureText& measure, std::vector<TextLine>* lines) {
  auto fits = [&](size_t from, size_t to) {
    return measure(text.substr(from, to - from)) <= options.width;
  };
  size_t s = start;
  // An empty paragraph still gets a line, which gives the caret a place to stand and WrapText a
  // last line to mark.
  if (options.width <= 0 || s == end || fits(s, end)) {
    lines->push_back(TextLine{s, end, end, false});
    return;
  }
  while (s < end) {
    // The longest run from s that fits: text[s, lo) fits, text[s, hi) not.
    size_t lo = s;
    // The search rests on a longer run never being narrower. With 10-pixel characters, a width of
    // 35 and 8 characters left, hi goes 8, 4 and lo then goes 2, 3, so three characters fit.
    size_t hi = end;
    if (fits(s, end)) {
      lo = end;
    } else {
      while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        (fits(s, mid) ? lo : hi) = mid;
      }
    }
    if (lo == end) {
      lines->push_back(TextLine{s, end, end, false});
      return;
    }
    size_t lineEnd = lo;
    // lo is short of end here, so the read is in range. With room for 3 characters, "abc  de"
    // breaks at 5 and the next line starts at "de", not at a blank.
    if (text[lo] == ' ') {
      // Blanks past the edge hang at the end of the line.
      while (lineEnd < end && text[lineEnd] == ' ') ++lineEnd;
    } else {
      // The blank stays with this line: with room for 5 characters, "ab cdef" has its blank at 2,
      // so the line ends at 3 and "cdef" moves down whole.
      size_t blank = text.substr(s, lo - s).rfind(' ');
      if (blank != std::string_view::npos) {
        lineEnd = s + blank + 1;
      } else if (options.breakLongWords) {
        // When not even one character fits, lo equals s; taking one anyway keeps the loop
        // advancing.
        lineEnd = std::max(lo, s + 1);
      } else {
        while (lineEnd < end && text[lineEnd] != ' ') ++lineEnd;
        while (lineEnd < end && text[lineEnd] == ' ') ++lineEnd;
      }
    }
    // Hanging blanks can run to the paragraph's end; closing here avoids an empty extra line after
    // them.
    if (lineEnd >= end) {
      lines->push_back(TextLine{s, end, end, false});
      return;
    }
    lines->push_back(TextLine{s, lineEnd, lineEnd, false});
    s = lineEnd;
  }
}

}  // namespace

std::vector<TextLine> WrapText(std::string_view text, const WrapOptions& options,
                               const MeasureText& measure) {
  std::vector<TextLine> lines;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    size_t breakLength = 0;
    for (; end < text.size(); ++end) {
      // The pair is tested before the lone characters, so CR LF counts as one break even with
      // lineFeedBreaks set.
      if (IsCrLf(text, end)) {
        breakLength = 2;
        break;
      }
      if (options.lineFeedBreaks && (text[end] == '\n' || text[end] == '\r')) {
        breakLength = 1;
        break;
      }
    }
    WrapParagraph(text, start, end, options, measure, &lines);
    // Only the paragraph's last line carries the break. Text ending in a break goes round once
    // more with an empty paragraph: "a\r\n" gives the lines [0, 1) and [3, 3).
    lines.back().hardBreak = breakLength > 0;
    lines.back().next = end + breakLength;
    if (breakLength == 0) return lines;
    start = end + breakLength;
  }
}

size_t CopyTextOut(std::string_view text, char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  // One byte is held back for the zero, which copy does not write: "hello" into a capacity of 4
  // leaves "hel" and returns 3.
  size_t count = std::min(text.size(), capacity - 1);
  text.copy(buffer, count);
  buffer[count] = '\0';
  return count;
}

char ToUpperAnsi(char c) { return text::cp1252::Upper(c); }

EditModel::EditModel(Style style, MeasureText measure)
    : style_(style), measure_(std::move(measure)) {
  Relayout();
}

void EditModel::SetFormat(int width, int visibleLines) {
  // At least one line must show, since KeepCaretVisible would otherwise scroll to the line after
  // the caret's.
  visibleLines = std::max(1, visibleLines);
  if (width == width_ && visibleLines == visibleLines_) return;
  width_ = width;
  visibleLines_ = visibleLines;
  Relayout();
  KeepCaretVisible();
}

void EditModel::Rewrap() {
  Relayout();
  KeepCaretVisible();
}

void EditModel::SetText(std::string_view text) {
  text_ = Converted(text);
  anchor_ = caret_ = 0;
  caretAtLineEnd_ = false;
  firstVisible_ = 0;
  scrollX_ = 0;
  Relayout();
}

size_t EditModel::selectionStart() const { return std::min(anchor_, caret_); }
size_t EditModel::selectionEnd() const { return std::max(anchor_, caret_); }

std::string EditModel::SelectedText() const {
  return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

void EditModel::SetSelection(long start, long end) {
  // Any other negative value counts as a huge one: the end of the text.
  auto clamp = [this](long pos) {
    return pos < 0 ? text_.size() : std::min(static_cast<size_t>(pos), text_.size());
  };
  if (start == -1) {
    anchor_ = caret_;
  } else {
    // The order is kept as given: (4, 1) selects [1, 4) with the caret at 1, and (0, -1) selects
    // everything.
    anchor_ = clamp(start);
    caret_ = clamp(end);
  }
  caretAtLineEnd_ = false;
  KeepCaretVisible();
}

EditModel::Result EditModel::TypeChar(char c) {
  if (c == '\r') return style_.multiline ? Replace("\r\n", true) : Result::kUnchanged;
  if (c == '\t') return style_.multiline ? Replace("\t", true) : Result::kUnchanged;
  // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
  // without this conversion.
  auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) return Result::kUnchanged;
  return Replace(Converted(std::string_view(&c, 1)), true);
}

EditModel::Result EditModel::Paste(std::string_view text) {
  std::string insert;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0') break;
    if (c == '\r' || c == '\n') {
      if (!style_.multiline) break;  // a single line takes the first one only
      if (IsCrLf(text, i)) ++i;
      insert += "\r\n";
    } else {
      insert += c;
    }
  }
  // Replace would take an empty insert as a deletion, so a paste that yields nothing must stop
  // here to leave the selection alone.
  if (insert.empty()) return Result::kUnchanged;
  return Replace(Converted(insert), true);
}

EditModel::Result EditModel::ReplaceSelection(std::string_view text) {
  return Replace(Converted(text), false);
}

EditModel::Result EditModel::Backspace() {
  if (!hasSelection()) {
    if (caret_ == 0) return Result::kUnchanged;
    bool pair = style_.multiline && caret_ >= 2 && IsCrLf(text_, caret_ - 2);
    // Moving the anchor selects the character or the CR LF pair before the caret, which Replace
    // then removes like any other selection.
    anchor_ = caret_ - (pair ? 2 : 1);
  }
  return Replace("", true);
}

EditModel::Result EditModel::Delete() {
  if (!hasSelection()) {
    if (caret_ >= text_.size()) return Result::kUnchanged;
    bool pair = style_.multiline && IsCrLf(text_, caret_);
    anchor_ = caret_ + (pair ? 2 : 1);
  }
  return Replace("", true);
}

void EditModel::MoveLeft(bool extend) {
  size_t pos = caret_;
  if (pos > 0) pos -= (style_.multiline && pos >= 2 && IsCrLf(text_, pos - 2)) ? 2 : 1;
  Place(pos, extend);
}

void EditModel::MoveRight(bool extend) {
  size_t pos = caret_;
  if (pos < text_.size()) pos += (style_.multiline && IsCrLf(text_, pos)) ? 2 : 1;
  Place(pos, extend);
}

void EditModel::MoveUp(bool extend) {
  size_t line = CaretLine();
  // On the first line the caret stays put, yet going through Place still drops the selection when
  // not extending.
  if (line == 0) return Place(caret_, extend, caretAtLineEnd_);
  MoveToPoint(static_cast<long>(line) - 1, XOf(line, caret_), extend);
}

void EditModel::MoveDown(bool extend) {
  size_t line = CaretLine();
  if (line + 1 >= lines_.size()) return Place(caret_, extend, caretAtLineEnd_);
  MoveToPoint(static_cast<long>(line) + 1, XOf(line, caret_), extend);
}

void EditModel::MoveHome(bool extend) { Place(lines_[CaretLine()].start, extend); }

void EditModel::MoveEnd(bool extend) {
  size_t line = CaretLine();
  const TextLine& l = lines_[line];
  // A wrapped line's end is also the next line's start, so the flag is needed to tell the two
  // apart; before a hard break the offset alone is enough.
  bool wraps = !l.hardBreak && line + 1 < lines_.size();
  Place(l.end, extend, wraps);
}

void EditModel::MoveToPoint(long line, int x, bool extend) {
  long last = static_cast<long>(lines_.size()) - 1;
  auto target = static_cast<size_t>(std::clamp(line, 0L, last));
  bool atLineEnd = false;
  size_t pos = PositionNear(target, x, &atLineEnd);
  Place(pos, extend, atLineEnd);
}

size_t EditModel::CaretLine() const { return LineOf(caret_, caretAtLineEnd_); }

int EditModel::XOf(size_t line, size_t pos) const {
  const TextLine& l = lines_[std::min(line, lines_.size() - 1)];
  // A position inside the line's break, such as between CR and LF, measures as the line's end.
  pos = std::clamp(pos, l.start, l.end);
  return measure_(std::string_view(text_).substr(l.start, pos - l.start));
}

EditModel::Result EditModel::Replace(std::string_view insert, bool checkRoom) {
  size_t start = selectionStart();
  size_t end = selectionEnd();
  if (insert.empty() && start == end) return Result::kUnchanged;

  std::string_view kept = insert;
  if (checkRoom) {
    // The text limit: what does not fit is left out.
    size_t others = text_.size() - (end - start);
    // The text may already exceed the limit, through SetText or a lowered limit, and the unsigned
    // subtraction would then wrap round.
    size_t room = limit_ > others ? limit_ - others : 0;
    if (kept.size() > room) {
      // A CR LF pair is never split by the limit: with room for 2, "a\r\nb" is cut to "a".
      if (room > 0 && IsCrLf(kept, room - 1)) --room;
      kept = kept.substr(0, room);
      // With a selection the edit goes on even if nothing of the insert is kept, and then just
      // deletes the selection.
      if (kept.empty() && start == end) return Result::kRefused;
    }
  }

  std::string candidate = text_.substr(0, start);
  candidate += kept;
  candidate.append(text_, end, std::string::npos);
  std::vector<TextLine> candidateLines = Layout(candidate);
  if (checkRoom && !Fits(candidate, candidateLines)) return Result::kRefused;

  text_ = std::move(candidate);
  lines_ = std::move(candidateLines);
  anchor_ = caret_ = start + kept.size();
  caretAtLineEnd_ = false;
  KeepCaretVisible();
  return Result::kChanged;
}

std::string EditModel::Converted(std::string_view text) const {
  std::string result(text);
  if (style_.uppercase) {
    for (char& c : result) c = ToUpperAnsi(c);
  }
  return result;
}

std::vector<TextLine> EditModel::Layout(const std::string& text) const {
  // A single line is never broken, even if its text contains CR LF.
  if (!style_.multiline) return {TextLine{0, text.size(), text.size(), false}};
  WrapOptions options;
  options.width = style_.autoHScroll ? 0 : width_;
  return WrapText(text, options, measure_);
}

// Whether the box has room for `candidate`. Without vertical scrolling a
// multi-line box takes no more lines than it shows, and without horizontal
// scrolling a single line no more than its width. A text set from outside
// may already overflow: then an edit that makes it no smaller is refused.
bool EditModel::Fits(const std::string& candidate, const std::vector<TextLine>& lines) const {
  if (style_.multiline) {
    if (style_.autoVScroll) return true;
    size_t shown = static_cast<size_t>(visibleLines_);
    // lines_ still holds the layout before the edit. With 3 lines shown and 5 present, an edit
    // leaving 4 passes and one leaving 5 does not.
    return lines.size() <= shown || lines.size() < lines_.size();
  }
  if (style_.autoHScroll) return true;
  int width = measure_(candidate);
  return width <= width_ || width < measure_(text_);
}

size_t EditModel::LineOf(size_t pos, bool atLineEnd) const {
  auto after = std::upper_bound(lines_.begin(), lines_.end(), pos,
                                [](size_t p, const TextLine& l) { return p < l.start; });
  size_t line = after == lines_.begin() ? 0 : static_cast<size_t>(after - lines_.begin()) - 1;
  // The flag can outlive a new layout, so it counts only if the previous line still wraps exactly
  // at pos.
  if (atLineEnd && line > 0 && pos == lines_[line].start && !lines_[line - 1].hardBreak &&
      lines_[line - 1].end == pos) {
    --line;
  }
  return line;
}

size_t EditModel::PositionNear(size_t line, int x, bool* atLineEnd) const {
  const TextLine& l = lines_[line];
  size_t best = l.start;
  int bestDistance = std::abs(x);
  for (size_t pos = l.start + 1; pos <= l.end; ++pos) {
    int distance = std::abs(XOf(line, pos) - x);
    // A tie goes to the earlier position: with 10-pixel characters, x = 15 picks position 1, not
    // 2.
    if (distance < bestDistance) {
      best = pos;
      bestDistance = distance;
    }
  }
  *atLineEnd = best == l.end && !l.hardBreak && line + 1 < lines_.size();
  return best;
}

void EditModel::Relayout() {
  lines_ = Layout(text_);
  anchor_ = std::min(anchor_, text_.size());
  caret_ = std::min(caret_, text_.size());
}

void EditModel::Place(size_t pos, bool extend, bool atLineEnd) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
  caretAtLineEnd_ = atLineEnd;
  KeepCaretVisible();
}

void EditModel::KeepCaretVisible() {
  size_t line = CaretLine();
  if (style_.multiline) {
    size_t shown = static_cast<size_t>(visibleLines_);
    // Pulls the view back when the text has become shorter, before the caret is considered: with
    // 10 lines and 4 shown, a first line of 8 becomes 6.
    if (firstVisible_ + shown > lines_.size()) {
      firstVisible_ = lines_.size() > shown ? lines_.size() - shown : 0;
    }
    if (line < firstVisible_) firstVisible_ = line;
    if (line >= firstVisible_ + shown) firstVisible_ = line - shown + 1;
  }
  if (style_.multiline && !style_.autoHScroll) {
    scrollX_ = 0;
    return;
  }
  int x = XOf(line, caret_);
  // The view moves only when the caret leaves it, and then no further than needed: x = 250 in a
  // width of 100 scrolls from 0 to 150.
  if (x < scrollX_) scrollX_ = x;
  if (x > scrollX_ + width_) scrollX_ = x - width_;
}

}  // namespace standin::user32
