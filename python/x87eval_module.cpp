// x87eval_module.cpp -- the Python extension x87eval._x87eval: the library's
// calls for str and bytes-like input, the GIL released on long input; and a
// file evaluated as the program reads its input file, for the command.

#include <evaluate.h>
#include <evaluate_c.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "library/file_reading.h"

namespace py = pybind11;

namespace
{

// The input size from which a call releases the GIL. Releasing and taking
// it back costs well under a microsecond when no other thread waits, and up
// to a switch interval (5 ms) when one does; the library reads 64 KiB in
// about 10 µs at its fastest (digits or spaces) and 80 µs for an expression
// with an operator every few characters, so shorter calls keep the GIL and
// stay cheap, and longer ones let other threads run meanwhile.
constexpr std::size_t gil_release_size = 64 * 1024;

// Holds the bytes of an input, a str or a bytes-like object: a str's UTF-8
// encoding, which the str keeps as long as it lives and never changes, or a
// C-contiguous buffer's bytes. A buffer long enough to be read without the
// GIL is copied first, and let go at once, unless it is a bytes object:
// another thread may change any other meanwhile, a read-only view of a
// bytearray included.
class input_bytes
{
public:
    explicit input_bytes(py::handle data)
    {
        if (PyUnicode_Check(data.ptr())) {
            Py_ssize_t size = 0;
            const char* utf8 = PyUnicode_AsUTF8AndSize(data.ptr(), &size);
            if (!utf8)
                throw py::error_already_set();
            bytes = {utf8, static_cast<std::size_t>(size)};
            return;
        }
        if (PyObject_GetBuffer(data.ptr(), &view, PyBUF_SIMPLE) != 0)
            throw py::error_already_set();
        bytes = {static_cast<const char*>(view.buf), static_cast<std::size_t>(view.len)};
        if (!PyBytes_Check(view.obj) && long_enough()) {
            copy = bytes;
            bytes = copy;
            PyBuffer_Release(&view);
        }
    }

    input_bytes(const input_bytes&) = delete;
    input_bytes& operator=(const input_bytes&) = delete;

    ~input_bytes()
    {
        if (view.obj)
            PyBuffer_Release(&view);
    }

    bool long_enough() const { return bytes.size() >= gil_release_size; }

    std::string_view bytes;

private:
    Py_buffer view{};
    std::string copy;
};

bool is_input(py::handle data)
{
    return PyUnicode_Check(data.ptr()) || PyObject_CheckBuffer(data.ptr());
}

// Tells a number: anything float() takes, by its __float__ or __index__, a
// float, an int or a bool among them, as C++ converts each to double.
bool is_number(py::handle data)
{
    const PyNumberMethods* number = Py_TYPE(data.ptr())->tp_as_number;
    return number && (number->nb_float || number->nb_index);
}

// Refuses data of a type that the function does not take.
[[noreturn]] void refuse(const char* function, const char* takes, py::handle data)
{
    throw py::type_error(std::string(function) + "() takes " + takes + ", not '" +
                         Py_TYPE(data.ptr())->tp_name + "'");
}

// Runs a library call on the bytes of data, without the GIL where they are
// long. The GIL is taken back before the input lets go of its buffer.
template <class Call>
auto on_input(const char* function, py::handle data, Call call)
{
    if (!is_input(data))
        refuse(function, "str or a bytes-like object", data);
    const input_bytes input(data);
    if (!input.long_enough())
        return call(input.bytes);
    const py::gil_scoped_release released;
    return call(input.bytes);
}

// Returns the line of a number, anything float() takes among them, or of an
// input. Asks for a number first: no str or bytes-like type of Python's own
// converts to float, but a number type may also lend its bytes.
std::string line_of(py::handle data)
{
    if (!is_number(data)) {
        if (!is_input(data))
            refuse("line", "a float, str or a bytes-like object", data);
        return on_input("line", data, [](std::string_view bytes) { return evaluate::line(bytes); });
    }
    const double value = PyFloat_AsDouble(data.ptr());
    if (value == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return evaluate::line(value);
}

// Evaluates the file at a path, given as the bytes os.fsencode() makes of it,
// without the GIL: the file may be a pipe that makes the call wait. Returns
// the evaluation, and the system's words for why the file could not be read,
// or None.
py::tuple evaluation_of_file(const py::bytes& path)
{
    const std::string name = path;
    if (name.find('\0') != std::string::npos)
        throw py::value_error("embedded null byte");
    evaluate::detail::file_evaluation evaluated;
    {
        const py::gil_scoped_release released;
        evaluated = evaluate::detail::evaluation_of_file(name.c_str());
    }
    py::object error = py::none();
    if (!evaluated.error.empty())
        error = py::str(evaluated.error);
    return py::make_tuple(evaluated.result, error);
}

py::str repr_of(const evaluate::evaluation& e)
{
    return py::str("Evaluation(value={}, length={}, ending={})")
        .format(py::repr(py::float_(e.value)), e.length, py::cast(e.ending));
}

}  // namespace

PYBIND11_MODULE(_x87eval, module)
{
    // Writes each call's signature at the head of its docstring, in the form
    // inspect.signature() and help() read, in place of pybind11's, which
    // would name its argument's type "object".
    py::options options;
    options.disable_function_signatures();

    module.doc() =
        "The value of an arithmetic expression and the line the evaluate program\n"
        "writes for it, the same to the last bit on every machine.\n"
        "\n"
        "An input is bytes as an input.txt would hold them: a bytes-like object\n"
        "(bytes, bytearray, memoryview) as given, or a str encoded as UTF-8.\n"
        "Every call may be made from several threads at once; on input of\n"
        "64 KiB or more it releases the GIL, and reads a copy of any buffer\n"
        "but bytes, such as a bytearray, so that another thread may change it.";
    module.attr("__version__") = evaluate_version();

    py::enum_<evaluate::ending> ending(module, "Ending", "What ended an expression.");
    ending
        .value("CHARACTER",
               evaluate::ending::character,
               "A character that no rule takes after an operand, the byte at length.")
        .value("LINE_END",
               evaluate::ending::line_end,
               "A line end (LF, or CR LF) outside brackets, at length.")
        .value("END_OF_FILE",
               evaluate::ending::end_of_file,
               "The byte 0x1A, which ends a text-mode file, at length.")
        .value("END_OF_INPUT",
               evaluate::ending::end_of_input,
               "The end of the bytes: length is their number.")
        .value("NESTING_LIMIT",
               evaluate::ending::nesting_limit,
               "An opening bracket beyond the nesting limit: the value is NaN.");
    // Keeps the docstring, which lists each member's, in the class as a str:
    // help() reads the class's own __doc__ and takes pybind11's property that
    // makes it for none.
    auto* const ending_type = reinterpret_cast<PyTypeObject*>(ending.ptr());
    const py::str ending_doc = ending.attr("__doc__");
    if (PyDict_SetItemString(ending_type->tp_dict, "__doc__", ending_doc.ptr()) != 0)
        throw py::error_already_set();
    PyType_Modified(ending_type);

    py::class_<evaluate::evaluation>(
        module,
        "Evaluation",
        "A value and where its expression ended: it took the first length bytes of the input.")
        .def_readonly("value", &evaluate::evaluation::value, "The expression's value, a float.")
        .def_readonly("length",
                      &evaluate::evaluation::length,
                      "The number of bytes the expression took; for a str, bytes of its UTF-8 "
                      "encoding.")
        .def_readonly("ending", &evaluate::evaluation::ending, "What ended it, an Ending.")
        .def("__repr__", &repr_of);

    module.def(
        "value",
        [](py::handle data) {
            return on_input(
                "value", data, [](std::string_view bytes) { return evaluate::value(bytes); });
        },
        py::arg("data"),
        py::pos_only(),
        "value(data, /)\n--\n\n"
        "Return the value of the expression in an input.txt holding data: a\n"
        "bytes-like object as given, or a str encoded as UTF-8.");

    module.def(
        "evaluation_of",
        [](py::handle data) {
            return on_input("evaluation_of", data, [](std::string_view bytes) {
                return evaluate::evaluation_of(bytes);
            });
        },
        py::arg("data"),
        py::pos_only(),
        "evaluation_of(data, /)\n--\n\n"
        "Return an Evaluation: value(data), and where the expression ended, from\n"
        "the same evaluation. data is a bytes-like object as given, or a str\n"
        "encoded as UTF-8, whose length then counts bytes of that encoding.");

    module.def("line",
               &line_of,
               py::arg("data"),
               py::pos_only(),
               "line(data, /)\n--\n\n"
               "Return the line the evaluate program writes, without its line end.\n"
               "\n"
               "For a number (a float, an int, or any other type that float() converts\n"
               "by its __float__ or __index__), the line of that value: line(14.0) is\n"
               "'1.40000000000000E+0001'. For a bytes-like object as given, or a str\n"
               "encoded as UTF-8, the line the program writes for an input.txt holding\n"
               "those bytes: a str is always an input, never a number to convert, so\n"
               "line('1e5') is the line of 1, the expression ending at the 'e'.");

    module.def("_evaluation_of_file",
               &evaluation_of_file,
               py::arg("path"),
               py::pos_only(),
               "_evaluation_of_file(path, /)\n--\n\n"
               "Return (Evaluation, error) for the file at path, a bytes path, read as\n"
               "the program reads input.txt: only until the expression ends. error is\n"
               "the system's words for why the file could not be opened or read, which\n"
               "then reads as empty from there on, or None.");
}
