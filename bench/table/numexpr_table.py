#!/usr/bin/python3
"""One formula over a table: Vantrel's vantrel_run_table, through the C interface (ctypes),
against numexpr with one thread, on the same columns of 100,000 rows.

    /usr/bin/python3 bench/table/numexpr_table.py LIBRARY CORPUS... [--rows=N] [--rounds=N] [--lines]

LIBRARY is the shared library (build/src/libvantrel.so). Each corpus line is translated to
numexpr's syntax where it has one (^ as **, ln as log, log as log10, asin as arcsin, ...);
a line it cannot read, reads otherwise (every row's value must be the same within a
relative 1e-9) or reads as one value for all rows (a line of no variable) is left out. The ways take turns, one pass over the rows
each, and the fastest of the rounds counts. Without python3-numexpr the script says so and
ends without failing."""
import ctypes
import re
import sys
import time

try:
    import numexpr
    import numpy
except ImportError:
    print("numexpr or numpy not found (Debian: python3-numexpr): skipped")
    sys.exit(0)

# The benchmark's variables (bench/host.h) and their columns, as table_bench.cpp makes them.
VARIABLES = [("a", 1.1), ("b", 2.2), ("c", 3.3), ("x", 0.5), ("y", 1.5), ("z", 2.5), ("w", 3.5),
             ("e", 2.718281828459045), ("pi", 3.141592653589793)]


def make_columns(rows):
    r = numpy.arange(rows, dtype=numpy.int64)
    columns = {}
    for v, (name, value) in enumerate(VARIABLES):
        spread = ((r * (2 * v + 7)) % 1000).astype(numpy.float64) / 1000.0
        columns[name] = value * (0.95 + 0.1 * spread)
    return columns


class Value(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_uint8), ("reserved", ctypes.c_uint8 * 7), ("rval", ctypes.c_double)]


class Column(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("rows", ctypes.c_size_t), ("data", ctypes.c_void_p),
                ("value", Value)]


COLUMN_REALS, COLUMN_VALUE = 1, 3
VT_REAL = 0x04


def load(path):
    lib = ctypes.CDLL(path)
    lib.vantrel_prepare.restype = Value
    lib.vantrel_prepare.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
    lib.vantrel_names.restype = ctypes.c_size_t
    lib.vantrel_names.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p))]
    lib.vantrel_run_table.restype = ctypes.c_int
    lib.vantrel_run_table.argtypes = [ctypes.c_void_p, ctypes.POINTER(Column), ctypes.c_size_t,
                                      ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p,
                                      ctypes.c_void_p]
    lib.vantrel_release.argtypes = [ctypes.c_void_p]
    return lib


FUNCTIONS = {"ln": "log", "log": "log10", "asin": "arcsin", "acos": "arccos", "atan": "arctan",
             "sqrt": "sqrt", "sin": "sin", "cos": "cos", "tan": "tan", "sinh": "sinh",
             "cosh": "cosh", "tanh": "tanh", "exp": "exp", "abs": "abs"}


def to_numexpr(text):
    """numexpr's form of a line, or None where it has none."""
    if any(c in text for c in "\\=[]{}") or "0x" in text:
        return None
    out = []
    for token in re.findall(r"[A-Za-z_][A-Za-z_0-9]*|\d*\.?\d+(?:[eE][-+]?\d+)?|\S", text):
        if re.match(r"[A-Za-z_]", token):
            lower = token.lower()
            if lower in FUNCTIONS:
                out.append(FUNCTIONS[lower])
            elif lower in dict(VARIABLES):
                out.append(lower)
            else:
                return None  # a name numexpr does not know, or a function it has not
        elif token == "^":
            out.append("**")
        else:
            out.append(token)
    return " ".join(out)


def best_of(rounds, run):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    flags = [a[2:] for a in sys.argv[1:] if a.startswith("--") and "=" not in a]
    options = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--") and "=" in a)
    if len(args) < 2:
        print(__doc__)
        return 2
    rows = int(options.get("rows", 100000))
    rounds = int(options.get("rounds", 5))
    lib = load(args[0])
    numexpr.set_num_threads(1)
    columns = make_columns(rows)
    results = (Value * rows)()
    for path in args[1:]:
        lines = [l.strip() for l in open(path) if l.strip() and not l.lstrip().startswith("#")]
        vantrel_sum = numexpr_sum = 0.0
        counted = 0
        worst = (float("inf"), "")
        for text in lines:
            form = to_numexpr(text)
            if form is None:
                continue
            program = ctypes.c_void_p()
            error = lib.vantrel_prepare(text.encode(), ctypes.byref(program))
            if not program.value:
                continue
            names = ctypes.POINTER(ctypes.c_char_p)()
            count = lib.vantrel_names(program, ctypes.byref(names))
            table = (Column * max(count, 1))()
            for i in range(count):
                name = names[i].decode()
                if name in columns:
                    table[i] = Column(COLUMN_REALS, rows, columns[name].ctypes.data, Value())
                else:
                    table[i] = Column(COLUMN_VALUE, 0, None, Value())  # the integer 0
            local = {name: columns[name] for name, _ in VARIABLES}

            def run_vantrel():
                lib.vantrel_run_table(program, table, count, results, rows, None, None)

            def run_numexpr():
                return numexpr.evaluate(form, local_dict=local)

            try:
                expected = numpy.asarray(run_numexpr(), dtype=numpy.float64)
            except Exception:
                expected = None
            if expected is None or expected.shape != (rows,):
                # numexpr reads a line of no variable as one value, not one for each row.
                lib.vantrel_release(program)
                continue
            vantrel_time = numexpr_time = float("inf")
            for _ in range(rounds):
                vantrel_time = min(vantrel_time, best_of(1, run_vantrel))
                numexpr_time = min(numexpr_time, best_of(1, run_numexpr))
            raw = numpy.frombuffer(results, dtype=numpy.uint8).reshape(rows, 16)
            kinds = raw[:, 0]
            got = raw[:, 8:].copy().view(numpy.float64).reshape(rows)
            lib.vantrel_release(program)
            if not (kinds == VT_REAL).all():
                continue
            same = numpy.isclose(got, expected, rtol=1e-9, atol=0.0, equal_nan=True).all()
            if not same:
                continue
            counted += 1
            v = vantrel_time * 1e9 / rows
            n = numexpr_time * 1e9 / rows
            vantrel_sum += v
            numexpr_sum += n
            if n / v < worst[0]:
                worst = (n / v, text)
            if "lines" in flags:
                print(f"  {text[:40]:40} numexpr {n:7.2f} table {v:7.2f}")
        name = path.rsplit("/", 1)[-1]
        print(f"{name}: {counted} lines both read alike, ns per row summed: numexpr {numexpr_sum:.2f}, "
              f"vantrel table {vantrel_sum:.2f}, numexpr/table {numexpr_sum / max(vantrel_sum, 1e-9):.2f}")
        print(f"    worst line for the table: {worst[0]:.2f}  {worst[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
