# With the module built, the Debian packages are two: dydx (the tool, every install without a
# component) and python3-dydx (the package's component), which needs the python3 it is built
# for and byte-compiles its modules on installation as Debian's own Python packages do.
execute_process(COMMAND ${DYDX_PYTHON_EXECUTABLE} -c
                  "import sys; print(f'{sys.version_info[0]}.{sys.version_info[1]}')"
                OUTPUT_VARIABLE python_version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "." ";" python_version_parts ${python_version})
list(GET python_version_parts 1 python_minor)
math(EXPR python_next_minor "${python_minor} + 1")

dydx_package_docs(python3-dydx python)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified python)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME dydx)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-dydx)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "derivatives of sampled data for numpy, pandas, xarray and dask
The Python 3 package dydx estimates derivatives of sampled series by least
squares in moving windows of points: numpy arrays, pandas Series and
DataFrames with their index, xarray DataArrays along one dimension, and dask
arrays chunked along x, with the same bits as the dydx command line.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${python_version}), python3 (<< 3.${python_next_minor}), python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS
    "python3-pandas, python3-xarray, python3-dask, python3-distributed")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/python3-dydx/postinst
    ${CMAKE_SOURCE_DIR}/packaging/python3-dydx/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
