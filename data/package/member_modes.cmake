# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). CPack gives the members
# of a .deb (debian-binary, control.tar.gz, data.tar.gz) the modes its scratch files had, so
# the builder's umask shows in the package (0664 under a umask of 002); dpkg-deb writes 0644
# whatever the umask. This writes 0644 into each member's header in place, as the ar format
# keeps it: eight octal characters at 40 bytes into each 60-byte header.
set(mode_file ${CPACK_TOPLEVEL_DIRECTORY}/member-mode)
file(WRITE ${mode_file} "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} size)
    file(READ ${package} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    set(offset 8)
    while(offset LESS size)
        file(READ ${package} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at ${offset}")
        endif()
        math(EXPR mode_at "${offset} + 40")
        execute_process(COMMAND dd of=${package} bs=1 seek=${mode_at} count=8 conv=notrunc
                        INPUT_FILE ${mode_file} ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
file(REMOVE ${mode_file})
