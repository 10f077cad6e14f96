# With the module built, the Debian packages are two: dydx (the tool, every install without a
# component) and python3-dydx (the module's component), which needs the python3 it is built for.
execute_process(COMMAND ${DYDX_PYTHON_EXECUTABLE} -c
                  "import sys; print(f'{sys.version_info[0]}.{sys.version_info[1]}')"
                OUTPUT_VARIABLE python_version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "." ";" python_version_parts ${python_version})
list(GET python_version_parts 1 python_minor)
math(EXPR python_next_minor "${python_minor} + 1")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified python)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME dydx)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-dydx)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "the dydx slopes for numpy arrays: the Python module dydx")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${python_version}), python3 (<< 3.${python_next_minor}), python3-numpy")
