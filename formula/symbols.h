// What each character of a formula is to the tokenizer, the evaluator and the operators: one
// table, built at compile time from the function letters and the operators.
#pragma once

#include <cstdint>

// The computation ApplyOperator carries out for a symbol.
enum class Operation : uint8_t {
    none,
    add,
    subtract,
    multiply,
    divide,
    power,
    negate,
    absolute,
    cosine,
    logarithm,
    squareRoot,
    sine,
    tangent,
    count,
};

// The six functions, each by the first letter of its word: the tokenizer keeps the letter and
// passes over the rest of the word.
struct FunctionLetter {
    char letter;
    const char* word;
    Operation operation;
};

inline constexpr FunctionLetter functionLetters[] = {
    {'a', "abs", Operation::absolute},  {'c', "cos", Operation::cosine},
    {'l', "log", Operation::logarithm}, {'o', "odm", Operation::squareRoot},
    {'s', "sin", Operation::sine},      {'t', "tan", Operation::tangent},
};

// The tokenizer steps over a function word whole, whatever its last two characters are.
inline constexpr int functionWordLength = 3;

constexpr bool WordsFitTheirLetters() {
    for (const FunctionLetter& function : functionLetters) {
        int length = 0;
        while (function.word[length] != '\0') ++length;
        if (length != functionWordLength || function.word[0] != function.letter) return false;
    }
    return true;
}
static_assert(WordsFitTheirLetters());

// How the tokenizer takes a character of the text.
enum class CharClass : uint8_t { number, single, functionWord, space };

// What the evaluator does with a token it reads.
enum class TokenAction : uint8_t {
    passOver,      // a code no rule names
    pushNumber,    // "&", a number token
    pushX,         // the variable
    pushE,         // the constant e
    pushPi,        // the constant pi
    pushOperator,  // "(", "~" and the function letters wait for their operand
    applyAndPush,  // a binary operator applies what binds at least as tightly, then waits
    close,         // ")" applies everything down to its "(" and removes it
    count,
};

// The codes masked to the bits they fill: a switch on a masked code covers its whole range, so
// it jumps through its table without testing the range first.
constexpr TokenAction Masked(TokenAction action) {
    return static_cast<TokenAction>(static_cast<uint8_t>(action) & 7);
}
static_assert(static_cast<uint8_t>(TokenAction::count) == 8);

constexpr Operation Masked(Operation operation) {
    return static_cast<Operation>(static_cast<uint8_t>(operation) & 15);
}
static_assert(static_cast<uint8_t>(Operation::count) <= 16);

// How tightly a pending operator binds. An incoming operator applies the pending ones that bind
// at least as tightly as its threshold; "(" binds 0, so no incoming operator applies it.
enum Binding : uint8_t { unbound = 0, sum = 1, product = 2, power = 3, prefix = 4 };

// Eight bytes, so that an entry is found with one scaled index.
struct alignas(8) SymbolTraits {
    CharClass charClass;
    TokenAction action;
    uint8_t binding;    // as a pending operator
    uint8_t threshold;  // as an incoming binary operator or ")"
    uint8_t operands;   // taken by ApplyOperator: 0 for what it does not apply
    Operation operation;
};

static_assert(sizeof(SymbolTraits) == 8);

struct SymbolTable {
    SymbolTraits of[256];

    constexpr const SymbolTraits& operator[](char c) const {
        return of[static_cast<unsigned char>(c)];
    }
};

constexpr SymbolTable MakeSymbolTable() {
    SymbolTable table{};
    const auto set = [&table](char c) -> SymbolTraits& {
        return table.of[static_cast<unsigned char>(c)];
    };
    const auto single = [&](char c, TokenAction action) -> SymbolTraits& {
        SymbolTraits& traits = set(c);
        traits.charClass = CharClass::single;
        traits.action = action;
        return traits;
    };
    const auto binary = [&](char c, uint8_t binding, uint8_t threshold, Operation operation) {
        SymbolTraits& traits = single(c, TokenAction::applyAndPush);
        traits.binding = binding;
        traits.threshold = threshold;
        traits.operands = 2;
        traits.operation = operation;
    };
    // "^" groups from the right: it applies no pending "^".
    binary('+', sum, sum, Operation::add);
    binary('-', sum, sum, Operation::subtract);
    binary('*', product, product, Operation::multiply);
    binary('/', product, product, Operation::divide);
    binary('^', power, prefix, Operation::power);
    SymbolTraits& negation = single('~', TokenAction::pushOperator);
    negation.binding = prefix;
    negation.operands = 1;
    negation.operation = Operation::negate;
    single('(', TokenAction::pushOperator);
    single(')', TokenAction::close).threshold = sum;
    single('x', TokenAction::pushX);
    single('e', TokenAction::pushE);
    single('P', TokenAction::pushPi);
    for (const FunctionLetter& function : functionLetters) {
        SymbolTraits& traits = set(function.letter);
        traits.charClass = CharClass::functionWord;
        traits.action = TokenAction::pushOperator;
        traits.binding = prefix;
        traits.operands = 1;
        traits.operation = function.operation;
    }
    set(' ').charClass = CharClass::space;
    // The code a number token is read as; in the text "&" is no number.
    set('&').action = TokenAction::pushNumber;
    return table;
}

inline constexpr SymbolTable symbols = MakeSymbolTable();
