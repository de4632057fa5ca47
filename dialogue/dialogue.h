// The dialogue: the main loop, the intro screen with the formula prompt and the zoom entry.
#pragma once

[[noreturn]] void RunDialogue();
void ShowIntro();
void ShowHelp();
void AskZoom();
