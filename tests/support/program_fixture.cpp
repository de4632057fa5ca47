// The in-process whole-program fixture.
#include "tests/support/program_fixture.h"

#include "platform/terminal/escapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "formula/formula.h"
#include "platform/console/console.h"
#include "platform/files/installed_help.h"
#include "platform/screen/graphics.h"
#include "plot/plot.h"

namespace {

// A new folder under the system's temporary folder (TMPDIR on POSIX systems).
std::string MakeTemporaryDirectory() {
    std::error_code error;
    // The error code form does not throw. A missing temporary folder gives "", which the fixture's
    // constructor reports as a failed expectation.
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return "";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path =
            base / ("krivka-dialogue-" + std::to_string(random()) + std::to_string(random()));
        // create_directory returns false when the folder already exists, so a name already taken
        // leads to another random one. After 100 failed attempts the result is "".
        if (std::filesystem::create_directory(path, error)) return path.string();
    }
    return "";
}

// The working directory for as long as it lives.
class WorkingDirectory {
  public:
    // previous is read in the initializer, before the body changes the directory, so the
    // destructor has the old one to go back to.
    explicit WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous); }

  private:
    std::filesystem::path previous;
};

}  // namespace

std::vector<std::string> ReadTextLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // A file with CRLF ends gives the same lines as one with LF: "abc\r" becomes "abc". A file
        // that cannot be opened gives no lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Rows(const VtScreen& screen, int first, int last) {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) rows.push_back(screen.Row(row));
    return rows;
}

ProgramFixture::ProgramFixture() : directory(MakeTemporaryDirectory()) {
    terminal.environment["KRIVKA_DISPLAY"] = "braille";
    EXPECT_FALSE(directory.empty()) << "no temporary directory";
    std::filesystem::copy_file(KRIVKA_SOURCE_DIR "/help.txt", WorkPath("help.txt"));
}

ProgramFixture::~ProgramFixture() {
    ResetRunState();
    std::error_code ignored;
    // A folder a test made unreadable has to be opened again before it can be removed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, ignored)) {
        // The walk enters a folder when the iterator advances, after this body has run, so the
        // rights added here let it go inside.
        if (entry.is_directory(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(directory, ignored);
}

void ProgramFixture::WriteHelp(const std::string& text) {
    // Binary mode keeps the line ends exactly as the test gave them.
    std::ofstream file(WorkPath("help.txt"), std::ios::binary | std::ios::trunc);
    file << text;
}

void ProgramFixture::RemoveHelp() {
    std::filesystem::remove(WorkPath("help.txt"));
}

std::string ProgramFixture::WorkPath(const std::string& name) const {
    return directory + "/" + name;
}

std::string ProgramFixture::MissingHelpLine() const {
    const std::string installed = InstalledHelpPath();
    // The folder is given in canonical form, with symbolic links resolved. The installed path is
    // cut before its last separator: "a/b/help.txt" gives "a/b".
    return "Runtime error 2: help.txt: soubor neexistuje v " +
           std::filesystem::canonical(directory).string() + " ani v " +
           installed.substr(0, installed.find_last_of("/\\"));
}

std::vector<std::string> WrappedRows(const std::string& line, int columns) {
    std::vector<std::string> rows;
    // A line of 200 characters at 80 columns gives pieces of 80, 80 and 40. An empty line gives no
    // rows. columns must be above 0, as it is the step of the loop.
    for (size_t at = 0; at < line.size(); at += static_cast<size_t>(columns)) {
        std::string row = line.substr(at, static_cast<size_t>(columns));
        // For a row of spaces alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

int ProgramFixture::Run() {
    // Stays -1, with ended false, if RunDialogue returns without a ProgramEnded.
    int exitCode = -1;
    ended = false;
    {
        WorkingDirectory inside(directory);
        ScriptedTerminalScope scope(terminal);  // a fresh run
        if (memoryScreen) UseMemoryScreen(640, 480);
        try {
            RunDialogue();
        } catch (const ProgramEnded& end) {
            exitCode = end.exitCode;
            ended = true;
        }
        // Closing a graph the end left open still writes to this terminal.
        CloseGraph();
        UseMemoryScreen(0, 0);
    }
    // Copied after CloseGraph, so that the bytes written while closing a graph are included.
    output = terminal.output;
    return exitCode;
}

// Replays the first length bytes of the output on a new screen, changing its size where the script
// did. With length 500 and resizes at 200 and 700, it feeds bytes 0 to 199, resizes, then feeds
// 200 to 499.
VtScreen ProgramFixture::Screen(size_t length) const {
    const std::vector<ScriptedResize>& resizes = terminal.resizes;
    const TerminalSize first = resizes.empty() ? terminal.size : resizes.front().from;
    VtScreen screen(first.columns, first.rows);
    size_t fed = 0;
    for (const ScriptedResize& resize : resizes) {
        // A resize exactly at length still takes effect. Stopping at the first later one relies on
        // resizes being in order of position.
        if (resize.at > length) break;
        screen.Feed(output.substr(fed, resize.at - fed));
        screen.Resize(resize.to.columns, resize.to.rows);
        fed = resize.at;
    }
    screen.Feed(output.substr(fed, length - fed));
    return screen;
}

VtScreen ProgramFixture::FinalScreen() const {
    return Screen(output.size());
}

VtScreen ProgramFixture::ScreenAtTheEndOfInput() const {
    return Screen(std::min(terminal.endedAt, output.size()));
}

size_t ProgramFixture::DialogueEnd() const {
    // The last such pair is taken, since the same bytes may occur earlier in the dialogue. Without
    // one, the whole output counts as dialogue.
    const size_t at = output.rfind(std::string(resetColors) += clearScreenInPlace);
    return at == std::string::npos ? output.size() : at;
}

VtScreen ProgramFixture::ScreenBeforeTheWayOut() const {
    return Screen(DialogueEnd());
}

std::vector<VtScreen> ProgramFixture::PromptScreens() const {
    std::vector<VtScreen> screens;
    const std::string dialogue = output.substr(0, DialogueEnd());
    const std::string prompt = formulaPrompt;
    for (size_t at = dialogue.find(prompt); at != std::string::npos;
         at = dialogue.find(prompt, at + 1)) {
        // Positions in dialogue hold for output too, as it is a prefix of it. Adding the prompt's
        // length puts the prompt itself on the screen.
        screens.push_back(Screen(at + prompt.size()));
    }
    return screens;
}

VtScreen ProgramFixture::ScreenBefore(const std::string& text, int occurrence) const {
    const std::string dialogue = output.substr(0, DialogueEnd());
    size_t at = dialogue.find(text);
    // Moves on by one byte, not by the text's length, so overlapping occurrences count separately,
    // as they do in Count: "aaa" holds "aa" twice.
    for (int n = 1; n < occurrence && at != std::string::npos; ++n)
        at = dialogue.find(text, at + 1);
    return Screen(at == std::string::npos ? dialogue.size() : at);
}

std::string ProgramFixture::OutputAfterLastPrompt() const {
    const std::string dialogue = output.substr(0, DialogueEnd());
    const size_t at = dialogue.rfind(formulaPrompt);
    // Starts with the prompt itself; "" if no prompt was written.
    return at == std::string::npos ? "" : dialogue.substr(at);
}

int ProgramFixture::Count(const std::string& text) const {
    const std::string dialogue = output.substr(0, DialogueEnd());
    int count = 0;
    for (size_t at = dialogue.find(text); at != std::string::npos; at = dialogue.find(text, at + 1))
        ++count;
    return count;
}
