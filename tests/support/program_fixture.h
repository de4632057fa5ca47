// The whole program in-process: the dialogue run against a scripted terminal, in a working
// directory of its own that holds the help.txt a test asks for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_terminal.h"
#include "tests/support/vt_screen.h"

// The lines of a text file, without their ends.
std::vector<std::string> ReadTextLines(const std::string& path);

class ProgramFixture : public testing::Test {
  protected:
    // A fresh working directory holding a copy of the project's help.txt; the terminal is an
    // 80x25 terminal on both sides that shows graphs in braille.
    ProgramFixture();
    ~ProgramFixture() override;

    // Replaces help.txt by the given text, or removes it.
    void WriteHelp(const std::string& text);
    void RemoveHelp();
    // A path inside the working directory.
    std::string WorkPath(const std::string& name) const;
    // The line that ends the program when neither the working directory nor the test program's
    // install tree has a help.txt: it names both folders.
    std::string MissingHelpLine() const;

    // Types the bytes, after delayMs of virtual time.
    void Type(const std::string& bytes, int delayMs = 0) { terminal.Type(bytes, delayMs); }

    // Runs the dialogue until the program ends and returns its exit code. With memoryScreen the
    // graphs go to an unseen 640x480 screen, which GetPixel reads after the run.
    int Run();

    // Everything written, on a screen of the terminal's size (changed as the script changed it),
    // as it stands at the end.
    VtScreen FinalScreen() const;
    // The screen as it stood when the end of input was first given (ScriptedTerminal::endedAt).
    VtScreen ScreenAtTheEndOfInput() const;
    // Where the output of the dialogue ends: the way out draws the text screen again in the
    // terminal's own colours, and what it draws again is not counted as shown anew. The
    // functions below read the output up to there.
    size_t DialogueEnd() const;
    // The screen as it stood before the way out.
    VtScreen ScreenBeforeTheWayOut() const;
    // The screen each time the formula prompt had just been written.
    std::vector<VtScreen> PromptScreens() const;
    // The screen just before the given occurrence (from 1) of text in the output; the screen
    // before the way out if there is no such occurrence.
    VtScreen ScreenBefore(const std::string& text, int occurrence) const;
    // The output from the last formula prompt on.
    std::string OutputAfterLastPrompt() const;
    // How often text occurs in the output.
    int Count(const std::string& text) const;

    ScriptedTerminal terminal;
    bool memoryScreen = false;
    std::string output;
    bool ended = false;

  private:
    VtScreen Screen(size_t length) const;

    std::string directory;
};

// The rows a line takes in a window of the given width, as Row gives them.
std::vector<std::string> WrappedRows(const std::string& line, int columns);

// Rows first..last of the screen.
std::vector<std::string> Rows(const VtScreen& screen, int first, int last);

inline constexpr const char* formulaPrompt = "f(x):=";
