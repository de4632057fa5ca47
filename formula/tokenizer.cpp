// Tokenize: the typed text into the token table, with a message for each number it cannot read.
#include <cstring>

#include "formula/formula.h"
#include "formula/symbols.h"
#include "platform/console/console.h"

namespace {

// A number run keeps at most this many characters; the rest of the run is consumed unread.
constexpr int numberTextLength = 3;

CharClass ClassOf(char c) {
    return symbols[c].charClass;
}

void ReportPosition(int position) {
    WriteText("Chyba ve vstupnim vyraze na pozici ");
    WriteInteger(position);
    WriteLineEnd();
}

// Reads digits, then optionally a point and more digits. errorPosition is 0 when the whole text
// was used, else the position (from 1) of the first character left over; an empty text fails at 1.
Real ConvertNumber(const char* numberText, int length, int& errorPosition) {
    int used = 0;
    int digits = 0;  // the digits as one integer, at most 999
    int fractionDigits = 0;
    while (used < length && numberText[used] != '.') {
        digits = digits * 10 + (numberText[used] - '0');
        ++used;
    }
    if (used < length) {
        ++used;  // the point
        while (used < length && numberText[used] != '.') {
            digits = digits * 10 + (numberText[used] - '0');
            ++fractionDigits;
            ++used;
        }
    }
    if (length == 0 || used < length) {
        errorPosition = used + 1;
        return 0;
    }
    errorPosition = 0;
    // Both operands are exact, so the one division rounds to the nearest Real.
    Real scale = 1;
    for (int i = 0; i < fractionDigits; ++i) scale *= 10;
    return digits / scale;
}

}  // namespace

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

void Tokenize(Formula& formula) {
    const char* text = formula.text;
    const int length = static_cast<int>(strnlen(text, sizeof formula.text));
    int pos = 0;
    int slot = 1;
    while (pos < length) {
        const char c = text[pos];
        const CharClass charClass = ClassOf(c);
        if (charClass == CharClass::space) {
            ++pos;
            continue;
        }
        if (slot == tokenSlots) {
            // Slot 50 is the end entry's: the formula is cut before this token.
            ReportPosition(pos + 1);
            break;
        }
        Token& token = formula.tokens[slot];
        if (charClass == CharClass::number) {
            const int start = pos;
            char numberText[numberTextLength];
            int numberLength = 0;
            while (pos < length && IsNumberChar(text[pos])) {
                if (numberLength < numberTextLength) numberText[numberLength++] = text[pos];
                ++pos;
            }
            int errorPosition = 0;
            token.value = ConvertNumber(numberText, numberLength, errorPosition);
            token.symbol = '@';
            token.isOperator = false;
            if (errorPosition > 0) ReportPosition(start + errorPosition);
            // A character outside every class makes an empty run: step past it.
            if (pos == start) ++pos;
        } else {
            token.symbol = c;
            token.isOperator = true;
            pos += charClass == CharClass::functionWord ? functionWordLength : 1;
        }
        ++slot;
    }
    formula.tokens[slot].symbol = '$';
}
