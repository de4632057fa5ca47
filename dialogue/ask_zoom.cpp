// The zoom entry: asks for the scale of the next graphs.
#include "dialogue/dialogue.h"
#include "platform/console/console.h"
#include "plot/plot.h"

namespace {

constexpr int largestZoom = 200;
// This is for display; RunDialogue sets the same 16 itself.
constexpr int startingZoom = 16;

}  // namespace

void AskZoom() {
    WriteText("Zadejte priblizeni z (1-");
    WriteInteger(largestZoom);
    WriteText("); jeden pixel obrazovky bude mit velikost 1/z;");
    WriteLineEnd();
    WriteText("Standardni hodnota: ");
    WriteInteger(startingZoom);
    WriteLineEnd();
    int32_t n = 0;
    bool isNumber = false;
    if (!ReadWholeNumber(n, isNumber)) return;
    // Anything else, such as 0 or 201, leaves the earlier zoom in place. The cast cannot overflow,
    // as n is at most 200 here.
    if (isNumber && 0 < n && n <= largestZoom) zoom = static_cast<int16_t>(n);
}
