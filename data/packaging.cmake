# The Debian package: `cpack -G DEB` in the build folder (tools/check-deb.sh
# builds it and tries it on a clean system).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvex-explorer)
set(CPACK_PACKAGE_VENDOR "Norvex")
set(CPACK_PACKAGE_CONTACT "Norvex Developer <dev@norvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-pane web browser with a Spanish interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Norvex Explorer shows one web page, or two side by side, each pane with its own address box and buttons.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
# The libraries come from dpkg-shlibdeps, which reads them off the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The about and credits dialogs draw in Gillius ADF where Maiandra GD is not
# installed, which the program asks fontconfig for at run time: no linked
# library shows it, so it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-adf-gillius)
# Without a colour emoji font the engine draws emoji as empty boxes; pages
# still work without it, so it is recommended rather than required. Without
# the certificate authorities no secure site can be trusted, and the engine
# warns at every one; a system may bring its own, so it too is recommended.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, ca-certificates")
include(CPack)
