// The dialogue: the main loop, the intro screen with the formula prompt and the zoom entry.
#pragma once

// Answers --help and --version (-h, -V) on standard output, --probe alone with the report of
// what the terminal said (ProbeReport), and refuses any other argument with a line on standard
// error (exit code 2). True when the program ends there, with exitCode; false without
// arguments.
bool AnswerCommandLine(int argc, const char* const* argv, int& exitCode);

[[noreturn]] void RunDialogue();
void ShowIntro();
// help.txt from row 10 as far as the window has room (fitWindow), or whole where the cursor is.
void ShowHelp(bool fitWindow);
void AskZoom();
