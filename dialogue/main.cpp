#include "dialogue/dialogue.h"

int main() {
    RunDialogue();
}
