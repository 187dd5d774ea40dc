# What `cmake --install` puts where, and the Debian package that CPack makes of it:
#
#   /usr/bin/                               zeph-host, pravec-sheet, pravec-batch, pravec-report,
#                                           pravec-demo
#   /usr/lib/<triplet>/zeph/plugins/        libpravec.so, where zeph-host looks for plug-ins
#   /usr/lib/<triplet>/zeph/                libolestr.so, the OLE strings of host and plug-in
#   /usr/share/pravec/db/                   the schemas of a store and of the support database
#   /usr/share/pravec/demo/                 the demo installation's example list
#   /usr/share/doc/pravec/                  README.md, copyright, changelog, examples/dbconfig.ini
#   /usr/share/man/man1/                    the five programs' manual pages
#
# The package: `cmake --build build --target package` writes build/pravec_<version>_<arch>.deb.
# Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps).

install(TARGETS zeph-host pravec-sheet pravec-batch pravec-report pravec-demo
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS olestr LIBRARY DESTINATION ${PRAVEC_PRIVATE_LIB_DIR})
install(TARGETS pravec LIBRARY DESTINATION ${PRAVEC_PLUGIN_DIR})
set_target_properties(pravec PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(FILES db/store.sql db/support.sql DESTINATION ${CMAKE_INSTALL_DATADIR}/pravec/db)
install(FILES db/demo/reajuste.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/pravec/demo)

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/pravec)
set(package_dir ${PROJECT_SOURCE_DIR}/packaging)
# Debian's changelog of a package made here: one entry for the project's version.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(PRAVEC_PACKAGE_MAINTAINER "Pravec <pravec@pravec.invalid>"
    CACHE STRING "The package's Maintainer: the contact of the chain's IT for this program")
configure_file(${package_dir}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(pravec_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
install(FILES README.md ${package_dir}/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${doc_dir})
install(FILES ${package_dir}/dbconfig.ini DESTINATION ${doc_dir}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pravec)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PRAVEC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The embedded engine opens the plain paths of a demo installation; it is loaded at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS firebird3.0-server-core)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_INSTALL_PREFIX}/${PRAVEC_PRIVATE_LIB_DIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "módulo de preços do cliente do ERP ZEPH")
set(CPACK_PACKAGE_DESCRIPTION
    "O Pravec calcula os preços de venda das lojas da rede: o balconista escolhe
uma loja e um código de produto, o Pravec lê o produto, aplica os impostos,
o frete e as despesas da loja, deriva os preços a prazo e de balcão e os grava
nos bancos Firebird da loja.

O pacote traz o módulo (libpravec.so), o zeph-host que o abre, a planilha sem
tela (pravec-sheet), o cálculo em lote (pravec-batch), o relatório de preços
alterados (pravec-report) e a instalação de demonstração (pravec-demo).")
include(CPack)
