// Whether an evaluation of the formula could end the program: the evaluator's only way out is a
// ")" that finds no "(" pending. Which operators are pending when a token is handled follows
// from the symbols alone, never from the values, so the token table tells it for every x.
#include "formula/formula.h"
#include "formula/symbols.h"

bool CanEndTheProgram(const Formula& record) {
    // How tightly each pending operator binds, slot 0 holding the "(" beneath them all.
    uint8_t pending[tokenSlots + 1] = {};
    int count = 0;
    for (int position = 1; position <= tokenSlots; ++position) {
        const Token& token = record.tokens[position];
        if (token.symbol == '$') break;
        if (!token.isOperator) continue;
        const SymbolTraits& traits = symbols[token.symbol];
        switch (Masked(traits.action)) {
            case TokenAction::pushOperator:
                pending[++count] = traits.binding;
                break;
            case TokenAction::applyAndPush:
                while (count > 0 && pending[count] >= traits.threshold) --count;
                pending[++count] = traits.binding;
                break;
            case TokenAction::close:
                while (count > 0 && pending[count] >= traits.threshold) --count;
                if (count == 0) return true;
                --count;
                break;
            default:
                break;
        }
    }
    return false;
}
