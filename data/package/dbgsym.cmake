# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). CPack's debug symbols
# package lists its files in md5sums by the absolute path of the build folder, and has no
# documentation folder; this lays it out as Debian's own -dbgsym packages are, with md5sums by
# relative path and usr/share/doc/brivo-dbgsym a link to the main package's folder. It keeps
# CPack's name, .ddeb, which dpkg and apt install as they do a .deb.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.ddeb$")
        continue()
    endif()
    get_filename_component(name ${package} NAME_WE)
    string(REGEX REPLACE "-dbgsym_.*" "" main ${name})
    set(root ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-root)
    file(REMOVE_RECURSE ${root})
    execute_process(COMMAND dpkg-deb -R ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)
    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CREATE_LINK ${main} ${root}/usr/share/doc/${main}-dbgsym SYMBOLIC)
    file(GLOB_RECURSE debug_files RELATIVE ${root} ${root}/usr/*.debug)
    list(SORT debug_files)
    set(sums "")
    foreach(file IN LISTS debug_files)
        file(MD5 ${root}/${file} sum)
        string(APPEND sums "${sum}  ${file}\n")
    endforeach()
    file(WRITE ${root}/DEBIAN/md5sums "${sums}")
    # Every entry bears the package's time and is the group's and others' to read only, the new
    # ones too, whatever the umask; gzip, as CPack compresses.
    execute_process(COMMAND chmod -R go-w ${root} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find ${root} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${root} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()
