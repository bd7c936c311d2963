# Install rules and the Debian package.
#
# Only the three programs and the README are installed: the sample workspace of
# quorvel_canvas_dev is compiled into it, so neither program reads the source
# tree at run time. Tests and benchmarks stay in the build folder.
include(GNUInstallDirs)

set(QUORVEL_PACKAGE_NAME quorvel-mcp)
# Debian keeps a package's documents under the package's own name.
set(QUORVEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QUORVEL_PACKAGE_NAME})

install(TARGETS quorvel_mcp quorvel_render quorvel_canvas_dev RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QUORVEL_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORVEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "quorvel")
set(CPACK_PACKAGE_CONTACT "quorvel developers <dev@quorvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MCP server for the workspaces of the quorvel canvas")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "quorvel_mcp lets an AI assistant read and edit the workspaces of the quorvel"
  "canvas through the Model Context Protocol (JSON-RPC 2.0 over standard input"
  "and output). The package also contains quorvel_render, which lays a workspace"
  "out and writes its picture (SVG, PNG) or geometry (JSON), and"
  "quorvel_canvas_dev, a local canvas API server that keeps workspaces as files,"
  "for trying the server without a canvas site.")
# Installed files are stripped; the build folder keeps the debug information.
set(CPACK_STRIP_FILES ON)
# Folders in the package are 755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is worked out by dpkg-shlibdeps from the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts quorvel_render's PNG pictures are drawn with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)

include(CPack)
