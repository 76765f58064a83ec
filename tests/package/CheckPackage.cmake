# Builds the Debian package from this build tree, unpacks it into a temporary root and runs the
# command-line tool from there, as an installation would: the package must carry everything the
# program needs besides the libraries it declares.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<empty dir> -P CheckPackage.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/home)
execute_process(COMMAND cpack -G DEB -B ${WORK_DIR}/out --config ${BUILD_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${WORK_DIR}/out/pedalo_*_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one pedalo_<version>_<arch>.deb, found: ${packages}")
endif()
execute_process(COMMAND dpkg -x ${packages} ${WORK_DIR}/root RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg -x failed")
endif()

foreach(file usr/bin/pedalo usr/share/applications/de.larkwell_software.pedalo.desktop
        usr/share/metainfo/de.larkwell_software.pedalo.metainfo.xml usr/share/icons/hicolor/scalable/apps/pedalo.svg
        usr/share/icons/hicolor/48x48/apps/pedalo.png usr/share/man/de/man1/pedalo-cli.1 usr/share/doc/pedalo/LICENSE
        usr/share/bash-completion/completions/pedalo-cli)
    if(NOT EXISTS ${WORK_DIR}/root/${file})
        message(FATAL_ERROR "the package lacks /${file}")
    endif()
endforeach()

set(ENV{HOME} ${WORK_DIR}/home)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${WORK_DIR}/root/usr/bin/pedalo-cli --version
    RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT version MATCHES "^Pedalo [0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "pedalo-cli --version from the package: ${result} ${version} ${errors}")
endif()
# Listing the databases only reads: the data folder must be there.
file(MAKE_DIRECTORY ${WORK_DIR}/home/Daten)
execute_process(COMMAND ${WORK_DIR}/root/usr/bin/pedalo-cli --data-folder ${WORK_DIR}/home/Daten databases
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pedalo-cli databases from the package: ${result} ${errors}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
