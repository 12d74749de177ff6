# What is installed where, and the Debian package: `cpack --preset release`.
# The folders of the drivers, the filter and the backend are those of LinuxPrintSystem::folders().

set(packaging "${PROJECT_SOURCE_DIR}/packaging")

install(TARGETS corvane DESTINATION bin)
install(TARGETS velmora DESTINATION lib/cups/filter)
install(DIRECTORY "${PROJECT_BINARY_DIR}/share/ppd/corvane" DESTINATION share/ppd)
# cupsd runs a backend as root when nobody else may run it. The second copy is for putting a lost one back.
install(TARGETS velble DESTINATION lib/cups/backend PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
install(TARGETS velble DESTINATION lib/corvane)
# The engine renders each document in a process of this program; IsolatedRenderer::program() finds it.
install(TARGETS corvane-render DESTINATION lib/corvane)
# Run as root through the administrator's prompt, whose text the policy gives. Its path is in the policy and in
# updateInstallerProgram.
install(TARGETS corvane-install-update DESTINATION libexec/corvane)
install(FILES "${packaging}/com.example.corvane.install-update.policy" DESTINATION share/polkit-1/actions)

install(FILES "${packaging}/corvane.conf" DESTINATION /etc/corvane)
install(FILES "${packaging}/70-corvane.rules" DESTINATION /lib/udev/rules.d)
install(FILES "${packaging}/corvane.desktop" DESTINATION share/applications)
install(FILES "${packaging}/corvane.1" DESTINATION share/man/man1)
# Where Debian looks for a package's licence.
install(FILES "${packaging}/copyright" DESTINATION share/doc/corvane)
install(FILES "${PROJECT_SOURCE_DIR}/resources/corvane.svg" DESTINATION share/icons/hicolor/scalable/apps)

# One list serves the scripts and the package.
file(READ "${PROJECT_SOURCE_DIR}/scripts/packages.txt" packages)
string(REGEX MATCH "\\[run\\]\n([^[]*)" packages "${packages}")
string(STRIP "${CMAKE_MATCH_1}" packages)
string(REPLACE "\n" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${packages}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_CONTACT "Corvane maintainers <support@example.com>")
set(CPACK_PACKAGE_DESCRIPTION "Corvane finds thermal label printers on USB, the local network and Bluetooth,
installs CUPS queues for them, and prints to them through its own driverless
IPP engine.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bluez)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${packaging}/debian/conffiles" "${packaging}/debian/postinst" "${packaging}/debian/postrm")
include(CPack)
