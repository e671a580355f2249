// operations.h -- the four operations of the arithmetic, named, for tests
// that run each on several implementations.

#pragma once

#include <stdexcept>
#include <string>

enum class operation { add, subtract, multiply, divide };
inline constexpr operation all_operations[] = {
    operation::add, operation::subtract, operation::multiply, operation::divide};

inline const char* symbol(operation op)
{
    static const char* const symbols[] = {"+", "-", "*", "/"};
    return symbols[static_cast<int>(op)];
}

// Returns the operation written as + - * or /.
inline operation operation_of(char symbol)
{
    switch (symbol) {
        case '+':
            return operation::add;
        case '-':
            return operation::subtract;
        case '*':
            return operation::multiply;
        case '/':
            return operation::divide;
    }
    throw std::invalid_argument(std::string("no operation ") + symbol);
}

// Computes a op b with the operators of T.
template <class T>
T apply(operation op, T a, T b)
{
    switch (op) {
        case operation::add:
            return a + b;
        case operation::subtract:
            return a - b;
        case operation::multiply:
            return a * b;
        case operation::divide:
            return a / b;
    }
    return a;
}
