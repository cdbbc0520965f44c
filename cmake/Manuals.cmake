# cryptolab_install_manual(PAGE [LANGUAGE]): installs the manual page
# doc/PAGE (doc/LANGUAGE/PAGE) into man1 (LANGUAGE/man1), compressed with
# gzip as Debian's policy asks (and man reads either way); uncompressed where
# there is no gzip.
find_program(CRYPTOLAB_GZIP gzip)
function(cryptolab_install_manual page)
    set(language "${ARGV1}")
    set(folder "")
    if(language)
        set(folder "${language}/")
    endif()
    set(source ${PROJECT_SOURCE_DIR}/doc/${folder}${page})
    set(destination ${CMAKE_INSTALL_MANDIR}/${folder}man1)
    if(NOT CRYPTOLAB_GZIP)
        install(FILES ${source} DESTINATION ${destination})
        return()
    endif()
    # -n leaves the name and time out, so that the same page gives the same bytes.
    set(compressed ${PROJECT_BINARY_DIR}/man/${folder}${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${folder}
        COMMAND ${CRYPTOLAB_GZIP} -9 -n -c ${source} > ${compressed}
        DEPENDS ${source} VERBATIM)
    string(MAKE_C_IDENTIFIER "manual_${folder}${page}" target)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
endfunction()
