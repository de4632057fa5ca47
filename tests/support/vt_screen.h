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
    bool OnAlternateScreen() const { return alternate; }
    bool CursorVisible() const { return cursorVisible; }
    int CursorColumn() const { return column + 1; }
    int CursorRow() const { return row + 1; }
    std::string Dump() const;

  private:
    struct Cell {
        std::string text = " ";
        int color = 0;
    };
    using Grid = std::vector<std::vector<Cell>>;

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
    bool pendingWrap = false;
    bool alternate = false;
    bool cursorVisible = true;
    // Parser state.
    int state = 0;
    std::string sequence;
    int utf8Missing = 0;
    std::string utf8;
};
