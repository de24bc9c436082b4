# The Debian package: `cpack -G DEB` in the build folder (tools/check-deb.sh
# builds it and tries it on a clean system).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvex-explorer)
set(CPACK_PACKAGE_VENDOR "Norvex")
set(CPACK_PACKAGE_CONTACT "Norvex Developer <dev@norvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-pane web browser with a Spanish interface")
# The lines of the long description, each under 80 characters as Debian asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Norvex Explorer is a small web browser whose window holds two complete"
  "browser panes, each with its own address box and its buttons to go, go"
  "back and forward, refresh and stop. It shows one pane, or both side by side"
  "so that two pages can be watched at once."
  "It keeps a history of the addresses typed during the run, and lets the"
  "window be dressed with a background picture, a colour and a title banner."
  "Its interface is in Spanish.")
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
