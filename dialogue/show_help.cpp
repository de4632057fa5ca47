// The help text of the intro screen: help.txt from the current folder, else the installed copy,
// shown safely and only as far as the window has room.
#include <cerrno>
#include <string>

#include <unistd.h>

#include "dialogue/dialogue.h"
#include "platform/console/console.h"
#include "platform/files/installed_help.h"
#include "platform/files/shown_text.h"
#include "platform/files/text_file.h"
#include "platform/terminal/terminal.h"

namespace {

// The help starts at row 10.
constexpr int firstHelpRow = 10;

// name is the file as the line names it; where is the rest of the reason, or empty.
[[noreturn]] void FailHelpFile(int ioResult, const std::string& name, const std::string& where) {
    WriteText("Runtime error ");
    WriteInteger(ioResult);
    WriteText((": " + name + ": " + IoErrorReason(ioResult) + where).c_str());
    WriteLineEnd();
    EndProgram(ioResult);
}

std::string CurrentFolder() {
    std::string folder(256, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

// Windows separates the folders of a path by backslashes as well.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of("/\\"));
}

// Opens help.txt. A help.txt in the current folder that exists but cannot be opened is not
// passed over: its own error ends the program. Returns the name the errors of reading give.
std::string OpenHelp(TextFile& help) {
    int ioResult = 0;
    OpenTextFile(help, "help.txt", ioResult);
    if (ioResult == 0) return "help.txt";
    if (ioResult != fileNotFound) FailHelpFile(ioResult, "help.txt", "");
    const std::string installed = InstalledHelpPath();
    std::string tried = " v " + CurrentFolder();
    if (!installed.empty()) {
        OpenTextFile(help, installed.c_str(), ioResult);
        if (ioResult == 0) return installed;
        // A prefix without share/krivka, or with a file in its place, has no copy either.
        if (ioResult != fileNotFound && ioResult != pathNotFound)
            FailHelpFile(ioResult, installed, "");
        tried += " ani v " + FolderOf(installed);
    }
    FailHelpFile(fileNotFound, "help.txt", tried);
}

}  // namespace

// Writes the lines that fit whole from row 10 to the window's last row, so that the screen
// never scrolls: the last of them gets no line end. Only that many lines are read. Without
// fitWindow every line, each with its line end.
void ShowHelp(bool fitWindow) {
    TextFile help;
    const std::string name = OpenHelp(help);
    int columns = 0;
    int rows = 0;
    TextScreenSize(columns, rows);
    int rowsLeft = fitWindow ? rows - firstHelpRow + 1 : 1 << 30;
    int ioResult = 0;
    char line[textLineLength + 1];
    while (rowsLeft > 0 && !AtEndOfFile(help, ioResult)) {
        const int length = ReadTextLine(help, line, ioResult);
        if (ioResult != 0) break;
        const std::string shown = ShowableText(std::string_view(line, length), LocaleIsUtf8());
        const int taken = TextRows(shown, columns);
        if (taken > rowsLeft) break;
        rowsLeft -= taken;
        WriteText(shown.c_str());
        if (rowsLeft > 0 || !OutputUsesEscapes()) WriteLineEnd();
    }
    CloseTextFile(help);
    if (ioResult != 0) FailHelpFile(ioResult, name, "");
}
