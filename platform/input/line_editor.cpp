// The line editor: keys applied to the line, and the bytes that redraw it.
#include "platform/input/line_editor.h"

#include <algorithm>

#include "platform/terminal/escapes.h"

namespace {

// UTF-8 bytes after a character's first have 10 as their top bits, so 0x80 to 0xBF match and ASCII
// does not.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back one byte, then over continuation bytes: in "aé" (61 C3 A9) it goes from 3 past 2 to
// 1. At 0 it stays, so Backspace at the start of the line erases nothing.
size_t PreviousCharacter(const std::string& text, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(text[at])) --at;
    return at;
}

// At the end it gives the size, so a deletion that uses the difference from the cursor has length
// 0 there.
size_t NextCharacter(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && IsContinuation(text[at])) ++at;
    return at;
}

// Needs a history, and an index of at most its size. The draft is saved only when leaving the
// typed line, so stepping between older entries cannot overwrite it. Entries are copied into the
// text: changes to a recalled one never reach the history and are lost on the next step.
void ShowHistoryEntry(LineEditor& editor, size_t index) {
    std::vector<std::string>& history = *editor.history;
    if (editor.historyIndex == history.size()) editor.draft = editor.text;
    editor.historyIndex = index;
    editor.text = index == history.size() ? editor.draft : history[index];
    editor.cursor = editor.text.size();
}

// The limit counts bytes, and a character goes in whole or not at all: with 79 of 80 bytes used,
// "é" is refused while "e" still fits.
void Insert(LineEditor& editor, const char* character) {
    std::string bytes(character);
    if (editor.text.size() + bytes.size() > editor.maxBytes) {
        editor.refused = true;
        return;
    }
    editor.text.insert(editor.cursor, bytes);
    editor.cursor += bytes.size();
}

// Blanks before the cursor go first, then the word: "sin x  " with the cursor at 7 goes back to 5,
// then to 4, and leaves "sin ". Comparing bytes is enough, as no byte of a longer UTF-8 character
// equals a blank.
void DeletePreviousWord(LineEditor& editor) {
    size_t end = editor.cursor;
    size_t start = end;
    while (start > 0 && editor.text[start - 1] == ' ') --start;
    while (start > 0 && editor.text[start - 1] != ' ') --start;
    editor.text.erase(start, end - start);
    editor.cursor = start;
}

// Only these capital letters are known; any other control leaves the text alone and sets refused.
EditOutcome ApplyControl(LineEditor& editor, char control) {
    switch (control) {
        case 'A':
            editor.cursor = 0;
            break;
        case 'E':
            editor.cursor = editor.text.size();
            break;
        case 'B':
            editor.cursor = PreviousCharacter(editor.text, editor.cursor);
            break;
        case 'F':
            editor.cursor = NextCharacter(editor.text, editor.cursor);
            break;
        case 'U':
            editor.text.erase(0, editor.cursor);
            editor.cursor = 0;
            break;
        case 'K':
            editor.text.erase(editor.cursor);
            break;
        case 'W':
            DeletePreviousWord(editor);
            break;
        case 'D':
            // As in a shell: on an empty line it ends the input, which here is the empty line.
            if (editor.text.empty()) return EditOutcome::Accepted;
            editor.text.erase(editor.cursor,
                              NextCharacter(editor.text, editor.cursor) - editor.cursor);
            break;
        default:
            editor.refused = true;
            break;
    }
    return EditOutcome::Editing;
}

// At most one of the two counts is positive: from row 3 to row 1 they are 2 and -2. This relies on
// a count of zero or less producing no movement.
void MoveRows(std::string& out, int from, int to) {
    out += CursorUp(from - to);
    out += CursorDown(to - from);
}

// The carriage return makes the result independent of the column the cursor was in.
void MoveToColumn(std::string& out, int column) {
    out += "\r";
    out += CursorRight(column);
}

}  // namespace

// The history is pointed to, not copied, so it must outlive the editing. Call this again after
// adding an entry, or historyIndex no longer stands for the typed line.
void StartEditing(LineEditor& editor, std::vector<std::string>* history, size_t maxBytes) {
    editor = LineEditor{};
    editor.history = history;
    editor.maxBytes = maxBytes;
    editor.historyIndex = history != nullptr ? history->size() : 0;
}

EditOutcome ApplyEditKey(LineEditor& editor, const Key& key) {
    // Cleared for each key, so that one refusal does not ring the bell for the keys after it.
    editor.refused = false;
    switch (key.kind) {
        case KeyKind::Text:
            Insert(editor, key.text);
            break;
        case KeyKind::Enter:
            return EditOutcome::Accepted;
        case KeyKind::EndOfInput:
            return EditOutcome::EndOfInput;
        case KeyKind::Backspace: {
            size_t start = PreviousCharacter(editor.text, editor.cursor);
            editor.text.erase(start, editor.cursor - start);
            editor.cursor = start;
            break;
        }
        case KeyKind::Delete:
            editor.text.erase(editor.cursor,
                              NextCharacter(editor.text, editor.cursor) - editor.cursor);
            break;
        case KeyKind::Left:
            editor.cursor = PreviousCharacter(editor.text, editor.cursor);
            break;
        case KeyKind::Right:
            editor.cursor = NextCharacter(editor.text, editor.cursor);
            break;
        case KeyKind::Home:
            editor.cursor = 0;
            break;
        case KeyKind::End:
            editor.cursor = editor.text.size();
            break;
        case KeyKind::Up:
            if (editor.history != nullptr && editor.historyIndex > 0)
                ShowHistoryEntry(editor, editor.historyIndex - 1);
            break;
        case KeyKind::Down:
            if (editor.history != nullptr && editor.historyIndex < editor.history->size())
                ShowHistoryEntry(editor, editor.historyIndex + 1);
            break;
        case KeyKind::Control:
            return ApplyControl(editor, key.control);
        case KeyKind::Escape:
        case KeyKind::OtherKey:
        case KeyKind::Reply:
        case KeyKind::Continued:
        case KeyKind::Resized:
            break;
    }
    return EditOutcome::Editing;
}

// An end past the text is cut to its size. The drawing code takes each character counted as one
// column.
int CharacterCount(const std::string& text, size_t end) {
    int count = 0;
    for (size_t i = 0; i < end && i < text.size(); ++i) count += !IsContinuation(text[i]);
    return count;
}

// Positions are offsets from column 0 of the line's first row: with width 80, start 70 and 25
// characters the end is at 95, which is row 1, column 15. The terminal's cursor must still be
// where the view says, since the way back to the first row is counted from there.
std::string RedrawLine(const LineEditor& editor, LineView& view) {
    const int width = std::max(1, view.width);
    const int start = view.startColumn % width;
    const int endOffset = start + CharacterCount(editor.text, editor.text.size());
    const int cursorOffset = start + CharacterCount(editor.text, editor.cursor);
    std::string out;
    MoveRows(out, view.cursorRow, 0);
    MoveToColumn(out, start);
    out += editor.text;
    int endRow = endOffset / width;
    // A line that ends exactly at the right margin leaves the cursor waiting to wrap; move it on
    // so that the erase below cannot take the last character.
    if (endOffset > start && endOffset % width == 0) out += "\r\n";
    out += eraseToLineEnd;
    // Rows that a longer earlier text took are cleared.
    int row = endRow;
    // row follows the terminal's cursor down, so that the move to the cursor's row starts from the
    // right place.
    for (int r = endRow + 1; r < view.rows; ++r) {
        out += cursorDownOne;
        out += eraseLine;
        row = r;
    }
    int cursorRow = cursorOffset / width;
    MoveRows(out, row, cursorRow);
    MoveToColumn(out, cursorOffset % width);
    view.cursorRow = cursorRow;
    view.rows = std::max(endRow + 1, 1);
    return out;
}

// Writes no text, so the line must already be drawn as it stands. The new cursor row is kept in
// the view for a later redraw.
std::string MoveToLineEnd(const LineEditor& editor, LineView& view) {
    const int width = std::max(1, view.width);
    const int start = view.startColumn % width;
    const int endOffset = start + CharacterCount(editor.text, editor.text.size());
    std::string out;
    int endRow = endOffset / width;
    MoveRows(out, view.cursorRow, endRow);
    MoveToColumn(out, endOffset % width);
    view.cursorRow = endRow;
    return out;
}

// Inserting "x" after the "a" of "abc" writes "xbc" and then two backspaces, which puts the cursor
// behind the "x".
std::string EchoLine(const LineEditor& editor, PlainView& view) {
    const std::string& shown = view.shown;
    const std::string& text = editor.text;
    // The two agree up to a character's start; from there on the terminal is written anew.
    size_t common = 0;
    while (common < shown.size() && common < text.size() && shown[common] == text[common]) ++common;
    // "é" (C3 A9) and "è" (C3 A8) share their first byte; stepping back to it has the whole
    // character written again.
    while (common > 0 && ((common < shown.size() && IsContinuation(shown[common])) ||
                          (common < text.size() && IsContinuation(text[common]))))
        --common;
    std::string out;
    // Backspaces go by character, not by byte. Moving right has no such control here, so the
    // characters already shown are written over themselves.
    if (view.cursor > common)
        out.append(CharacterCount(shown.substr(common), view.cursor - common), '\b');
    else
        out += shown.substr(view.cursor, common - view.cursor);
    out += text.substr(common);
    // What the longer old text still shows past the new end is blanked.
    const int left = CharacterCount(shown, shown.size()) - CharacterCount(text, text.size());
    // The blanks carry the cursor past the new end, and as many backspaces bring it back.
    if (left > 0) {
        out.append(left, ' ');
        out.append(left, '\b');
    }
    out.append(CharacterCount(text.substr(editor.cursor), text.size() - editor.cursor), '\b');
    view.shown = text;
    view.cursor = editor.cursor;
    return out;
}

// Works from what is shown, not from the editor, so an edit must go through EchoLine first.
std::string EchoToLineEnd(PlainView& view) {
    std::string out = view.shown.substr(view.cursor);
    view.cursor = view.shown.size();
    return out;
}
