#!/usr/bin/env python3
"""Writes, for every line of the corpora given, the C++ function that a perfect compiler
would make of it if it kept every call a run of Vantrel makes: each name, and each angle
function's "$deg", a call of the host's lookup, in the evaluator's order (operands left to
right, a function's "$deg" after its argument); the arithmetic and the C library's math
inline; a power with a small whole exponent of the text multiplied out; an operation of
numbers left to the C++ compiler to fold. Nothing else a run does is in it: no exception
flags raised again, no math-error checks, no record made. Each line comes twice, with and
without the test of the floating-point modes that every run with steps makes.

  translate.py CORPUS... > lines.cpp
"""
import re
import sys

ANGLE = {'sin', 'cos', 'tan', 'asin', 'acos', 'atan'}
PLAIN = {'sinh': 'std::sinh', 'cosh': 'std::cosh', 'tanh': 'std::tanh', 'exp': 'std::exp',
         'log': 'std::log', 'sqrt': 'std::sqrt', 'abs': 'std::fabs'}
TOKEN = re.compile(r'(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|[A-Za-z_][A-Za-z0-9_]*|\S')


class Translation:
    """A recursive descent over one line; each operand becomes a constant of its own, so
    that the calls keep their order."""

    def __init__(self, text):
        self.tokens = TOKEN.findall(text)
        self.at = 0
        self.code = []
        self.whole = {}  # a constant's name -> the whole number of the text it holds

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else None

    def take(self, expected=None):
        token = self.peek()
        if token is None or (expected and token != expected):
            raise ValueError(f'expected {expected or "more"} at token {self.at}')
        self.at += 1
        return token

    def emit(self, expression):
        name = f't{len(self.code) + 1}'
        self.code.append(f'  [[maybe_unused]] const double {name} = {expression};')
        return name

    def left_to_right(self, operators, operand):
        """One level of left-associative binary operators over operand's level."""
        left = operand()
        while self.peek() in operators:
            op = self.take()
            left = self.emit(f'{left} {op} {operand()}')
        return left

    def sum(self):
        return self.left_to_right(('+', '-'), self.product)

    def product(self):
        return self.left_to_right(('*', '/'), self.prefixed)

    def prefixed(self):
        if self.peek() == '-':
            self.take()
            return self.emit(f'-{self.prefixed()}')
        if self.peek() == '+':
            self.take()
            return self.prefixed()
        return self.power()

    def power(self):
        base = self.primary()
        if self.peek() != '^':
            return base
        self.take()
        exponent = self.prefixed()
        n = self.whole.get(exponent)
        if n is not None and 1 <= n <= 16:
            return self.emit(' * '.join([base] * n))
        return self.emit(f'std::pow({base}, {exponent})')

    def primary(self):
        token = self.take()
        if token == '(':
            inner = self.sum()
            self.take(')')
            return inner
        if token[0].isdigit() or token[0] == '.':
            name = self.emit(repr(float(token)))
            if float(token).is_integer():
                self.whole[name] = int(float(token))
            return name
        if self.peek() == '(':
            self.take()
            argument = self.sum()
            self.take(')')
            if token in ANGLE:
                return self.emit(f'Angle(std::{token}, {argument})')
            if token not in PLAIN:
                raise ValueError(f'no function {token}')
            return self.emit(f'{PLAIN[token]}({argument})')
        return self.emit(f'Name("{token}")')

    def function(self):
        result = self.sum()
        if self.peek() is not None:
            raise ValueError(f'unexpected {self.peek()}')
        return self.code + [f'  return {result};']


def main():
    lines = []
    for path in sys.argv[1:]:
        with open(path, encoding='utf-8', errors='replace') as corpus:
            for line in corpus:
                line = line.strip()
                if not line or line.startswith('#'):
                    continue
                try:
                    lines.append((path, line, Translation(line).function()))
                except ValueError as error:
                    print(f'native floor: left out {line!r}: {error}', file=sys.stderr)
    print('#include "native_floor.h"\n\nnamespace native_floor {\n')
    for i, (_, line, body) in enumerate(lines):
        print(f'// {line}')
        print(f'double Line{i}() {{\n' + '\n'.join(body) + '\n}')
        print(f'double CheckedLine{i}() {{\n  CheckModes();\n' + '\n'.join(body) + '\n}\n')
    print('const Line kLines[] = {')
    for i, (path, line, _) in enumerate(lines):
        text = line.replace('\\', '\\\\').replace('"', '\\"')
        print(f'    {{"{path}", "{text}", Line{i}, CheckedLine{i}}},')
    print('};\nconst size_t kLineCount = sizeof kLines / sizeof kLines[0];\n\n}  // namespace native_floor')


if __name__ == '__main__':
    main()
