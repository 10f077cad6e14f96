# Installing and packaging: bin/dydx, its manual page compressed, and beside them in
# share/doc/dydx the copyright file and the changelog; `make package` makes the .deb (and
# python3-dydx's, python/packaging.cmake, when the module is built).
include(GNUInstallDirs)
set(DYDX_MAINTAINER "The dydx developers <dydx@example.org>" CACHE STRING
    "The packages' maintainer, a name and an address")

# gzip -n: no name or time stamp inside, so the same page gives the same bytes.
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${debian_dir})
function(dydx_gzip source target)
  add_custom_command(OUTPUT ${target} COMMAND gzip -9n -c ${source} > ${target}
                     DEPENDS ${source} VERBATIM)
endfunction()
dydx_gzip(${CMAKE_SOURCE_DIR}/man/dydx.1 ${debian_dir}/dydx.1.gz)
dydx_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${debian_dir}/changelog.gz)
add_custom_target(dydx_compressed_docs ALL DEPENDS ${debian_dir}/dydx.1.gz
                                                   ${debian_dir}/changelog.gz)

# Each package's own copyright file and changelog in share/doc/<package>.
function(dydx_package_docs package component)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${debian_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

install(TARGETS dydx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${debian_dir}/dydx.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
dydx_package_docs(dydx Unspecified)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dydx/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dydx)

set(CPACK_GENERATOR DEB)
# Each package's description is its synopsis line and a paragraph (CPack indents it); no
# CPACK_PACKAGE_DESCRIPTION_SUMMARY, which CPack would put before every package's own.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "derivatives of sampled data by least-squares polynomials in moving windows
dydx fits a least-squares polynomial through each window of neighbouring
points of a sampled curve, about the window's centre point, and gives its
slope, a higher derivative or the smoothed value there, with standard errors
if asked. Started with no argument it asks for the window and two file names
at the console and writes straight-line slopes; with arguments it is a
streaming filter of text or CSV columns: windows of points or of a span of x,
ISO 8601 time stamps, several columns and groups in one run. The estimates are
the same bits on every machine and thread count.")
set(CPACK_PACKAGE_CONTACT ${DYDX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the binaries by dpkg-shlibdeps (libstdc++ is linked into dydx).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET dydx_python)
  include(${CMAKE_SOURCE_DIR}/python/packaging.cmake)
endif()

# What `cmake --install` and cpack take, and nothing else: `make install` and `make package`
# build this target alone, so that a fresh clone installs without building the tests.
add_custom_target(dydx_installable)
add_dependencies(dydx_installable dydx dydx_compressed_docs)
if(TARGET dydx_python)
  add_dependencies(dydx_installable dydx_python)
endif()
include(CPack)
