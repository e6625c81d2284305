# Writes OUTPUT (ending in .gz) from SOURCE, compressed as Debian wants documentation: gzip at
# its best with no name or time stamp inside. With SCDOC given, SOURCE is a manual page in scdoc
# form, turned into roff first; EPOCH is then the date the page shows.
get_filename_component(folder ${OUTPUT} DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" plain ${OUTPUT})
file(MAKE_DIRECTORY ${folder})
if(SCDOC)
    set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
    execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${plain}
                    RESULT_VARIABLE failed)
else()
    configure_file(${SOURCE} ${plain} COPYONLY)
    set(failed 0)
endif()
if(NOT failed)
    execute_process(COMMAND gzip -9nf ${plain} RESULT_VARIABLE failed)
endif()
if(failed)
    file(REMOVE ${plain} ${OUTPUT})
    message(FATAL_ERROR "could not make ${OUTPUT} from ${SOURCE}")
endif()
