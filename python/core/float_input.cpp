// Argument conversion for the module: numpy decides what an array-like is; we decide which of
// its element kinds are numbers and name the argument in every message.
#include "float_input.h"

#include <cstdint>
#include <limits>
#include <string>

namespace py = pybind11;
using namespace pybind11::literals;

namespace dydx_python {

namespace {

// numpy's one-letter element kinds that hold real numbers: floats, signed and unsigned integers.
bool real_kind(char kind) {
    return kind == 'f' || kind == 'i' || kind == 'u';
}

std::string dimensions_message(const char* name, py::ssize_t dimensions) {
    return std::string(name) + " must be one-dimensional, got " + std::to_string(dimensions) +
           " dimensions";
}

// Python objects (ints, Fractions, None, ...) one at a time through float's own protocol, which
// takes what defines __float__ or __index__ and, unlike numpy's cast, neither None nor a text.
FloatVector object_floats(const py::array& objects, const char* name) {
    FloatVector floats(objects.size());
    double* out = floats.mutable_data();
    py::ssize_t i = 0;
    for (py::handle item : objects) {
        const double value = PyFloat_AsDouble(item.ptr());
        if (value == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            throw py::type_error(std::string(name) + "[" + std::to_string(i) +
                                 "] is not a real number: " + py::repr(item).cast<std::string>());
        }
        out[i++] = value;
    }
    return floats;
}

} // namespace

FloatVector float_vector(py::handle data, const char* name) {
    py::module_ numpy = py::module_::import("numpy");
    // A ragged list fails here with numpy's own ValueError: it is no one-dimensional array.
    py::array array = numpy.attr("asarray")(data);
    if (array.ndim() != 1) throw py::value_error(dimensions_message(name, array.ndim()));
    const char kind = array.dtype().kind();
    if (kind == 'O') return object_floats(array, name);
    if (!real_kind(kind))
        throw py::type_error(std::string(name) + " must hold real numbers, not " +
                             py::str(array.dtype()).cast<std::string>());
    // The same array when it is contiguous float64 in this machine's byte order.
    return numpy.attr("ascontiguousarray")(array, "dtype"_a = "float64").cast<FloatVector>();
}

std::int64_t whole_number(py::handle value, const char* name) {
    // A bool has __index__ but is no count: window=True is a mistake, not one point.
    py::object index = PyBool_Check(value.ptr())
                           ? py::object()
                           : py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) {
        PyErr_Clear();
        throw py::type_error(
            std::string(name) + " must be an integer, not " +
            py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
    }
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    using Limits = std::numeric_limits<std::int64_t>;
    if (overflow != 0) return overflow > 0 ? Limits::max() : Limits::min();
    return number;
}

} // namespace dydx_python
