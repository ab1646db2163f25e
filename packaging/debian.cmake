# The Debian package: `cpack -G DEB` in the build directory makes
# kestrel_VERSION_ARCH.deb from the install rules, installed under /usr.

set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kestrel maintainers <maintainers@users.noreply.c-seed-ef615054.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TN3270 terminal for IBM mainframes")
# The long description, line for line as the control file shows it below the
# summary (under 80 columns); an empty line separates the paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Kestrel makes the computer act as an IBM 3278 display station, model 2
(24x80) or model 3 (32x80), on a mainframe host that speaks TN3270. It
connects in clear, over TLS 1.2 or 1.3 (with certificate checks that show
their reasons and a client certificate when the host asks for one), with its
own SSL 3.0 client for old hosts that still need it, or through a proxy.

The package holds the desktop terminal, kestrel, which also opens tn3270://
and tn3270s:// links; kestrel-script, the same terminal without a window,
driven by commands for automation; and kestrel-demo-host, a small TN3270
server with a logon panel, a menu and an echo panel to try the terminal on.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs go without their debug information, most of their size in a
# RelWithDebInfo build.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps turns the libraries the programs link (Qt Core, Gui, Widgets,
# Network and PrintSupport, libssl for the demo host, libstdc++, libc) into
# versioned dependencies. Qt Network brings the TLS backend plugin, which loads
# libssl at run time. The rest is what the programs use without linking it:
# the font the screen is painted in by default, and xdg-email and xdg-open for
# Send as mail and the help pages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils")

# The window needs Qt's X11 platform plugin. Where it comes in a package of
# its own rather than with Qt Gui, that package is recommended.
find_program(KESTREL_DPKG dpkg)
if(KESTREL_DPKG)
    get_target_property(qt_gui Qt6::Gui LOCATION)
    # dpkg knows the library by its real path.
    file(REAL_PATH "${qt_gui}" qt_gui)
    set(owners)
    foreach(file IN ITEMS "*/qt6/plugins/platforms/libqxcb.so" "${qt_gui}")
        execute_process(COMMAND ${KESTREL_DPKG} -S "${file}"
                        OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
        if(status EQUAL 0)
            string(REGEX REPLACE "[:,].*" "" owner "${owner}")
        else()
            set(owner none)
        endif()
        list(APPEND owners ${owner})
    endforeach()
    list(GET owners 0 xcb_owner)
    list(GET owners 1 gui_owner)
    if(NOT xcb_owner STREQUAL none AND NOT xcb_owner STREQUAL gui_owner)
        set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${xcb_owner})
    endif()
endif()

include(CPack)
