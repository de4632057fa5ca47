// Just enough of a VT terminal to read back what the program put on the screen.
#pragma once

#include <string>
#include <vector>

class VtScreen {
  public:
    VtScreen(int columns, int rows);

    void Feed(const std::string& bytes);
    // The window's new size, as a terminal that does not re-wrap its lines takes it: the cells
    // stay at the top left, cut or padded with blanks, and the cursor is kept inside.
    void Resize(int newColumns, int newRows);

    // Row text from 1, trailing blanks removed.
    std::string Row(int row) const;
    // The SGR foreground code of a cell (37 light grey, 97 white; 0 when never set).
    int ColorAt(int column, int row) const;
    // The SGR background code of a cell (40 black; 0 the terminal's own).
    int BackgroundAt(int column, int row) const;
    // The rows that went into the scrollback, oldest first: those scrolled off the top, and the
    // screen's rows with anything on them when it is erased whole from the home position, as
    // tmux and VTE keep them.
    int ScrollbackRows() const { return static_cast<int>(scrollback.size()); }
    std::string ScrollbackRow(int row) const;
    // Where a cell on the screen or in the scrollback keeps a colour, text or background: the
    // first such cell, as "scrollback row 3, column 1: 97 on 40"; empty where there is none.
    std::string FirstColoredCell() const;
    bool OnAlternateScreen() const { return alternate; }
    bool CursorVisible() const { return cursorVisible; }
    int CursorColumn() const { return column + 1; }
    int CursorRow() const { return row + 1; }
    std::string Dump() const;

  private:
    struct Cell {
        std::string text = " ";
        int color = 0;
        int background = 0;
    };
    using Row_ = std::vector<Cell>;
    using Grid = std::vector<Row_>;

    // An erased cell, in the background set (as xterm, tmux and VTE erase).
    Cell Erased() const { return Cell{" ", 0, background}; }
    Row_ ErasedRow() const { return Row_(static_cast<size_t>(columns), Erased()); }
    // The rows with anything on them, text or colour, go to the scrollback.
    void KeepInScrollback();

    void Put(const std::string& character);
    void LineFeed();
    void Csi(const std::string& parameters, char final);
    Grid Blank() const;

    int columns;
    int rows;
    Grid grid;
    Grid savedMain;
    int savedColumn = 0;
    int savedRow = 0;
    int column = 0;
    int row = 0;
    int color = 0;
    int background = 0;
    Grid scrollback;
    bool pendingWrap = false;
    bool alternate = false;
    bool cursorVisible = true;
    // Parser state.
    int state = 0;
    std::string sequence;
    int utf8Missing = 0;
    std::string utf8;
};
